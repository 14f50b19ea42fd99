#!/bin/sh
# Rebuilds the small seed JPEGs of the decoder's fuzzer: one of each kind the
# decoder meets (baseline, progressive, grey, subsampled, restart markers,
# arithmetic coding, odd sizes). Needs /usr/bin/python3 and cjpeg
# (libjpeg-turbo-progs). The build adds one real picture of the game to them.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/seeds"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# Two small source pictures: a colour pattern (PPM) and a grey one (PGM).
/usr/bin/python3 - "$tmp" <<'PY'
import sys
tmp = sys.argv[1]
def write(name, magic, w, h, pixel):
    with open(f"{tmp}/{name}", "wb") as f:
        f.write(f"{magic}\n{w} {h}\n255\n".encode())
        f.write(bytes(v for y in range(h) for x in range(w) for v in pixel(x, y)))
write("colour.ppm", "P6", 37, 21, lambda x, y: ((x * 7) % 256, (y * 12) % 256, ((x ^ y) * 9) % 256))
write("grey.pgm", "P5", 16, 9, lambda x, y: ((x * 16 + y * 5) % 256,))
write("dot.ppm", "P6", 1, 1, lambda x, y: (200, 40, 90))
PY

cjpeg -quality 90 -sample 1x1 -baseline "$tmp/colour.ppm" > "$out/baseline-444.jpg"
cjpeg -quality 75 -sample 2x2 -progressive "$tmp/colour.ppm" > "$out/progressive-420.jpg"
cjpeg -quality 80 -sample 2x1 -restart 1B -optimize "$tmp/colour.ppm" > "$out/restart-422.jpg"
cjpeg -quality 85 -arithmetic "$tmp/colour.ppm" > "$out/arithmetic.jpg"
cjpeg -quality 90 -grayscale "$tmp/grey.pgm" > "$out/grey.jpg"
cjpeg -quality 50 "$tmp/dot.ppm" > "$out/dot.jpg"
ls -l "$out"
