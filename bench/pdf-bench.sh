#!/usr/bin/env bash
# Times zunvelo-cli on a 100-page PDF (the whole formatting run, default rules) against
# poppler's pdftotext on the same file: target at most 1.3 times its time; then the page
# reader on 135 and 270 pages (at most 1.5 times pdftotext, twice the pages twice the time), and
# the 270 pages read on one thread and on four (-j 4 at most half pdftotext's time). Then the peak
# memory on a 500-page PDF beyond what pdftotext needs for the same document: target about
# twice the extracted text (as UTF-16) or less.
# The PDFs come from the tests' own generator (tests/support/pdf/make_pdf_fixture.cpp).
# Usage: bench/pdf-bench.sh [BUILD_DIR] [RUNS]   (defaults: build, 7)
# Prints the median with the fastest and slowest run, so a busy machine shows as spread;
# the target is judged on processor time, which a busy machine disturbs less.
set -euo pipefail

source "$(cd "$(dirname "$0")" && pwd)/bench-setup.sh"
build=${1:-build}
runs=${2:-7}
build=$(cd "$build" && pwd)
cli=$build/src/cli/zunvelo-cli
make_pdf=$build/tests/support/make_pdf_fixture
for tool in "$cli" "$make_pdf"; do
  [[ -x $tool ]] || { echo "pdf-bench: no $tool; build it first" >&2; exit 2; }
done
command -v pdftotext >/dev/null || { echo "pdf-bench: no pdftotext (poppler-utils)" >&2; exit 2; }

bench_workdir pdf-bench
export QT_QPA_PLATFORM=offscreen

# Runs a shell command RUNS times; prints the median, fastest and slowest wall time (s),
# the median processor time (user + system, s) and the largest peak resident size (KB) of
# any process it started. On a loaded machine the processor time says more than the wall
# time, which waiting for a core inflates.
measure() {
  python3 - "$1" "$runs" <<'PY'
import resource, statistics, subprocess, sys, time
def cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime
times, cpus = [], []
for _ in range(int(sys.argv[2])):
    start, start_cpu = time.perf_counter(), cpu()
    subprocess.run(["bash", "-c", sys.argv[1]], check=True, stdout=subprocess.DEVNULL)
    times.append(time.perf_counter() - start)
    cpus.append(cpu() - start_cpu)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print(f"{statistics.median(times):.3f} {min(times):.3f} {max(times):.3f} "
      f"{statistics.median(cpus):.3f} {peak}")
PY
}

ratio() { python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.2f}')" "$1" "$2"; }
verdict() {  # VALUE TARGET: ok when VALUE <= TARGET
  python3 -c "import sys; print('ok' if float(sys.argv[1]) <= float(sys.argv[2]) else 'MISSED')" "$1" "$2"
}

echo "== 100 pages: zunvelo-cli against pdftotext (median of $runs runs, [fastest, slowest])"
pdf=$work/paper-100.pdf
"$make_pdf" "$pdf" --pages 100 2>/dev/null
read -r text_s text_min text_max text_cpu _ < <(measure "pdftotext '$pdf' '$work/extracted.txt'")
read -r cli_s cli_min cli_max cli_cpu _ < <(measure "'$cli' --defaults -o '$work/formatted.txt' '$pdf'")
time_ratio=$(ratio "$cli_s" "$text_s")
cpu_ratio=$(ratio "$cli_cpu" "$text_cpu")
printf 'pdftotext      wall %7.3f s [%.3f, %.3f]  processor %.3f s\n' \
  "$text_s" "$text_min" "$text_max" "$text_cpu"
printf 'zunvelo-cli    wall %7.3f s [%.3f, %.3f]  processor %.3f s\n' \
  "$cli_s" "$cli_min" "$cli_max" "$cli_cpu"
printf 'ratio          wall %s, processor %s (target <= 1.3: %s)\n' \
  "$time_ratio" "$cpu_ratio" "$(verdict "$cpu_ratio" 1.3)"
uptime | sed 's/^.*load/load/'

