#!/usr/bin/env bash
# Checks that two builds of zunvelo-cli write the same bytes and the same report lines:
# benchmark texts of several sizes (around the sizes where the work is shared among
# threads) in cp932, EUC-JP, UTF-8 and UTF-16, the same with bad bytes, bare CR and one
# long line, the repository's samples, fixtures and PDFs, and any further FILEs given;
# each with -j 1 and -j 2, in normal and extended mode, with sentence splitting off and
# on, with each reflow option and both, and to UTF-8 as well.
# Usage: bench/compare-outputs.sh OLD_BUILD NEW_BUILD [FILE...]
#        (build folders or zunvelo-cli paths; FILEs: more texts or PDFs to compare on)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench-setup.sh"
root=$(cd "$here/.." && pwd)
cli_of() {
    if [[ -d $1 ]]; then echo "$(cd "$1" && pwd)/src/cli/zunvelo-cli"; else echo "$1"; fi
}
old=$(cli_of "${1:?usage: compare-outputs.sh OLD_BUILD NEW_BUILD}")
new=$(cli_of "${2:?usage: compare-outputs.sh OLD_BUILD NEW_BUILD}")
for cli in "$old" "$new"; do
    [[ -x $cli ]] || { echo "compare-outputs: no $cli" >&2; exit 2; }
done

bench_workdir compare-outputs
mkdir -p "$XDG_CONFIG_HOME" "$HOME" "$work/in"

# Benchmark texts: below, around and well above the sizes where threads share the work.
for size in 20000 1500000 3000000 24000000; do
    python3 "$here/make-paper-text.py" "$work/in/paper-$size.txt" "$size" 7
done
python3 - "$work/in" <<'PY'
import random, sys
folder = sys.argv[1]
base = open(f"{folder}/paper-3000000.txt", "rb").read()
rng = random.Random(5)
# Bad bytes everywhere, lone lead bytes before line ends, and bare CR line ends.
spoiled = bytearray(base)
for _ in range(20000):
    spoiled[rng.randrange(len(spoiled))] = rng.choice([0x81, 0x9F, 0xE0, 0xFC, 0xFD, 0x80, 0xA0, 0x0A, 0x0D, 0xFF])
open(f"{folder}/spoiled-cp932.txt", "wb").write(bytes(spoiled))
open(f"{folder}/bare-cr.txt", "wb").write(base.replace(b"\r\n", b"\r"))
# One long line of 3 MB, with characters cp932 lacks on the way.
text = base.decode("cp932").replace("\r\n", "").replace("\f", "")
open(f"{folder}/one-line-utf8.txt", "wb").write(("x\U0002000By\u00e9" + text).encode("utf-8"))
open(f"{folder}/one-line-cp932.txt", "wb").write(text.encode("cp932"))
PY
big=$work/in/paper-3000000.txt
iconv -f CP932 -t EUC-JP "$big" >"$work/in/paper-eucjp.txt"
iconv -f CP932 -t UTF-8 "$big" >"$work/in/paper-utf8.txt"
{ printf '\xff\xfe'; iconv -f CP932 -t UTF-16LE "$big"; } >"$work/in/paper-utf16le.txt"
# Bad bytes in the multi-byte pages that are read in pieces.
python3 - "$work/in" <<'PY'
import random, sys
folder = sys.argv[1]
rng = random.Random(6)
for name, bad in (("paper-eucjp", [0x8E, 0x8F, 0xA4, 0xFF, 0x0A, 0x0D]),
                  ("paper-utf8", [0xE3, 0x81, 0xC3, 0xEF, 0xF0, 0x0A, 0x0D])):
    data = bytearray(open(f"{folder}/{name}.txt", "rb").read())
    for _ in range(20000):
        data[rng.randrange(len(data))] = rng.choice(bad)
    open(f"{folder}/{name}-spoiled.txt", "wb").write(bytes(data))
PY
cp "$root"/samples/*.txt "$root"/tests/app/fixtures/*.txt "$root"/tests/decode/fixtures/*.txt \
    "$root"/tests/support/pdf/*.pdf "$work/in/"
# Further inputs, each under a name of its own.
shift 2
extra=0
for file in "$@"; do
    extra=$((extra + 1))
    cp "$file" "$work/in/extra-$extra-$(basename "$file")"
done

# The code page each input is read with: automatic, and the page itself where it matters.
pages_of() {
    case $1 in
    *eucjp*) echo "auto 51932" ;;
    *utf8*) echo "auto 65001" ;;
    *utf16le*) echo "auto 1200" ;;
    *paper-24000000* | *paper-3000000* | *spoiled* | *one-line-cp932*) echo "auto 932" ;;
    *) echo "auto" ;;
    esac
}

# A run that fails writes no file: two such runs agree.
same_output() {
    [[ ! -e $work/old.out && ! -e $work/new.out ]] || cmp -s "$work/old.out" "$work/new.out"
}

compared=0
differ=0
for input in "$work"/in/*; do
    for page in $(pages_of "$input"); do
        for jobs in 1 2; do
            for mode in normal extended; do
                for sentences in 0 1 paragraphs latin reflow; do
                    for encoding in 932 65001; do
                        # Sentence splitting, the reflow options and UTF-8 output are each
                        # tried in one pairing.
                        [[ $sentences != 0 && $encoding == 65001 ]] && continue
                        args=(--defaults -j "$jobs" --mode "$mode" --encoding "$page"
                            --output-encoding "$encoding")
                        case $sentences in
                        reflow) args+=(--keep-paragraphs --latin-words) ;;
                        paragraphs) args+=(--keep-paragraphs) ;;
                        latin) args+=(--latin-words) ;;
                        # The built-in Sentence rule is empty: split at sentence ends.
                        1) args+=(--use Sentence=1 --rule 'Sentence=[^。．.!?]+[。．.!?]+ *') ;;
                        *) args+=(--use Sentence=0) ;;
                        esac
                        "$old" "${args[@]}" -o "$work/old.out" "$input" >"$work/old.report" 2>&1 || true
                        "$new" "${args[@]}" -o "$work/new.out" "$input" >"$work/new.report" 2>&1 || true
                        sed -i "s|$work/||g" "$work/old.report" "$work/new.report"
                        compared=$((compared + 1))
                        if ! same_output ||
                            ! cmp -s "$work/old.report" "$work/new.report"; then
                            differ=$((differ + 1))
                            echo "DIFFERENT: $(basename "$input") ${args[*]}"
                        fi
                        rm -f "$work/old.out" "$work/new.out"
                    done
                done
            done
        done
    done
done
echo "compare-outputs: $compared runs, $differ with different bytes or reports"
[[ $differ == 0 ]]
