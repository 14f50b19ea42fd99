#!/usr/bin/python3
"""Builds the game's music (Track1.mid ... TrackN.mid, logo.mid) from the note
data in tracks/*.txt.  Standard library only; writes Standard MIDI Files
(type 1, 480 ticks per quarter note) itself.

    /usr/bin/python3 assets/music/build.py            # rebuild everything
    /usr/bin/python3 assets/music/build.py Track3     # rebuild one file

The note-data format is described in README.md.
"""
import glob
import os
import re
import struct
import sys

PPQ = 480
MASTER = 1.2         # scales every channel volume (CC 7), capped at 127
HERE = os.path.dirname(os.path.abspath(__file__))

STEPS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
DYNAMICS = {'ppp': 30, 'pp': 42, 'p': 54, 'mp': 66, 'mf': 78, 'f': 92, 'ff': 104}
DRUMS = {
    'kick': 36, 'kick2': 35, 'stick': 37, 'snare': 38, 'clap': 39, 'tomlo': 45,
    'tommid': 47, 'tomhi': 50, 'hat': 42, 'pedal': 44, 'ohat': 46, 'crash': 49,
    'ride': 51, 'bell': 53, 'tamb': 54, 'splash': 55, 'cowbell': 56, 'cabasa': 69,
    'maracas': 70, 'claves': 75, 'wood': 76, 'woodlo': 77, 'mtri': 80, 'tri': 81,
}
CHORDS = {
    '': (0, 4, 7), 'm': (0, 3, 7), '7': (0, 4, 7, 10), 'm7': (0, 3, 7, 10),
    'maj7': (0, 4, 7, 11), 'dim': (0, 3, 6), 'dim7': (0, 3, 6, 9),
    'm7b5': (0, 3, 6, 10), 'aug': (0, 4, 8), 'sus4': (0, 5, 7), 'sus2': (0, 2, 7),
    '7sus4': (0, 5, 7, 10), '6': (0, 4, 7, 9), 'm6': (0, 3, 7, 9),
    '9': (0, 4, 7, 10, 14), 'add9': (0, 4, 7, 14), 'maj9': (0, 4, 7, 11, 14),
    'm9': (0, 3, 7, 10, 14), 'madd9': (0, 3, 7, 14),
}
CHORD_RE = re.compile(r'^([A-G][#b]?)(maj9|maj7|m7b5|madd9|m9|m7|m6|dim7|dim|m|aug|'
                      r'7sus4|sus4|sus2|add9|6|9|7|)(?:/([A-G][#b]?))?$')
NOTE_RE = re.compile(r'^([A-G])([#b]?)(-?\d)$')
TOKEN_RE = re.compile(r'^(?P<p>[^/>*_~]+)(?:/(?P<d>[0-9.t+]+))?(?P<m>[>*_~]*)$')


class DataError(Exception):
    pass


# ---------------------------------------------------------------- parsing

def pitch_class(name):
    pc = STEPS[name[0]]
    if name[1:] == '#':
        pc += 1
    elif name[1:] == 'b':
        pc -= 1
    return pc % 12


def note_number(text):
    m = NOTE_RE.match(text)
    if not m:
        raise DataError('bad note %r' % text)
    pc = STEPS[m.group(1)] + {'': 0, '#': 1, 'b': -1}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + pc


def duration(text):
    total = 0
    for part in text.split('+'):
        m = re.match(r'^(\d+)(\.?)(t?)$', part)
        if not m:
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


def parse_chord(sym, transpose):
    m = CHORD_RE.match(sym)
    if not m:
        raise DataError('bad chord %r' % sym)
    root = (pitch_class(m.group(1)) + transpose) % 12
    ivs = CHORDS[m.group(2)]
    bass = (pitch_class(m.group(3)) + transpose) % 12 if m.group(3) else root
    if transpose:
        names = ['C', 'C#', 'D', 'Eb', 'E', 'F', 'F#', 'G', 'Ab', 'A', 'Bb', 'B']
        sym = names[root] + m.group(2) + ('/' + names[bass] if m.group(3) else '')
    return {'name': sym, 'root': root, 'ivs': ivs, 'bass': bass,
            'pcs': sorted(set((root + i) % 12 for i in ivs))}


def parse_meter(text):
    n, d = text.split('/')
    return int(n), int(d)


def parse_params(words):
    out = {}
    for w in words:
        if '=' not in w:
            raise DataError('expected key=value, got %r' % w)
        k, v = w.split('=', 1)
        out[k] = v
    return out


