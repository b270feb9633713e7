#!/usr/bin/env bash
# Whether the preview keeps up with typing into a pattern with about 10 MB of text in the
# window (targets: each pause's result at most 300 ms after its last key, no stall over
# 50 ms), and the window's peak memory with a large file taken in (target: at most three
# times the file), each in fresh processes.
# Usage: bench/preview-bench.sh [BUILD_DIR] [SIZE_MB] [RUNS]   (defaults: build, 51, 3)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench-setup.sh"
build=${1:-build}
size_mb=${2:-51}
runs=${3:-3}
program=$(cd "$build" && pwd)/bench/preview_typing
[[ -x $program ]] || { echo "preview-bench: no $program; build its target first" >&2; exit 2; }

bench_workdir preview-bench
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$program" "$runs" || echo "preview-bench: a pause went without its result in time"

python3 "$here/make-paper-text.py" "$work/paper.txt" $((size_mb * 1000 * 1000))
for ((i = 1; i <= runs; i++)); do
    "$program" --memory "$work/paper.txt"
done
