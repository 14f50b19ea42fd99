"""What check.py says about the notes themselves: instrument ranges, and the
melody and counter lines against the written harmony."""
from musicbuild.arrange import Builder, Harmony
from musicbuild.notation import PPQ, bar_ticks, beat_ticks, note_name

# comfortable written ranges (MIDI numbers) per General MIDI program
RANGES = [((0, 7), 28, 100, 'piano'), ((8, 15), 48, 100, 'chromatic perc.'),
          ((16, 23), 41, 89, 'organ/accordion'), ((24, 31), 40, 84, 'guitar'),
          ((32, 39), 28, 62, 'bass'), ((40, 40), 55, 100, 'violin'), ((41, 41), 48, 88, 'viola'),
          ((42, 42), 36, 76, 'cello'), ((43, 43), 28, 60, 'contrabass'),
          ((44, 45), 28, 96, 'strings'), ((46, 46), 24, 103, 'harp'), ((47, 47), 36, 60, 'timpani'),
          ((48, 55), 36, 96, 'strings/choir'), ((56, 56), 55, 84, 'trumpet'),
          ((57, 57), 40, 72, 'trombone'), ((58, 58), 28, 58, 'tuba'), ((59, 59), 55, 82, 'muted tp'),
          ((60, 60), 41, 77, 'horn'), ((61, 63), 36, 84, 'brass section'),
          ((64, 67), 44, 84, 'saxophone'), ((68, 68), 58, 91, 'oboe'), ((69, 69), 52, 81, 'cor anglais'),
          ((70, 70), 34, 75, 'bassoon'), ((71, 71), 50, 91, 'clarinet'), ((72, 72), 74, 102, 'piccolo'),
          ((73, 79), 60, 96, 'flute/whistle'), ((80, 103), 36, 96, 'synth'),
          ((104, 108), 48, 96, 'ethnic plucked'), ((109, 127), 36, 96, 'other')]


def program_range(prog: int) -> tuple[int, int, str]:
    for (a, b), lo, hi, name in RANGES:
        if a <= prog <= b:
            return lo, hi, name
    return 0, 127, '?'


def range_report(b: Builder) -> list[str]:
    out = []
    for voice in b.voices:
        notes = [n for n in b.notes if n.voice == voice.name]
        if not notes:
            out.append('  EMPTY: voice %s has no notes' % voice.name)
            continue
        if voice.family == 'drums':
            continue
        lo, hi, kind = program_range(voice.program)
        low, high = min(n.pitch for n in notes), max(n.pitch for n in notes)
        if low < lo or high > hi:
            out.append('  RANGE %s (%s %d): %s..%s outside %s..%s'
                       % (voice.name, kind, voice.program, note_name(low), note_name(high),
                          note_name(lo), note_name(hi)))
        if max(n.velocity for n in notes) > 112:
            out.append('  LOUD %s: velocity up to %d' % (voice.name, max(n.velocity for n in notes)))
    return out


def bar_beat(b: Builder, tick: int) -> str:
    """'bar.beat' of a tick, counting bars across metre changes."""
    bar = 1
    for span in b.spans:
        blen = bar_ticks(span.meter)
        if tick < span.start + span.length:
            n = (tick - span.start) // blen
            beat = (tick - span.start - n * blen) / beat_ticks(span.meter) + 1
            return '%d.%g' % (bar + n, round(beat, 2))
        bar += span.length // blen
    return '?'


def _chord_at(harmony: list[Harmony], t: int):
    for h in harmony:
        if h.start <= t < h.end:
            return h.chord
    return None


def _kind(mel: list[tuple[int, int, int]], k: int) -> str:
    s, e, n = mel[k]
    prev = mel[k - 1][2] if k > 0 and mel[k - 1][1] >= s - PPQ else None
    nxt = mel[k + 1][2] if k + 1 < len(mel) and mel[k + 1][0] <= e + PPQ else None
    step_in = prev is not None and 0 < abs(n - prev) <= 2
    step_out = nxt is not None and 0 < abs(n - nxt) <= 2
    if step_in and step_out:
        return 'passing/neighbour'
    return 'appoggiatura' if step_out else 'escape' if step_in else 'other'


def _top_line(b: Builder, name: str) -> list[tuple[int, int, int]]:
    top: dict[int, tuple[int, int]] = {}
    for n in b.notes:
        if n.voice == name and (n.start not in top or n.pitch > top[n.start][1]):
            top[n.start] = (n.end, n.pitch)
    return [(s, top[s][0], top[s][1]) for s in sorted(top)]


def harmony_report(b: Builder, verbose: bool) -> list[str]:
    """How much of the tune sits on chord tones, and the notes worth a look."""
    total = chord_time = 0
    counts = {'passing/neighbour': 0, 'appoggiatura': 0, 'escape': 0, 'other': 0}
    flagged = []
    harmony = sorted(b.harmony, key=lambda h: h.start)
    for voice in b.voices:
        if voice.family == 'drums' or voice.role not in ('melody', 'counter'):
            continue
        mel = _top_line(b, voice.name)
        for k, (s, e, n) in enumerate(mel):
            c = _chord_at(harmony, s)
            if c is None:
                continue
            total += e - s
            if n % 12 in c.pcs:
                chord_time += e - s
                continue
            kind = _kind(mel, k)
            counts[kind] += 1
            if verbose or kind in ('other', 'escape') or (kind == 'appoggiatura' and e - s > PPQ):
                flagged.append('%s %s %s over %s (%s)' % (voice.name, bar_beat(b, s), note_name(n), c.name, kind))
    share = 100.0 * chord_time / total if total else 100.0
    lines = ['  harmony: %.0f%% of melody time on chord tones; non-chord notes: %s'
             % (share, ', '.join('%s %d' % (k, v) for k, v in counts.items() if v) or 'none')]
    return lines + ['    look at ' + f for f in flagged[:12 if not verbose else None]] + \
        (['    ... and %d more (-v)' % (len(flagged) - 12)] if len(flagged) > 12 and not verbose else [])