def split_bars(text):
    """'| a b | c |' -> ['a b', 'c'];  text without bar lines -> None."""
    if '|' not in text:
        return None
    parts = [p.strip() for p in text.split('|')]
    if parts and parts[0] == '':
        parts = parts[1:]
    if parts and parts[-1] == '':
        parts = parts[:-1]
    return parts


def read_data(path):
    """Reads one track file into a plain description (header, voices,
    patterns, sections)."""
    song = {'head': {}, 'voices': [], 'patterns': {}, 'sections': {}, 'file': path}
    current = None          # (dict, key) the last line was written to
    section = None
    with open(path, encoding='utf-8') as fh:
        lines = fh.read().split('\n')
    for lineno, raw in enumerate(lines, 1):
        line = re.sub(r'(^|\s)#.*$', '', raw).rstrip()   # 'G#4' is a note, ' # x' a comment
        if not line.strip():
            continue
        try:
            if raw[0] in ' \t':                       # continuation line
                if current is None:
                    raise DataError('continuation without a line to continue')
                d, k = current
                more = line.strip()
                if d[k].endswith('|') and more.startswith('|'):
                    more = more[1:]
                d[k] = d[k] + ' ' + more
                continue
            words = line.split()
            if words[0] == 'voice':
                v = {'name': words[1]}
                v.update(parse_params(words[2:]))
                song['voices'].append(v)
                current = None
            elif words[0] == 'pattern':
                name = words[1].rstrip(':')
                song['patterns'][name] = ' '.join(words[2:])
                current = (song['patterns'], name)
            elif words[0] == 'section':
                name = words[1]
                section = {'name': name, 'params': parse_params(words[2:]), 'lines': {}}
                src = section['params'].get('copy')
                if src:
                    if src not in song['sections']:
                        raise DataError('copy of unknown section %r' % src)
                    base = song['sections'][src]
                    section['lines'] = dict(base['lines'])
                    merged = dict(base['params'])
                    merged.pop('copy', None)
                    merged.update(section['params'])
                    section['params'] = merged
                song['sections'][name] = section
                current = None
            elif section is None:                     # header line 'key: value'
                k, v = line.split(':', 1)
                song['head'][k.strip()] = v.strip()
                current = (song['head'], k.strip())
            else:
                k, v = line.split(':', 1)
                k = k.strip()
                section['lines'][k] = v.strip()
                current = (section['lines'], k)
        except (DataError, ValueError, IndexError) as e:
            raise DataError('%s:%d: %s' % (path, lineno, e))
    return song


def resolve_lines(section, nbars_hint=None):
    """Applies bar replacements such as 'melody[15-16]: | ... |' to the lines
    inherited from a copied section.  Returns {voice: text}."""
    plain = {}
    patches = []
    for k, v in section['lines'].items():
        m = re.match(r'^(\w+)\[(\d+)(?:-(\d+))?\]$', k)
        if m:
            patches.append((m.group(1), int(m.group(2)), int(m.group(3) or m.group(2)), v))
        else:
            plain[k] = v
    for name, a, b, text in patches:
        if name not in plain:
            raise DataError('section %s: patch of missing line %r' % (section['name'], name))
        base = plain[name]
        bars = split_bars(base)
        if bars is None:
            if not base.startswith('@'):
                raise DataError('section %s: cannot patch line %r' % (section['name'], name))
            bars = [base] * (nbars_hint or 0)
        new = split_bars(text)
        if new is None or len(new) != b - a + 1:
            raise DataError('section %s: patch %s[%d-%d] needs %d bars'
                            % (section['name'], name, a, b, b - a + 1))
        if b > len(bars):
            raise DataError('section %s: patch %s[%d-%d] beyond the line'
                            % (section['name'], name, a, b))
        bars[a - 1:b] = new
        plain[name] = '| ' + ' | '.join(bars) + ' |'
    # section-level patches are stored back so that later copies inherit them
    section['lines'] = dict(plain)
    return plain


# ---------------------------------------------------------------- voicing

class Voice:
    def __init__(self, desc, index):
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
        self.prev_voicing = None
        self.transpose = 0
        self.seed = sum(map(ord, self.name)) * 7919 + 17

    def jitter(self):
        self.seed = (self.seed * 1103515245 + 12345) & 0x7fffffff
        return (self.seed >> 16) % 7 - 3       # -3 .. +3


def place_at_least(pc, low):
    n = low + ((pc - low) % 12)
    return n


