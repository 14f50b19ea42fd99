#!/usr/bin/env bash
# Rebuilds every picture of the game, at its own size and at twice that
# (NAME.jpg, NAME_2x.jpg), and the application icon from the SVG sources in
# src/ (and ../icons/tikhograd.svg).
#   assets/pictures/build.sh
# Needs rsvg-convert (librsvg2-bin), convert (imagemagick), cjpeg
# (libjpeg-turbo-progs), python3 and the fonts-paratype fonts: scripts/install-deps.sh --assets
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$here/src
icons=$here/../icons

for tool in rsvg-convert convert cjpeg python3 fc-list; do
  if ! command -v "$tool" >/dev/null; then
    echo "build.sh: $tool is missing; run scripts/install-deps.sh --assets" >&2
    exit 1
  fi
done
for face in "PT Sans" "PT Serif"; do
  if ! fc-list | grep -q "$face"; then
    echo "build.sh: the font $face is missing (fonts-paratype)" >&2
    exit 1
  fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# name of the picture = name of its source; width x height it must have
pictures=(
  "menu 800x600" "naming 800x600" "records 800x600" "credits 800x600"
  "stage0 800x600" "stage1 800x600" "stage2 800x600" "stage3 800x600"
  "splash 320x240" "victory 580x200"
)

# Writes $here/$2 from the PNG $1: a baseline JPEG, quality $3, colour sampled
# $4 (1x1 full resolution, so that the painted texts keep clean edges).
write_jpeg() {
  convert "$1" -alpha remove -strip ppm:- \
    | cjpeg -quality "$3" -sample "$4" -optimize -outfile "$tmp/$2"
  mv "$tmp/$2" "$here/$2"
}

# Renders $1.svg (a file, at zoom $2) to $tmp/$1-$2.png and checks that it
# comes out at $3 (WIDTHxHEIGHT).
render() {
  local name=$1 zoom=$2 size=$3 svg=$src/$1.svg
  if [[ "$zoom" != 1 ]]; then
    # librsvg would rasterise the SVG layers a picture stacks at their own
    # size and blow them up: render one self-contained drawing instead.
    svg=$tmp/$name-flat.svg
    python3 "$here/flatten_svg.py" "$src/$name.svg" "$svg"
  fi
  rsvg-convert --background-color=black --zoom="$zoom" "$svg" -o "$tmp/$name-$zoom.png"
  local got
  got=$(convert "$tmp/$name-$zoom.png" -format '%wx%h' info:)
  if [[ "$got" != "$size" ]]; then
    echo "build.sh: $name.svg renders at zoom $zoom as $got, expected $size" >&2
    exit 1
  fi
}

for entry in "${pictures[@]}"; do
  read -r name size <<<"$entry"
  w=${size%x*}
  h=${size#*x}
  render "$name" 1 "$size"
  write_jpeg "$tmp/$name-1.png" "$name.jpg" 90 1x1
  echo "  $name.jpg ($size)"
  # The same drawing at twice the size, for high-density screens. Colour at
  # half that resolution is still every pixel's own at the picture's size.
  render "$name" 2 "$((2 * w))x$((2 * h))"
  write_jpeg "$tmp/$name-2.png" "${name}_2x.jpg" 88 2x2
  echo "  ${name}_2x.jpg ($((2 * w))x$((2 * h)))"
done

for n in 16 32 48 64 128 256; do
  rsvg-convert -w "$n" -h "$n" "$icons/tikhograd.svg" -o "$tmp/icon.png"
  mv "$tmp/icon.png" "$icons/tikhograd-$n.png"
  echo "  ../icons/tikhograd-$n.png"
done
