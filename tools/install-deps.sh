#!/usr/bin/env bash
# Installs the packages of tools/packages.txt (or of the list named) that are missing,
# naming them first. Only then does it need root: a normal user is asked for the password
# by sudo.
# Usage: tools/install-deps.sh [LIST]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list=${1:-$here/packages.txt}
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done < "$list"
[[ ${#missing[@]} -eq 0 ]] && exit 0
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "sudo is not installed: as root, run apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
  echo "Installing missing Debian packages with sudo: ${missing[*]}"
else
  echo "Installing missing Debian packages: ${missing[*]}"
fi
# sudo clears the environment, so the front end goes on the command line.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# A package that conflicts with one being installed (the development files of an older
# Boost for libboost-regex1.81-dev) is removed in the same step, without a question.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