def chord_voicing(voice, chord):
    pcs = [(chord['root'] + i) % 12 for i in chord['ivs']]
    if voice.size == 1:
        # a single line: the chord tone nearest the previous one
        ref = voice.prev_voicing[0] if voice.prev_voicing else voice.center
        cands = [n for n in range(voice.center - 9, voice.center + 10) if n % 12 in pcs]
        best = min(cands, key=lambda n: (abs(n - ref), abs(n - voice.center)))
        voice.prev_voicing = [best]
        return [best]
    if len(pcs) > voice.size:
        # drop the fifth first, then the root (keep third, seventh, colour)
        fifth = (chord['root'] + 7) % 12
        if fifth in pcs and len(pcs) > voice.size:
            pcs.remove(fifth)
        if len(pcs) > voice.size:
            pcs.remove(chord['root'])
        pcs = pcs[:voice.size]
    while len(pcs) < voice.size:
        pcs.append(pcs[0])
    best = None
    uniq = sorted(set(pcs))
    for start_pc in uniq:
        for low in range(voice.center - 9, voice.center + 4):
            if low % 12 != start_pc:
                continue
            rest = list(pcs)
            rest.remove(start_pc)
            notes = [low]
            # stack the remaining tones upwards in close position
            remaining = sorted(rest, key=lambda p: (p - start_pc) % 12 or 12)
            for p in remaining:
                n = notes[-1] + 1
                while n % 12 != p:
                    n += 1
                notes.append(n)
            mean = sum(notes) / len(notes)
            cost = abs(mean - voice.center) * 0.6
            if voice.prev_voicing and len(voice.prev_voicing) == len(notes):
                cost += sum(abs(a - b) for a, b in zip(notes, voice.prev_voicing))
            if best is None or cost < best[0]:
                best = (cost, notes)
    voice.prev_voicing = best[1]
    return best[1]


def bass_note(voice, pc):
    return place_at_least(pc, voice.low)


def resolve_symbol(sym, voice, chord, next_chord):
    """A pattern symbol -> list of MIDI notes (empty list for a rest)."""
    if sym == 'r':
        return []
    if sym in DRUMS:
        return [DRUMS[sym]]
    if sym.startswith('['):
        out = []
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
    b = bass_note(voice, chord['bass'])
    if core == 'b':
        return [b + shift]
    if core == 'o':
        return [b + 12 + shift]
    if core == 'f':
        # the alternate bass: the fifth, or the root over a slash-chord bass
        fifth = (chord['root'] + (6 if 6 in chord['ivs'] and 7 not in chord['ivs'] else 7)) % 12
        if fifth == chord['bass'] or chord['bass'] != chord['root']:
            fifth = chord['root']
        cands = [n for n in range(b - 11, b + 12) if n % 12 == fifth]
        below = [n for n in cands if n < b and n >= voice.low]
        n = max(below) if below else min(n for n in cands if n > b)
        return [n + shift]
    if core == 'w':
        target = bass_note(voice, (next_chord or chord)['bass'])
        return [target - 1 + shift]
    if core == 'c':
        return [n + shift for n in chord_voicing(voice, chord)]
    if core.isdigit():
        deg = int(core)
        root = place_at_least(chord['root'], voice.low)
        ivs = chord['ivs']
        third = next((i for i in ivs if i in (3, 4)), 5 if 5 in ivs else 2)
        fifth = next((i for i in ivs if i in (7, 6, 8)), 7)
        seventh = next((i for i in ivs if i in (9, 10, 11)), 12)
        table = {1: 0, 3: third, 5: fifth, 7: seventh, 8: 12, 9: 14, 2: 2, 6: 9, 4: 5}
        if deg not in table:
            raise DataError('bad degree %r' % sym)
        return [root + table[deg] + shift]
    raise DataError('unknown symbol %r' % sym)


# ---------------------------------------------------------------- building

def bar_ticks(meter):
    n, d = meter
    return n * PPQ * 4 // d


def beat_ticks(meter):
    n, d = meter
    if d == 8 and n % 3 == 0:
        return 3 * PPQ // 2
    return PPQ * 4 // d


def tokenize(text):
    text = re.sub(r'\[([^\]]*)\]', lambda m: '[' + ','.join(m.group(1).split()) + ']', text)
    return text.split()


