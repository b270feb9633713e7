#!/usr/bin/env python3
"""How well the ready rule sets for English papers take the parts of real papers.

The papers are the English journal and conference samples of Debian's TeX documentation
that reflow-eval/real-documents.py lists (texlive-publishers-doc and friends, see
tools/bench-packages.txt), each a PDF typeset by its publisher's class with its LaTeX
source beside it. The truth comes from the source: the titles of \\section, \\subsection
and \\subsubsection, the captions of figures and tables, whether there is an abstract and
keywords. The text is taken two ways: zunvelo-cli reading the PDF itself, and pdftotext.
For each, zunvelo-cli --preset NAME --explain tells which kind each line got. A part that
the reader's knowledge of the page tagged counts as taken where it is right; where it is
wrong that is the reader's fault, not the rule set's, and it is not counted.

Printed per paper, text and kind: lines taken rightly, lines taken wrongly, parts missed
(References: entries taken, and lines taken before the list's heading, which are wrong).
Then the sums, apart for the papers held out (never looked at while tuning the sets).

Usage: preset-paper-eval.py BUILD [--preset NAME ...] [--root DIR] [--wrong]
"""
import argparse
import gzip
import importlib.util
import json
import re
import subprocess
import sys
import tempfile
from collections import defaultdict
from pathlib import Path

here = Path(__file__).resolve().parent
found = importlib.util.spec_from_file_location("real_documents",
                                               here / "reflow-eval" / "real-documents.py")
real_documents = importlib.util.module_from_spec(found)
found.loader.exec_module(real_documents)

KINDS = ["Section", "FigCaption", "TabCaption", "Abstract", "Keyword", "References"]
HEADING = re.compile(r"\\(section|subsection|subsubsection)\*?\s*(\[[^\]]*\])?\s*\{")
CAPTION = re.compile(r"\\caption\*?\s*(\[[^\]]*\])?\s*\{")
ENVIRONMENT = re.compile(r"\\(begin|end)\{([a-zA-Z*]+)\}")
FLOATS = {name: "FigCaption" for name in ("figure", "teaserfigure", "marginfigure", "wrapfigure")}
FLOATS.update({name: "TabCaption" for name in ("table", "margintable", "wraptable")})
ABSTRACT = re.compile(r"\\begin\{abstract\}|\\abstract\s*\{")
KEYWORDS = re.compile(r"\\begin\{keywords?\}|\\keywords?\s*\{|\\ccsdesc|\\begin\{IEEEkeywords\}")
NUMBER = re.compile(r"^\s*((?:[0-9]+|[A-Z]|[IVXL]+)(?:\.[0-9]+)*\.?\s+)")
CAPTION_LABEL = re.compile(r"^\s*(figure|fig\.|table)\s*[0-9IVXL]+\s*[.:|]?\s*", re.IGNORECASE)
REFERENCES_HEADING = re.compile(r"^\s*([0-9]+\.?\s*)?(references|bibliography|references cited)\s*$",
                                re.IGNORECASE)


def withoutComments(source):
    return "\n".join(re.sub(r"(?<!\\)%.*", "", line) for line in source.splitlines())


def braced(source, start):
    """The text inside the braces that open at source[start - 1]."""
    depth, at = 1, start
    while at < len(source) and depth:
        depth += {"{": 1, "}": -1}.get(source[at], 0)
        at += 1
    return source[start:at - 1]


def plain(latex):
    text = re.sub(r"\$[^$]*\$", " ", latex)
    text = re.sub(r"\\(cite|ref|label|footnote|thanks)\w*\s*(\[[^\]]*\])?\{[^}]*\}", " ", text)
    text = re.sub(r"\\[a-zA-Z]+\*?", " ", text).replace("~", " ")
    return text.replace("{", "").replace("}", "")


def normal(text):
    return re.sub(r"[^a-z0-9]", "", text.lower())


def truthOf(source):
    source = withoutComments(source)
    truth = {"Section": [], "FigCaption": [], "TabCaption": []}
    for match in HEADING.finditer(source):
        truth["Section"].append(normal(plain(braced(source, match.end()))))
    environments = []
    events = sorted([(m.start(), "env", m) for m in ENVIRONMENT.finditer(source)] +
                    [(m.start(), "cap", m) for m in CAPTION.finditer(source)], key=lambda e: e[0])
    for _, what, match in events:
        if what == "env":
            if match.group(1) == "begin":
                environments.append(match.group(2).rstrip("*"))
            elif environments:
                environments.pop()
            continue
        inside = next((e for e in reversed(environments) if e in FLOATS), None)
        if inside:
            kind = FLOATS[inside]
            truth[kind].append(normal(plain(braced(source, match.end()))))
    truth = {kind: [t for t in texts if t] for kind, texts in truth.items()}
    truth["Abstract"] = 1 if ABSTRACT.search(source) else 0
    truth["Keyword"] = 1 if KEYWORDS.search(source) else 0
    return truth


