#!/usr/bin/env bash
# What the GNU LGPL asks of programs linked statically with Qt, and the GNU GPL of poppler:
# a relinking kit, so that anyone can link zunvelo.exe and zunvelo-cli.exe again with a Qt
# of their own (the programs' object files and libraries, every library they are linked
# with and the link commands), and the source of the libraries in the programs (Debian's
# source packages, with the recipe that built them).
# Usage: tools/windows/relink-kit.sh BUILD_DIR   (ZUNVELO_WINDOWS_PREFIX names the prefix)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-build-windows}" && pwd)
prefix=$(cd "${ZUNVELO_WINDOWS_PREFIX:?the dependency prefix (tools/windows/build-prefix.sh)}" && pwd)
cache=${ZUNVELO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zunvelo-windows}
version=$(sed -n 's/^project(zunvelo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
kit=$build/zunvelo-$version-windows-x64-relink
sources=$build/zunvelo-$version-windows-x64-sources.tar
rm -rf "$kit" "$kit.zip" "$sources"
mkdir -p "$kit"

# PROGRAM: its link command as ninja runs it, each input copied into the kit (the build's
# files under build/, the prefix's under prefix/) and named there relative to the kit.
relink_command() {
  local program=$1 line word rel out=()
  line=$(ninja -C "$build" -t commands "$program" | tail -n 1)
  line=${line#': && '}
  line=${line%' && :'}
  [[ $line != *[\"\'\\]* ]] ||
    { echo "relink-kit: a quoted link command is not handled: $line" >&2; exit 1; }
  read -r -a words <<<"$line"
  out+=('"${CXX:-x86_64-w64-mingw32-g++-posix}"')
  for word in "${words[@]:1}"; do
    if [[ $word == "$program" ]]; then
      out+=("$(basename "$program")")
    elif [[ $word == -Wl,--out-implib,* ]]; then
      continue
    elif [[ $word == "$prefix"/* ]]; then
      rel=prefix/$(realpath -m --relative-to="$prefix" "$word")
      install -D -m 644 "$word" "$kit/$rel"
      out+=("$rel")
    elif [[ $word == /* ]]; then
      echo "relink-kit: $program is linked with $word, outside the build and the prefix" >&2
      exit 1
    elif [[ $word != -* && -f $build/$word ]]; then
      rel=build/$(realpath -m --relative-to="$build" "$build/$word")
      install -D -m 644 "$build/$word" "$kit/$rel"
      out+=("$rel")
    else
      out+=("$word")
    fi
  done
  echo "${out[*]}"
}

{
  echo '#!/bin/sh'
  echo '# Links the programs again from the files of this kit (see README.txt).'
  echo 'set -e'
  echo 'cd "$(dirname "$0")"'
  relink_command src/app/zunvelo.exe
  relink_command src/cli/zunvelo-cli.exe
} >"$kit/link.sh"
chmod 755 "$kit/link.sh"

cat >"$kit/README.txt" <<README
Relinking Zunvelo $version for Windows with another Qt

zunvelo.exe and zunvelo-cli.exe are linked statically with Qt $(sed -n 's/^Version: //p' "$prefix/lib/pkgconfig/Qt6Core.pc" 2>/dev/null || echo 6) (qtbase, GNU LGPL
version 3). This kit holds everything they are linked from: build/ has the programs'
own object files and libraries, prefix/ the libraries they are linked with, Qt's among
them (prefix/lib/libQt6*.a, prefix/plugins, prefix/lib/objects-Release).

To use a changed Qt, build it as static libraries for x86_64-w64-mingw32 with the options
of build_qt in tools/windows/build-prefix.sh (in the sources archive), put its files in
place of those in prefix/, and run link.sh with the MinGW-w64 cross compiler (the Debian
package g++-mingw-w64-x86-64-posix; CXX names another). It writes zunvelo.exe and
zunvelo-cli.exe here.

The source of Qt and of the other libraries in the programs is the archive
zunvelo-$version-windows-x64-sources.tar, published beside this kit.
README
(cd "$build" && zip -q -r -X "$(basename "$kit").zip" "$(basename "$kit")")

# The libraries in the programs (GoogleTest is only in the tests), as Debian ships their
# source, and the recipe that built them.
files=()
for package in icu uchardet hunspell freetype poppler qt6-base; do
  dsc=$(compgen -G "$cache/sources/${package}_*.dsc" | head -n 1) ||
    { echo "relink-kit: no source package of $package in $cache/sources" >&2; exit 1; }
  files+=("$(basename "$dsc")")
  while read -r name; do files+=("$name"); done < <(
    sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* //p' "$dsc")
done
tar -cf "$sources" -C "$cache/sources" "${files[@]}"
tar -rf "$sources" -C "$root" tools/windows/build-prefix.sh tools/windows/fetch-source.sh \
  cmake/mingw-w64.cmake
echo "$kit.zip"
echo "$sources"
