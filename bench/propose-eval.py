#!/usr/bin/env python3
"""How many marked lines a rule from marked lines needs (zunvelo-cli --propose).

The texts are the plain-text editions of Debian manuals (Debian Reference in English and
Japanese, the Debian FAQ, the New Maintainers' Guide in English and Japanese), whose own
tables of contents say which lines are chapter headings, section headings, table captions
and entries of the contents: the truth comes from the document, not from a pattern.

For each text and kind, a simulated user marks the kind's first line, asks for a rule,
and then, round after round, marks the first line the rule takes wrongly as "not this
kind" or, when it takes none wrongly, the first line of the kind it misses. Printed per
text and kind: the marks until the rule takes no line wrongly (and what share of the
kind it then takes), and the marks until it takes exactly the kind's lines.

Usage: propose-eval.py BUILD [--cache DIR] [--rounds N]
The .deb files are fetched with apt-get download into the cache folder
(~/.cache/zunvelo-bench by default) unless they are there already.
"""
import argparse
import gzip
import re
import subprocess
import sys
import tempfile
from pathlib import Path

DOCUMENTS = [
    # name, package, path inside the package
    ("reference-en", "debian-reference-en", "usr/share/debian-reference/debian-reference.en.txt.gz"),
    ("reference-ja", "debian-reference-ja", "usr/share/debian-reference/debian-reference.ja.txt.gz"),
    ("faq-en", "debian-faq", "usr/share/doc/debian/FAQ/debian-faq.en.txt.gz"),
    ("maint-guide-en", "maint-guide", "usr/share/doc/maint-guide/maint-guide.en.txt.gz"),
    ("maint-guide-ja", "maint-guide-ja", "usr/share/doc/maint-guide-ja/maint-guide.ja.txt.gz"),
]
KINDS = ["Chapter", "Section", "TabCaption", "Content"]
TOC_HEADINGS = ("Table of Contents", "目次")
LIST_HEADINGS = ("List of Tables", "表の一覧", "表目次")
ENTRY = re.compile(r"^(\s*)((?:[0-9]+|[A-Z])(?:\.[0-9]+)*)\.\s+(.*)$")


def fetch(package, cache):
    cache.mkdir(parents=True, exist_ok=True)
    debs = sorted(cache.glob(f"{package}_*.deb"))
    if not debs:
        subprocess.run(["apt-get", "download", "-qq", package], cwd=cache, check=True)
        debs = sorted(cache.glob(f"{package}_*.deb"))
    return debs[-1]


def extract(deb, inner, cache):
    target = cache / "extracted" / deb.stem
    if not (target / inner).exists():
        target.mkdir(parents=True, exist_ok=True)
        subprocess.run(["dpkg-deb", "-x", str(deb), str(target)], check=True)
    return gzip.decompress((target / inner).read_bytes()).decode("utf-8")


