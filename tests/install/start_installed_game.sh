#!/usr/bin/env bash
# Installs the game into a fresh prefix, then starts it as a desktop would:
# the Exec line of its desktop entry, in an empty home directory. The game
# folder must be filled and the main menu must come on screen.
#   start_installed_game.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/share/applications/tikhograd.desktop
for f in "$desktop" "$prefix/share/icons/hicolor/256x256/apps/tikhograd.png" \
         "$prefix/share/icons/hicolor/16x16/apps/tikhograd.png" "$prefix/share/man/man6/tikhograd.6" \
         "$prefix/bin/tikhograd-sim"; do
  [[ -f $f ]] || { echo "not installed: $f" >&2; exit 1; }
done
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ -n $exec_line ]] || { echo "no Exec line in $desktop" >&2; exit 1; }

home=$work/home
mkdir -p "$home"
# The main menu: the game's 801×600 window, mapped and viewable.
env -i HOME="$home" PATH="$prefix/bin:/usr/bin:/bin" LANG=C.UTF-8 \
  xvfb-run -a -s '-screen 0 1280x800x24' sh -c \
  "$exec_line & game=\$!; sleep 6;
   id=\$(xwininfo -root -tree | sed -n 's/^ *\\(0x[0-9a-f]*\\) \"Тихоград\".* 801x600+.*/\\1/p' | head -n 1);
   [ -n \"\$id\" ] && xwininfo -id \$id > '$work/menu.txt'; kill \$game; wait \$game || true" \
  >"$work/game.log" 2>&1 || true

folder=$home/.local/share/tikhograd
for f in DinamikHelp.txt Option.txt Track1.mid Track7.mid logo.mid Help.html; do
  [[ -f $folder/$f ]] || { echo "game folder lacks $f" >&2; cat "$work/game.log" >&2; exit 1; }
done
if ! grep -q 'Map State: IsViewable' "$work/menu.txt" 2>/dev/null; then
  echo "the main menu did not come on screen" >&2
  cat "$work/menu.txt" "$work/game.log" >&2 2>/dev/null || true
  exit 1
fi
echo "installed game started from its desktop entry"
