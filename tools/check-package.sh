#!/usr/bin/env bash
# Checks the Debian package that `make package` left in BUILD: the files a desktop user
# needs and nothing else, Depends worked out from the libraries, the version of the tool.
# Usage: tools/check-package.sh [BUILD]
set -uo pipefail
build=${1:-build}
shopt -s nullglob
debs=("$build"/zunvelo_*.deb)
if [[ ${#debs[@]} -ne 1 ]]; then
  echo "FAIL: expected one zunvelo_*.deb in $build, found ${#debs[@]}" >&2
  exit 1
fi
deb=${debs[0]}
failures=0
fail() {
  echo "FAIL: $deb: $*" >&2
  failures=$((failures + 1))
}

expected=(
  ./usr/bin/zunvelo
  ./usr/bin/zunvelo-cli
  ./usr/share/applications/zunvelo.desktop
  ./usr/share/bash-completion/completions/zunvelo-cli
  ./usr/share/icons/hicolor/16x16/apps/zunvelo.png
  ./usr/share/icons/hicolor/32x32/apps/zunvelo.png
  ./usr/share/icons/hicolor/48x48/apps/zunvelo.png
  ./usr/share/man/man1/zunvelo-cli.1.gz
  ./usr/share/man/man1/zunvelo.1.gz
  ./usr/share/metainfo/zunvelo.metainfo.xml
)
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[[ $files == "$(printf '%s\n' "${expected[@]}" | sort)" ]] ||
  fail "holds other files than expected:"$'\n'"$(diff <(printf '%s\n' "${expected[@]}" | sort) - <<<"$files")"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libicu72 libuchardet0 libqt6core6 libqt6widgets6; do
  [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] ||
    fail "Depends lacks $library: $depends"
done

version=$("$build"/src/cli/zunvelo-cli --version | sed -n '1s/^zunvelo-cli //p')
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] ||
  fail "Version $(dpkg-deb -f "$deb" Version) is not the tool's $version"

[[ $failures -eq 0 ]] && echo "$deb: files, Depends and Version as expected"
exit $((failures > 0))
