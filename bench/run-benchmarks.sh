#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints its results.
# Usage: bench/run-benchmarks.sh <build folder>
set -euo pipefail

build="${1:?usage: $0 <build folder>}"
found=0
for program in "$build"/bench/*_bench; do
  [ -x "$program" ] || continue
  found=1
  echo "== $(basename "$program")"
  "$program"
  # The engine's benchmark also measures the peak memory of one formatting, in a fresh
  # process so that the speed runs above do not blur it.
  if [ "$(basename "$program")" = engine_bench ]; then
    for variant in "" "release" "plain" "plain release"; do
      # shellcheck disable=SC2086
      "$program" --peak-memory 50 $variant
    done
  fi
done
if [ "$found" = 0 ]; then
  echo "no benchmark programs under $build/bench" >&2
  exit 1
fi

# Whether the preview keeps up with typing, and the window's memory with a large file.
if [ -x "$build/bench/preview_typing" ]; then
  echo "== preview-bench.sh"
  bash "$(dirname "$0")/preview-bench.sh" "$build"
fi

# Whole runs of the command-line tool against the iconv round trip, on patterns too
# complex for their text, and as a record filter against a batch of files, when it is built.
if [ -x "$build/src/cli/zunvelo-cli" ]; then
  echo "== cli-bench.sh"
  bash "$(dirname "$0")/cli-bench.sh" "$build"
  echo "== search-bound-bench.sh"
  bash "$(dirname "$0")/search-bound-bench.sh" "$build"
  echo "== jsonl-bench.sh"
  bash "$(dirname "$0")/jsonl-bench.sh" "$build"
fi
# zunvelo-cli on a PDF against poppler's extractor; the PDF generator needs the Qt build.
if [ -x "$build/src/cli/zunvelo-cli" ] && [ -x "$build/tests/support/make_pdf_fixture" ]; then
  echo "== pdf-bench.sh"
  bash "$(dirname "$0")/pdf-bench.sh" "$build"
fi
# The characters of real PDFs from Debian packages against poppler's extractor.
if [ -x "$build/src/cli/zunvelo-cli" ]; then
  echo "== pdf-text-eval.sh"
  bash "$(dirname "$0")/pdf-text-eval.sh" "$build"
fi

# Accuracy of automatic code page recognition on windows of real text.
if [ -x "$build/bench/detection_eval" ] && command -v python3 >/dev/null; then
  echo "== detection-eval.py"
  python3 "$(dirname "$0")/detection-eval.py" "$build"
fi
