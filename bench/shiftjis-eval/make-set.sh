#!/usr/bin/env bash
# Lays out the PDFs of four Debian documentation packages for run-eval.py, in a cache
# folder outside the repository (default ~/.cache/zunvelo-shiftjis-eval):
#   set/ja             texlive-lang-japanese (Japanese manuals and samples)
#   set/en-science     texlive-science-doc
#   set/en-latex       texlive-latex-base-doc
#   set/en-humanities  texlive-humanities-doc (kept aside: never tuned on)
# Prints the folder. Needs apt-get and dpkg-deb; nothing is installed.
set -euo pipefail
cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/zunvelo-shiftjis-eval}
mkdir -p "$cache/debs" "$cache/docs"
declare -A sets=([ja]=texlive-lang-japanese [en-science]=texlive-science-doc
                 [en-latex]=texlive-latex-base-doc [en-humanities]=texlive-humanities-doc)
for name in "${!sets[@]}"; do
    package=${sets[$name]}
    deb=$(ls "$cache/debs/${package}_"*.deb 2>/dev/null | head -n 1 || true)
    if [[ -z $deb ]]; then
        (cd "$cache/debs" && apt-get download "$package" >&2)
        deb=$(ls "$cache/debs/${package}_"*.deb | head -n 1)
    fi
    dpkg-deb -x "$deb" "$cache/docs"
    rm -rf "$cache/set/$name"
    mkdir -p "$cache/set/$name"
    dpkg-deb -c "$deb" | awk '{print $6}' | grep '\.pdf$' | while read -r file; do
        file=${file#./}
        ln -sf "$cache/docs/$file" "$cache/set/$name/${file//\//_}"
    done
done
echo "$cache/set"
