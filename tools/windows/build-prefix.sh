#!/usr/bin/env bash
# Builds the libraries the Windows programs need, as static libraries for
# x86_64-w64-mingw32, from Debian's source packages: ICU, uchardet, hunspell, GoogleTest
# freetype and poppler's core (the page reader's PDF library), and Qt (qtbase; "qtcore" is
# QtCore alone, for CI). Boost's and nlohmann-json's headers are the machine's own. Each
# library is built once (its build folder is removed then): a stamp in the prefix marks it
# done, and the prefix is named after the hash of this recipe, so a changed recipe builds a
# new one.
# Usage: tools/windows/build-prefix.sh [LIBRARY...]   (prints nothing but the prefix on stdout)
#   LIBRARY: headers uchardet hunspell googletest icu freetype poppler qtcore qt
#   (all but qtcore by default)
# Environment: JOBS (default 4), ZUNVELO_WINDOWS_CACHE (default ~/.cache/zunvelo-windows).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${JOBS:-4}
host=x86_64-w64-mingw32
cache=${ZUNVELO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zunvelo-windows}
toolchain=$root/cmake/mingw-w64.cmake
prefix=$(bash "$here/prefix-path.sh")
sources=$cache/sources
work=$cache/build/$(basename "$prefix")
logs=$prefix/logs
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$sources" "$work" "$logs"
export ZUNVELO_WINDOWS_PREFIX=$prefix
# The autotools builds take the same compilers as the toolchain file.
export CC=$host-gcc-posix CXX=$host-g++-posix

source_dir() { # PACKAGE: the unpacked Debian source package, its licence kept for the installer
  bash "$here/fetch-source.sh" "$1" "$sources" >&2
  local dir
  dir=$(compgen -G "$sources/$1-[0-9]*/" | head -n 1 | sed 's:/$::')
  install -D -m 644 "$dir/debian/copyright" "$prefix/licences/$1.txt"
  echo "$dir"
}

cmake_lib() { # NAME SOURCE [CMAKE ARGUMENTS...]
  local name=$1 src=$2
  shift 2
  cmake -S "$src" -B "$work/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$work/$name" -j "$jobs"
  cmake --install "$work/$name"
  rm -rf "${work:?}/$name"
}

build_headers() {
  # Header-only: Boost.Regex 5 and nlohmann-json, as the Linux build has them.
  ln -sfn /usr/include/boost "$prefix/include/boost"
  ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
  mkdir -p "$prefix/lib/cmake/nlohmann_json"
  cat > "$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<CONFIG
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "\${CMAKE_CURRENT_LIST_DIR}/../../../include")
CONFIG
  cp /usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake "$prefix/lib/cmake/nlohmann_json/"
}

build_uchardet() {
  cmake_lib uchardet "$(source_dir uchardet)" -DBUILD_BINARY=OFF
}

build_hunspell() {
  local src
  src=$(source_dir hunspell)
  rm -rf "$work/hunspell" && cp -a "$src" "$work/hunspell"
  cd "$work/hunspell"
  # Hunspell opens a path with the prefix \\?\ as UTF-8 only when built by MSVC; libstdc++
  # opens wide paths as well, and without it a dictionary under a non-ASCII folder name
  # is read through the ANSI code page.
  sed -i 's/defined(_WIN32) && defined(_MSC_VER)/defined(_WIN32)/' src/hunspell/csutil.cxx
  ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    --without-ui --without-readline --disable-nls
  # Only the library: the command-line tools are not shipped.
  make -C src/hunspell -j "$jobs"
  make -C src/hunspell install
  install -m 644 hunspell.pc "$prefix/lib/pkgconfig/"
  # Without HUNSPELL_STATIC its headers declare the classes as imported from a DLL.
  sed -i 's/^Cflags: \(.*\)/Cflags: \1 -DHUNSPELL_STATIC/' "$prefix/lib/pkgconfig/hunspell.pc"
  rm -rf "${work:?}/hunspell"
}