echo "== 135 and 270 pages: the page reader against pdftotext (target <= 1.5), linear in pages"
for pages in 135 270; do
  pdf=$work/paper-$pages.pdf
  "$make_pdf" "$pdf" --pages $pages 2>/dev/null
  read -r text_s text_min text_max text_cpu _ < <(measure "pdftotext '$pdf' '$work/extracted.txt'")
  read -r cli_s cli_min cli_max cli_cpu _ < <(measure "'$cli' --defaults -o '$work/formatted.txt' '$pdf'")
  printf '%3d pages: pdftotext %.3f s [%.3f, %.3f], zunvelo-cli %.3f s [%.3f, %.3f]; processor ratio %s (%s)\n' \
    "$pages" "$text_s" "$text_min" "$text_max" "$cli_s" "$cli_min" "$cli_max" \
    "$(ratio "$cli_cpu" "$text_cpu")" "$(verdict "$(ratio "$cli_cpu" "$text_cpu")" 1.5)"
  eval "cli_cpu_$pages=$cli_cpu"
done
printf '270 pages take %s times the processor time of 135 (linear: about 2)\n' "$(ratio "$cli_cpu_270" "$cli_cpu_135")"

echo "== 270 pages on threads: pdftotext, -j 1 and -j 4 in turn (target: -j 4 at most 0.5 x pdftotext)"
# The three run one after the other in each round, so that a change in the machine's load
# falls on all three alike; wall time, since the threads are what is measured.
python3 - "$runs" "$work/paper-270.pdf" "$cli" "$work" <<'PY'
import statistics, subprocess, sys, time
runs, pdf, cli, work = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
commands = {
    "pdftotext": ["pdftotext", pdf, f"{work}/extracted.txt"],
    "-j 1": [cli, "--defaults", "-j", "1", "-o", f"{work}/formatted-j1.txt", pdf],
    "-j 4": [cli, "--defaults", "-j", "4", "-o", f"{work}/formatted-j4.txt", pdf],
}
times = {name: [] for name in commands}
for _ in range(runs):
    for name, command in commands.items():
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        times[name].append(time.perf_counter() - start)
median = {name: statistics.median(t) for name, t in times.items()}
for name, t in times.items():
    print(f"{name:10s} {median[name]:.3f} s [{min(t):.3f}, {max(t):.3f}]")
ratios = sorted(j4 / text for j4, text in zip(times["-j 4"], times["pdftotext"]))
print(f"-j 4 / pdftotext {median['-j 4'] / median['pdftotext']:.2f} (per round {ratios[0]:.2f}..{ratios[-1]:.2f}; "
      f"{'ok' if median['-j 4'] / median['pdftotext'] <= 0.5 else 'MISSED'}); "
      f"-j 1 / -j 4 {median['-j 1'] / median['-j 4']:.2f}")
same = open(f"{work}/formatted-j1.txt", "rb").read() == open(f"{work}/formatted-j4.txt", "rb").read()
print("-j 1 and -j 4 write the same bytes" if same else "-j 1 and -j 4 DIFFER")
PY
uptime | sed 's/^.*load/load/'

echo "== 500 pages: peak memory beyond pdftotext's, each past its own start-up (a 1-page PDF)"
small=$work/paper-1.pdf
"$make_pdf" "$small" --pages 1 2>/dev/null
pdf=$work/paper-500.pdf
"$make_pdf" "$pdf" --pages 500 2>/dev/null
runs=1
peak() { measure "$1" | awk '{print $5}'; }
text_small_kb=$(peak "pdftotext '$small' '$work/small.txt'")
text_kb=$(peak "pdftotext '$pdf' '$work/extracted.txt'")
cli_small_kb=$(peak "'$cli' --defaults -o '$work/small-formatted.txt' '$small'")
cli_kb=$(peak "'$cli' --defaults -o '$work/formatted.txt' '$pdf'")
# Characters of the extracted text, two bytes each in UTF-16 (the text is in the BMP).
text_bytes=$(python3 -c "import sys; print(2 * len(open(sys.argv[1], encoding='utf-8').read()))" "$work/extracted.txt")
beyond_kb=$(((cli_kb - cli_small_kb) - (text_kb - text_small_kb)))
((beyond_kb < 0)) && beyond_kb=0
memory_ratio=$(ratio "$((beyond_kb * 1024))" "$text_bytes")
printf 'pdftotext %d KB (1 page: %d KB); zunvelo-cli %d KB (1 page: %d KB); PDF %d KB; text %d KB as UTF-16\n' \
  "$text_kb" "$text_small_kb" "$cli_kb" "$cli_small_kb" "$(($(stat -c %s "$pdf") / 1024))" \
  "$((text_bytes / 1024))"
printf 'beyond pdftotext: %s x the text (target about 2: %s)\n' \
  "$memory_ratio" "$(verdict "$memory_ratio" 2.5)"
