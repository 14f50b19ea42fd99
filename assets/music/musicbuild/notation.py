"""The note language of tracks/*.txt: note names, lengths, chord symbols,
metres and bar lines.  README.md describes it for the composer."""
import re
from typing import Optional

PPQ = 480   # ticks per quarter note

STEPS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
DYNAMICS = {'ppp': 30, 'pp': 42, 'p': 54, 'mp': 66, 'mf': 78, 'f': 92, 'ff': 104}
DRUMS = {
    'kick': 36, 'kick2': 35, 'stick': 37, 'snare': 38, 'clap': 39, 'tomlo': 45,
    'tommid': 47, 'tomhi': 50, 'hat': 42, 'pedal': 44, 'ohat': 46, 'crash': 49,
    'ride': 51, 'bell': 53, 'tamb': 54, 'splash': 55, 'cowbell': 56, 'cabasa': 69,
    'maracas': 70, 'claves': 75, 'wood': 76, 'woodlo': 77, 'mtri': 80, 'tri': 81,
    'timplo': 41, 'cymbal': 57,
}
CHORDS = {
    '': (0, 4, 7), 'm': (0, 3, 7), '7': (0, 4, 7, 10), 'm7': (0, 3, 7, 10),
    'maj7': (0, 4, 7, 11), 'dim': (0, 3, 6), 'dim7': (0, 3, 6, 9),
    'm7b5': (0, 3, 6, 10), 'aug': (0, 4, 8), 'sus4': (0, 5, 7), 'sus2': (0, 2, 7),
    '7sus4': (0, 5, 7, 10), '6': (0, 4, 7, 9), 'm6': (0, 3, 7, 9),
    '9': (0, 4, 7, 10, 14), 'add9': (0, 4, 7, 14), 'maj9': (0, 4, 7, 11, 14),
    'm9': (0, 3, 7, 10, 14), 'madd9': (0, 3, 7, 14),
}
NAMES = ['C', 'C#', 'D', 'Eb', 'E', 'F', 'F#', 'G', 'Ab', 'A', 'Bb', 'B']

CHORD_RE = re.compile(r'^([A-G][#b]?)(maj9|maj7|m7b5|madd9|m9|m7|m6|dim7|dim|m|aug|'
                      r'7sus4|sus4|sus2|add9|6|9|7|)(?:/([A-G][#b]?))?$')
NOTE_RE = re.compile(r'^([A-G])([#b]?)(-?\d)$')
TOKEN_RE = re.compile(r'^(?P<p>[^/>*_~]+)(?:/(?P<d>[0-9.t+]+))?(?P<m>[>*_~]*)$')
LENGTH_RE = re.compile(r'^(\d+)(\.?)(t?)$')

Meter = tuple[int, int]


class DataError(Exception):
    """A mistake in the note data, with the file and line or bar where it is."""


class Chord:
    """A chord symbol such as 'Dm7/C', already transposed."""

    def __init__(self, name: str, root: int, intervals: tuple[int, ...], bass: int):
        self.name = name
        self.root = root
        self.ivs = intervals
        self.bass = bass
        self.pcs = sorted(set((root + i) % 12 for i in intervals))


def pitch_class(name: str) -> int:
    pc = STEPS[name[0]] + {'': 0, '#': 1, 'b': -1}[name[1:]]
    return pc % 12


def note_number(text: str) -> int:
    m = NOTE_RE.match(text)
    if not m:
        raise DataError('bad note %r' % text)
    pc = STEPS[m.group(1)] + {'': 0, '#': 1, 'b': -1}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + pc


def note_name(n: int) -> str:
    return NAMES[n % 12] + str(n // 12 - 1)


def duration(text: str) -> int:
    """'4' a quarter, '8.' a dotted eighth, '8t' a triplet eighth, '2+8'."""
    total = 0.0
    for part in text.split('+'):
        m = LENGTH_RE.match(part)
        if not m or int(m.group(1)) == 0:
            raise DataError('bad duration %r' % text)
        ticks = PPQ * 4 / int(m.group(1))
        if m.group(2):
            ticks *= 1.5
        if m.group(3):
            ticks = ticks * 2 / 3
        total += ticks
    if total != int(total):
        raise DataError('duration %r is not a whole number of ticks' % text)
    return int(total)


def parse_chord(symbol: str, transpose: int) -> Chord:
    m = CHORD_RE.match(symbol)
    if not m:
        raise DataError('bad chord %r' % symbol)
    root = (pitch_class(m.group(1)) + transpose) % 12
    bass = (pitch_class(m.group(3)) + transpose) % 12 if m.group(3) else root
    name = symbol
    if transpose:
        name = NAMES[root] + m.group(2) + ('/' + NAMES[bass] if m.group(3) else '')
    return Chord(name, root, CHORDS[m.group(2)], bass)


def parse_meter(text: str) -> Meter:
    n, d = text.split('/')
    if int(n) <= 0 or int(d) not in (1, 2, 4, 8, 16):
        raise DataError('bad meter %r' % text)
    return int(n), int(d)


def parse_params(words: list[str]) -> dict[str, str]:
    out = {}
    for w in words:
        if '=' not in w:
            raise DataError('expected key=value, got %r' % w)
        k, v = w.split('=', 1)
        out[k] = v
    return out


def split_bars(text: str) -> Optional[list[str]]:
    """'| a b | c |' -> ['a b', 'c'];  text without bar lines -> None."""
    if '|' not in text:
        return None
    parts = [p.strip() for p in text.split('|')]
    if parts and parts[0] == '':
        parts = parts[1:]
    if parts and parts[-1] == '':
        parts = parts[:-1]
    return parts


def tokenize(text: str) -> list[str]:
    """Splits a bar into tokens; '[C4 E4]/2' stays one token '[C4,E4]/2'."""
    text = re.sub(r'\[([^\]]*)\]', lambda m: '[' + ','.join(m.group(1).split()) + ']', text)
    return text.split()


def bar_ticks(meter: Meter) -> int:
    n, d = meter
    return n * PPQ * 4 // d


def beat_ticks(meter: Meter) -> int:
    """The felt beat: a dotted quarter in 6/8, 9/8 and 12/8."""
    n, d = meter
    if d == 8 and n % 3 == 0:
        return 3 * PPQ // 2
    return PPQ * 4 // d
