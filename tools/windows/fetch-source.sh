#!/usr/bin/env bash
# Unpacks the Debian source package named into DEST/<package>-<version>, from the same
# archives the machine's apt installs from, with a list, state and cache of the build's
# own: the machine's apt setup is never touched.
# Usage: tools/windows/fetch-source.sh PACKAGE DEST
set -euo pipefail
pkg=$1
dest=$2
apt_dir=$dest/.apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
sources=$apt_dir/deb-src.sources
if [[ ! -s $sources ]]; then
  # The machine's own archives, as source archives.
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -e $f ]] || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f"
    echo
  done > "$sources.new"
  [[ -s $sources.new ]] || { echo "No archive found in /etc/apt/sources.list.d/*.sources" >&2; exit 1; }
  mv "$sources.new" "$sources"
fi
apt_opts=(-o "Dir::Etc::sourcelist=$sources" -o "Dir::Etc::sourceparts=-"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
if [[ ! -e $apt_dir/lists/.updated ]]; then
  apt-get "${apt_opts[@]}" update -qq
  touch "$apt_dir/lists/.updated"
fi
cd "$dest"
if ! compgen -G "$pkg-[0-9]*/" >/dev/null; then
  apt-get "${apt_opts[@]}" source -qq "$pkg"
fi