def expand_harmony(text, nbars, meter, transpose, where):
    """Returns a list of (start, end, chord) relative to the section start."""
    bars = split_bars(text)
    if bars is None:
        raise DataError('%s: harmony needs bar lines' % where)
    if nbars is not None and len(bars) != nbars:
        raise DataError('%s: harmony has %d bars, other lines %d' % (where, len(bars), nbars))
    blen = bar_ticks(meter)
    out = []
    prev = None
    for i, bar in enumerate(bars):
        toks = bar.split()
        if toks == ['%']:
            toks = prev
        prev = toks
        items = []
        fixed = 0
        free = 0
        for t in toks:
            parts = t.split('/')
            dur = None
            if parts[-1][:1].isdigit():
                dur = duration(parts[-1])
                parts = parts[:-1]
                fixed += dur
            else:
                free += 1
            items.append(('/'.join(parts), dur))
        share = (blen - fixed) // free if free else 0
        pos = i * blen
        for sym, dur in items:
            d = dur if dur is not None else share
            out.append((pos, pos + d, parse_chord(sym, transpose)))
            pos += d
        if pos != (i + 1) * blen:
            raise DataError('%s: harmony bar %d does not fill the bar' % (where, i + 1))
    return out


def chord_at(harmony, t):
    for s, e, c in harmony:
        if s <= t < e:
            return c
    return harmony[-1][2] if harmony else None


