#!/usr/bin/env bash
# Writes the PDFs the tests read, into this folder: a two-page paper, a password-protected
# copy, two truncated copies (one whose table at the front still opens), a scanned page
# without text, and a paper with one scanned page.
# Usage: tests/support/pdf/make-fixtures.sh <build folder>
set -euo pipefail
build="${1:?usage: $0 <build folder>}"
here="$(cd "$(dirname "$0")" && pwd)"
make_pdf="$build/tests/support/make_pdf_fixture"

"$make_pdf" "$here/paper.pdf" --pages 2
"$make_pdf" "$here/scanned.pdf" --pages 1 --image-pages 1
"$make_pdf" "$here/partly-scanned.pdf" --pages 3 --image-pages 2
# 'user' opens it; the tests know no password.
qpdf --encrypt user owner 256 -- "$here/paper.pdf" "$here/encrypted.pdf"
# Cut before the cross-reference table and the trailer.
head -c 4000 "$here/paper.pdf" > "$here/truncated.pdf"
# Linearized, the cross-reference table comes first: cut short, the file still opens but its
# page tree is gone.
linearized="$(mktemp)"
trap 'rm -f "$linearized"' EXIT
qpdf --linearize "$here/paper.pdf" "$linearized"
head -c 8000 "$linearized" > "$here/truncated-pages.pdf"
# A vertical (縦書き) page, typeset by LuaTeX-ja from vertical.tex (texlive-lang-japanese).
if command -v lualatex >/dev/null; then
  work=$(mktemp -d)
  cp "$here/vertical.tex" "$work/"
  (cd "$work" && lualatex -interaction=batchmode vertical.tex >/dev/null)
  cp "$work/vertical.pdf" "$here/vertical.pdf"
  rm -rf "$work"
fi
