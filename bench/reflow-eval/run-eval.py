#!/usr/bin/env python3
"""The reflow evaluation: typesets the documents of make-documents.py, extracts their text
with pdftotext (default and -layout) and with zunvelo-cli reading the PDF itself, formats
each with zunvelo-cli --defaults in every configuration of the reflow options, and scores
the result against the known paragraphs (reflow_score.py).

Usage: run-eval.py [BUILD_DIR] [--documents DIR] [--keep DIR] [--json PATH]
                   [--english N] [--japanese N]
--documents reuses a folder that make-documents.py wrote (PDFs and truths); --keep leaves
the extracted and formatted texts there; --json writes every document's counts.
"""
import argparse
import json
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here))
import reflow_score  # noqa: E402

# Said in full: a PDF starts with both options on.
OPTIONS = {"off": ["--no-keep-paragraphs", "--no-latin-words"],
           "keep-paragraphs": ["--keep-paragraphs", "--no-latin-words"],
           "latin-words": ["--no-keep-paragraphs", "--latin-words"],
           "both": ["--keep-paragraphs", "--latin-words"]}
EXTRACTORS = ["pdftotext", "pdftotext-layout", "zunvelo-pdf"]


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def availableConfigurations(cli):
    helpText = run([cli, "--help"]).stdout
    return {name: all(flag in helpText for flag in flags) for name, flags in OPTIONS.items()}


def pageCount(pdf):
    for line in run(["pdfinfo", str(pdf)]).stdout.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def extract(pdf, extractor, work):
    """The file zunvelo-cli formats: pdftotext's text, or the PDF itself."""
    if extractor == "zunvelo-pdf":
        return pdf
    text = work / f"{pdf.stem}.{extractor}.txt"
    command = ["pdftotext", "-enc", "UTF-8"] + (["-layout"] if extractor.endswith("layout") else [])
    result = run(command + [str(pdf), str(text)])
    if result.returncode != 0:
        raise RuntimeError(f"pdftotext failed on {pdf}: {result.stderr.strip()}")
    return text


def spread(values, digits):
    if not values:
        return "-"
    low, high = min(values), max(values)
    return f"{low:.{digits}f}..{high:.{digits}f}" if len(values) > 1 else f"{low:.{digits}f}"


def rates(counts):
    """The figures of a set of document counts, summed over the set."""
    total = {key: sum(c[key] for c in counts) for key in counts[0]}
    precision = total["hits"] / (total["hits"] + total["false"]) if total["hits"] + total["false"] else 0.0
    recall = total["hits"] / total["boundaries"] if total["boundaries"] else 0.0
    f1 = 2 * precision * recall / (precision + recall) if precision + recall else 0.0
    per1000 = lambda key, base: 1000 * total[key] / total[base] if total[base] else 0.0  # noqa: E731
    return {"precision": precision, "recall": recall, "f1": f1,
            "glued": per1000("glued", "words"), "split": per1000("split", "words"),
            "hyphen": per1000("hyphen", "words"),
            "latin": 1000 * (total["glued"] + total["split"] + total["hyphen"]) / total["words"] if total["words"] else 0.0,
            "jaSpaces": per1000("jaSpaces", "japanese"), "furniture": total["furniture"],
            "coverage": total["aligned"] / total["chars"] if total["chars"] else 0.0,
            "words": total["words"], "japanese": total["japanese"]}


