#!/usr/bin/env bash
# Runs a Windows program under Wine, in the build's own Wine prefix (tools/windows/wine-env.sh).
# CMake's cross-compiling emulator: the tests and the build tools of the Windows build.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
exec "$ZUNVELO_WINE" "$@"
