#!/usr/bin/env bash
# Makes the Wine prefix of the Windows build once: Wine's own set-up, then the Japanese
# fonts. Wine's dialogs ask for "MS UI Gothic" and "MS Shell Dlg", which it does not have;
# they are mapped to Noto Sans CJK (fonts-noto-cjk) so Japanese text is drawn.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
[[ -e $WINEPREFIX/.zunvelo-ready ]] && exit 0
mkdir -p "$WINEPREFIX"
"$ZUNVELO_WINE" wineboot --init
"$ZUNVELO_WINESERVER" -w
fonts=$(mktemp --suffix=.reg)
trap 'rm -f "$fonts"' EXIT
cat > "$fonts" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS UI Gothic"="Noto Sans CJK JP"
"MS Shell Dlg"="Noto Sans CJK JP"
"MS Shell Dlg 2"="Noto Sans CJK JP"
"Yu Gothic UI"="Noto Sans CJK JP"
"Meiryo UI"="Noto Sans CJK JP"
REG
# regedit takes a Windows path; Z: is the root of the Unix file system.
"$ZUNVELO_WINE" regedit /S "Z:${fonts//\//\\}"
"$ZUNVELO_WINESERVER" -w
touch "$WINEPREFIX/.zunvelo-ready"