class Builder:
    def __init__(self, song):
        self.song = song
        head = song['head']
        self.title = head.get('title', os.path.basename(song['file']))
        self.meter = parse_meter(head.get('meter', '4/4'))
        self.tempo = float(head.get('tempo', 120))
        self.voices = [Voice(v, i) for i, v in enumerate(song['voices'])]
        self.vmap = {v.name: v for v in self.voices}
        self.notes = []        # (start, end, channel, pitch, velocity, voice name)
        self.tempos = []       # (tick, bpm)
        self.meters = []       # (tick, (n, d))
        self.harmony = []      # (start, end, chord) absolute
        self.sections = []     # (tick, name)

    def build(self):
        form = self.song['head'].get('form', '').split()
        if not form:
            raise DataError('no form')
        t = 0
        tempo = self.tempo
        meter = None
        for name in form:
            if name not in self.song['sections']:
                raise DataError('form names unknown section %r' % name)
            sec = self.song['sections'][name]
            p = sec['params']
            m = parse_meter(p['meter']) if 'meter' in p else self.meter
            if m != meter:
                self.meters.append((t, m))
                meter = m
            if 'tempo' in p:
                tempo = float(p['tempo'])
            length = self.build_section(sec, t, m, tempo)
            if 'to' in p:
                end_tempo = float(p['to'])
                beat = beat_ticks(m) if m[1] != 8 else PPQ // 2
                steps = max(1, length // beat)
                for i in range(steps):
                    self.tempos.append((t + i * beat, tempo + (end_tempo - tempo) * i / steps))
                tempo = end_tempo
            else:
                self.tempos.append((t, tempo))
            self.sections.append((t, name))
            t += length
        self.length = t
        return self

    def build_section(self, sec, t0, meter, tempo):
        where = '%s: section %s' % (self.song['file'], sec['name'])
        p = sec['params']
        transpose = int(p.get('transpose', 0))
        lines = resolve_lines(sec, int(p['bars']) if 'bars' in p else None)
        blen = bar_ticks(meter)
        nbars = None
        for k, v in lines.items():
            bars = split_bars(v)
            if bars is not None:
                if nbars is not None and len(bars) != nbars:
                    raise DataError('%s: line %r has %d bars, expected %d' % (where, k, len(bars), nbars))
                nbars = len(bars)
        if nbars is None:
            if 'bars' not in p:
                raise DataError('%s: cannot tell the number of bars' % where)
            nbars = int(p['bars'])
        length = nbars * blen
        harmony = []
        if 'harmony' in lines:
            harmony = expand_harmony(lines['harmony'], nbars, meter, transpose, where)
        for s, e, c in harmony:
            self.harmony.append((t0 + s, t0 + e, c))
        for k, v in lines.items():
            if k == 'harmony':
                continue
            if k not in self.vmap:
                raise DataError('%s: unknown voice %r' % (where, k))
            if v.strip() == '-':
                continue
            voice = self.vmap[k]
            voice.transpose = 0 if voice.channel == 9 else transpose
            self.render_line(voice, v, t0, nbars, meter, harmony, '%s, voice %s' % (where, k))
        return length

    def render_line(self, voice, text, t0, nbars, meter, harmony, where):
        blen = bar_ticks(meter)
        bars = split_bars(text)
        if bars is None:
            if text.startswith('@'):
                bars = [text] * nbars
            else:
                raise DataError('%s: notes need bar lines' % where)
        vel = voice.dyn
        dur = PPQ
        tie_from = None
        pstate = {}
        for bi, bar in enumerate(bars):
            bstart = t0 + bi * blen
            pos = 0
            for tok in tokenize(bar):
                if tok.startswith('!'):
                    vel = DYNAMICS[tok[1:]]
                    continue
                if not tok.startswith('@'):
                    pstate.clear()
                if tok.startswith('@'):
                    pat = self.song['patterns'].get(tok[1:])
                    if pat is None:
                        raise DataError('%s: unknown pattern %s' % (where, tok))
                    pos = self.fill_pattern(voice, tok[1:], pat, pstate, bstart, pos, blen,
                                            vel, harmony, t0, meter, where)
                    continue
                m = TOKEN_RE.match(tok)
                if not m:
                    raise DataError('%s: bad token %r' % (where, tok))
                if m.group('d'):
                    dur = duration(m.group('d'))
                mods = m.group('m')
                start = bstart + pos
                chord = chord_at(harmony, start - t0) if harmony else None
                nxt = chord_at(harmony, start - t0 + dur) if harmony else None
                try:
                    pitches = resolve_symbol(m.group('p'), voice, chord, nxt)
                except DataError as e:
                    raise DataError('%s, bar %d: %s' % (where, bi + 1, e))
                pitches = [n + 12 * voice.octave for n in pitches] if voice.channel != 9 else pitches
                if tie_from is not None and pitches and tie_from[0] == pitches:
                    for idx in tie_from[1]:
                        s, e, ch, pt, vv, vn = self.notes[idx]
                        self.notes[idx] = (s, start + self.sounding(voice, dur, mods), ch, pt, vv, vn)
                    tie_from = (pitches, tie_from[1]) if '~' in mods else None
                else:
                    idxs = self.add_notes(voice, pitches, start, dur, mods, vel, pos, meter)
                    tie_from = (pitches, idxs) if '~' in mods else None
                pos += dur
            if pos != blen:
                raise DataError('%s, bar %d: %d ticks instead of %d (%s)'
                                % (where, bi + 1, pos, blen, bar))

    def fill_pattern(self, voice, pname, pat, pstate, bstart, pos, blen, vel, harmony,
                     t0, meter, where):
        # consecutive bars of one pattern continue it; another pattern restarts
        toks = tokenize(pat)
        if pstate.get('name') == pname and pos == 0:
            i, dur = pstate['i'], pstate['dur']
        else:
            i, dur = 0, PPQ
        while pos < blen:
            tok = toks[i % len(toks)]
            i += 1
            if tok.startswith('!'):
                vel = DYNAMICS[tok[1:]]
                continue
            m = TOKEN_RE.match(tok)
            if not m:
                raise DataError('%s: bad pattern token %r' % (where, tok))
            if m.group('d'):
                dur = duration(m.group('d'))
            d = min(dur, blen - pos)
            start = bstart + pos
            chord = chord_at(harmony, start - t0) if harmony else None
            nxt = chord_at(harmony, start - t0 + d) if harmony else None
            try:
                pitches = resolve_symbol(m.group('p'), voice, chord, nxt)
            except (DataError, ValueError) as e:
                raise DataError('%s: pattern %s: %s' % (where, pname, e))
            if voice.channel != 9:
                pitches = [n + 12 * voice.octave for n in pitches]
            self.add_notes(voice, pitches, start, d, m.group('m'), vel, pos, meter)
            pos += d
        pstate.update(name=pname, i=i % len(toks), dur=dur)
        return pos

    def sounding(self, voice, dur, mods):
        if '_' in mods or '~' in mods:
            return max(10, dur - 4)
        if '*' in mods:
            return max(10, int(dur * 0.45))
        return max(10, int(dur * voice.gate))

    def add_notes(self, voice, pitches, start, dur, mods, vel, pos, meter):
        v = vel
        if pos % bar_ticks(meter) == 0:
            v += voice.accent
        elif pos % beat_ticks(meter) != 0:
            v -= voice.accent // 2
        if '>' in mods:
            v += 14
        v += voice.jitter()
        v = max(1, min(127, v))
        idxs = []
        end = start + self.sounding(voice, dur, mods)
        for n in pitches:
            if not 0 <= n <= 127:
                raise DataError('note %d out of range in voice %s' % (n, voice.name))
            idxs.append(len(self.notes))
            self.notes.append((start, end, voice.channel, n, v, voice.name))
        return idxs


# ---------------------------------------------------------------- SMF output

def vlq(n):
    out = [n & 0x7f]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7f))
        n >>= 7
    return bytes(reversed(out))