def matches(line, texts, kind):
    shown = CAPTION_LABEL.sub("", line) if kind != "Section" else NUMBER.sub("", line)
    shown = normal(shown)
    if len(shown) < 3:
        return None
    # A caption's line holds its beginning; mathematics in it reads differently in the PDF.
    start = shown[:12] if kind != "Section" else shown[:40]
    for index, text in enumerate(texts):
        if text.startswith(start) or shown.startswith(text):
            return index
    return None


def score(fates, truth):
    taken = defaultdict(list)
    referencesAt = None
    for fate in fates:
        if referencesAt is None and REFERENCES_HEADING.match(fate["text"]):
            referencesAt = fate["line"]
        if fate["by"] in ("rule", "page") and fate["kind"] in KINDS:
            taken[fate["kind"]].append(fate)
    rows = {}
    for kind in ("Section", "FigCaption", "TabCaption"):
        found, wrong = set(), []
        for fate in taken[kind]:
            index = matches(fate["text"], truth[kind], kind)
            if index is None:
                if fate["by"] == "rule":  # what the page decided wrongly is the reader's fault
                    wrong.append(fate["text"])
            else:
                found.add(index)
        missed = [f"missed: {t}" for i, t in enumerate(truth[kind]) if i not in found]
        rows[kind] = (len(found), len(wrong), len(truth[kind]) - len(found),
                      [f"wrong: {w}" for w in wrong] + missed)
    for kind, opening in (("Abstract", r"abstract"), ("Keyword", r"keywords?|index terms|ccs")):
        right = [f for f in taken[kind] if re.match(opening, f["text"].strip(), re.IGNORECASE)]
        wrong = [f["text"] for f in taken[kind] if f not in right and f["by"] == "rule"]
        hit = 1 if right and truth[kind] else 0
        rows[kind] = (hit, len(wrong) + (len(right) if not truth[kind] else 0), truth[kind] - hit,
                      [f"wrong: {w}" for w in wrong] + (["missed"] if truth[kind] - hit else []))
    entries = [f for f in taken["References"] if f["by"] == "rule"]
    early = [f["text"] for f in entries if referencesAt is None or f["line"] < referencesAt]
    rows["References"] = (len(entries) - len(early), len(early), None,
                          [f"wrong: {w}" for w in early])
    return rows


def explain(cli, preset, path):
    run = subprocess.run([str(cli), "--preset", preset, "--explain", str(path)],
                         capture_output=True, text=True)
    if run.returncode not in (0, 1):
        raise RuntimeError(run.stderr.strip()[:200])
    return [json.loads(record) for record in run.stdout.splitlines() if record.startswith("{")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--preset", action="append")
    parser.add_argument("--root", default="/")
    parser.add_argument("--wrong", action="store_true",
                        help="list the lines taken wrongly and the parts missed")
    args = parser.parse_args()
    cli = Path(args.build) / "src" / "cli" / "zunvelo-cli"
    root = Path(args.root) / real_documents.DOC
    presets = args.preset or ["en-paper", "arxiv"]
    print("preset\tpaper\ttext\tkind\tright\twrong\tmissed")
    sums = defaultdict(lambda: [0, 0, 0])
    with tempfile.TemporaryDirectory() as folder:
        for name, pdf, tex, language, _, heldOut in real_documents.DOCUMENTS:
            if language != "en":
                continue
            if not tex.endswith(".gz") and (root / (tex + ".gz")).exists():
                tex += ".gz"
            if not (root / pdf).exists() or not (root / tex).exists():
                print(f"preset-paper-eval: {name}: not installed", file=sys.stderr)
                continue
            data = (root / tex).read_bytes()
            source = (gzip.decompress(data) if tex.endswith(".gz") else data).decode("utf-8", "replace")
            truth = truthOf(source)
            plainText = Path(folder) / f"{name}.txt"
            subprocess.run(["pdftotext", "-enc", "UTF-8", str(root / pdf), str(plainText)], check=True)
            for preset in presets:
                for reading, path in (("reader", root / pdf), ("pdftotext", plainText)):
                    rows = score(explain(cli, preset, path), truth)
                    for kind in KINDS:
                        right, wrong, missed, wrongLines = rows[kind]
                        shown = "-" if missed is None else missed
                        print(f"{preset}\t{name}{' (held out)' if heldOut else ''}\t{reading}\t"
                              f"{kind}\t{right}\t{wrong}\t{shown}")
                        if args.wrong:
                            for line in wrongLines:
                                print(f"\t\t{line[:100]}")
                        total = sums[(preset, heldOut, reading, kind)]
                        total[0] += right
                        total[1] += wrong
                        total[2] += missed or 0
    print("\npreset\tpapers\ttext\tkind\tright\twrong\tmissed")
    for (preset, heldOut, reading, kind), (right, wrong, missed) in sorted(sums.items()):
        print(f"{preset}\t{'held out' if heldOut else 'tuning'}\t{reading}\t{kind}\t"
              f"{right}\t{wrong}\t{missed if kind != 'References' else '-'}")


if __name__ == "__main__":
    sys.exit(main())
