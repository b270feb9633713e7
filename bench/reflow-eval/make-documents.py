#!/usr/bin/env python3
"""Builds the reflow evaluation set: real English and Japanese prose with known paragraphs,
typeset to PDF with lualatex like a paper (justified, hyphenated, paragraph indent, running
header, page numbers, one and two columns).

Text comes from Debian packages: the English and Japanese manual pages of section 7
(manpages, manpages-ja), whose paragraphs are marked up (.PP), and plain-text documents
whose paragraphs are separated by empty lines (debian-manifesto from doc-debian, the GPL
from base-files). Lists, tables, examples and option entries are left out, so every kept
paragraph typesets as running text and is known exactly.

Usage: make-documents.py OUTPUT_DIR [--english N] [--japanese N] [--no-pdf]
Writes OUTPUT_DIR/<name>.json (the truth: language, header texts, blocks) and, unless
--no-pdf, OUTPUT_DIR/<name>-1col.pdf and <name>-2col.pdf. lualatex runs in a temporary
folder with only installed fonts; nothing is fetched.
"""
import argparse
import gzip
import json
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
from pathlib import Path

ENGLISH_MANUALS = ["capabilities", "credentials", "epoll", "inotify", "pipe", "signal",
                   "socket", "namespaces", "environ", "glob", "unix", "cgroups"]
JAPANESE_MANUALS = ["capabilities", "credentials", "epoll", "inotify", "pipe", "signal",
                    "socket", "environ", "glob", "unix", "fanotify", "futex"]
PLAIN_DOCUMENTS = [
    ("manifesto", "The Debian Manifesto", "/usr/share/doc/debian/debian-manifesto.gz"),
    ("gpl3", "GNU General Public License", "/usr/share/common-licenses/GPL-3"),
]
# Per document, so that no single text outweighs the rest.
ENGLISH_WORD_CAP = 1800
JAPANESE_CHAR_CAP = 5000
HEADER_RIGHT = {"en": "Debian Texts, Volume 12", "ja": "Debian 文書集 第12巻"}
SKIPPED_SECTIONS = {"NAME", "SYNOPSIS", "SEE ALSO", "COLOPHON", "EXAMPLES", "EXAMPLE",
                    "名前", "書式", "関連項目", "この文書について", "例", "翻訳", "FILES",
                    "ファイル", "VERSIONS", "バージョン", "STANDARDS", "準拠", "準拠規格",
                    "CONFORMING TO", "BUGS", "バグ", "RETURN VALUE", "返り値", "ERRORS", "エラー"}


def isJapanese(ch):
    if not ch:
        return False
    code = ord(ch)
    return (0x3000 <= code <= 0x30FF or 0x3400 <= code <= 0x9FFF or 0xF900 <= code <= 0xFAFF
            or 0xFF00 <= code <= 0xFFEF)


def tidy(text):
    """One paragraph's text: single spaces, none between two Japanese characters."""
    text = re.sub(r"\s+", " ", text).strip()
    return re.sub(r"(?<=[\u3000-\u30ff\u3400-\u9fff\uff00-\uffef]) (?=[\u3000-\u30ff\u3400-\u9fff\uff00-\uffef])", "", text)


def joinLines(lines):
    out = ""
    for line in lines:
        line = line.strip()
        if not line:
            continue
        if out and not (isJapanese(out[-1]) and isJapanese(line[0])):
            out += " "
        out += line
    return tidy(out)


ROFF_ESCAPES = [
    (r"\\f(\[[^\]]*\]|\(..|.)", ""), (r"\\s[-+]?\d", ""), (r"\\\((em|en)", "-"),
    (r"\\\((aq|cq|oq)", "'"), (r"\\\((dq|lq|rq)", '"'), (r"\\\*\((lq|rq)", '"'),
    (r"\\\*\[(lq|rq)\]", '"'), (r"\\-", "-"), (r"\\e", "\\\\"), (r"\\&", ""), (r"\\[|^c%]", ""),
    (r"\\[ ~0]", " "), (r"\\\(co", "(c)"), (r"\\,|\\/", ""),
]


def roffInline(text):
    for pattern, replacement in ROFF_ESCAPES:
        text = re.sub(pattern, replacement, text)
    return text


