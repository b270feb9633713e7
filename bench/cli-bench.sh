#!/usr/bin/env bash
# Times zunvelo-cli on a whole run:
#   1. a 100 MB paper-like Japanese file in cp932, with the default rules, next to the
#      iconv round trip cp932 -> UTF-16LE -> cp932 of the same file (decoding and
#      encoding alone); target: at most 3 times as long, peak memory at most 5 times
#      the file's size;
#   2. a batch of 2000 files of 20 KB with -j 1 and with -j 2; target: -j 2 at least
#      1.6 times as fast.
# Usage: bench/cli-bench.sh [BUILD_DIR] [SIZE_MB]   (defaults: build, 100)
# Each figure is the best of three runs, so a busy machine disturbs it less.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
size_mb=${2:-100}
cli=$(cd "$build" && pwd)/src/cli/zunvelo-cli
[[ -x $cli ]] || { echo "cli-bench: no $cli; build the zunvelo-cli target first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zunvelo-cli-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The tool reads the window's saved rules unless --defaults; keep the user's out anyway.
export XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$XDG_CONFIG_HOME" "$HOME"

# Runs a shell command three times; prints the best wall time (s), the largest peak
# resident size (KB) of any process it started, and the mean processor time (s): wall
# time well above processor time means waiting on the disk.
measure() {
    python3 - "$@" <<'PY'
import resource, subprocess, sys, time
best = None
for _ in range(3):
    start = time.perf_counter()
    subprocess.run(["bash", "-c", sys.argv[1]], check=True, stdout=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{best:.3f} {usage.ru_maxrss} {(usage.ru_utime + usage.ru_stime) / 3:.3f}")
PY
}

ratio() { python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.2f}')" "$1" "$2"; }
verdict() {  # VALUE '<='|'>=' TARGET
    python3 -c "import sys; a, op, b = float(sys.argv[1]), sys.argv[2], float(sys.argv[3]); print('ok' if (a <= b if op == '<=' else a >= b) else 'MISSED')" "$1" "$2" "$3"
}

echo "== one large file: ${size_mb} MB of cp932"
big=$work/paper.txt
python3 "$here/make-paper-text.py" "$big" $((size_mb * 1000 * 1000))
bytes=$(stat -c %s "$big")

read -r iconv_s iconv_kb _ < <(measure "iconv -f CP932 -t UTF-16LE '$big' | iconv -f UTF-16LE -t CP932 >/dev/null")
read -r cli_s cli_kb _ < <(measure "'$cli' --defaults '$big'")
time_ratio=$(ratio "$cli_s" "$iconv_s")
memory_ratio=$(ratio "$((cli_kb * 1024))" "$bytes")
printf 'iconv round trip     %8.3f s\n' "$iconv_s"
printf 'zunvelo-cli          %8.3f s   ratio %s (target <= 3: %s)\n' \
    "$cli_s" "$time_ratio" "$(verdict "$time_ratio" '<=' 3)"
printf 'peak memory          %8d KB  %s x the file (target <= 5: %s)\n' \
    "$cli_kb" "$memory_ratio" "$(verdict "$memory_ratio" '<=' 5)"
rm -f "$big" "$work"/paper.*

echo "== a batch: 2000 files of 20 KB"
batch=$work/batch
mkdir -p "$batch"
python3 - "$here/make-paper-text.py" "$batch" <<'PY'
import runpy, sys
generator = sys.argv[1]
folder = sys.argv[2]
main = runpy.run_path(generator)["main"]
for i in range(2000):
    sys.argv = [generator, f"{folder}/f{i:04d}.txt", "20000", str(i)]
    main()
PY
read -r j1_s _ j1_cpu < <(measure "cd '$batch' && '$cli' --defaults -j 1 f[0-9][0-9][0-9][0-9].txt")
read -r j2_s _ j2_cpu < <(measure "cd '$batch' && '$cli' --defaults -j 2 f[0-9][0-9][0-9][0-9].txt")
speedup=$(ratio "$j1_s" "$j2_s")
printf -- '-j 1                 %8.3f s   (processor %s s)\n' "$j1_s" "$j1_cpu"
printf -- '-j 2                 %8.3f s   (processor %s s)   speed-up %s (target >= 1.6: %s)\n' \
    "$j2_s" "$j2_cpu" "$speedup" "$(verdict "$speedup" '>=' 1.6)"
echo "(the batch runs in ${TMPDIR:-/tmp}; TMPDIR=/dev/shm shows it without the disk)"
