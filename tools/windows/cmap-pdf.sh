#!/usr/bin/env bash
# Writes a one-page PDF whose Japanese text ("日本語の論文", twice) is in a font with one of
# Adobe's predefined character maps (90ms-RKSJ-H) and no map to Unicode of its own, as older
# Japanese PDFs have: poppler reads its text only with the maps of poppler-data.
# Usage: tools/windows/cmap-pdf.sh OUT.pdf
set -euo pipefail
export LC_ALL=C # lengths and offsets in bytes
content='BT /F1 12 Tf 72 700 Td <93FA967B8CEA82CC985F95B6> Tj 0 -20 Td <93FA967B8CEA82CC985F95B6> Tj ET'
objs=(
"<< /Type /Catalog /Pages 2 0 R >>"
"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>"
"<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /90ms-RKSJ-H /DescendantFonts [6 0 R] >>"
"<< /Length ${#content} >>
stream
$content
endstream"
"<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 7 0 R /DW 1000 >>"
"<< /Type /FontDescriptor /FontName /Ryumin-Light /Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>"
)
body='%PDF-1.4
'
offsets=()
for i in "${!objs[@]}"; do
  offsets+=("${#body}")
  body+="$((i + 1)) 0 obj
${objs[$i]}
endobj
"
done
xref=${#body}
body+="xref
0 $(( ${#objs[@]} + 1 ))
0000000000 65535 f 
"
for o in "${offsets[@]}"; do body+=$(printf '%010d 00000 n \n' "$o"); body+=$'\n'; done
body+="trailer
<< /Size $(( ${#objs[@]} + 1 )) /Root 1 0 R >>
startxref
$xref
%%EOF
"
printf "%s" "$body" >"$1"
