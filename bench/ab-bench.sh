#!/usr/bin/env bash
# Times two commands side by side on whole runs: A and B alternately, PAIRS times, and
# prints for each the median wall and processor time with the lowest and highest, the
# median of the ratios B/A (wall and processor) with their spread, B's peak resident
# size, and the load average before and after.
# Usage: bench/ab-bench.sh PAIRS 'COMMAND A' 'COMMAND B'
#   e.g. bench/ab-bench.sh 7 "old/zunvelo-cli --defaults -j 1 -o /dev/null in.txt" \
#                            "build/src/cli/zunvelo-cli --defaults -j 1 -o /dev/null in.txt"
# The commands run through bash with their output thrown away; both must succeed.
set -euo pipefail
pairs=${1:?usage: ab-bench.sh PAIRS 'COMMAND A' 'COMMAND B'}
python3 - "$pairs" "${2:?}" "${3:?}" <<'PY'
import os, resource, statistics, subprocess, sys, time

pairs, commands = int(sys.argv[1]), sys.argv[2:4]


def run(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(["bash", "-c", command], check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, after.ru_maxrss


def spread(values):
    return f"{statistics.median(values):.3f} ({min(values):.3f}..{max(values):.3f})"


load = os.getloadavg()[0]
walls, cpus, peak = [[], []], [[], []], 0
for _ in range(pairs):
    for side in (0, 1):
        wall, cpu, rss = run(commands[side])
        walls[side].append(wall)
        cpus[side].append(cpu)
        if side == 1:
            peak = max(peak, rss)
for side, name in ((0, "A"), (1, "B")):
    print(f"{name}: wall {spread(walls[side])} s, processor {spread(cpus[side])} s")
print(f"B/A wall {spread([b / a for a, b in zip(*walls)])}, "
      f"processor {spread([b / a for a, b in zip(*cpus)])}")
print(f"peak of all runs so far {peak / 1024:.0f} MB; load {load:.1f} -> {os.getloadavg()[0]:.1f}")
PY
