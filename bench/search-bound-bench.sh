#!/usr/bin/env bash
# Times zunvelo-cli on patterns whose search work grows steeply with the length of one
# line or element: each run must end with "x" and "the pattern is too complex for this
# text" within a few seconds per megabyte. For comparison, an ordinary run of the same
# size with the default rules and a sentence pattern.
# Usage: bench/search-bound-bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench-setup.sh"
build=${1:-build}
bench_cli search-bound-bench "$build"

bench_workdir search-bound-bench

# One line of COUNT copies of TEXT, then a line break.
repeat_line() { python3 -c 'import sys; sys.stdout.write(sys.argv[1] * int(sys.argv[2]) + "\n")' "$1" "$2"; }

# NAME FILE EXPECTED ARGS...: runs the tool on FILE, prints wall time, time per megabyte
# and whether the report line holds EXPECTED ("o" for a run that must succeed).
run() {
    local name=$1 file=$2 expected=$3
    shift 3
    local bytes start end report verdict
    bytes=$(stat -c %s "$file")
    start=$(date +%s.%N)
    report=$("$cli" --defaults "$@" -o /dev/null "$file" 2>&1 || true)
    end=$(date +%s.%N)
    if [[ $expected == o ]]; then
        [[ $report == o* ]] && verdict=ok || verdict=MISSED
    else
        [[ $report == x* && $report == *"$expected"* ]] && verdict=ok || verdict=MISSED
    fi
    python3 - "$name" "$bytes" "$start" "$end" "$verdict" <<'PY'
import sys
name, size, start, end, verdict = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
seconds = end - start
print(f"{name:<44} {size / 1e6:7.3f} MB {seconds:7.3f} s {seconds / (size / 1e6):7.2f} s/MB  {verdict}")
PY
    [[ $verdict == ok ]] || echo "    $report"
}

too_complex="the pattern is too complex for this text"

repeat_line a 30000 >"$work/line30k.txt"
run "Section [[:alpha:]]\\w*?a{99999}$, 30000 a" "$work/line30k.txt" \
    "Section: $too_complex (line 1)" --rule 'Section=[[:alpha:]]\w*?a{99999}$'

repeat_line 漢 30000 >"$work/kanji30k.txt"
run "Section [[:alpha:]]\\w*?漢{99999}$, 30000 漢" "$work/kanji30k.txt" \
    "Section: $too_complex (line 1)" --rule 'Section=[[:alpha:]]\w*?漢{99999}$' --output-encoding 65001

repeat_line a 1000000 >"$work/element1m.txt"
run "Sentence (?=[^z]*z), 1000000 a" "$work/element1m.txt" \
    "Sentence: $too_complex (element 1)" --use Sentence=1 --rule 'Sentence=(?=[^z]*z)'

# The same with a longer pattern: the library's own bound grows with the pattern's
# length, ours does not.
run "Sentence (?=[^z]*z)|xyzzy... (53 chars), 1000000 a" "$work/element1m.txt" \
    "Sentence: $too_complex (element 1)" --use Sentence=1 \
    --rule 'Sentence=(?=[^z]*z)|xyzzyxyzzyxyzzyxyzzyxyzzyxyzzyxyzzyxyzzyxyzzyxyzzy'

python3 "$here/make-paper-text.py" "$work/paper.txt" 20000000
run "ordinary: paper text, default rules, [^。]+。" "$work/paper.txt" o \
    --use Sentence=1 --rule 'Sentence=[^。]+。'