def macroArguments(rest):
    return [a[1:-1] if a.startswith('"') else a for a in re.findall(r'"[^"]*"|\S+', rest)]


def roffBlocks(path, language):
    """Headings and paragraphs of a manual page; anything but plain .PP prose is skipped."""
    lines = gzip.open(path, "rt", encoding="utf-8", errors="replace").read().splitlines()
    blocks, paragraph, mode, skipUntil = [], [], "skip", None
    section = ""

    def flush():
        if paragraph and mode == "para" and section.upper() not in SKIPPED_SECTIONS:
            text = joinLines(paragraph)
            if "\\" not in text and prose(text, language):
                blocks.append(["p", text])
        paragraph.clear()

    index = 0
    while index < len(lines):
        line = lines[index]
        index += 1
        if skipUntil:
            if re.match(skipUntil, line):
                skipUntil = None
            continue
        if line.startswith((".\\\"", "'\\\"", '.\\"')) or line.strip() == ".":
            continue
        if not line.startswith((".", "'")):
            if mode == "para":
                paragraph.append(roffInline(line))
            continue
        macro, _, rest = line[1:].strip().partition(" ")
        if macro in ("SH", "SS"):
            flush()
            title = rest if rest.strip() else (lines[index] if index < len(lines) else "")
            if not rest.strip():
                index += 1
            section = tidy(roffInline(" ".join(macroArguments(title))))
            blocks.append([macro.lower(), section])
            mode = "skip"
        elif macro in ("PP", "LP", "P"):
            flush()
            mode = "para"
        elif macro in ("B", "I", "SM", "SB"):
            if mode == "para":
                paragraph.append(roffInline(" ".join(macroArguments(rest))))
        elif macro in ("BR", "IR", "RB", "RI", "BI", "IB"):
            if mode == "para":
                paragraph.append(roffInline("".join(macroArguments(rest))))
        elif macro in ("nf", "EX", "TS", "de", "ig"):
            flush()
            mode = "skip"
            skipUntil = {"nf": r"\.fi", "EX": r"\.EE", "TS": r"\.TE", "de": r"\.\.", "ig": r"\.\."}[macro]
        elif macro in ("UR", "UE", "MT", "ME", "in", "ft", "ne", "ad", "na", "hy", "nh", "ds", "if", "ie", "el"):
            # A link or a layout request inside running text: the paragraph goes on, but
            # a link's address would not typeset as prose, so the paragraph is dropped.
            if macro in ("UR", "MT", "if", "ie", "el", "ds"):
                paragraph.clear()
                mode = "skip"
        else:
            # .TP, .IP, .HP, .RS, .RE, .sp, .br and the rest: lists and indented blocks.
            flush()
            mode = "skip"
    flush()
    return dropEmptySections(blocks)


def prose(text, language):
    """Whole sentences of running text in the document's language, not a fragment cut by a
    list that was left out, nor a command line."""
    if not re.search(r"[.!?\u3002\uff0e\uff01\uff1f][)\"'\u300d\uff09]?$", text):
        return False
    japanese = sum(isJapanese(c) for c in text)
    if language == "ja":
        return japanese >= 40 and japanese >= len(text) * 0.4
    return japanese == 0 and len(text.split()) >= 10


def dropEmptySections(blocks):
    kept = []
    for kind, text in blocks:
        if kind in ("sh", "ss") and (text.upper() in SKIPPED_SECTIONS or not text):
            kept.append(["skip", text])
            continue
        kept.append([kind, text])
    # A heading stays only if a paragraph follows before the next heading.
    result = []
    for position, (kind, text) in enumerate(kept):
        if kind == "skip":
            continue
        if kind in ("sh", "ss"):
            following = next((k for k, _ in kept[position + 1:] if k != "ss" or kind == "ss"), None)
            if following != "p":
                continue
        result.append([kind, text])
    return result


