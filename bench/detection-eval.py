#!/usr/bin/env python3
"""Accuracy of automatic code page recognition on windows of real text (see
make-detection-set.py for where the text comes from).

Usage: detection-eval.py BUILD_FOLDER [--windows N] [--seed S] [--bytes MIN MAX] [--set FILE]
                         [--failures]
Builds the set in a temporary folder (or reads FILE, written there when it does not exist
yet), runs BUILD_FOLDER/bench/detection_eval over it and prints the share of windows read
right: overall, for Japanese, per encoding and per window size, for automatic recognition
(50001) and for the language's Auto-Select entry. Windows are 64 to 10000 bytes long unless
--bytes says otherwise (--bytes 8 63 for lines too short for the detector library).
"""
import argparse
import collections
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
SIZE_BANDS = [(1, 63), (64, 256), (257, 1024), (1025, 10000)]


def share(good, total):
    return f"{100.0 * good / total:6.2f}% ({good}/{total})" if total else "     -"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--windows", type=int, default=100, help="windows per encoding")
    parser.add_argument("--seed", type=int, default=9)
    parser.add_argument("--bytes", type=int, nargs=2, default=[64, 10000], metavar=("MIN", "MAX"))
    parser.add_argument("--set", type=Path)
    parser.add_argument("--failures", action="store_true", help="list every window read wrong")
    args = parser.parse_args()

    program = Path(args.build, "bench", "detection_eval")
    with tempfile.TemporaryDirectory() as folder:
        set_file = args.set or Path(folder, "detection-set.bin")
        if not set_file.exists():
            subprocess.run([sys.executable, str(HERE / "make-detection-set.py"), str(set_file),
                            str(args.windows), str(args.seed), *map(str, args.bytes)],
                           check=True)
        lines = subprocess.run([str(program), str(set_file)], check=True, capture_output=True,
                               text=True).stdout.splitlines()

    rows = []
    for line in lines:
        language, encoding, size, page, ok, auto_page, auto_ok = line.split()
        rows.append((language, encoding, int(size), int(page), ok == "1", int(auto_page),
                     auto_ok == "1"))

    def tally(selected, auto=False):
        if auto:
            selected = [r for r in selected if r[5] != 0]
        return share(sum(1 for r in selected if (r[6] if auto else r[4])), len(selected))

    print(f"{'':24} {'automatic (50001)':>22}   {'Auto-Select entry':>22}")
    print(f"{'overall':24} {tally(rows):>22}   {tally(rows, True):>22}")
    japanese = [r for r in rows if r[0] == "ja"]
    print(f"{'Japanese':24} {tally(japanese):>22}   {tally(japanese, True):>22}")
    for low, high in SIZE_BANDS:
        band = [r for r in rows if low <= r[2] <= high]
        if not band:
            continue
        print(f"{f'{low}-{high} bytes':24} {tally(band):>22}   {tally(band, True):>22}")
    print()
    groups = collections.OrderedDict()
    for r in rows:
        groups.setdefault((r[0], r[1]), []).append(r)
    for (language, encoding), group in groups.items():
        wrong = collections.Counter(r[3] for r in group if not r[4])
        pages = " ".join(f"{page}x{count}" for page, count in wrong.most_common(4))
        print(f"{language + ' ' + encoding:24} {tally(group):>22}   {tally(group, True):>22}"
              f"   {'wrong: ' + pages if pages else ''}")
    if args.failures:
        print()
        for r in rows:
            if not r[4] or (r[5] and not r[6]):
                print(" ".join(map(str, r)))


if __name__ == "__main__":
    main()
