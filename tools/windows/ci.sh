#!/usr/bin/env bash
# The Windows part of the whole check (.ci/run): the cross build and its tests under Wine.
# The dependency prefix is built once per machine and reused. Where the whole of Qt is
# not in it yet, its build (the longest part by far) is left to make windows: CI builds
# QtCore alone and then everything but the window, zunvelo-cli.exe and the settings
# included, with their tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
bash tools/install-deps.sh tools/windows-packages.txt
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs
timed() { # NAME COMMAND...: runs it and says how long it took
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "windows ci: $name took $((SECONDS - start)) s" >&2
}
prefix=$(bash "$here/prefix-path.sh")
if [[ -e $prefix/.done-qt ]]; then
  timed build env WERROR=ON bash "$here/build.sh" build
  timed test bash "$here/build.sh" test
  timed package bash "$here/build.sh" package
else
  echo "windows ci: no whole Qt in $prefix yet (make windows builds it); QtCore only"
  ZUNVELO_WINDOWS_PREFIX=$(timed libraries bash "$here/build-prefix.sh" \
    headers uchardet hunspell googletest icu qtcore | tail -n 1)
  export ZUNVELO_WINDOWS_PREFIX
  timed build sh -c "cmake --preset windows -DZUNVELO_BUILD_GUI=OFF -DZUNVELO_WERROR=ON \
    -B build-windows-cli && cmake --build build-windows-cli -j $jobs"
  timed test bash "$here/run-tests.sh" build-windows-cli
fi
