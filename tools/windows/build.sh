#!/usr/bin/env bash
# make windows: the libraries for Windows (built once, tools/windows/build-prefix.sh), then
# zunvelo.exe, zunvelo-cli.exe and the tests cross-built in build-windows, the tests run
# under Wine, the installer and the zip made from the programs (the installer then
# installed, run and uninstalled under Wine), and beside them the relinking kit and the
# libraries' source that Qt's and poppler's licences ask for.
# Usage: tools/windows/build.sh [STEP...]   steps: build test package (all three by default)
# Environment: JOBS (default 4), WERROR (ON: warnings are errors).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
steps=("$@")
[[ ${#steps[@]} -gt 0 ]] || steps=(build test package)
jobs=${JOBS:-4}
ZUNVELO_WINDOWS_PREFIX=$(JOBS=$jobs bash "$here/build-prefix.sh")
export ZUNVELO_WINDOWS_PREFIX
for step in "${steps[@]}"; do
  case $step in
  build)
    cmake --preset windows -DZUNVELO_WERROR="${WERROR:-OFF}"
    cmake --build --preset windows -j "$jobs"
    ;;
  test) JOBS=$jobs bash "$here/run-tests.sh" build-windows ;;
  package)
    bash "$here/package.sh" build-windows
    bash "$here/relink-kit.sh" build-windows
    bash "$here/check-installer.sh" build-windows/zunvelo-*-windows-x64-setup.exe
    ;;
  *) echo "Unknown step: $step (build, test or package)" >&2; exit 2 ;;
  esac
done
