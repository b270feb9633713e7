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
# Qt Test writes to the debugger rather than to its output when the program has no
# console window of its own, as under Wine. The offscreen platform draws with the fonts of
# the folder named, the Japanese ones of fonts-noto-cjk (Z: is the Unix root).
export QT_FORCE_STDERR_LOGGING=1
export QT_QPA_FONTDIR='Z:\usr\share\fonts\opentype\noto'
export QT_QPA_PLATFORM=offscreen
# The window's tests keep their settings in one registry key, which no temporary folder
# moves as it does on Linux: they run one after the other, after the rest.
# Under a heavy load Wine now and then ends a test's process before its first line of
# output (seen once in about 2,000 runs, in 0.03 s): a test that fails is run once more,
# and a fault of the program still fails the second time.
status=0
ctest --test-dir "$build" --output-on-failure -j "${JOBS:-4}" -E '^app_' \
    --repeat until-pass:2 "$@" || status=$?
ctest --test-dir "$build" --output-on-failure -R '^app_' --repeat until-pass:2 "$@" ||
    status=$?
exit "$status"
