#!/usr/bin/env python3
"""The page reader's evaluation on real PDFs (real-documents.py) and, with --documents, on
the typeset set of make-documents.py: zunvelo-cli reads each PDF itself with the PDF
defaults, in normal and in extended mode, beside pdftotext's text formatted with
--keep-paragraphs --latin-words. Scores paragraph boundaries, text kept in order (for
two columns: in reading order), headings whole and alone, footnotes and captions apart,
and in extended mode the kinds of headings, footnotes and captions. Tuning and held-out
documents are reported apart. "found" is the share of the document's text that comes out at
all, in any order; "in reading order" the share of the running text found (footnotes and captions left out,
since where they go is the reader's choice) which also stands in order (on two-column
pages: columns read one after the other), per language.

Usage: page-eval.py [BUILD_DIR] --real DIR [--documents DIR] [--keep DIR] [--each] [--only PATTERN]
"""
import argparse
import json
import re
import subprocess
import sys
import tempfile
import unicodedata
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here))
import reflow_score  # noqa: E402

HEADINGS = {"h", "sh", "ss"}
APART = {"fn", "cap"}
KINDS = {"h": {"sec", "chp", "tit"}, "sh": {"sec", "chp", "tit"}, "ss": {"sec", "chp", "tit"},
         "fn": {"ftn"}, "cap": {"fig", "tab"}}


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def key(text):
    text = unicodedata.normalize("NFKC", text).casefold()
    return "".join(c for c in text if c.isalnum())


def furnitureOf(truth, pdftotextText):
    """The running heads, running feet and page numbers of the PDF, found without the page
    reader: a line among the first or last two of a page (pdftotext's pages) that holds no
    text of the document and is a page number or comes back on another page (digits aside).
    Returns (page, key) for each."""
    body = key(" ".join(text for _, text in truth["blocks"]))
    edges = []
    for number, page in enumerate(pdftotextText.split("\f")):
        lines = [key(line) for line in page.splitlines() if key(line)]
        for at in sorted({*range(min(2, len(lines))), *range(max(len(lines) - 2, 0), len(lines))}):
            edges.append((number, lines[at]))
    edges = list(dict.fromkeys(edges))
    again = {}
    for number, k in edges:
        again.setdefault(re.sub(r"[0-9]", "", k), set()).add(number)
    # A number alone is a page number where it counts with the pages (the same offset from
    # the page's index on two pages or more), not a table's or a list's number at a page edge.
    offsets = {}
    for number, k in edges:
        if re.fullmatch(r"[0-9]{1,4}", k):
            offsets.setdefault(int(k) - number, set()).add(number)
    found = []
    for number, k in edges:
        if re.fullmatch(r"[0-9]{1,4}", k):
            if len(offsets[int(k) - number]) >= 2:
                found.append((number, k))
        elif len(k) >= 4 and k not in body and len(again[re.sub(r"[0-9]", "", k)]) >= 2:
            found.append((number, k))
    return found


def furnitureKinds(furniture, extended):
    """How many of the furniture lines come out in a line tagged "hea" or "foo" in extended
    mode. The reader may set a row's cells on one line ("1 Kuhn, Feb. 14, 2013") where
    pdftotext gives two, so a tagged line holds each of them once."""
    tagged = []
    for line in extended.splitlines():
        tag, _, text = line.partition("\t")
        if tag in ("hea", "foo"):
            tagged.append(key(text))
    used = set()
    right = 0
    for _, wanted in furniture:
        at = next((at for at, text in enumerate(tagged) if wanted in text and (at, wanted) not in used), None)
        if at is not None:
            used.add((at, wanted))
            right += 1
    return right


