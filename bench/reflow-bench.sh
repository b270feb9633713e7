#!/usr/bin/env bash
# Times whole runs of zunvelo-cli with the reflow options off and on (--keep-paragraphs
# --latin-words), on paper-like text of bench/make-paper-text.py (pages with headers,
# footers and form feeds; Japanese with some English), at one size and ten times it.
# Targets: the options add at most 10% to the run; ten times the text takes at most
# eleven times as long with the options on.
# Usage: bench/reflow-bench.sh [BUILD_DIR] [SIZE_MB] [RUNS] [JOBS] [TEXT]
#   (defaults: build, 10, 5, 1, paper; JOBS is zunvelo-cli's -j: 1 times the work of one
#   thread, 0 leaves -j out so that the run uses the default; TEXT "man" takes the
#   Japanese manual pages of make-man-text.py instead, with more Latin words)
# Each figure is the median of RUNS runs, with the lowest and highest beside it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench-setup.sh"
build=${1:-build}
size_mb=${2:-10}
runs=${3:-5}
jobs=${4:-1}
text=${5:-paper}
bench_cli reflow-bench "$build"

bench_workdir reflow-bench

if [[ $text == man ]]; then
    python3 "$here/make-man-text.py" "$work/small.txt" $((size_mb * 1024 * 1024))
    python3 "$here/make-man-text.py" "$work/large.txt" $((size_mb * 10 * 1024 * 1024))
else
    python3 "$here/make-paper-text.py" "$work/small.txt" $((size_mb * 1024 * 1024)) 1
    python3 "$here/make-paper-text.py" "$work/large.txt" $((size_mb * 10 * 1024 * 1024)) 1
fi

python3 - "$runs" "$cli" "$work" "$jobs" <<'PY'
import statistics, subprocess, sys, time
runs, cli, work, jobs = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
on = ["--keep-paragraphs", "--latin-words"]
threads = [] if jobs == "0" else ["-j", jobs]
def run(name, options):
    command = [cli, "--defaults", *threads, *options, "-o", f"{work}/out.txt", f"{work}/{name}.txt"]
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start
# Off and on alternate so that the machine's load falls on both alike.
times = {(n, o): [] for n in ("small", "large") for o in ("off", "on")}
for _ in range(runs):
    for name in ("small", "large"):
        times[(name, "off")].append(run(name, []))
        times[(name, "on")].append(run(name, on))
def show(key):
    t = times[key]
    return f"{statistics.median(t):.3f} s [{min(t):.3f}, {max(t):.3f}]"
for key in times:
    print(f"{key[0]:5} options {key[1]:3}: {show(key)}")
for name in ("small", "large"):
    ratios = [b / a for a, b in zip(times[(name, "off")], times[(name, "on")])]
    print(f"{name:5} on/off: median {statistics.median(ratios):.3f} "
          f"[{min(ratios):.3f}, {max(ratios):.3f}] (target at most 1.10)")
growth = statistics.median(times[("large", "on")]) / statistics.median(times[("small", "on")])
print(f"ten times the text, options on: {growth:.2f} times as long (target at most 11)")
PY
