#!/usr/bin/env bash
# Prints the dependency prefix of the Windows build: outside the clone, named after the
# hash of the files that decide what goes in it, so a changed recipe never reuses it.
# ZUNVELO_WINDOWS_PREFIX names another one.
set -euo pipefail
if [[ -n ${ZUNVELO_WINDOWS_PREFIX:-} ]]; then
  echo "$ZUNVELO_WINDOWS_PREFIX"
  exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
cache=${ZUNVELO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zunvelo-windows}
hash=$(cat "$here/build-prefix.sh" "$here/fetch-source.sh" "$here/../../cmake/mingw-w64.cmake" \
  | sha256sum | cut -c1-16)
echo "$cache/prefix-$hash"
