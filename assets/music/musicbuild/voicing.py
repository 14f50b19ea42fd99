"""One voice of a piece and the chord-based symbols of its patterns: 'b' the
bass, 'f' the alternate bass, 'c' the chord voiced near the voice's centre,
'3' a chord degree, and so on."""
from typing import Optional

from musicbuild.notation import DRUMS, DYNAMICS, NOTE_RE, Chord, DataError, note_number

DRUM_CHANNEL = 9


def _family(program: int) -> str:
    """How an instrument sounds: 'struck' and 'plucked' ones die away by
    themselves; 'sustained' ones hold their tone as long as they are played."""
    if program <= 15 or program == 47 or 112 <= program <= 119:
        return 'struck'
    if 24 <= program <= 39 or program in (45, 46) or 104 <= program <= 108:
        return 'plucked'
    return 'sustained'


class Voice:
    """A voice line of tracks/NAME.txt: one MIDI track and channel."""

    def __init__(self, desc: dict[str, str], index: int):
        self.name = desc['name']
        self.channel = int(desc.get('channel', index if index < 9 else index + 1))
        self.program = int(desc.get('program', 0))
        self.volume = int(desc.get('volume', 100))
        self.pan = int(desc.get('pan', 64))
        self.reverb = int(desc.get('reverb', 40))
        self.chorus = int(desc.get('chorus', 0))
        self.gate = float(desc.get('gate', 0.9))
        self.dyn = DYNAMICS[desc.get('dyn', 'mf')]
        self.accent = int(desc.get('accent', 6))
        self.low = note_number(desc.get('low', 'E2'))
        self.center = note_number(desc.get('center', 'E4'))
        self.size = int(desc.get('size', 3))
        self.role = desc.get('role', '')
        self.octave = int(desc.get('octave', 0))
        self.family = 'drums' if self.channel == DRUM_CHANNEL else _family(self.program)
        self.performance(desc)
        self.prev_voicing: Optional[list[int]] = None
        self.transpose = 0
        if not 0 <= self.program <= 127 or not 0 <= self.channel <= 15:
            raise DataError('voice %s: program or channel out of range' % self.name)

    def performance(self, desc: dict[str, str]) -> None:
        """How the player shapes the part (perform.py)."""
        leading = self.role in ('melody', 'counter')
        # velocity rise and fall over a phrase
        self.arc = int(desc.get('arc', 10 if leading else 5))
        # CC11 swell over a phrase, in per cent of full expression
        swell_default = 18 if self.family == 'sustained' else 0
        self.swell = int(desc.get('swell', swell_default))
        # sustain pedal: changed with the chords ('chord'), every bar ('bar') or never
        pedal_default = 'chord' if self.family in ('struck', 'plucked') and not self.is_bass() else 'none'
        self.pedal = desc.get('pedal', pedal_default)
        if self.pedal not in ('chord', 'bar', 'none'):
            raise DataError('voice %s: pedal must be chord, bar or none' % self.name)
        # a chord's notes spread from the lowest up, in ticks per note
        self.roll = int(desc.get('roll', 4 if self.family in ('plucked', 'struck') else 0))
        # the accompaniment sits a hair behind the tune, in ticks
        self.lag = int(desc.get('lag', 0 if leading or self.family == 'drums' else 3))

    def is_bass(self) -> bool:
        return 32 <= self.program <= 39 or self.program in (43, 58, 70)


def place_at_least(pc: int, low: int) -> int:
    return low + ((pc - low) % 12)


def _single_line(voice: Voice, pcs: list[int]) -> list[int]:
    """The chord tone nearest the previous one: a smooth inner line."""
    ref = voice.prev_voicing[0] if voice.prev_voicing else voice.center
    cands = [n for n in range(voice.center - 9, voice.center + 10) if n % 12 in pcs]
    best = min(cands, key=lambda n: (abs(n - ref), abs(n - voice.center)))
    return [best]


def _reduce(chord: Chord, pcs: list[int], size: int) -> list[int]:
    """Drops the fifth first, then the root: third, seventh and colour stay."""
    if len(pcs) > size:
        fifth = (chord.root + 7) % 12
        if fifth in pcs:
            pcs.remove(fifth)
        if len(pcs) > size:
            pcs.remove(chord.root)
        pcs = pcs[:size]
    while len(pcs) < size:
        pcs.append(pcs[0])
    return pcs


