#!/usr/bin/env bash
# Installs the installer silently in the build's Wine prefix, checks the programs, the
# Start menu entry and the uninstall entry are there and that zunvelo-cli.exe runs from
# Program Files and reads a Japanese PDF there, then uninstalls and checks nothing of it
# is left.
# Usage: tools/windows/check-installer.sh INSTALLER.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
installer=$1
source "$here/wine-env.sh"
bash "$here/wine-prefix.sh"
folder=$WINEPREFIX/drive_c/Program\ Files/Zunvelo
shortcut=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Zunvelo.lnk
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zunvelo'
fail() { echo "check-installer: $*" >&2; exit 1; }

"$ZUNVELO_WINE" "$installer" /S
"$ZUNVELO_WINESERVER" -w
for file in zunvelo.exe zunvelo-cli.exe en_US.dic en_US.aff uninstall.exe licences/qt6-base.txt; do
  [[ -e $folder/$file ]] || fail "not installed: $file"
done
[[ -e $shortcut ]] || fail "no Start menu entry"
"$ZUNVELO_WINE" reg query "$key" >/dev/null 2>&1 || fail "no uninstall entry"
"$ZUNVELO_WINE" "$folder/zunvelo-cli.exe" --version | grep -q '^zunvelo-cli ' ||
  fail "the installed zunvelo-cli.exe does not run"
# A Japanese PDF that poppler reads only with the character maps installed beside it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/cmap-pdf.sh" "$work/paper.pdf"
"$ZUNVELO_WINE" "$folder/zunvelo-cli.exe" "$work/paper.pdf" >/dev/null ||
  fail "the installed zunvelo-cli.exe does not read a PDF"
# 日本語 in Shift-JIS
LC_ALL=C grep -q $'\x93\xfa\x96\x7b\x8c\xea' "$work/paper.整形済.txt" ||
  fail "the installed zunvelo-cli.exe reads no Japanese from a PDF (character maps)"

# The uninstaller copies itself away and returns at once; the server ends with it.
"$ZUNVELO_WINE" "$folder/uninstall.exe" /S
"$ZUNVELO_WINESERVER" -w
for _ in $(seq 30); do [[ -e $folder ]] || break; sleep 1; done
[[ ! -e $folder ]] || fail "left behind: $(cd "$folder" && find . | head)"
[[ ! -e $shortcut ]] || fail "the Start menu entry is left"
! "$ZUNVELO_WINE" reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry is left"
echo "check-installer: installs, runs and uninstalls cleanly under Wine"