def plainBlocks(path, language="en"):
    """Paragraphs separated by empty lines; headings are single short lines or underlined."""
    opener = gzip.open if path.endswith(".gz") else open
    text = opener(path, "rt", encoding="utf-8", errors="replace").read()
    blocks = []
    for raw in re.split(r"\n\s*\n", text):
        lines = [l for l in raw.split("\n") if l.strip()]
        if not lines:
            continue
        if len(lines) == 2 and re.fullmatch(r"\s*[=\-]{3,}\s*", lines[1]):
            blocks.append(["sh", tidy(lines[0])])
            continue
        if any(re.search(r"[*_=]{4,}", l) for l in lines):
            continue
        indents = [len(l) - len(l.lstrip()) for l in lines]
        if len(lines) == 1:
            line = tidy(lines[0])
            # "0. Definitions." heads a clause; a short line without a full stop heads a part;
            # a sentence on a line of its own is a paragraph.
            if re.fullmatch(r"\d+\. [A-Z][\w ,;'-]*\.", line) and len(line.split()) <= 8:
                blocks.append(["ss", line])
                continue
            if len(line) < 70 and not line.endswith((".", ",", ":", ";")):
                blocks.append(["sh", line])
                continue
        # Indented continuation lines or a hanging list item: not plain running text.
        if max(indents[1:], default=indents[0]) > indents[0] + 1 or re.match(r"\s*([-*o]|\d+\))\s", lines[0]):
            continue
        paragraph = joinLines(lines)
        if prose(paragraph, language):
            blocks.append(["p", paragraph])
    return dropEmptySections(blocks)


def capBlocks(blocks, language):
    """Whole paragraphs up to the cap; a heading at the end goes too."""
    kept, size = [], 0
    cap = ENGLISH_WORD_CAP if language == "en" else JAPANESE_CHAR_CAP
    for kind, text in blocks:
        kept.append([kind, text])
        if kind == "p":
            size += len(text.split()) if language == "en" else len(text)
            if size >= cap:
                break
    while kept and kept[-1][0] != "p":
        kept.pop()
    return kept


def numberHeadings(blocks):
    """Papers number their headings: "2 Description", "2.1 Flags"."""
    section = subsection = 0
    numbered = []
    for kind, text in blocks:
        if kind == "sh":
            section, subsection = section + 1, 0
            text = f"{section} {text}"
        elif kind == "ss":
            subsection += 1
            text = f"{max(section, 1)}.{subsection} {text}"
        numbered.append([kind, text])
    return numbered


def latexEscape(text):
    replacements = {"\\": r"\textbackslash{}", "{": r"\{", "}": r"\}", "#": r"\#", "$": r"\$",
                    "%": r"\%", "&": r"\&", "_": r"\_", "~": r"\textasciitilde{}",
                    "^": r"\textasciicircum{}", "`": r"\textasciigrave{}"}
    text = "".join(replacements.get(c, c) for c in text)
    # No en or em dash ligatures: the PDF's characters stay the source's.
    return text.replace("--", "-{}-").replace("--", "-{}-")


def latexSource(document, columns):
    english = document["language"] == "en"
    # One column in 11 pt, two in 10 pt: about 90 and 50 characters a line, as in papers.
    options = ("11pt" if columns == 1 else "10pt") + ",a4paper" + (",twocolumn" if columns == 2 else "")
    head = [rf"\documentclass[{options}]{{{'article' if english else 'ltjsarticle'}}}"]
    if english:
        head += [r"\usepackage{fontspec}", r"\usepackage[english]{babel}"]
    else:
        head += [r"\usepackage[ipaex]{luatexja-preset}"]
    head += [
        r"\usepackage[margin=22mm,headsep=6mm]{geometry}",
        r"\usepackage{fancyhdr}",
        r"\pagestyle{fancy}\fancyhf{}",
        rf"\fancyhead[L]{{{latexEscape(document['header'][0])}}}",
        rf"\fancyhead[R]{{{latexEscape(document['header'][1])}}}",
        r"\fancyfoot[C]{\thepage}",
        r"\renewcommand{\headrulewidth}{0pt}",
        r"\setlength{\parindent}{1.5em}\setlength{\parskip}{0pt}",
        # Headings set ragged, as papers do; the running text stays justified and hyphenated.
        r"\makeatletter\renewcommand\section{\@startsection{section}{1}{\z@}{-2ex plus -1ex minus -.2ex}"
        r"{1ex plus .2ex}{\normalfont\large\bfseries\raggedright}}"
        r"\renewcommand\subsection{\@startsection{subsection}{2}{\z@}{-1.5ex plus -.5ex minus -.2ex}"
        r"{.5ex plus .2ex}{\normalfont\normalsize\bfseries\raggedright}}\makeatother",
        r"\setlength{\columnsep}{18pt}\setlength{\emergencystretch}{1em}",
        r"\begin{document}",
        r"\thispagestyle{fancy}",
    ]
    body = []
    for kind, text in document["blocks"]:
        if kind == "sh":
            body.append(rf"\section*{{{latexEscape(text)}}}")
        elif kind == "ss":
            body.append(rf"\subsection*{{{latexEscape(text)}}}")
        else:
            body.append(latexEscape(text) + "\n")
    return "\n".join(head + body + [r"\end{document}", ""])


