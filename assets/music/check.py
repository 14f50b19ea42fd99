#!/usr/bin/python3
"""Checks the built music:

- every .mid is what its note data builds (run build.py when it is not);
- read back with a reader of its own: sound header and chunks, every note-on
  has its note-off, no pedal left down, End of Track in every track;
- lengths (tracks 2-4 minutes, the splash tune 3-6.5 seconds), instrument
  ranges, and the melody against the written harmony;
- rendered with the fluidsynth command at the game's gain with every Debian
  General MIDI soundfont installed (TimGM6mb, FluidR3) and measured with sox:
  no clipping, no long silence, an ending that dies away, and every track's
  RMS within 1 dB of the others (TimGM6mb), the splash tune no louder.

    /usr/bin/python3 assets/music/check.py [--no-render] [-v]
"""
import glob
import os
import sys

sys.dont_write_bytecode = True      # keep the music folder free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import audio_check                  # noqa: E402
import score_report                 # noqa: E402
from midi_reader import parse_midi  # noqa: E402
from musicbuild import build_file, seconds   # noqa: E402

OUT = '/tmp/tikhograd-music'
TRACK_SECONDS = (120, 240)
SPLASH_SECONDS = (3, 6.5)
SPREAD_DB = 1.0          # every track's RMS within this of the middle of the range
HEADROOM_DB = -1.0       # highest peak allowed
LONGEST_SILENCE = 2.0    # seconds
SHORTEST_FADE = 0.75     # seconds from the music's level to silence at the end


def check_file(src: str, verbose: bool) -> tuple[int, str, float]:
    """Problems in one piece's MIDI file; prints what it finds."""
    stem = os.path.splitext(os.path.basename(src))[0]
    mid = os.path.join(HERE, stem + '.mid')
    piece = build_file(src)
    print('%s  "%s"' % (stem, piece.title))
    bad = 0
    if not os.path.isfile(mid) or open(mid, 'rb').read() != piece.data:
        print('  STALE: %s.mid differs from its note data; run build.py' % stem)
        bad += 1
        if not os.path.isfile(mid):
            return bad, mid, 0.0
    probs, info = parse_midi(mid)
    for p in probs:
        print('  MIDI: ' + p)
    bad += len(probs)
    secs = info.seconds()
    lo, hi = SPLASH_SECONDS if stem == 'logo' else TRACK_SECONDS
    ok = lo <= secs <= hi
    bad += not ok
    print('  %d tracks, %d notes, %.1f s (%.1f s to the last bar)%s'
          % (info.tracks, len(info.notes), secs, seconds(piece), '' if ok else '  LENGTH outside %g..%g s' % (lo, hi)))
    for line in score_report.range_report(piece.builder):
        print(line)
        bad += 1
    for line in score_report.harmony_report(piece.builder, verbose):
        print(line)
    return bad, mid, secs


def check_audio(mid: str, fonts: dict[str, str], gain: float) -> tuple[int, dict]:
    bad = 0
    found = {}
    for name, sf2 in fonts.items():
        r = audio_check.measure(mid, sf2, OUT, gain)
        flags = []
        if r.rms_db < -45 or r.last_sound <= 0:
            flags.append('SILENT')
        if r.peak_db > HEADROOM_DB:
            flags.append('CLIPPING')
        if r.longest_silence > LONGEST_SILENCE:
            flags.append('SILENCE of %.1f s' % r.longest_silence)
        if r.fade_seconds < SHORTEST_FADE and 'logo' not in mid:
            flags.append('ABRUPT END')
        bad += len(flags)
        print('  %-8s %.1f s, peak %.1f dBFS, RMS %.1f dBFS, quietest second %.1f dBFS, '
              'longest silence %.2f s, fades in %.2f s %s'
              % (name, r.seconds, r.peak_db, r.rms_db, r.quietest_db, r.longest_silence, r.fade_seconds,
                 ' '.join(flags)))
        found[name] = r
    return bad, found


def loudness_report(rows: list[tuple[str, float, dict]]) -> int:
    bad = 0
    names = [n for n in audio_check.SOUNDFONTS if all(n in r for _, _, r in rows)]
    print('\nfile        length  ' + '  '.join('%-8s RMS dB  peak dB' % n for n in names))
    for stem, secs, r in rows:
        print('%-11s %3d:%02d  ' % (stem, int(secs) // 60, int(secs) % 60) +
              '  '.join('%8s %7.1f %8.1f' % ('', r[n].rms_db, r[n].peak_db) for n in names))
    if 'TimGM6mb' not in names:
        return 0
    tracks = [r['TimGM6mb'].rms_db for stem, _, r in rows if stem != 'logo']
    middle = (max(tracks) + min(tracks)) / 2
    print('TimGM6mb: track RMS from %.1f to %.1f dB (middle %.1f)' % (min(tracks), max(tracks), middle))
    logo = [r['TimGM6mb'].rms_db for stem, _, r in rows if stem == 'logo']
    if logo and logo[0] > min(tracks):
        print('  LOUD: the splash tune (%.1f dB) is louder than the quietest track' % logo[0])
        bad += 1
    if max(tracks) - min(tracks) > 2 * SPREAD_DB:
        print('  UNEVEN: track RMS differs by %.1f dB; adjust their level: lines' % (max(tracks) - min(tracks)))
        for stem, _, r in rows:
            if stem != 'logo':
                print('    %s: move level by %+.1f dB' % (stem, middle - r['TimGM6mb'].rms_db))
        bad += 1
    return bad


def main(argv: list[str]) -> int:
    verbose = '-v' in argv
    fonts = {} if '--no-render' in argv else {n: p for n, p in audio_check.available_soundfonts().items() if p}
    if '--no-render' not in argv and not fonts:
        print('no General MIDI soundfont found; not rendering')
    gain = audio_check.game_gain()
    bad = 0
    rows = []
    for src in sorted(glob.glob(os.path.join(HERE, 'tracks', '*.txt'))):
        problems, mid, secs = check_file(src, verbose)
        bad += problems
        if fonts and os.path.isfile(mid):
            problems, levels = check_audio(mid, fonts, gain)
            bad += problems
            rows.append((os.path.splitext(os.path.basename(mid))[0], secs, levels))
    if rows:
        print('\nrendered at gain %g' % gain)
        bad += loudness_report(rows)
    print('problems: %d' % bad)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
