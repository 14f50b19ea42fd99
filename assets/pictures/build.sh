#!/usr/bin/env bash
# Rebuilds every picture of the game and the application icon from the SVG
# sources in src/ (and ../icons/tikhograd.svg).
#   assets/pictures/build.sh
# Needs rsvg-convert (librsvg2-bin), convert (imagemagick), cjpeg
# (libjpeg-turbo-progs) and the fonts-paratype fonts: scripts/install-deps.sh --assets
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$here/src
icons=$here/../icons

for tool in rsvg-convert convert cjpeg fc-list; do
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

for entry in "${pictures[@]}"; do
  read -r name size <<<"$entry"
  rsvg-convert --background-color=black "$src/$name.svg" -o "$tmp/$name.png"
  got=$(convert "$tmp/$name.png" -format '%wx%h' info:)
  if [[ "$got" != "$size" ]]; then
    echo "build.sh: $name.svg renders as $got, expected $size" >&2
    exit 1
  fi
  # Baseline JPEG, quality 90, full-resolution colour so that the painted
  # texts keep clean edges.
  convert "$tmp/$name.png" -alpha remove -strip ppm:- \
    | cjpeg -quality 90 -sample 1x1 -optimize -outfile "$tmp/$name.jpg"
  mv "$tmp/$name.jpg" "$here/$name.jpg"
  echo "  $name.jpg ($size)"
done

for n in 16 32 48 64 128 256; do
  rsvg-convert -w "$n" -h "$n" "$icons/tikhograd.svg" -o "$tmp/icon.png"
  mv "$tmp/icon.png" "$icons/tikhograd-$n.png"
  echo "  ../icons/tikhograd-$n.png"
done
