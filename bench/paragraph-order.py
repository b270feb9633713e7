#!/usr/bin/env python3
"""Characters that --keep-paragraphs puts out of input order.

Formats each text with the built-in rules and --keep-paragraphs (UTF-8 output, so no
character is replaced), then walks the elements against the input with the blanks left
out of both: an element found further on in the input leaves the input it skipped to come
later, and every character of an element that stands before the input's place is counted
as moved. A text without page furniture should give 0; a paginated one may move its
headers, footers and page numbers, which are listed with -v.

Usage: bench/paragraph-order.py [-v] [--option OPT]... ZUNVELO_CLI FILE...
A FILE ending in .gz is unpacked into a temporary folder first.
"""

import argparse
import gzip
import os
import re
import subprocess
import sys
import tempfile

BLANKS = re.compile(r"[\s\u3000\f]+")


def squeezed(text):
    return BLANKS.sub("", text)


def formatted(cli, path, options):
    run = subprocess.run(
        [cli, "--defaults", "--keep-paragraphs", "--output-encoding", "65001", *options,
         "-o", "-", path],
        capture_output=True, check=False)
    if run.returncode != 0:
        sys.exit(f"{cli} failed on {path}: {run.stderr.decode(errors='replace')}")
    return run.stdout.decode("utf-8")


LOOK_AHEAD = 12  # input lines an element may skip over: furniture held back


def out_of_order(source_lines, elements):
    """(moved characters, moved elements) of `elements` against the input's lines.

    Elements are joined input lines (or pieces of one, where sentences are split). An input
    line that an element skips over waits; an element that consists of waiting lines was
    moved past the text after it, and its characters count.
    """
    lines = [line for line in (squeezed(line) for line in source_lines) if line]
    at = 0
    waiting = []
    moved_chars = 0
    moved = []
    unmatched = 0
    for element in elements:
        rest = squeezed(element)
        while rest:
            if rest in waiting:
                waiting.remove(rest)
                moved_chars += len(rest)
                moved.append(element)
                break
            if at < len(lines) and rest.startswith(lines[at]):
                rest = rest[len(lines[at]):]
                at += 1
                continue
            if at < len(lines) and lines[at].startswith(rest):
                lines[at] = lines[at][len(rest):]
                break
            ahead = next((j for j in range(at + 1, min(at + LOOK_AHEAD, len(lines)))
                          if rest.startswith(lines[j]) or lines[j].startswith(rest)), None)
            if ahead is None:
                unmatched += len(rest)
                break
            waiting.extend(lines[at:ahead])
            at = ahead
    return moved_chars, moved, unmatched


def read_text(path, folder):
    if not path.endswith(".gz"):
        return path
    target = os.path.join(folder, os.path.basename(path)[:-3])
    with gzip.open(path, "rb") as packed, open(target, "wb") as plain:
        plain.write(packed.read())
    return target


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-v", action="store_true", help="list the moved elements")
    parser.add_argument("--option", action="append", default=[],
                        help="another zunvelo-cli option, e.g. --option=--latin-words")
    parser.add_argument("cli")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    total = 0
    with tempfile.TemporaryDirectory() as folder:
        for name in args.files:
            path = read_text(name, folder)
            with open(path, "rb") as handle:
                source = handle.read().decode("utf-8", errors="replace")
            elements = formatted(args.cli, path, args.option).split("\r\n")
            chars, moved, unmatched = out_of_order(re.split(r"\r\n|\n|\r", source), elements)
            total += chars
            print(f"{name}\t{len(squeezed(source))} characters\t{chars} out of order\t"
                  f"{len(moved)} elements moved\t{unmatched} not found in the input")
            if args.v:
                for element in moved:
                    print(f"    {element[:70]!r}")
    print(f"total\t{total} out of order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