build_googletest() {
  cmake_lib googletest "$(source_dir googletest)" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

build_icu() {
  local src native
  src=$(source_dir icu)/source
  native=$work/icu-native
  # Cross-building ICU takes the data tools of a build for this machine.
  mkdir -p "$native" && cd "$native"
  CC=gcc CXX=g++ "$src/configure" --disable-tests --disable-samples --disable-extras --disable-icuio \
    --disable-layoutex
  make -j "$jobs"
  mkdir -p "$work/icu" && cd "$work/icu"
  "$src/configure" --host=$host --prefix="$prefix" --with-cross-build="$native" \
    --enable-static --disable-shared --with-data-packaging=static \
    --disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex \
    --disable-tools CFLAGS="-O2 -DU_STATIC_IMPLEMENTATION" CXXFLAGS="-O2 -DU_STATIC_IMPLEMENTATION"
  make -j "$jobs"
  # The data library is installed into bin/, which must be there.
  mkdir -p "$prefix/bin"
  make install
  # MinGW's static ICU is named sicu*; CMake's FindICU looks for the usual names. What
  # lib/ gets as the data library is the empty stub: the real data went to bin/.
  ln -sf libsicuuc.a "$prefix/lib/libicuuc.a"
  ln -sf libsicuin.a "$prefix/lib/libicuin.a"
  rm -f "$prefix/lib/libsicudt.a"
  mv "$prefix/bin/sicudt.a" "$prefix/lib/libicudt.a"
  rm -rf "${work:?}/icu" "$native"
}

build_freetype() {
  # Only what poppler needs of it: no compressed or colour fonts, no shaping.
  cmake_lib freetype "$(source_dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_poppler() {
  # poppler's core alone, with its private headers, which the page reader uses: text needs
  # no image decoders, colour management, network or font lookup; the C++, glib and Qt
  # interfaces and the tools are not built. freetype is the one library it must have.
  cmake_lib poppler "$(source_dir poppler)" -DENABLE_UNSTABLE_API_ABI_HEADERS=ON \
    -DENABLE_CPP=OFF -DENABLE_GLIB=OFF -DENABLE_GOBJECT_INTROSPECTION=OFF -DENABLE_QT5=OFF \
    -DENABLE_QT6=OFF -DENABLE_UTILS=OFF -DENABLE_BOOST=OFF -DENABLE_LIBCURL=OFF \
    -DENABLE_ZLIB=OFF -DENABLE_LIBOPENJPEG=none -DENABLE_DCTDECODER=none -DENABLE_CMS=none \
    -DFONT_CONFIGURATION=generic -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF \
    -DBUILD_QT6_TESTS=OFF -DBUILD_CPP_TESTS=OFF -DBUILD_MANUAL_TESTS=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON -DCMAKE_DISABLE_FIND_PACKAGE_NSS3=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_Cairo=ON -DCMAKE_DISABLE_FIND_PACKAGE_GLIB=ON
  # Its pkg-config file is written for the shared library: the static one needs freetype
  # after it, and its headers must not declare the classes as imported from a DLL.
  sed -i -e 's/^Libs: \(.*\)/Libs: \1 -lfreetype/' \
    -e 's/^Cflags: \(.*\)/Cflags: \1 -DPOPPLER_PRIVATE_STATIC_DEFINE/' \
    "$prefix/lib/pkgconfig/poppler.pc"
}

build_qt() {
  local src licence
  src=$(source_dir qt6-base)
  # Debian's own Qt 6 of the same version gives the host tools (moc, uic, rcc).
  cmake_lib qtbase "$src" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_icu=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DINPUT_opengl=desktop \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF
  # The licence texts its copyright file names, for the installer.
  for licence in LGPL-3.0-only GPL-3.0-only; do
    install -m 644 "$src/LICENSES/$licence.txt" "$prefix/licences/qt6-base-$licence.txt"
  done
}

build_qtcore() {
  # QtCore alone, which zunvelo-cli.exe and the settings need: a part of the whole Qt
  # build, for CI where that would not fit in its time. The whole one installs over it.
  local src
  src=$(source_dir qt6-base)
  cmake_lib qtcore "$src" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_gui=OFF -DFEATURE_widgets=OFF -DFEATURE_testlib=OFF -DFEATURE_sql=OFF \
    -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF
}

step() { # LIBRARY: builds it unless its stamp is there
  local name=$1
  [[ -e $prefix/.done-$name ]] && return 0
  echo "Building $name for Windows (log: $logs/$name.log)" >&2
  local start=$SECONDS status=0
  # Not as a condition: bash would ignore set -e inside the recipe.
  set +e
  (
    set -e
    "build_$name"
  ) >"$logs/$name.log" 2>&1
  status=$?
  set -e
  if [[ $status -ne 0 ]]; then
    echo "Building $name for Windows failed; the end of $logs/$name.log:" >&2
    tail -n 30 "$logs/$name.log" >&2
    exit 1
  fi
  echo "$name: $((SECONDS - start)) s" >&2
  touch "$prefix/.done-$name"
}

libraries=("$@")
[[ ${#libraries[@]} -gt 0 ]] || libraries=(headers uchardet hunspell googletest icu freetype poppler qt)
for name in "${libraries[@]}"; do
  step "$name"
done
echo "$prefix"
