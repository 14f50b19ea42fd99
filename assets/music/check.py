#!/usr/bin/python3
"""Checks the built music: reads every .mid back with its own small parser
(header, running status, note-on/off pairs, End of Track, length), looks at
the melody against the harmony written in tracks/*.txt, checks the ranges of
the instruments, and renders each file with the fluidsynth command to
/tmp/tikhograd-music/ to measure length, peak and RMS level.

    /usr/bin/python3 assets/music/check.py [--no-render] [-v]
"""
import glob
import os
import subprocess
import sys
import wave

sys.dont_write_bytecode = True      # keep the music folder free of caches
import build                        # noqa: E402

HERE = build.HERE
OUT = '/tmp/tikhograd-music'
SOUNDFONTS = ['/usr/share/sounds/sf2/default-GM.sf2', '/usr/share/sounds/sf2/FluidR3_GM.sf2',
              '/usr/share/sounds/sf2/TimGM6mb.sf2']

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
          ((73, 79), 60, 96, 'flute/whistle'), ((80, 127), 36, 96, 'other')]


def program_range(prog):
    for (a, b), lo, hi, name in RANGES:
        if a <= prog <= b:
            return lo, hi, name
    return 0, 127, '?'


# ---------------------------------------------------------------- MIDI reader

def read_vlq(data, i):
    n = 0
    while True:
        c = data[i]
        i += 1
        n = (n << 7) | (c & 0x7f)
        if not c & 0x80:
            return n, i


def parse_midi(path):
    """Returns (problems, info) for one file, independent of build.py."""
    data = open(path, 'rb').read()
    probs = []
    if data[:4] != b'MThd' or int.from_bytes(data[4:8], 'big') != 6:
        return ['no MThd header'], None
    fmt = int.from_bytes(data[8:10], 'big')
    ntrk = int.from_bytes(data[10:12], 'big')
    div = int.from_bytes(data[12:14], 'big')
    if fmt not in (0, 1) or div & 0x8000:
        probs.append('format %d, division %d' % (fmt, div))
    i = 14
    tracks = []
    while i < len(data):
        if data[i:i + 4] != b'MTrk':
            probs.append('junk at byte %d' % i)
            break
        ln = int.from_bytes(data[i + 4:i + 8], 'big')
        tracks.append(data[i + 8:i + 8 + ln])
        i += 8 + ln
    if len(tracks) != ntrk:
        probs.append('header says %d tracks, found %d' % (ntrk, len(tracks)))
    tempos = []
    notes = []            # (start, end, channel, pitch, velocity)
    programs = {}
    last_tick = 0
    for tn, trk in enumerate(tracks):
        j = 0
        tick = 0
        status = None
        sounding = {}
        eot = False
        while j < len(trk):
            if eot:
                probs.append('track %d: events after End of Track' % tn)
                break
            dt, j = read_vlq(trk, j)
            tick += dt
            b = trk[j]
            if b & 0x80:
                status = b
                j += 1
            elif status is None or status >= 0xf0:
                probs.append('track %d: running status without status' % tn)
                break
            if status == 0xff:
                kind = trk[j]
                ln, j = read_vlq(trk, j + 1)
                payload = trk[j:j + ln]
                j += ln
                if kind == 0x2f:
                    eot = True
                elif kind == 0x51:
                    tempos.append((tick, int.from_bytes(payload, 'big')))
                status = None
                continue
            if status in (0xf0, 0xf7):
                ln, j = read_vlq(trk, j)
                j += ln
                status = None
                continue
            kind, ch = status & 0xf0, status & 0x0f
            nargs = 1 if kind in (0xc0, 0xd0) else 2
            args = trk[j:j + nargs]
            j += nargs
            if any(a & 0x80 for a in args):
                probs.append('track %d: data byte with high bit at tick %d' % (tn, tick))
            if kind == 0x90 and args[1] > 0:
                key = (ch, args[0])
                if key in sounding:
                    probs.append('track %d: note %d on again while sounding at tick %d'
                                 % (tn, args[0], tick))
                sounding[key] = (tick, args[1])
            elif kind == 0x80 or (kind == 0x90 and args[1] == 0):
                key = (ch, args[0])
                if key not in sounding:
                    probs.append('track %d: note-off without note-on (%d) at %d' % (tn, args[0], tick))
                else:
                    s, v = sounding.pop(key)
                    if tick <= s:
                        probs.append('track %d: zero-length note at %d' % (tn, tick))
                    notes.append((s, tick, ch, args[0], v))
            elif kind == 0xc0:
                programs[ch] = args[0]
        if not eot:
            probs.append('track %d: no End of Track' % tn)
        if sounding:
            probs.append('track %d: %d notes never end' % (tn, len(sounding)))
        last_tick = max(last_tick, tick)
    if not notes:
        probs.append('no notes')
    # ticks -> seconds
    tempos.sort(key=lambda x: x[0])       # stable: the later event at a tick wins
    if not tempos or tempos[0][0] != 0:
        tempos.insert(0, (0, 500000))

    def secs(t):
        total = 0.0
        for k, (tt, us) in enumerate(tempos):
            if tt >= t:
                break
            nxt = tempos[k + 1][0] if k + 1 < len(tempos) else t
            total += (min(nxt, t) - tt) * us / div / 1e6
        return total
    return probs, {'notes': notes, 'programs': programs, 'seconds': secs(last_tick),
                   'division': div, 'tracks': len(tracks)}