def apartCounts(truth, output, extended):
    """Headings whole and alone; footnotes and captions on lines of their own; their kinds in
    extended mode."""
    lines = [key(line) for line in output.splitlines()]
    tagged = {}
    for line in extended.splitlines():
        tag, _, text = line.partition("\t")
        tagged.setdefault(key(text), tag)
    counts = {"headings": 0, "headingsAlone": 0, "footnotes": 0, "footnotesApart": 0,
              "captions": 0, "captionsApart": 0}
    for group in ("headingKinds", "footnoteKinds", "captionKinds"):
        counts[group] = counts[group + "Right"] = 0
    for kind, text in truth["blocks"]:
        wanted = key(text)
        if len(wanted) < 3 or kind not in HEADINGS | APART:
            continue
        heading = kind in HEADINGS
        group = "heading" if heading else ("footnote" if kind == "fn" else "caption")
        counts[group + "s"] += 1
        if heading:
            # A number before the heading ("2.1", "I.", "Appendix A:") belongs to it.
            def numbered(line):
                before = line[:len(line) - len(wanted)]
                for label in ("appendix", "annexe"):
                    if before.startswith(label):
                        before = before[len(label):]
                return len(before) <= 6
            match = next((line for line in lines if line.endswith(wanted) and numbered(line)), None)
        else:
            start = wanted[:40]
            match = next((line for line in lines if start in line and len(line) <= 1.2 * len(wanted) + 12), None)
        if match is None:
            continue
        counts["headingsAlone" if heading else group + "sApart"] += 1
        if extended and match in tagged:
            counts[group + "Kinds"] += 1
            counts[group + "KindsRight"] += tagged[match] in KINDS[kind]
    return counts


def pageCount(pdf):
    for line in run(["pdfinfo", str(pdf)]).stdout.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def evaluate(cli, truth, pdf, work, env):
    pages = pageCount(pdf)
    outputs = {}
    for name, args, source in (("zunvelo", [], pdf), ("zunvelo-extended", ["--mode", "extended"], pdf)):
        target = work / f"{pdf.stem}.{name}.txt"
        run([str(cli), "--defaults", "--output-encoding", "utf-8", *args, "-o", str(target), str(source)], env=env)
        outputs[name] = target.read_text(encoding="utf-8", errors="replace") if target.exists() else ""
    text = work / f"{pdf.stem}.pdftotext.txt"
    run(["pdftotext", "-enc", "UTF-8", str(pdf), str(text)])
    target = work / f"{pdf.stem}.pdftotext.out.txt"
    run([str(cli), "--defaults", "--output-encoding", "utf-8", "--keep-paragraphs", "--latin-words",
         "-o", str(target), str(text)], env=env)
    outputs["pdftotext"] = target.read_text(encoding="utf-8", errors="replace") if target.exists() else ""
    furniture = furnitureOf(truth, text.read_text(encoding="utf-8", errors="replace") if text.exists() else "")
    records = []
    for name in ("zunvelo", "pdftotext"):
        counts = reflow_score.score(truth, outputs[name], pages)
        extended = outputs["zunvelo-extended"] if name == "zunvelo" else ""
        counts.update(apartCounts(truth, outputs[name], extended))
        counts["furnitureLines"] = len(furniture)
        counts["furnitureKindsRight"] = furnitureKinds(furniture, extended)
        records.append({"reader": name, "counts": counts})
    return records


def figures(counts):
    total = {k: sum(c[k] for c in counts) for k in counts[0]}
    p = total["hits"] / (total["hits"] + total["false"]) if total["hits"] + total["false"] else 0
    r = total["hits"] / total["boundaries"] if total["boundaries"] else 0
    share = lambda a, b: total[a] / total[b] if total[b] else float("nan")  # noqa: E731
    return {"f1": 2 * p * r / (p + r) if p + r else 0, "p": p, "r": r, "kept": share("aligned", "chars"),
            "found": share("found", "chars"), "order": share("foundInOrder", "runningFound"),
            "headings": share("headingsAlone", "headings"), "footnotes": share("footnotesApart", "footnotes"),
            "captions": share("captionsApart", "captions"),
            "furnitureInText": 1000 * total["furniture"] / total["chars"] if total["chars"] else float("nan"),
            "headingKinds": share("headingKindsRight", "headingKinds"),
            "footnoteKinds": share("footnoteKindsRight", "footnoteKinds"),
            "captionKinds": share("captionKindsRight", "captionKinds"),
            "furnitureKinds": share("furnitureKindsRight", "furnitureLines")}


