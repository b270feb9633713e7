#!/usr/bin/env bash
# How soon the window's Cancel ends an intake (target: within a second on any input), for a
# large paper-like text, a PDF page whose words all lie on one spot (as many as a page may
# give), and pages whose drawing instructions unpack to blanks: 60 MB (just within the
# bound, so it is read) and a gigabyte.
# Usage: bench/window-cancel.sh [BUILD_DIR] [SIZE_MB] [ROUNDS]   (defaults: build, 100, 5)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench-setup.sh"
build=${1:-build}
size_mb=${2:-100}
rounds=${3:-5}
program=$(cd "$build" && pwd)/bench/window_cancel
[[ -x $program ]] || { echo "window-cancel: no $program; build its target first" >&2; exit 2; }

bench_workdir window-cancel
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

python3 "$here/make-paper-text.py" "$work/paper.txt" $((size_mb * 1000 * 1000))
python3 "$here/make-hostile-pdf.py" one-spot "$work/one-spot.pdf"
python3 "$here/make-hostile-pdf.py" bomb "$work/bomb-60mb.pdf" 60
python3 "$here/make-hostile-pdf.py" bomb "$work/bomb-1gb.pdf" 1000
"$program" "$rounds" "$work/paper.txt" "$work/one-spot.pdf" "$work/bomb-60mb.pdf" "$work/bomb-1gb.pdf"
