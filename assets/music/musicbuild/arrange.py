"""A Song's sections, in the order of its form, turned into notes on the beat
grid: patterns filled from the harmony, ties joined, every bar checked to be
exactly full.  The tempo plan and the phrase layout are kept for perform.py."""
import os
from dataclasses import dataclass, field
from typing import Optional

from musicbuild.notation import (DYNAMICS, PPQ, TOKEN_RE, Chord, DataError, Meter, bar_ticks,
                                 beat_ticks, duration, parse_chord, parse_meter, split_bars, tokenize)
from musicbuild.score_file import Section, Song, resolve_lines
from musicbuild.voicing import DRUM_CHANNEL, Voice, resolve_symbol

ACCENT_MARK = 14   # extra velocity of a note marked '>'


@dataclass
class Note:
    start: int
    end: int
    channel: int
    pitch: int
    velocity: int
    voice: str


@dataclass
class Span:
    """One section as played: where it lies, its metre, tempo and phrasing."""
    name: str
    start: int
    length: int
    meter: Meter
    tempo: float          # at the start
    tempo_to: float       # at the end (a gradual change when it differs)
    phrase_bars: int
    rubato: float         # how much the tempo breathes within a phrase
    final: bool = False


@dataclass
class Harmony:
    start: int
    end: int
    chord: Chord


@dataclass
class _LineState:
    """What carries from token to token within one voice's line."""
    velocity: int
    length: int = PPQ
    tie: Optional[tuple[list[int], list[int]]] = None    # pitches, note indices
    pattern: dict = field(default_factory=dict)


def _harmony_bar(bar: str, prev: Optional[list[str]], blen: int) -> tuple[list[str], list[tuple[str, int]]]:
    toks = bar.split()
    if toks == ['%']:
        if prev is None:
            raise DataError('%% in the first bar')
        toks = prev
    items: list[tuple[str, Optional[int]]] = []
    fixed = free = 0
    for t in toks:
        parts = t.split('/')
        length = None
        if parts[-1][:1].isdigit():
            length = duration(parts[-1])
            parts = parts[:-1]
            fixed += length
        else:
            free += 1
        items.append(('/'.join(parts), length))
    share = (blen - fixed) // free if free else 0
    return toks, [(sym, length if length is not None else share) for sym, length in items]


def expand_harmony(text: str, nbars: int, meter: Meter, transpose: int, where: str) -> list[Harmony]:
    """Chords of a section, with start and end relative to the section."""
    bars = split_bars(text)
    if bars is None:
        raise DataError('%s: harmony needs bar lines' % where)
    if len(bars) != nbars:
        raise DataError('%s: harmony has %d bars, other lines %d' % (where, len(bars), nbars))
    blen = bar_ticks(meter)
    out = []
    prev = None
    for i, bar in enumerate(bars):
        prev, items = _harmony_bar(bar, prev, blen)
        pos = i * blen
        for sym, length in items:
            out.append(Harmony(pos, pos + length, parse_chord(sym, transpose)))
            pos += length
        if pos != (i + 1) * blen:
            raise DataError('%s: harmony bar %d does not fill the bar' % (where, i + 1))
    return out


def chord_at(harmony: list[Harmony], t: int) -> Optional[Chord]:
    for h in harmony:
        if h.start <= t < h.end:
            return h.chord
    return harmony[-1].chord if harmony else None


def _count_bars(lines: dict[str, str], params: dict[str, str], where: str) -> int:
    nbars = None
    for key, text in lines.items():
        bars = split_bars(text)
        if bars is None:
            continue
        if nbars is not None and len(bars) != nbars:
            raise DataError('%s: line %r has %d bars, expected %d' % (where, key, len(bars), nbars))
        nbars = len(bars)
    if nbars is None:
        if 'bars' not in params:
            raise DataError('%s: cannot tell the number of bars' % where)
        nbars = int(params['bars'])
    return nbars


