#!/usr/bin/env bash
# Runs the Windows build's tests under Wine (CMake's cross-compiling emulator,
# tools/windows/wine-run.sh), with one wineserver kept for the whole run: every test
# process would otherwise start and stop a server of its own, which is slower and, when
# one stops while the next starts, a source of spurious failures.
# Usage: tools/windows/run-tests.sh [BUILD_DIR] [CTEST ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-windows}
shift || true
source "$here/wine-env.sh"
# poppler looks for its character maps in share\poppler beside the program that reads
# the PDF, as it finds them beside the installed programs.
find "$build" -name '*.exe' -printf '%h\n' | sort -u | while read -r dir; do
  mkdir -p "$dir/share"
  ln -sfn /usr/share/poppler "$dir/share/poppler"
done
bash "$here/wine-prefix.sh"
"$ZUNVELO_WINESERVER" -p
trap '"$ZUNVELO_WINESERVER" -k 2>/dev/null || true' EXIT
# The first program of a session starts Wine's own services, which live as long as the
# server and keep the output they were given: here, not a test's, whose reader would
# wait for them until it timed out.
"$ZUNVELO_WINE" wineboot </dev/null >/dev/null 2>&1
# The window's tests start under Wine but report nothing yet and fail; they are left out
# here, and tools/windows/screenshot.sh shows the window under Wine instead.
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "${JOBS:-6}" \
  -E '^app_' "$@"
