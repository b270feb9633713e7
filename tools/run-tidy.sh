#!/usr/bin/env bash
# clang-tidy (.clang-tidy at the top of the tree) over the project's own sources, as the
# build compiled them: tools/run-tidy.sh <build dir> [jobs]. Generated files (moc, uic,
# the build's own headers) and the libraries' sources are left out; their headers come in
# as system headers. A file that passed before exactly as it is now is not checked again
# (tools/run-tidy.py says how it tells). Fails when clang-tidy reports anything.
set -euo pipefail
build=${1:?usage: run-tidy.sh <build dir> [jobs]}
jobs=${2:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
exec python3 "$root/tools/run-tidy.py" "$(cd "$build" && pwd)" "$jobs" "$root" \
    "${TIDY_DIRS:-src|bench}"