def _moved(lines: dict[str, str], moves: str, where: str) -> dict[str, str]:
    """'move=acc>clar,guitar>harp': another voice plays a copied line."""
    out = dict(lines)
    for move in filter(None, moves.split(',')):
        source, _, target = move.partition('>')
        if source not in lines or not target:
            raise DataError('%s: cannot move %r' % (where, move))
        out[target] = out.pop(source) if out.get(source) == lines[source] else lines[source]
    return out


class Builder:
    """Builds one piece; `notes`, `spans` and `harmony` are the result."""

    def __init__(self, song: Song):
        self.song = song
        head = song.head
        self.title = head.get('title', os.path.basename(song.file))
        self.meter = parse_meter(head.get('meter', '4/4'))
        self.tempo = float(head.get('tempo', 120))
        self.phrase_bars = int(head.get('phrase', 4))
        self.rubato = float(head.get('rubato', 0.03))
        self.level = float(head.get('level', 0))
        self.voices = [Voice(v, i) for i, v in enumerate(song.voices)]
        self.vmap = {v.name: v for v in self.voices}
        self.notes: list[Note] = []
        self.spans: list[Span] = []
        self.harmony: list[Harmony] = []
        self.length = 0

    def build(self) -> 'Builder':
        form = self.song.head.get('form', '').split()
        if not form:
            raise DataError('%s: no form' % self.song.file)
        t = 0
        tempo = self.tempo
        for name in form:
            if name not in self.song.sections:
                raise DataError('%s: form names unknown section %r' % (self.song.file, name))
            section = self.song.sections[name]
            p = section.params
            meter = parse_meter(p['meter']) if 'meter' in p else self.meter
            tempo = float(p.get('tempo', tempo))
            tempo_to = float(p.get('to', tempo))
            length = self.build_section(section, t, meter)
            self.spans.append(Span(name, t, length, meter, tempo, tempo_to,
                                   int(p.get('phrase', self.phrase_bars)),
                                   float(p.get('rubato', self.rubato))))
            tempo = tempo_to
            t += length
        self.spans[-1].final = True
        self.length = t
        return self

    def build_section(self, section: Section, t0: int, meter: Meter) -> int:
        where = '%s: section %s' % (self.song.file, section.name)
        p = section.params
        transpose = int(p.get('transpose', 0))
        lines = _moved(resolve_lines(section, int(p['bars']) if 'bars' in p else None), p.get('move', ''), where)
        nbars = _count_bars(lines, p, where)
        harmony = []
        if 'harmony' in lines:
            harmony = expand_harmony(lines['harmony'], nbars, meter, transpose, where)
        self.harmony += [Harmony(t0 + h.start, t0 + h.end, h.chord) for h in harmony]
        for key, text in lines.items():
            if key == 'harmony':
                continue
            if key not in self.vmap:
                raise DataError('%s: unknown voice %r' % (where, key))
            if text.strip() == '-':
                continue
            voice = self.vmap[key]
            voice.transpose = 0 if voice.channel == DRUM_CHANNEL else transpose
            self.render_line(voice, text, t0, nbars, meter, harmony, '%s, voice %s' % (where, key))
        return nbars * bar_ticks(meter)

    def render_line(self, voice: Voice, text: str, t0: int, nbars: int, meter: Meter,
                    harmony: list[Harmony], where: str) -> None:
        blen = bar_ticks(meter)
        bars = split_bars(text)
        if bars is None:
            if not text.startswith('@'):
                raise DataError('%s: notes need bar lines' % where)
            bars = [text] * nbars
        state = _LineState(voice.dyn)
        for bi, bar in enumerate(bars):
            bstart = t0 + bi * blen
            pos = 0
            for tok in tokenize(bar):
                try:
                    pos = self.token(voice, tok, state, bstart, pos, meter, harmony, t0)
                except DataError as e:
                    raise DataError('%s, bar %d: %s' % (where, bi + 1, e)) from None
            if pos != blen:
                raise DataError('%s, bar %d: %d ticks instead of %d (%s)' % (where, bi + 1, pos, blen, bar))

    def token(self, voice: Voice, tok: str, state: _LineState, bstart: int, pos: int, meter: Meter,
              harmony: list[Harmony], t0: int) -> int:
        """Plays one token of a line; returns the position after it."""
        if tok.startswith('!'):
            state.velocity = _dynamic(tok)
            return pos
        if tok.startswith('@'):
            pattern = self.song.patterns.get(tok[1:])
            if pattern is None:
                raise DataError('unknown pattern %s' % tok)
            return self.fill_pattern(voice, tok[1:], pattern, state, bstart, pos, meter, harmony, t0)
        state.pattern.clear()
        m = TOKEN_RE.match(tok)
        if not m:
            raise DataError('bad token %r' % tok)
        if m.group('d'):
            state.length = duration(m.group('d'))
        mods, length = m.group('m'), state.length
        start = bstart + pos
        pitches = self.pitches(voice, m.group('p'), harmony, start - t0, length)
        if state.tie is not None and pitches and state.tie[0] == pitches:
            for idx in state.tie[1]:
                self.notes[idx].end = start + self.sounding(voice, length, mods)
            state.tie = (pitches, state.tie[1]) if '~' in mods else None
        else:
            idxs = self.add_notes(voice, pitches, start, length, mods, state.velocity, pos, meter)
            state.tie = (pitches, idxs) if '~' in mods else None
        return pos + length

    def pitches(self, voice: Voice, sym: str, harmony: list[Harmony], at: int, length: int) -> list[int]:
        chord = chord_at(harmony, at) if harmony else None
        following = chord_at(harmony, at + length) if harmony else None
        notes = resolve_symbol(sym, voice, chord, following)
        if voice.channel == DRUM_CHANNEL:
            return notes
        return [n + 12 * voice.octave for n in notes]

    def fill_pattern(self, voice: Voice, name: str, pattern: str, state: _LineState, bstart: int,
                     pos: int, meter: Meter, harmony: list[Harmony], t0: int) -> int:
        """Consecutive bars of one pattern continue it; another pattern restarts."""
        toks = tokenize(pattern)
        blen = bar_ticks(meter)
        ps = state.pattern
        i, length = (ps['i'], ps['length']) if ps.get('name') == name and pos == 0 else (0, PPQ)
        velocity = state.velocity
        while pos < blen:
            tok = toks[i % len(toks)]
            i += 1
            if tok.startswith('!'):
                velocity = _dynamic(tok)
                continue
            m = TOKEN_RE.match(tok)
            if not m:
                raise DataError('pattern %s: bad token %r' % (name, tok))
            if m.group('d'):
                length = duration(m.group('d'))
            d = min(length, blen - pos)
            pitches = self.pitches(voice, m.group('p'), harmony, bstart + pos - t0, d)
            self.add_notes(voice, pitches, bstart + pos, d, m.group('m'), velocity, pos, meter)
            pos += d
        ps.update(name=name, i=i % len(toks), length=length)
        return pos

    def sounding(self, voice: Voice, length: int, mods: str) -> int:
        if '_' in mods or '~' in mods:
            return max(10, length - 4)
        if '*' in mods:
            return max(10, int(length * 0.45))
        return max(10, int(length * voice.gate))

    def add_notes(self, voice: Voice, pitches: list[int], start: int, length: int, mods: str,
                  velocity: int, pos: int, meter: Meter) -> list[int]:
        v = velocity
        if pos % bar_ticks(meter) == 0:
            v += voice.accent
        elif pos % beat_ticks(meter) != 0:
            v -= voice.accent // 2
        if '>' in mods:
            v += ACCENT_MARK
        v = max(1, min(127, v))
        end = start + self.sounding(voice, length, mods)
        idxs = []
        for n in pitches:
            if not 0 <= n <= 127:
                raise DataError('note %d out of range in voice %s' % (n, voice.name))
            idxs.append(len(self.notes))
            self.notes.append(Note(start, end, voice.channel, n, v, voice.name))
        return idxs


def _dynamic(tok: str) -> int:
    if tok[1:] not in DYNAMICS:
        raise DataError('unknown dynamic %r' % tok)
    return DYNAMICS[tok[1:]]
