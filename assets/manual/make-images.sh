#!/bin/sh
# Rebuilds the pictures of the manual (images/) from the screenshots in
# docs/screenshots. Needs ImageMagick's convert.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
shots="$here/../../docs/screenshots"
out="$here/images"
mkdir -p "$out"

# Whole screens, a little smaller, as JPEG.
convert "$shots/main-menu.png"     -resize 640x480 -strip -quality 84 "$out/main-menu.jpg"
convert "$shots/naming-screen.png" -resize 640x480 -strip -quality 84 "$out/naming-screen.jpg"

# The chronicle keeps its own size: its curves and small labels blur when scaled.
convert "$shots/chronicle.png" -strip -quality 88 "$out/chronicle.jpg"

# The city screen with the help window beside it: the 1040x600 area that
# the two windows take up on the 1280x800 desktop.
convert "$shots/game-with-help.png" -crop 1040x600+0+100 +repage \
        -resize 860x -strip -quality 84 "$out/city-screen.jpg"

# Small dialogs stay PNG, unscaled.
convert "$shots/options-dialog.png" -strip "$out/options-dialog.png"
convert "$shots/victory-window.png" -strip -quality 86 "$out/victory-window.jpg"

# The town in the middle of the city screen at its four stages, side by side.
for s in 0 1 2 3; do
    convert "$shots/game-screen-stage$s.png" -crop 356x272+138+180 +repage \
            -resize 210x "$out/.stage$s.png"
done
convert "$out/.stage0.png" "$out/.stage1.png" "$out/.stage2.png" "$out/.stage3.png" \
        -background white -splice 6x0 +append -chop 6x0 -strip -quality 84 "$out/stages.jpg"
rm -f "$out"/.stage?.png
