#!/usr/bin/env bash
# Do the characters of a real PDF's text layer all arrive? Formats every PDF that Debian
# packages installed under /usr/share/doc (or the PDFs named) with zunvelo-cli in UTF-8
# and compares the characters, whitespace aside, with poppler's own pdftotext.
# Usage: bench/pdf-text-eval.sh [BUILD_DIR] [PDF...]
set -euo pipefail

source "$(cd "$(dirname "$0")" && pwd)/bench-setup.sh"
build=${1:-build}
shift || true
bench_cli pdf-text-eval "$build"
command -v pdftotext >/dev/null || { echo "pdf-text-eval: no pdftotext (poppler-utils)" >&2; exit 2; }

bench_workdir pdf-text-eval

if (($# == 0)); then
  mapfile -t pdfs < <(find /usr/share/doc -name '*.pdf' -size +1k 2>/dev/null | sort)
else
  pdfs=("$@")
fi
((${#pdfs[@]} > 0)) || { echo "pdf-text-eval: no PDF under /usr/share/doc"; exit 0; }

missed=0
for pdf in "${pdfs[@]}"; do
  pdftotext "$pdf" "$work/reference.txt" 2>/dev/null || { echo "skip  $pdf (pdftotext fails)"; continue; }
  if ! "$cli" --defaults --output-encoding utf-8 -o "$work/formatted.txt" "$pdf" >/dev/null; then
    echo "x     $pdf"
    missed=1
    continue
  fi
  python3 - "$work/reference.txt" "$work/formatted.txt" "$pdf" <<'PY' || missed=1
import collections, sys
def characters(path):
    return "".join(open(path, encoding="utf-8", errors="replace").read().split())
reference, formatted = characters(sys.argv[1]), characters(sys.argv[2])
if reference == formatted:
    print(f"same  {sys.argv[3]} ({len(reference)} characters)")
    sys.exit(0)
lost = collections.Counter(reference) - collections.Counter(formatted)
added = collections.Counter(formatted) - collections.Counter(reference)
print(f"DIFF  {sys.argv[3]}: lost {sum(lost.values())} {lost.most_common(5)}, "
      f"added {sum(added.values())} {added.most_common(5)}")
sys.exit(1)
PY
done
exit $missed