# ---------------------------------------------------------------- harmony

def bar_beat(b, tick):
    """'bar.beat' of a tick, counting bars across meter changes."""
    meters = b.meters + [(b.length, None)]
    bar = 1
    for k in range(len(meters) - 1):
        t0, m = meters[k]
        t1 = meters[k + 1][0]
        blen = build.bar_ticks(m)
        if tick < t1:
            n = (tick - t0) // blen
            beat = (tick - t0 - n * blen) / build.beat_ticks(m) + 1
            return '%d.%g' % (bar + n, round(beat, 2))
        bar += (t1 - t0) // blen
    return '?'


def harmony_report(b, verbose):
    """Melody and counter lines against the chord of the moment."""
    lines = []
    total = chord_time = 0
    counts = {'chord': 0, 'passing/neighbour': 0, 'appoggiatura': 0, 'escape': 0, 'other': 0}
    flagged = []
    harmony = sorted(b.harmony, key=lambda h: h[0])

    def chord_at(t):
        for s, e, c in harmony:
            if s <= t < e:
                return c
        return None
    for voice in b.voices:
        if voice.channel == 9 or voice.role not in ('melody', 'counter'):
            continue
        mel = sorted((s, e, n) for s, e, ch, n, v, name in b.notes if name == voice.name)
        # take the top note of chords
        top = {}
        for s, e, n in mel:
            if s not in top or n > top[s][1]:
                top[s] = (e, n)
        mel = [(s, top[s][0], top[s][1]) for s in sorted(top)]
        for k, (s, e, n) in enumerate(mel):
            c = chord_at(s)
            if c is None:
                continue
            dur = e - s
            total += dur
            if n % 12 in c['pcs']:
                counts['chord'] += 1
                chord_time += dur
            else:
                prev = mel[k - 1][2] if k > 0 and mel[k - 1][1] >= s - build.PPQ else None
                nxt = mel[k + 1][2] if k + 1 < len(mel) and mel[k + 1][0] <= e + build.PPQ else None
                step_in = prev is not None and 0 < abs(n - prev) <= 2
                step_out = nxt is not None and 0 < abs(n - nxt) <= 2
                if step_in and step_out:
                    kind = 'passing/neighbour'
                elif step_out:
                    kind = 'appoggiatura'
                elif step_in:
                    kind = 'escape'
                else:
                    kind = 'other'
                counts[kind] += 1
                strong = (s - 0) % build.PPQ == 0 and dur >= build.PPQ
                if kind in ('other', 'escape') or (kind == 'appoggiatura' and dur > build.PPQ):
                    flagged.append('%s %s %s over %s (%s)' % (voice.name, bar_beat(b, s),
                                                             name_of(n), c['name'], kind))
                elif verbose and strong:
                    flagged.append('  (ok) %s %s %s over %s (%s)' % (voice.name, bar_beat(b, s),
                                                                    name_of(n), c['name'], kind))
            # a long note held into a chord it does not belong to
            for hs, he, hc in harmony:
                if hs > s and hs < e and he - hs >= build.PPQ and min(e, he) - hs >= build.PPQ \
                        and n % 12 not in hc['pcs']:
                    flagged.append('%s %s %s held into %s' % (voice.name, bar_beat(b, hs),
                                                               name_of(n), hc['name']))
    share = 100.0 * chord_time / total if total else 100.0
    lines.append('  harmony: %.0f%% of melody time on chord tones; non-chord notes: %s'
                 % (share, ', '.join('%s %d' % (k, v) for k, v in counts.items() if k != 'chord' and v)))
    for f in flagged:
        lines.append('    check ' + f)
    return lines, share