def owningPackage(path):
    try:
        return subprocess.run(["dpkg", "-S", path], capture_output=True, text=True).stdout.split(":")[0]
    except OSError:
        return "?"


def collect(englishCount, japaneseCount):
    documents = []
    for language, names, folder, count in (("en", ENGLISH_MANUALS, "/usr/share/man/man7", englishCount),
                                           ("ja", JAPANESE_MANUALS, "/usr/share/man/ja/man7", japaneseCount)):
        taken = 0
        if language == "en":
            for name, title, path in PLAIN_DOCUMENTS:
                if taken < count and Path(path).exists():
                    blocks = capBlocks(plainBlocks(path), "en")
                    if sum(k == "p" for k, _ in blocks) >= 5:
                        documents.append({"name": f"en-{name}", "language": "en", "source": path,
                                          "header": [title, HEADER_RIGHT["en"]], "blocks": blocks})
                        taken += 1
        for name in names:
            path = f"{folder}/{name}.7.gz"
            if taken >= count or not Path(path).exists():
                continue
            blocks = numberHeadings(capBlocks(roffBlocks(path, language), language))
            if sum(k == "p" for k, _ in blocks) < 5:
                continue
            title = f"{name}(7)" + (" Linux Programmer's Manual" if language == "en" else " Linux プログラマーズマニュアル")
            documents.append({"name": f"{language}-{name}", "language": language, "source": path,
                              "header": [title, HEADER_RIGHT[language]], "blocks": blocks})
            taken += 1
    return documents


def typeset(document, columns, output, work):
    tex = work / f"{document['name']}-{columns}col.tex"
    tex.write_text(latexSource(document, columns), encoding="utf-8")
    command = ["lualatex", "-interaction=batchmode", "-halt-on-error", "-no-shell-escape", tex.name]
    result = subprocess.run(command, cwd=work, capture_output=True, text=True)
    pdf = tex.with_suffix(".pdf")
    if result.returncode != 0 or not pdf.exists():
        log = tex.with_suffix(".log")
        tail = log.read_text(errors="replace")[-1500:] if log.exists() else result.stdout[-1500:]
        raise RuntimeError(f"lualatex failed on {tex.name}:\n{tail}")
    shutil.copy(pdf, output / pdf.name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--english", type=int, default=8)
    parser.add_argument("--japanese", type=int, default=10)
    parser.add_argument("--no-pdf", action="store_true")
    args = parser.parse_args()
    output = Path(args.output)
    output.mkdir(parents=True, exist_ok=True)
    documents = collect(args.english, args.japanese)
    if not documents:
        sys.exit("make-documents: no source text found (manpages, manpages-ja, doc-debian)")
    packages = set()
    with tempfile.TemporaryDirectory(prefix="zunvelo-reflow-tex.") as temporary:
        work = Path(temporary)
        for document in documents:
            (output / f"{document['name']}.json").write_text(
                json.dumps(document, ensure_ascii=False, indent=1), encoding="utf-8")
            packages.add(owningPackage(document["source"]))
            paragraphs = [t for k, t in document["blocks"] if k == "p"]
            size = (sum(len(t.split()) for t in paragraphs) if document["language"] == "en"
                    else sum(len(t) for t in paragraphs))
            unit = "words" if document["language"] == "en" else "characters"
            print(f"{document['name']}: {len(paragraphs)} paragraphs, {size} {unit}", flush=True)
            if not args.no_pdf:
                for columns in (1, 2):
                    typeset(document, columns, output, work)
    print("text from the packages: " + ", ".join(sorted(packages)))


if __name__ == "__main__":
    main()
