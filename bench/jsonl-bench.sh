#!/usr/bin/env bash
# Times zunvelo-cli's record mode against its batch of files on the same texts:
#   COUNT texts of about 2 KB of paper-like Japanese (cp932, CR LF, as make-paper-text.py
#   writes them), once as COUNT JSON Lines records through `--jsonl -j 2` (output to a
#   file), once as COUNT files in one batch run with -j 2 (a formatted file beside each).
#   Target: the record mode at least as fast. Then `--jsonl -j 1` against the files with
#   -j 1 (target: no slower), against a round trip of the records through Python's json
#   (target: at least 2 times faster), and against `--jsonl -j 4` (target: -j 4 at least 3
#   times faster).
# Usage: bench/jsonl-bench.sh [BUILD_DIR] [COUNT]   (defaults: build, 100000)
# Each mode runs three times; the best and the worst wall time are printed, since the
# machine may be busy.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench-setup.sh"
build=${1:-build}
count=${2:-100000}
bench_cli jsonl-bench "$build"

bench_workdir jsonl-bench
mkdir -p "$XDG_CONFIG_HOME" "$HOME" "$work/files"

# The texts: whole lines of generated pages up to about 2000 bytes each. The files get
# short names without an extension, so that 100,000 of them fit on one command line.
python3 - "$here/make-paper-text.py" "$work" "$count" <<'PY'
import json, random, runpy, sys
page = runpy.run_path(sys.argv[1])["page"]
work, count = sys.argv[2], int(sys.argv[3])
rng = random.Random(7)
lines, number, section = [], 1, 0
with open(f"{work}/records.jsonl", "w", encoding="utf-8") as records:
    for i in range(count):
        text, size = [], 0
        while size < 2000:
            if not lines:
                lines, section = page(rng, number, section)
                number += 1
            line = lines.pop(0) + "\r\n"
            size += len(line.encode("cp932"))
            text.append(line)
        text = "".join(text)
        with open(f"{work}/files/{i:05d}", "wb") as out:
            out.write(text.encode("cp932"))
        records.write(json.dumps({"id": i, "text": text}, ensure_ascii=False) + "\n")
PY
echo "$count texts, $(du -sb "$work/records.jsonl" | cut -f1) bytes of records"

# Runs a shell command three times; prints the best and the worst wall time (s).
measure() {
    python3 - "$@" <<'PY'
import subprocess, sys, time
times = []
for _ in range(3):
    start = time.perf_counter()
    subprocess.run(["bash", "-c", sys.argv[1]], check=True, stdout=subprocess.DEVNULL)
    times.append(time.perf_counter() - start)
print(f"{min(times):.3f} {max(times):.3f}")
PY
}

read -r records_best records_worst < <(measure "'$cli' --defaults --jsonl -j 2 < '$work/records.jsonl' > '$work/formatted.jsonl'")
read -r files_best files_worst < <(measure "cd '$work/files' && '$cli' --defaults -j 2 [0-9]*[0-9]")
ratio=$(python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.2f}')" "$files_best" "$records_best")
verdict=$(python3 -c "import sys; print('ok' if float(sys.argv[1]) <= float(sys.argv[2]) else 'MISSED')" "$records_best" "$files_best")
printf -- '--jsonl -j 2, %d records      %8.3f s  (worst %.3f s)\n' "$count" "$records_best" "$records_worst"
printf -- '-j 2, %d files in one run     %8.3f s  (worst %.3f s)\n' "$count" "$files_best" "$files_worst"
printf 'record mode speed-up %s (target >= 1: %s)\n' "$ratio" "$verdict"
echo "(in ${TMPDIR:-/tmp}; the record mode reads decoded text, the files go through detection)"

read -r one_best one_worst < <(measure "'$cli' --defaults --jsonl -j 1 < '$work/records.jsonl' > /dev/null")
read -r four_best four_worst < <(measure "'$cli' --defaults --jsonl -j 4 < '$work/records.jsonl' > /dev/null")
read -r files_one_best files_one_worst < <(measure "cd '$work/files' && '$cli' --defaults -j 1 [0-9]*[0-9]")
read -r python_best python_worst < <(measure "python3 -c 'import json, sys
for line in sys.stdin: sys.stdout.write(json.dumps(json.loads(line), ensure_ascii=False) + \"\\n\")' < '$work/records.jsonl' > /dev/null")
printf -- '--jsonl -j 1 %8.3f s (worst %.3f), -j 4 %8.3f s (worst %.3f)\n' "$one_best" "$one_worst" "$four_best" "$four_worst"
printf -- 'files -j 1 %8.3f s (worst %.3f), Python json round trip %8.3f s (worst %.3f)\n' \
    "$files_one_best" "$files_one_worst" "$python_best" "$python_worst"
python3 - "$one_best" "$four_best" "$files_one_best" "$python_best" <<'PY'
import sys
one, four, files, python = map(float, sys.argv[1:])
def line(what, value, target):
    print(f"{what:<38} {value:6.2f}  target >= {target}: {'ok' if value >= target else 'MISSED'}")
line("files -j 1 / --jsonl -j 1", files / one, 1)
line("Python round trip / --jsonl -j 1", python / one, 2)
line("--jsonl -j 1 / --jsonl -j 4", one / four, 3)
PY
