#!/usr/bin/env bash
# The Windows part of the whole check (.ci/run): the cross build and its tests under Wine.
# The dependency prefix is built once per machine and reused while its recipe is unchanged
# (its name is the recipe's hash). A first build of all of it does not fit in CI's time on
# two cores (ICU about 11 minutes, poppler about 9, the whole of Qt about 24), so each run
# builds only what fits:
#   - a first run: the small libraries, ICU and QtCore alone, then zunvelo-cli.exe, the
#     libraries and their tests without PDFs;
#   - a later run: freetype and poppler too, and the same with PDFs;
#   - once make windows has put the whole of Qt in the prefix: everything, the window and
#     its tests, the installer checked under Wine, the relinking kit.
# What a run leaves out it says, in capitals, on stderr; a step that fails fails the run.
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
left_out() { echo "windows ci: LEFT OUT: $*" >&2; }
prefix=$(bash "$here/prefix-path.sh")
has() { [[ -e $prefix/.done-$1 ]]; }

if has qt && has poppler; then
  timed build env WERROR=ON bash "$here/build.sh" build
  timed test bash "$here/build.sh" test
  timed package bash "$here/build.sh" package
  exit 0
fi

libraries=(headers uchardet hunspell googletest icu qtcore)
pdf=OFF
if has icu; then
  libraries+=(freetype poppler)
  pdf=ON
else
  left_out "PDFs (freetype and poppler are built by the next run on this machine)"
fi
left_out "zunvelo.exe, the window's tests and the installer: no whole Qt in $prefix" \
  "(make windows builds it)"

# The whole of .ci/run has about an hour on two cores (ZUNVELO_CI_START is when it began,
# ZUNVELO_CI_BUDGET its seconds): a library whose first build would not fit in what is
# left waits for the next run on this machine, and so does what needs it.
declare -A cost=([headers]=5 [uchardet]=10 [hunspell]=70 [googletest]=60 [icu]=1400
  [qtcore]=700 [freetype]=40 [poppler]=300) # processor seconds of a first build
project_cost=800 # the cross build of the tools and their tests, processor seconds
left=999999
if [[ -n ${ZUNVELO_CI_START:-} ]]; then
  left=$((${ZUNVELO_CI_BUDGET:-3300} - ($(date +%s) - ZUNVELO_CI_START)))
fi
planned=$((project_cost / jobs))
fitting=()
for library in "${libraries[@]}"; do
  if ! has "$library"; then
    planned=$((planned + cost[$library] / jobs))
    if ((planned > left)); then
      left_out "$library and the libraries after it: their first build does not fit in" \
        "the $left s left of CI's time (the next run on this machine goes on)"
      break
    fi
  fi
  fitting+=("$library")
done
ZUNVELO_WINDOWS_PREFIX=$(timed libraries bash "$here/build-prefix.sh" "${fitting[@]}")
export ZUNVELO_WINDOWS_PREFIX
if ! has icu || ! has qtcore; then
  left_out "zunvelo-cli.exe and the tests under Wine: ICU and QtCore are not built yet"
  exit 0
fi
if [[ $pdf == ON ]] && ! has poppler; then
  pdf=OFF
  left_out "PDFs: poppler is not built yet"
fi
timed build sh -c "cmake --preset windows -DZUNVELO_BUILD_GUI=OFF -DZUNVELO_PDF=$pdf \
  -DZUNVELO_WERROR=ON -B build-windows-cli && cmake --build build-windows-cli -j $jobs"
timed test bash "$here/run-tests.sh" build-windows-cli
