#!/usr/bin/env bash
# Installs the packages of tools/packages.txt that are missing. Needs root (or sudo) only
# when something is actually missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done < "$here/packages.txt"
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# A package that conflicts with one being installed (the development files of an older
# Boost for libboost-regex1.81-dev) is removed in the same step, without a question.
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
