#!/usr/bin/env bash
# Takes docs/screenshot.png: starts the window under Xvfb through zunvelo-demo with a
# few papers dropped on it, lets the intake finish and the preview show the last one,
# saves a picture of the window and closes it. Settings go to a throw-away folder, never
# the user's own.
#   tools/screenshot.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ "$build" = /* ]] || build="$here/$build"
demo="$build/src/app/zunvelo-demo"
[[ -x "$demo" ]] || { echo "screenshot: $demo not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
papers="$work/論文"
mkdir -p "$papers" "$work/config" "$work/home"
fixtures="$here/tests/app/fixtures"
cp "$fixtures/paper-utf8.txt" "$papers/整形の研究.txt"
cp "$fixtures/paper-sjis.txt" "$papers/sjis-paper.txt"
cp "$fixtures/paper-utf8.txt" "$papers/notes.txt"
: > "$papers/empty.txt"   # skipped: no row

out="$here/docs/screenshot.png"
mkdir -p "$(dirname "$out")"
rm -f "$out"

env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work" LANG=ja_JP.UTF-8 \
    timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" "$demo" --screenshot "$out" \
    "$papers/整形の研究.txt" "$papers/sjis-paper.txt" "$papers/empty.txt" "$papers/notes.txt"
[[ -s "$out" ]] || { echo "screenshot: no picture was saved" >&2; exit 1; }
echo "screenshot: $out"
