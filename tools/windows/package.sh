#!/usr/bin/env bash
# The Windows programs as users get them: a folder with zunvelo.exe, zunvelo-cli.exe, the
# English dictionary they find beside them and the licences of what is in them; an
# installer made from it by makensis (res/windows/zunvelo.nsi) and a zip of the same folder
# for users who may not install programs.
# Usage: tools/windows/package.sh BUILD_DIR   (ZUNVELO_WINDOWS_PREFIX names the prefix)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-build-windows}" && pwd)
prefix=${ZUNVELO_WINDOWS_PREFIX:?the dependency prefix (tools/windows/build-prefix.sh)}
version=$(sed -n 's/^project(zunvelo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=zunvelo-$version-windows-x64
dist=$build/$name
rm -rf "$dist" "$dist.zip" "$build/$name-setup.exe"
mkdir -p "$dist/licences"

install -m 755 "$build/src/app/zunvelo.exe" "$build/src/cli/zunvelo-cli.exe" "$dist/"
x86_64-w64-mingw32-strip "$dist/zunvelo.exe" "$dist/zunvelo-cli.exe"
install -m 644 /usr/share/hunspell/en_US.dic /usr/share/hunspell/en_US.aff "$dist/"
# poppler finds its character maps (Japanese fonts without a map of their own need them)
# in share\poppler beside the program.
mkdir -p "$dist/share"
cp -rL /usr/share/poppler "$dist/share/poppler"

# What the programs are made of, statically linked, and the dictionary.
licence() { install -m 644 "$1" "$dist/licences/$2.txt"; }
for library in icu uchardet hunspell freetype poppler qt6-base; do
  licence "$prefix/licences/$library.txt" "$library"
done
cp "$prefix"/licences/qt6-base-*.txt "$dist/licences/"
licence "$root/src/decode/code_page_table_data.LICENSE" code-page-tables
licence /usr/share/doc/libboost1.81-dev/copyright boost
licence /usr/share/doc/nlohmann-json3-dev/copyright nlohmann-json
licence /usr/share/doc/mingw-w64-x86-64-dev/copyright mingw-w64-runtime
licence /usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime
licence /usr/share/doc/hunspell-en-us/copyright hunspell-en-us-dictionary
licence /usr/share/doc/poppler-data/copyright poppler-data

# The installer installs, and its uninstaller removes, exactly the files of the folder.
files=$build/installer-files.nsh
removals=$build/installer-removals.nsh
: > "$files"
: > "$removals"
(cd "$dist" && find . -type d | sort) | while read -r dir; do
  rel=${dir#.}    # "" or "/licences"
  win=${rel//\//\\}
  echo "SetOutPath \"\$INSTDIR$win\"" >> "$files"
  (cd "$dist$rel" && find . -maxdepth 1 -type f | sort) | while read -r file; do
    echo "File \"$dist$rel/${file#./}\"" >> "$files"
    echo "Delete \"\$INSTDIR$win\\${file#./}\"" >> "$removals"
  done
done
(cd "$dist" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
  win=${dir#.}
  echo "RMDir \"\$INSTDIR${win//\//\\}\"" >> "$removals"
done

makensis -V2 -DVERSION="$version" -DFILES="$files" -DREMOVALS="$removals" \
  -DOUTFILE="$build/$name-setup.exe" "$root/res/windows/zunvelo.nsi"
(cd "$build" && zip -q -r -X "$name.zip" "$name")
echo "$build/$name-setup.exe"
echo "$build/$name.zip"