def chunk(events):
    """events: list of (tick, order, bytes); returns an MTrk chunk."""
    events.sort(key=lambda e: (e[0], e[1]))
    data = bytearray()
    last = 0
    for tick, _, payload in events:
        data += vlq(tick - last) + payload
        last = tick
    return b'MTrk' + struct.pack('>I', len(data)) + bytes(data)


def meta(kind, payload):
    return bytes([0xff, kind]) + vlq(len(payload)) + payload


def to_smf(b):
    # nothing rings past the last bar; a short tail lets the last chord fade
    end = b.length + PPQ // 2
    tracks = []
    ev = [(0, 0, meta(0x03, b.title.encode('utf-8')))]
    for tick, (n, d) in b.meters:
        ev.append((tick, 1, meta(0x58, bytes([n, d.bit_length() - 1, 24, 8]))))
    last = None
    for tick, bpm in b.tempos:
        us = int(round(60000000 / bpm))
        if us != last:
            ev.append((tick, 2, meta(0x51, us.to_bytes(3, 'big'))))
            last = us
    ev.append((end, 9, meta(0x2f, b'')))
    tracks.append(chunk(ev))

    # a later note of the same pitch on the same channel cuts the earlier one
    fixed = [[s, min(e, b.length)] + rest for s, e, *rest in sorted(b.notes)]
    by_key = {}
    for nt in fixed:
        key = (nt[2], nt[3])
        prev = by_key.get(key)
        if prev is not None and prev[0] == nt[0]:       # doubled note: keep one
            prev[1] = max(prev[1], nt[1])
            nt[5] = None
            continue
        if prev is not None and prev[1] > nt[0]:
            prev[1] = nt[0]
        by_key[key] = nt

    for voice in b.voices:
        ch = voice.channel
        ev = [(0, 0, meta(0x03, voice.name.encode('utf-8')))]
        ev.append((0, 1, bytes([0xb0 | ch, 121, 0])))     # reset controllers
        ev.append((0, 1, bytes([0xb0 | ch, 0, 0])))       # bank 0
        if ch != 9:
            ev.append((0, 2, bytes([0xc0 | ch, voice.program])))
        volume = min(127, int(round(voice.volume * MASTER)))
        for num, val in ((7, volume), (10, voice.pan), (91, voice.reverb),
                         (93, voice.chorus), (11, 127)):
            ev.append((0, 3, bytes([0xb0 | ch, num, val])))
        for s, e, c, n, v, name in fixed:
            if name != voice.name:
                continue
            ev.append((s, 6, bytes([0x90 | ch, n, v])))
            ev.append((e, 5, bytes([0x80 | ch, n, 0])))
        ev.append((end, 8, bytes([0xb0 | ch, 123, 0])))
        ev.append((end, 9, meta(0x2f, b'')))
        tracks.append(chunk(ev))
    head = b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks), PPQ)
    return head + b''.join(tracks)


def build_file(path):
    song = read_data(path)
    b = Builder(song).build()
    return b, to_smf(b)


def seconds(b, tick=None):
    """Length in seconds up to tick (default: the end of the music)."""
    tick = b.length if tick is None else tick
    total = 0.0
    tempos = sorted(b.tempos, key=lambda x: x[0])
    for i, (t, bpm) in enumerate(tempos):
        if t >= tick:
            break
        nxt = tempos[i + 1][0] if i + 1 < len(tempos) else tick
        total += (min(nxt, tick) - t) / PPQ * 60.0 / bpm
    return total


def main(argv):
    names = argv[1:]
    files = sorted(glob.glob(os.path.join(HERE, 'tracks', '*.txt')))
    if names:
        files = [f for f in files if os.path.splitext(os.path.basename(f))[0] in names]
    if not files:
        print('nothing to build', file=sys.stderr)
        return 1
    for f in files:
        try:
            b, data = build_file(f)
        except DataError as e:
            print('error: %s' % e, file=sys.stderr)
            return 1
        out = os.path.join(HERE, os.path.splitext(os.path.basename(f))[0] + '.mid')
        with open(out, 'wb') as fh:
            fh.write(data)
        s = seconds(b)
        print('%-10s %3d:%02d  %s' % (os.path.basename(out), int(s) // 60, int(s) % 60, b.title))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
