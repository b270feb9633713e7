#!/usr/bin/env python3
"""How many characters real PDFs lose to '?' in the Shift-JIS formatted file.

Formats each PDF with zunvelo-cli's defaults for a PDF twice, with the build under test and
with a reference build (the program before best-fit and nearest characters), and counts the
characters written as '?' by each. It also checks that no character cp932 holds came out
changed: the new cp932 file, read back, must keep every such character of the reference
text, line by line, as many of each as before (the spaces between Japanese characters are kept for this check, since
their switch takes them out on purpose).

    python3 bench/shiftjis-eval/run-eval.py --cli build/src/cli/zunvelo-cli \\
        --reference /path/to/old/zunvelo-cli --set tune PDF_ROOT...

PDF_ROOT folders are searched for *.pdf; --set tune takes every other file of each root,
--set held-out the others, --set all every one; --sample N then keeps N evenly spaced ones. Prints a summary per root and a table of
the characters still written as '?'.
"""
import argparse
import collections
import json
import os
import subprocess
import sys
import tempfile
import unicodedata


def pdfs_of(root, which, sample):
    files = sorted(os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs
                   if f.endswith(".pdf"))
    if which == "tune":
        files = files[0::2]
    elif which == "held-out":
        files = files[1::2]
    if sample and len(files) > sample:
        step = len(files) / sample
        files = [files[int(i * step)] for i in range(sample)]
    return files


def records(cli, files, extra, jobs):
    """One JSON record per file: mark, text, replaced and (new builds) what was replaced."""
    lines = "".join(json.dumps({"id": i, "path": f}) + "\n" for i, f in enumerate(files))
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home)
        out = subprocess.run([cli, "--defaults", "-j", str(jobs), "--jsonl", *extra],
                             input=lines.encode(), stdout=subprocess.PIPE, env=env,
                             check=False).stdout
    by_id = {}
    for line in out.decode("utf-8").splitlines():
        record = json.loads(line)
        by_id[record["id"]] = record
    return [by_id.get(i, {"mark": "x"}) for i in range(len(files))]


def holds(c):
    try:
        return c.encode("cp932").decode("cp932") == c
    except UnicodeError:
        return False


def changed_held(reference_text, cli, pdf):
    """Characters cp932 holds that the new cp932 file does not keep, as (char, count)."""
    with tempfile.TemporaryDirectory() as work:
        target = os.path.join(work, "out.txt")
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=work)
        subprocess.run([cli, "--defaults", "--no-join-japanese-spaces", "-o", target, pdf],
                       stdout=subprocess.DEVNULL, env=env, check=False)
        if not os.path.exists(target):
            return collections.Counter({"<no file>": 1})
        with open(target, "rb") as f:
            written = f.read().decode("cp932", errors="replace")
    lost = collections.Counter()
    old_lines = reference_text.split("\r\n")
    new_lines = written.split("\r\n")
    if len(old_lines) != len(new_lines):
        return collections.Counter({"<line count>": 1})
    # Nearest characters only add characters cp932 holds: any such character that a line
    # has fewer of than before was changed.
    for old, new in zip(old_lines, new_lines):
        if old == new:
            continue
        kept = collections.Counter(new)
        # A character with a combining mark after it may compose with it (= and U+0338
        # as ≠, か and U+3099 as が): it is part of another character.
        alone = [c for c, after in zip(old, old[1:] + " ")
                 if holds(c) and not unicodedata.category(after).startswith("M")]
        for c, count in collections.Counter(alone).items():
            if kept[c] < count:
                lost[c] += count - kept[c]
    return lost


def why(c):
    category = unicodedata.category(c)
    name = unicodedata.name(c, "")
    if category == "Co":
        return "private use: a font's glyph without a Unicode meaning"
    if category in ("Cn", "Cc", "Cs"):
        return "no character (unassigned, control or lone surrogate)"
    if category.startswith("M"):
        return "a mark that cp932 lacks (kept apart in the text)"
    if "HANGUL" in name or "ARABIC" in name or "HEBREW" in name or "DEVANAGARI" in name:
        return "a script cp932 lacks"
    if category.startswith("L"):
        return "a letter with no cp932 form and no bare letter"
    if category.startswith("S"):
        return "a symbol with no close cp932 form"
    if category.startswith("P"):
        return "punctuation with no close cp932 form"
    return "no close cp932 form"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--set", choices=["tune", "held-out", "all"], default="all")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--top", type=int, default=25)
    parser.add_argument("--sample", type=int, default=0, help="evenly spaced files per root")
    parser.add_argument("roots", nargs="+")
    args = parser.parse_args()

    remaining = collections.Counter()
    grand = collections.Counter()
    lost_total = collections.Counter()
    for root in args.roots:
        files = pdfs_of(root, args.set, args.sample)
        before = records(args.reference, files, [], args.jobs)
        after = records(args.cli, files, [], args.jobs)
        best_fit_only = records(args.cli, files, ["--no-nearest-characters"], args.jobs)
        sums = collections.Counter()
        per_file = []
        for pdf, old, new, fit in zip(files, before, after, best_fit_only):
            if old.get("mark") != "o" or new.get("mark") != "o":
                sums["failed"] += 1
                continue
            sums["files"] += 1
            sums["before"] += old["replaced"]
            sums["after"] += new["replaced"]
            sums["best-fit only"] += fit["replaced"]
            sums["best-fit"] += new.get("bestFit", 0)
            sums["nearest"] += new.get("nearest", 0)
            for entry in new.get("replacedCharacters", []):
                remaining[entry["char"]] += entry["count"]
            lost = changed_held(old["text"], args.cli, pdf)
            if lost:
                print(f"  changed in {pdf}: {dict(lost)}")
            lost_total.update(lost)
            if old["replaced"]:
                per_file.append(1 - new["replaced"] / old["replaced"])
        grand.update(sums)
        fewer = 1 - sums["after"] / sums["before"] if sums["before"] else 0
        per_file.sort()
        spread = (f"per file: min {per_file[0]:.1%}, median {per_file[len(per_file) // 2]:.1%},"
                  f" max {per_file[-1]:.1%}") if per_file else ""
        print(f"{root}: {sums['files']} PDFs ({sums['failed']} not read), '?' before "
              f"{sums['before']}, best-fit only {sums['best-fit only']}, after {sums['after']}"
              f" ({fewer:.1%} fewer; {spread}); best-fit {sums['best-fit']}, nearest "
              f"{sums['nearest']}")
    fewer = 1 - grand["after"] / grand["before"] if grand["before"] else 0
    print(f"all: {grand['files']} PDFs, '?' before {grand['before']}, after {grand['after']} "
          f"({fewer:.1%} fewer); cp932 characters changed: {sum(lost_total.values())}"
          + (f" {dict(lost_total.most_common(10))}" if lost_total else ""))
    print()
    print("| character | code | count | why it stays '?' |")
    print("| --- | --- | --- | --- |")
    for c, count in remaining.most_common(args.top):
        shown = c if unicodedata.category(c)[0] not in "CMZ" else ""
        print(f"| {shown} | U+{ord(c):04X} {unicodedata.name(c, '').lower()} | {count} | {why(c)} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