def table(records, configurations):
    rows = []
    header = ("| group | options | docs | P | R | F1 (docs) | glued | split | hyphen | Latin errors /1000 words (docs) "
              "| ja spaces /1000 chars (docs) | furniture glued | aligned |")
    rows.append(header)
    rows.append("|" + "---|" * (header.count("|") - 1))
    groups = sorted({(r["language"], r["columns"], r["extractor"]) for r in records},
                    key=lambda g: (g[0], g[1], EXTRACTORS.index(g[2])))
    selections = [(f"{lang} {cols}col {extractor}", lambda r, g=(lang, cols, extractor): (r["language"], r["columns"], r["extractor"]) == g)
                  for lang, cols, extractor in groups]
    selections += [("all one-column", lambda r: r["columns"] == 1), ("all", lambda r: True)]
    for name, chosen in selections:
        for configuration in configurations:
            picked = [r for r in records if chosen(r) and r["configuration"] == configuration]
            if not picked:
                continue
            figures = rates([r["counts"] for r in picked])
            perDocument = [rates([r["counts"]]) for r in picked]
            latinDocs = [d["latin"] for d in perDocument if d["words"]]
            japaneseDocs = [d["jaSpaces"] for d in perDocument if d["japanese"]]
            rows.append(
                f"| {name} | {configuration} | {len(picked)} | {figures['precision']:.3f} | {figures['recall']:.3f} "
                f"| {figures['f1']:.3f} ({spread([d['f1'] for d in perDocument], 2)}) "
                f"| {figures['glued']:.1f} | {figures['split']:.1f} | {figures['hyphen']:.1f} "
                f"| {figures['latin']:.1f} ({spread(latinDocs, 1)}) "
                f"| {figures['jaSpaces']:.1f} ({spread(japaneseDocs, 1)}) | {figures['furniture']} "
                f"| {100 * figures['coverage']:.1f}% |")
    return "\n".join(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--documents")
    parser.add_argument("--keep")
    parser.add_argument("--json")
    parser.add_argument("--english", type=int, default=8)
    parser.add_argument("--japanese", type=int, default=10)
    args = parser.parse_args()

    if not reflow_score.selfTest():
        sys.exit("reflow-eval: the scorer's self-test fails")
    cli = Path(args.build).resolve() / "src/cli/zunvelo-cli"
    if not cli.exists():
        sys.exit(f"reflow-eval: no {cli}; build the zunvelo-cli target first")
    for tool in ("pdftotext", "pdfinfo", "lualatex"):
        if not shutil.which(tool):
            sys.exit(f"reflow-eval: no {tool} (poppler-utils, texlive-luatex)")
    available = availableConfigurations(str(cli))
    configurations = [name for name, present in available.items() if present]
    for name, present in available.items():
        if not present:
            print(f"reflow-eval: options '{name}' unavailable: zunvelo-cli --help does not list {' '.join(OPTIONS[name])}")

    temporary = tempfile.TemporaryDirectory(prefix="zunvelo-reflow-eval.")
    work = Path(args.keep) if args.keep else Path(temporary.name)
    work.mkdir(parents=True, exist_ok=True)
    env = {"PATH": "/usr/bin:/bin", "HOME": str(work / "home"), "XDG_CONFIG_HOME": str(work / "config"),
           "LANG": "C.UTF-8"}
    documents = Path(args.documents) if args.documents else work / "documents"
    if not args.documents or not any(documents.glob("*.pdf")):
        generated = run([sys.executable, str(here / "make-documents.py"), str(documents),
                         "--english", str(args.english), "--japanese", str(args.japanese)])
        print(generated.stdout, end="")
        if generated.returncode != 0:
            sys.exit(f"reflow-eval: make-documents failed:\n{generated.stderr}")

    records, failures = [], []
    for truthPath in sorted(documents.glob("*.json")):
        truth = json.loads(truthPath.read_text(encoding="utf-8"))
        for columns in (1, 2):
            pdf = documents / f"{truth['name']}-{columns}col.pdf"
            if not pdf.exists():
                continue
            pages = pageCount(pdf)
            for extractor in EXTRACTORS:
                source = extract(pdf, extractor, work)
                for configuration in configurations:
                    formatted = work / f"{pdf.stem}.{extractor}.{configuration}.out.txt"
                    command = [str(cli), "--defaults", "--output-encoding", "utf-8", *OPTIONS[configuration],
                               "-o", str(formatted), str(source)]
                    result = run(command, env=env)
                    if result.returncode != 0 or not formatted.exists():
                        # Scored as an empty output, so the row shows it; the run fails at the end.
                        failures.append(f"{' '.join(command)}: {result.stdout}{result.stderr}".strip())
                        formatted.write_text("", encoding="utf-8")
                    counts = reflow_score.score(truth, formatted.read_text(encoding="utf-8", errors="replace"), pages)
                    records.append({"document": truth["name"], "language": truth["language"], "columns": columns,
                                    "extractor": extractor, "configuration": configuration, "pages": pages,
                                    "counts": counts})
    if not records:
        sys.exit("reflow-eval: no document was typeset")
    if args.json:
        Path(args.json).write_text(json.dumps(records, indent=1), encoding="utf-8")
    print()
    print(table(records, configurations))
    print("\nP, R, F1: paragraph boundaries (summed over the group; per-document F1 range in brackets). "
          "glued, split, hyphen: per 1000 Latin words. furniture glued: header texts and page numbers "
          "inside running text (count). aligned: share of the document's characters found in the output.")
    if failures:
        print("\nreflow-eval: zunvelo-cli failed on " + str(len(failures)) + " runs:\n" + "\n".join(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()
