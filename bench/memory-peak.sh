#!/usr/bin/env bash
# The peak memory of whole runs of zunvelo-cli against the size of their input, on the
# kinds of text that cost the most per byte: what the default input limit is chosen by.
# Each input is run three times (in a fresh process each); the ratio's spread is printed.
# Usage: bench/memory-peak.sh <zunvelo-cli> [MB]
set -euo pipefail

cli="${1:?usage: $0 <zunvelo-cli> [MB]}"
megabytes="${2:-50}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bytes=$((megabytes * 1024 * 1024))

python3 - "$work" "$bytes" <<'PY'
import sys
work, size = sys.argv[1], int(sys.argv[2])
def fill(name, unit):
    with open(f"{work}/{name}", "wb") as out:
        out.write((unit * (size // len(unit) + 1))[:size])
fill("nul.txt", b"\0")                                    # one byte, one UTF-16 unit
fill("ascii-lines.txt", b"a\r\n")                         # an element per two bytes
fill("ascii-words.txt", b"Plain text of a paper, " * 3 + b"\r\n")
fill("sjis.txt", "本文の段落です。".encode("cp932") + b"\r\n")
fill("utf8-ja.txt", "本文の段落です。\n".encode("utf-8"))
fill("record.jsonl", b'{"id":1,"text":"' + b"a\\n" * (size // 3) + b'"}\n')
PY

peak() {  # the maximum resident set of one run, in kilobytes; its "x" is no matter here
  { /usr/bin/time -v "$@" 2>&1 >/dev/null || true; } |
    awk -F': ' '/Maximum resident set size/ {print $2}'
}

printf '%-18s %8s %10s %10s %10s\n' input MB 'min x' 'max x' 'mean x'
for input in "$work"/*; do
  name="$(basename "$input")"
  ratios=()
  for _ in 1 2 3; do
    if [ "$name" = record.jsonl ]; then
      kb="$(peak sh -c "exec \"$cli\" --defaults --jsonl < \"$input\"")"
    else
      kb="$(peak "$cli" --defaults --max-input-size 4G -o "$work/out" "$input")"
    fi
    ratios+=("$(python3 -c "print($kb * 1024 / $bytes)")")
  done
  python3 - "$name" "$megabytes" "${ratios[@]}" <<'PY'
import sys, statistics
name, mb, values = sys.argv[1], sys.argv[2], [float(v) for v in sys.argv[3:]]
print(f"{name:<18} {mb:>8} {min(values):>10.2f} {max(values):>10.2f} {statistics.mean(values):>10.2f}")
PY
done

# Four files of half the limit each, formatted four at a time: they share the limit, so
# the peak stays near that of one input at the limit instead of twice it.
half=$((bytes / 2))
for i in 1 2 3 4; do head -c "$half" "$work/ascii-words.txt" > "$work/batch-$i.txt"; done
kb="$(peak "$cli" --defaults -j 4 --max-input-size "$bytes" "$work"/batch-?.txt)"
python3 -c "print(f'batch -j 4, 4 x {$megabytes / 2:g} MB, limit $megabytes MB: peak {$kb / 1024:.0f} MB = {$kb * 1024 / $bytes:.2f} x the limit')"