def inputLines(text):
    """The lines as zunvelo numbers them: CR, LF and CR LF each end one."""
    text = text.split("\0", 1)[0]
    lines = re.split(r"\r\n|\r|\n", text)
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def entries(lines, start):
    """The entries of a contents list from `start`: (line index, number, full title, depth)."""
    found = []
    index = start + 1
    while index < len(lines) and not lines[index].strip():
        index += 1
    while index < len(lines) and lines[index].strip():
        match = ENTRY.match(lines[index])
        if match:
            found.append([index, match.group(2), match.group(3).strip(), len(match.group(1)) // 4])
        elif found:  # a title that wrapped
            found[-1][2] += " " + lines[index].strip()
        index += 1
    return found, index


def truth(lines):
    """Line indices of each kind, from the document's own contents and list of tables."""
    kinds = {kind: set() for kind in KINDS}
    toc = next(i for i, line in enumerate(lines) if line.strip() in TOC_HEADINGS)
    contents, end = entries(lines, toc)
    kinds["Content"] = {entry[0] for entry in contents}
    tables = []
    for i in range(end, min(len(lines), end + 4000)):
        if lines[i].strip() in LIST_HEADINGS:
            tables, _ = entries(lines, i)
            kinds["Content"] |= {entry[0] for entry in tables}
            break
    body = max([end] + [entry[0] for entry in tables]) + 1
    chapters = {number: title for _, number, title, depth in contents if depth == 0}
    sections = {}  # a preface and a chapter may both have a "3.1"
    for _, number, title, depth in contents:
        if depth > 0:
            sections.setdefault(number, []).append(title)
    captions = {number for _, number, _, _ in tables}
    chapterLine = re.compile(r"^(?:(?:Chapter|Appendix)[ \xa0](\S+?)\.|第(\S+?)章|付録(\S+?))[ \xa0](.*)$")
    sectionLine = re.compile(r"^([0-9]+(?:\.[0-9]+)+)\.[ \xa0](.*)$")
    captionLine = re.compile(r"^\s+(?:Table[ \xa0]([0-9.]+)\.|表([0-9.]+))[ \xa0]")
    for index in range(body, len(lines)):
        line = lines[index]
        if match := chapterLine.match(line):
            number = match.group(1) or match.group(2) or match.group(3)
            if number in chapters and chapters[number].startswith(match.group(4).strip()[:20]):
                kinds["Chapter"].add(index)
        elif match := sectionLine.match(line):
            number = match.group(1)
            heading = match.group(2).strip()[:30]
            listed = any(title.startswith(heading) for title in sections.get(number, []))
            # The contents stop at some depth; a deeper heading is one if its parent is.
            deeper = number not in sections and number.rsplit(".", 1)[0] in sections
            if listed or deeper:
                kinds["Section"].add(index)
        elif (match := captionLine.match(line)) and (match.group(1) or match.group(2)) in captions:
            kinds["TabCaption"].add(index)
    return kinds


def propose(cli, path, kind, marked, excluded):
    args = [cli, "--propose", kind, "--lines", ",".join(str(i + 1) for i in sorted(marked))]
    if excluded:
        args += ["--not-lines", ",".join(str(i + 1) for i in sorted(excluded))]
    result = subprocess.run(args + [str(path)], capture_output=True, text=True)
    if result.returncode != 0:
        return None, set()
    out = result.stdout.split("\n")
    return out[0], {int(n) - 1 for n in out[1:] if n}


def simulate(cli, path, kind, wanted, rounds):
    marked, excluded = {min(wanted)}, set()
    noWrong = exact = None
    pattern = ""
    for _ in range(rounds):
        pattern, taken = propose(cli, path, kind, marked, excluded)
        if pattern is None:
            break
        wrong = sorted(taken - wanted)
        missed = sorted(wanted - taken)
        marks = len(marked) + len(excluded)
        if not wrong and noWrong is None:
            noWrong = (marks, len(taken & wanted) / len(wanted))
        if not wrong and not missed:
            exact = marks
            break
        if wrong:
            excluded.add(wrong[0])
        else:
            marked.add(missed[0])
    return noWrong, exact, pattern


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--cache", type=Path, default=Path.home() / ".cache" / "zunvelo-bench")
    parser.add_argument("--rounds", type=int, default=12)
    args = parser.parse_args()
    cli = str(Path(args.build) / "src" / "cli" / "zunvelo-cli")
    print("| text | kind | lines of the kind | marks until none wrong (share taken) | marks until exact | last rule |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as work:
        for name, package, inner in DOCUMENTS:
            text = extract(fetch(package, args.cache), inner, args.cache)
            path = Path(work) / f"{name}.txt"
            path.write_text(text, encoding="utf-8")
            lines = inputLines(text)
            for kind, wanted in truth(lines).items():
                if not wanted:
                    continue
                noWrong, exact, pattern = simulate(cli, path, kind, wanted, args.rounds)
                first = f"{noWrong[0]} ({noWrong[1]:.0%})" if noWrong else "not reached"
                last = f"{exact}" if exact else f"not within {args.rounds}"
                print(f"| {name} | {kind} | {len(wanted)} | {first} | {last} | `{pattern}` |")
                sys.stdout.flush()


if __name__ == "__main__":
    main()