def name_of(n):
    return ['C', 'C#', 'D', 'Eb', 'E', 'F', 'F#', 'G', 'Ab', 'A', 'Bb', 'B'][n % 12] + str(n // 12 - 1)


def range_report(b):
    out = []
    for voice in b.voices:
        ps = [n for s, e, ch, n, v, name in b.notes if name == voice.name]
        vs = [v for s, e, ch, n, v, name in b.notes if name == voice.name]
        if not ps:
            out.append('  voice %s has no notes' % voice.name)
            continue
        if voice.channel == 9:
            continue
        lo, hi, kind = program_range(voice.program)
        if min(ps) < lo or max(ps) > hi:
            out.append('  RANGE %s (%s %d): %s..%s outside %s..%s'
                       % (voice.name, kind, voice.program, name_of(min(ps)), name_of(max(ps)),
                          name_of(lo), name_of(hi)))
        if max(vs) > 112:
            out.append('  LOUD %s: velocity up to %d' % (voice.name, max(vs)))
    return out


# ---------------------------------------------------------------- audio

def soundfont():
    for f in SOUNDFONTS:
        if os.path.exists(f):
            return f
    found = glob.glob('/usr/share/sounds/sf2/*.sf2')
    return found[0] if found else None


def render(mid, sf2):
    import numpy as np
    os.makedirs(OUT, exist_ok=True)
    wav = os.path.join(OUT, os.path.splitext(os.path.basename(mid))[0] + '.wav')
    subprocess.run(['fluidsynth', '-ni', '-q', '-r', '44100', '-F', wav, sf2, mid],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with wave.open(wav) as w:
        rate, nch, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        raw = w.readframes(w.getnframes())
    a = np.frombuffer(raw, dtype='<i2' if width == 2 else '<i4').astype(np.float64)
    a /= 32768.0 if width == 2 else 2147483648.0
    a = a.reshape(-1, nch)
    mono = np.abs(a).max(axis=1)
    peak = a.__abs__().max()
    rms = np.sqrt((a ** 2).mean())
    win = rate
    chunks = [np.sqrt((a[k:k + win] ** 2).mean()) for k in range(0, len(a) - win + 1, win)] or [rms]
    audible = np.nonzero(mono > 10 ** (-50 / 20))[0]
    db = lambda x: 20 * np.log10(max(x, 1e-12))
    return {'wav': wav, 'seconds': len(a) / rate, 'peak': db(peak), 'rms': db(rms),
            'loudest': db(max(chunks)), 'quietest': db(min(chunks)),
            'clipped': int((np.abs(a) >= 0.999).sum()),
            'first': audible[0] / rate if len(audible) else None,
            'last': audible[-1] / rate if len(audible) else None}


def main(argv):
    verbose = '-v' in argv
    do_render = '--no-render' not in argv
    sf2 = soundfont() if do_render else None
    if do_render and not sf2:
        print('no soundfont found; not rendering')
        do_render = False
    bad = 0
    rows = []
    for src in sorted(glob.glob(os.path.join(HERE, 'tracks', '*.txt'))):
        stem = os.path.splitext(os.path.basename(src))[0]
        mid = os.path.join(HERE, stem + '.mid')
        b, data = build.build_file(src)
        print('%s  "%s"' % (stem, b.title))
        if not os.path.exists(mid) or open(mid, 'rb').read() != data:
            print('  STALE: %s.mid differs from its note data; run build.py' % stem)
            bad += 1
        probs, info = parse_midi(mid)
        for p in probs:
            print('  MIDI: ' + p)
        bad += len(probs)
        if info is None:
            continue
        secs = info['seconds']
        lo, hi = (3, 6.5) if stem == 'logo' else (60, 180)
        ok = lo <= secs <= hi
        bad += not ok
        print('  %d tracks, %d notes, %.1f s%s' % (info['tracks'], len(info['notes']), secs,
                                                   '' if ok else '  LENGTH outside %g..%g s' % (lo, hi)))
        for line in range_report(b):
            print(line)
            bad += 'RANGE' in line or 'LOUD' in line
        hl, share = harmony_report(b, verbose)
        for line in hl:
            print(line)
        if do_render:
            r = render(mid, sf2)
            flags = []
            if r['rms'] < -40 or r['first'] is None:
                flags.append('SILENT')
            if r['clipped'] or r['peak'] > -0.5:
                flags.append('CLIPPING')
            bad += len(flags)
            print('  audio: %.1f s, peak %.1f dBFS, RMS %.1f dBFS (1 s windows %.1f..%.1f), '
                  'sound from %.2f to %.2f s %s'
                  % (r['seconds'], r['peak'], r['rms'], r['quietest'], r['loudest'],
                     r['first'] or 0, r['last'] or 0, ' '.join(flags)))
            rows.append((stem, secs, r))
    if rows:
        print('\nfile        MIDI s  WAV s  peak dB  RMS dB')
        for stem, secs, r in rows:
            print('%-10s %7.1f %6.1f %8.1f %7.1f' % (stem, secs, r['seconds'], r['peak'], r['rms']))
    print('problems: %d' % bad)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
