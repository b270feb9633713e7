#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: zunvelo-demo.exe (the window with papers dropped on it,
# as tools/screenshot.sh takes it on Linux) under Wine, on an Xvfb display of its own, with
# Japanese file names and text. The window saves its settings in the Wine prefix's
# registry when it closes; they are listed afterwards with reg query.
# Usage: tools/windows/screenshot.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-windows}
demo=$build/src/app/zunvelo-demo.exe
[[ -e $demo ]] || { echo "screenshot: $demo not built" >&2; exit 1; }
source "$here/wine-env.sh"
bash "$here/wine-prefix.sh"

work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
papers=$work/論文
mkdir -p "$papers"
fixtures=$root/tests/app/fixtures
cp "$fixtures/paper-utf8.txt" "$papers/整形の研究.txt"
cp "$fixtures/paper-sjis.txt" "$papers/sjis-paper.txt"
cp "$fixtures/paper-utf8.txt" "$papers/notes.txt"

# Xvfb picks a free display and writes its number to the descriptor given.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 30 display <"$work/display" || { echo "screenshot: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display

out=$root/docs/screenshot-windows.png
rm -f "$out"
windows_path() { "$ZUNVELO_WINE" winepath -w "$1" 2>/dev/null; }
env -u QT_QPA_PLATFORM timeout 120 "$ZUNVELO_WINE" "$demo" --screenshot "$(windows_path "$out")" \
  "$(windows_path "$papers/整形の研究.txt")" "$(windows_path "$papers/sjis-paper.txt")" \
  "$(windows_path "$papers/notes.txt")"
"$ZUNVELO_WINESERVER" -w
[[ -s $out ]] || { echo "screenshot: no picture was saved" >&2; exit 1; }
echo "screenshot: $out"
"$ZUNVELO_WINE" reg query 'HKCU\Software\zunvelo\zunvelo-demo' /s
