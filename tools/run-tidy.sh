#!/usr/bin/env bash
# clang-tidy (.clang-tidy at the top of the tree) over the project's own sources, as the
# build compiled them: tools/run-tidy.sh <build dir> [jobs]. Generated files (moc, uic,
# the build's own headers) and the libraries' sources are left out; their headers come in
# as system headers. Fails when clang-tidy reports anything.
set -euo pipefail
build=${1:?usage: run-tidy.sh <build dir> [jobs]}
jobs=${2:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)

if [[ ! -f "$build/compile_commands.json" ]]; then
    echo "run-tidy: $build/compile_commands.json is missing (configure first)" >&2
    exit 2
fi
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
if [[ -z "$tidy" ]]; then
    echo "run-tidy: run-clang-tidy not found (apt-get install clang-tidy)" >&2
    exit 2
fi

# The compile commands are GCC's: clang does not know some of its warning options. The
# header filter keeps out the build's generated headers (moc, uic), which lie below
# build/src/ as well.
"$tidy" -p "$build" -j "$jobs" -quiet \
    -extra-arg=-Wno-unknown-warning-option \
    -header-filter="^$root/(src|tests|bench)/" \
    "^$root/(${TIDY_DIRS:-src|bench})/"
