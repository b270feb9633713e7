#!/usr/bin/env bash
# How long the window goes without answering or repainting while it formats a large
# paper-like file (target: under 100 ms), and how long Cancel takes to end the intake.
# Usage: bench/window-bench.sh [BUILD_DIR] [SIZE_MB] [RUNS]   (defaults: build, 100, 3)
# WINDOW_PICTURE=FILE.png saves a picture of the window 1.5 s into the first run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench-setup.sh"
build=${1:-build}
size_mb=${2:-100}
runs=${3:-3}
program=$(cd "$build" && pwd)/bench/window_responsiveness
[[ -x $program ]] || { echo "window-bench: no $program; build its target first" >&2; exit 2; }

bench_workdir window-bench
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

python3 "$here/make-paper-text.py" "$work/paper.txt" $((size_mb * 1000 * 1000))
for ((i = 1; i <= runs; i++)); do
    echo "run $i:"
    "$program" "$work/paper.txt" ${WINDOW_PICTURE:+"$WINDOW_PICTURE"}
done
