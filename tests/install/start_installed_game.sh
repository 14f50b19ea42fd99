#!/usr/bin/env bash
# Installs the game into a fresh prefix, then starts it as a desktop would:
# the Exec line of its desktop entry, in an empty home directory. The game
# folder must be filled and the main menu must come on screen; the entry's
# "Руководство" action must hand the folder's manual to the browser.
#   start_installed_game.sh BUILD_DIR [BINDIR DATADIR [LIBDIR]]
# BINDIR, DATADIR and LIBDIR are the install directories the build was
# configured with (bin, share and lib unless a packager chose others).
set -euo pipefail
build=$1
bindir=${2:-bin}
datadir=${3:-share}
libdir=${4:-lib}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/$datadir/applications/tikhograd.desktop
for f in "$desktop" "$prefix/$datadir/icons/hicolor/256x256/apps/tikhograd.png" \
         "$prefix/$datadir/icons/hicolor/16x16/apps/tikhograd.png" \
         "$prefix/$datadir/tikhograd/shipped.sha256" "$prefix/$datadir/tikhograd/shipped-earlier.sha256" \
         "$prefix/$bindir/tikhograd" "$prefix/$bindir/tikhograd-sim" "$prefix/$libdir/tikhograd/hall-client.so"; do
  [[ -f $f ]] || { echo "not installed: $f" >&2; exit 1; }
done
# The list of shipped files matches what was installed.
(cd "$prefix/$datadir/tikhograd" && sha256sum --quiet -c shipped.sha256) || { echo "shipped.sha256 does not match" >&2; exit 1; }
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$desktop")
manual_line=$(sed -n '/^\[Desktop Action manual\]/,/^\[/s/^Exec=//p' "$desktop")
grep -qx 'Actions=manual;' "$desktop" || { echo "no manual action in $desktop" >&2; exit 1; }
[[ -n $exec_line && -n $manual_line ]] || { echo "no Exec lines in $desktop" >&2; exit 1; }

home=$work/home
mkdir -p "$home"
# The main menu: the game's 801×600 window, mapped and viewable; looked for
# until it is (up to a minute, however busy the machine) or the game is gone.
env -i HOME="$home" PATH="$prefix/$bindir:/usr/bin:/bin" LANG=C.UTF-8 \
  xvfb-run -a -s '-screen 0 1280x800x24' sh -c \
  "$exec_line & game=\$!;
   for _ in \$(seq 600); do
     id=\$(xwininfo -root -tree | sed -n 's/^ *\\(0x[0-9a-f]*\\) \"Тихоград\".* 801x600+.*/\\1/p' | head -n 1);
     [ -n \"\$id\" ] && xwininfo -id \$id > '$work/menu.txt' && grep -q 'Map State: IsViewable' '$work/menu.txt' && break;
     kill -0 \$game 2>/dev/null || break;
     sleep 0.1;
   done;
   kill \$game; wait \$game || true" \
  >"$work/game.log" 2>&1 || true

folder=$home/.local/share/tikhograd
for f in DinamikHelp.txt Option.txt Track1.mid Track7.mid logo.mid Help.html .shipped.sha256; do
  [[ -f $folder/$f ]] || { echo "game folder lacks $f" >&2; cat "$work/game.log" >&2; exit 1; }
done
if grep -q 'Не найдены файлы' "$work/game.log"; then
  echo "the installed game did not find its shipped files" >&2; cat "$work/game.log" >&2; exit 1
fi
if ! grep -q 'Map State: IsViewable' "$work/menu.txt" 2>/dev/null; then
  echo "the main menu did not come on screen" >&2
  cat "$work/menu.txt" "$work/game.log" >&2 2>/dev/null || true
  exit 1
fi

# The manual, through a browser that only notes what it was asked to open.
mkdir -p "$work/browser"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" > "%s/opened.tmp" && mv "%s/opened.tmp" "%s/opened"\n' \
  "$work" "$work" "$work" > "$work/browser/xdg-open"
chmod +x "$work/browser/xdg-open"
status=0
env -i HOME="$home" PATH="$work/browser:$prefix/$bindir:/usr/bin:/bin" LANG=C.UTF-8 \
  xvfb-run -a sh -c "$manual_line" >"$work/manual.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || { echo "tikhograd --manual failed with $status" >&2; cat "$work/manual.log" >&2; exit 1; }
for _ in $(seq 300); do [[ -f $work/opened ]] && break; sleep 0.1; done
expected="file://$folder/Help.html"
[[ "$(cat "$work/opened" 2>/dev/null)" == "$expected" ]] || {
  echo "the browser was asked for '$(cat "$work/opened" 2>/dev/null)', not '$expected'" >&2
  cat "$work/manual.log" >&2; exit 1; }
echo "installed game started from its desktop entry; its manual opened"
