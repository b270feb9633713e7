#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time on a working copy of its seed corpus.
# A finding (crash, sanitizer report, timeout, memory blow-up) fails the run and leaves
# its input under <build>/findings/. Usage: run-fuzzers.sh BUILD SECONDS NAME...
set -euo pipefail
build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/findings"
failed=0
for name in "$@"; do
    # Searches may use seconds per megabyte before their bound stops them; short inputs
    # keep the pattern targets at thousands of executions a second. Cutting sentences
    # searches again after every empty match, and its allowance grows with the square of
    # the text: at 1024 bytes one input could take a third of a second.
    case $name in
        pattern_search) max_len=1024 ;;
        sentence_split) max_len=512 ;;
        # A PDF needs room for its objects and cross-reference table.
        pdf_text) max_len=65536 ;;
        *) max_len=8192 ;;
    esac
    work="$build/corpus/$name"
    mkdir -p "$work"
    log="$build/findings/$name.log"
    # New inputs go to the working corpus; the seeds in the repository stay as they are.
    if "$build/tests/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
        -artifact_prefix="$build/findings/$name-" \
        "$work" "$root/tests/fuzz/corpus/$name" >"$log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
        echo "fuzz $name: ${runs} executions in ${seconds} s, no finding"
    else
        echo "fuzz $name: FINDING (see $log and $build/findings/$name-*)"
        tail -n 40 "$log"
        failed=1
    fi
done
exit $failed