def spread(values):
    values = [v for v in values if v == v]
    return f"{min(values):.2f}..{max(values):.2f}" if len(values) > 1 else (f"{values[0]:.2f}" if values else "-")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--real", required=True)
    parser.add_argument("--documents")
    parser.add_argument("--keep")
    parser.add_argument("--each", action="store_true", help="a row for every document too")
    parser.add_argument("--only", help="the documents whose name this pattern finds")
    args = parser.parse_args()
    cli = Path(args.build).resolve() / "src/cli/zunvelo-cli"
    temporary = tempfile.TemporaryDirectory(prefix="zunvelo-page-eval.")
    work = Path(args.keep) if args.keep else Path(temporary.name)
    work.mkdir(parents=True, exist_ok=True)
    env = {"PATH": "/usr/bin:/bin", "HOME": str(work / "home"), "XDG_CONFIG_HOME": str(work / "config"),
           "LANG": "C.UTF-8"}
    rows = []
    folders = [("real", Path(args.real))] + ([("typeset", Path(args.documents))] if args.documents else [])
    for origin, folder in folders:
        for truthPath in sorted(folder.glob("*.json")):
            truth = json.loads(truthPath.read_text(encoding="utf-8"))
            if args.only and not re.search(args.only, truth["name"]):
                continue
            for columns in (1, 2):
                pdf = folder / f"{truth['name']}-{columns}col.pdf"
                if not pdf.exists():
                    continue
                for record in evaluate(cli, truth, pdf, work, env):
                    record.update({"document": truth["name"], "origin": origin, "language": truth["language"],
                                   "columns": columns, "heldOut": truth.get("heldOut", False)})
                    rows.append(record)
    columns = ["P", "R", "F1", "kept in order", "found", "in reading order", "headings alone", "footnotes apart", "captions apart",
               "furniture in text /1000 chars", "kinds right (extended): headings", "footnotes",
               "captions", "furniture"]

    def cells(f):
        percent = lambda v: "-" if v != v else f"{100 * v:.0f}%"  # noqa: E731
        return [f"{f['p']:.3f}", f"{f['r']:.3f}", f"{f['f1']:.3f}", f"{100 * f['kept']:.1f}%",
                f"{100 * f['found']:.1f}%", f"{100 * f['order']:.1f}%", percent(f["headings"]), percent(f["footnotes"]), percent(f["captions"]),
                f"{f['furnitureInText']:.2f}", percent(f["headingKinds"]), percent(f["footnoteKinds"]),
                percent(f["captionKinds"]), percent(f["furnitureKinds"])]

    def extendedOnly(reader, row):
        # pdftotext's text has no kinds of the page.
        return row if reader == "zunvelo" else row[:-4] + ["-"] * 4

    if args.each:
        print("| document | held out | reader | " + " | ".join(columns) + " |")
        print("|---" * (len(columns) + 3) + "|")
        for r in rows:
            row = extendedOnly(r["reader"], cells(figures([r["counts"]])))
            print(f"| {r['document']} | {'yes' if r['heldOut'] else ''} | {r['reader']} | " + " | ".join(row) + " |")
        print()
    print("| set | reader | docs | " + " | ".join(columns) + " |")
    print("|---" * (len(columns) + 3) + "|")
    groups = [("real, tuning", lambda r: r["origin"] == "real" and not r["heldOut"]),
              ("real, held out", lambda r: r["origin"] == "real" and r["heldOut"]),
              ("real two-column", lambda r: r["origin"] == "real" and r["columns"] == 2),
              ("real two-column en", lambda r: r["origin"] == "real" and r["columns"] == 2 and r["language"] == "en"),
              ("real two-column ja", lambda r: r["origin"] == "real" and r["columns"] == 2 and r["language"] == "ja"),
              ("real two-column ja, tuning",
               lambda r: r["origin"] == "real" and r["columns"] == 2 and r["language"] == "ja" and not r["heldOut"]),
              ("real two-column ja, held out",
               lambda r: r["origin"] == "real" and r["columns"] == 2 and r["language"] == "ja" and r["heldOut"]),
              ("real Japanese", lambda r: r["origin"] == "real" and r["language"] == "ja"),
              ("typeset en 2col", lambda r: r["origin"] == "typeset" and r["columns"] == 2 and r["language"] == "en"),
              ("typeset ja 2col", lambda r: r["origin"] == "typeset" and r["columns"] == 2 and r["language"] == "ja"),
              ("typeset 1col", lambda r: r["origin"] == "typeset" and r["columns"] == 1),
              ("all", lambda r: True)]
    for name, chosen in groups:
        for reader in ("zunvelo", "pdftotext"):
            picked = [r for r in rows if chosen(r) and r["reader"] == reader]
            if not picked:
                continue
            row = cells(figures([r["counts"] for r in picked]))
            each = [figures([r["counts"]]) for r in picked]
            row[2] += f" ({spread([e['f1'] for e in each])})"
            row[3] += f" ({spread([e['kept'] for e in each])})"
            row[5] += f" ({spread([e['order'] for e in each])})"
            print(f"| {name} | {reader} | {len(picked)} | " + " | ".join(extendedOnly(reader, row)) + " |")


if __name__ == "__main__":
    main()
