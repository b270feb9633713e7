#!/usr/bin/env bash
# Runs a Windows program under Wine, in the build's own Wine prefix (tools/windows/wine-env.sh).
# CMake's cross-compiling emulator: the tests and the build tools of the Windows build.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
# Wine keeps the Unix side's QT_ variables from Windows programs (they are meant for the
# machine's own Qt); the same name with WINE in front reaches them as QT_... itself.
for name in $(compgen -e | grep '^QT_' || true); do
  export "WINE$name=${!name}"
done
exec "$ZUNVELO_WINE" "$@"
