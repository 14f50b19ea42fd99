#!/usr/bin/python3
"""Builds the game's music (Track1.mid ... TrackN.mid, logo.mid) from the note
data in tracks/*.txt.  Standard library only; always the same bytes.

    /usr/bin/python3 assets/music/build.py                 # rebuild everything here
    /usr/bin/python3 assets/music/build.py Track3          # rebuild one file
    /usr/bin/python3 assets/music/build.py --out /tmp/m    # build into another folder

The note language is described in README.md; the builder lives in musicbuild/.
"""
import glob
import os
import sys

sys.dont_write_bytecode = True      # keep the music folder free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from musicbuild import DataError, build_file, seconds   # noqa: E402


def sources(names: list[str]) -> list[str]:
    files = sorted(glob.glob(os.path.join(HERE, 'tracks', '*.txt')))
    if names:
        files = [f for f in files if os.path.splitext(os.path.basename(f))[0] in names]
    return files


def parse_args(argv: list[str]) -> tuple[str, list[str]]:
    out, names = HERE, []
    args = iter(argv[1:])
    for arg in args:
        if arg == '--out':
            out = next(args, '')
            if not out:
                raise SystemExit('build.py: --out needs a folder')
        else:
            names.append(arg)
    return out, names


def main(argv: list[str]) -> int:
    out, names = parse_args(argv)
    files = sources(names)
    if not files:
        print('build.py: nothing to build', file=sys.stderr)
        return 1
    if not os.path.isdir(out):
        print('build.py: %s is not a folder' % out, file=sys.stderr)
        return 1
    for f in files:
        try:
            piece = build_file(f)
        except DataError as e:
            print('build.py: error: %s' % e, file=sys.stderr)
            return 1
        target = os.path.join(out, os.path.splitext(os.path.basename(f))[0] + '.mid')
        with open(target, 'wb') as fh:
            fh.write(piece.data)
        s = seconds(piece)
        print('%-11s %3d:%02d  %s' % (os.path.basename(target), int(s) // 60, int(s) % 60, piece.title))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
