#!/usr/bin/env bash
# Times zunvelo-cli on whole runs, with the built-in rules:
#   1. a 100 MB paper-like Japanese file in cp932 against the iconv round trip
#      cp932 -> UTF-16LE -> cp932 of the same file (decoding and encoding alone), the two
#      run alternately; target: the median ratio of the pairs at most 2.0, and peak memory
#      at most 3 times the file's size;
#   2. the same file through bench/perl-join.pl, the plain join in Perl; target: Perl at
#      least 4 times slower (and its output byte for byte the same);
#   3. 2000 files of 20 KB with -j 2 against the same bytes as one file, alternately;
#      target: the batch at most 1.3 times as long; and the batch with -j 1 against -j 2,
#      target: -j 2 at least 1.6 times as fast.
# Usage: bench/cli-bench.sh [BUILD_DIR] [SIZE_MB] [PAIRS]   (defaults: build, 100, 5)
# Each figure is the median of PAIRS runs, with the lowest and highest beside it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench-setup.sh"
build=${1:-build}
size_mb=${2:-100}
pairs=${3:-5}
bench_cli cli-bench "$build"

bench_workdir cli-bench

# Runs shell commands A and B alternately PAIRS times; prints the median, lowest and
# highest of the ratios B/A, the median wall time of each, and B's largest peak resident
# size (KB).
pair() {
    python3 - "$pairs" "$@" <<'PY'
import resource, statistics, subprocess, sys, time
pairs, a, b = int(sys.argv[1]), sys.argv[2], sys.argv[3]
def run(command):
    start = time.perf_counter()
    subprocess.run(["bash", "-c", command], check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start
times_a, times_b, peak = [], [], 0
for _ in range(pairs):
    times_a.append(run(a))
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    times_b.append(run(b))
    peak = max(peak, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
ratios = [tb / ta for ta, tb in zip(times_a, times_b)]
print(f"{statistics.median(ratios):.2f} {min(ratios):.2f} {max(ratios):.2f} "
      f"{statistics.median(times_a):.3f} {statistics.median(times_b):.3f} {peak}")
PY
}

verdict() {  # VALUE '<='|'>=' TARGET
    python3 -c "import sys; a, op, b = float(sys.argv[1]), sys.argv[2], float(sys.argv[3]); print('ok' if (a <= b if op == '<=' else a >= b) else 'MISSED')" "$1" "$2" "$3"
}
report() {  # WHAT MEDIAN LOW HIGH OP TARGET
    printf '%-44s ratio %s (%s..%s)  target %s %s: %s\n' "$1" "$2" "$3" "$4" "$5" "$6" "$(verdict "$2" "$5" "$6")"
}

echo "== one large file: ${size_mb} MB of cp932, ${pairs} pairs"
big=$work/paper.txt
python3 "$here/make-paper-text.py" "$big" $((size_mb * 1000 * 1000))
bytes=$(stat -c %s "$big")

read -r med low high iconv_s cli_s cli_kb < <(pair \
    "iconv -f CP932 -t UTF-16LE '$big' | iconv -f UTF-16LE -t CP932 >/dev/null" \
    "'$cli' --defaults '$big'")
printf 'iconv round trip %.3f s, zunvelo-cli %.3f s (medians)\n' "$iconv_s" "$cli_s"
report "zunvelo-cli / iconv round trip" "$med" "$low" "$high" '<=' 2.0
memory_ratio=$(python3 -c "print(f'{$cli_kb * 1024 / $bytes:.2f}')")
printf '%-44s %s KB, %s x the file  target <= 3: %s\n' "peak memory" "$cli_kb" "$memory_ratio" \
    "$(verdict "$memory_ratio" '<=' 3)"

read -r med low high cli_s perl_s _ < <(pair \
    "'$cli' --defaults '$big'" "perl '$here/perl-join.pl' '$big' '$work/perl-out.txt'")
printf 'zunvelo-cli %.3f s, perl-join.pl %.3f s (medians)\n' "$cli_s" "$perl_s"
report "perl-join.pl / zunvelo-cli" "$med" "$low" "$high" '>=' 4.0
if cmp -s "$work/paper.整形済.txt" "$work/perl-out.txt"; then
    echo "perl-join.pl and zunvelo-cli wrote the same bytes"
else
    echo "perl-join.pl and zunvelo-cli wrote DIFFERENT bytes"
fi
rm -f "$big" "$work"/paper.* "$work/perl-out.txt"

echo "== a batch: 2000 files of 20 KB, ${pairs} pairs"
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
cat "$batch"/f[0-9][0-9][0-9][0-9].txt >"$work/whole.txt"
read -r med low high one_s batch_s _ < <(pair \
    "'$cli' --defaults -j 2 '$work/whole.txt'" \
    "cd '$batch' && '$cli' --defaults -j 2 f[0-9][0-9][0-9][0-9].txt")
printf 'one file of 40 MB %.3f s, 2000 files %.3f s with -j 2 (medians)\n' "$one_s" "$batch_s"
report "2000 files / one file" "$med" "$low" "$high" '<=' 1.3
read -r med low high _ _ _ < <(pair \
    "cd '$batch' && '$cli' --defaults -j 2 f[0-9][0-9][0-9][0-9].txt" \
    "cd '$batch' && '$cli' --defaults -j 1 f[0-9][0-9][0-9][0-9].txt")
report "2000 files: -j 1 / -j 2 (speed-up)" "$med" "$low" "$high" '>=' 1.6
echo "(the runs write in ${TMPDIR:-/tmp}; TMPDIR=/dev/shm shows them without the disk)"