def _close_stack(low: int, start_pc: int, pcs: list[int]) -> list[int]:
    rest = list(pcs)
    rest.remove(start_pc)
    notes = [low]
    for p in sorted(rest, key=lambda p: (p - start_pc) % 12 or 12):
        n = notes[-1] + 1
        while n % 12 != p:
            n += 1
        notes.append(n)
    return notes


def chord_voicing(voice: Voice, chord: Chord) -> list[int]:
    """Close position near the voice's centre, moving as little as it can."""
    pcs = [(chord.root + i) % 12 for i in chord.ivs]
    if voice.size == 1:
        voice.prev_voicing = _single_line(voice, pcs)
        return voice.prev_voicing
    pcs = _reduce(chord, pcs, voice.size)
    best: Optional[tuple[float, list[int]]] = None
    for start_pc in sorted(set(pcs)):
        for low in range(voice.center - 9, voice.center + 4):
            if low % 12 != start_pc:
                continue
            notes = _close_stack(low, start_pc, pcs)
            cost = abs(sum(notes) / len(notes) - voice.center) * 0.6
            if voice.prev_voicing and len(voice.prev_voicing) == len(notes):
                cost += sum(abs(a - b) for a, b in zip(notes, voice.prev_voicing))
            if best is None or cost < best[0]:
                best = (cost, notes)
    assert best is not None
    voice.prev_voicing = best[1]
    return best[1]


def _alternate_bass(voice: Voice, chord: Chord, bass: int) -> int:
    """The fifth, or the root over a slash-chord bass."""
    fifth = (chord.root + (6 if 6 in chord.ivs and 7 not in chord.ivs else 7)) % 12
    if fifth == chord.bass or chord.bass != chord.root:
        fifth = chord.root
    cands = [n for n in range(bass - 11, bass + 12) if n % 12 == fifth]
    below = [n for n in cands if voice.low <= n < bass]
    return max(below) if below else min(n for n in cands if n > bass)


def _degree(voice: Voice, chord: Chord, degree: int) -> int:
    root = place_at_least(chord.root, voice.low)
    ivs = chord.ivs
    third = next((i for i in ivs if i in (3, 4)), 5 if 5 in ivs else 2)
    fifth = next((i for i in ivs if i in (7, 6, 8)), 7)
    seventh = next((i for i in ivs if i in (9, 10, 11)), 12)
    table = {1: 0, 3: third, 5: fifth, 7: seventh, 8: 12, 9: 14, 2: 2, 6: 9, 4: 5}
    if degree not in table:
        raise DataError('bad degree %r' % degree)
    return root + table[degree]


def _chord_symbol(core: str, voice: Voice, chord: Chord, next_chord: Optional[Chord]) -> list[int]:
    bass = place_at_least(chord.bass, voice.low)
    if core == 'b':
        return [bass]
    if core == 'o':
        return [bass + 12]
    if core == 'f':
        return [_alternate_bass(voice, chord, bass)]
    if core == 'w':
        return [place_at_least((next_chord or chord).bass, voice.low) - 1]
    if core == 'c':
        return chord_voicing(voice, chord)
    if core.isdigit():
        return [_degree(voice, chord, int(core))]
    raise DataError('unknown symbol %r' % core)


def resolve_symbol(sym: str, voice: Voice, chord: Optional[Chord],
                   next_chord: Optional[Chord]) -> list[int]:
    """A note or pattern symbol -> MIDI notes (empty for a rest)."""
    if sym == 'r':
        return []
    if sym in DRUMS:
        return [DRUMS[sym]]
    if sym.startswith('['):
        out: list[int] = []
        for part in sym[1:-1].split(','):
            if part:
                out += resolve_symbol(part, voice, chord, next_chord)
        return out
    if NOTE_RE.match(sym):
        return [note_number(sym) + voice.transpose]
    if chord is None:
        raise DataError('symbol %r needs a chord' % sym)
    shift = 12 * (sym.count("'") - sym.count(','))
    core = sym.replace("'", '').replace(',', '')
    return [n + shift for n in _chord_symbol(core, voice, chord, next_chord)]
