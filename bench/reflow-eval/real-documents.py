#!/usr/bin/env python3
"""Real papers and manuals that other people wrote and typeset, from Debian's documentation
packages, with their known blocks read from the LaTeX source that ships beside each PDF
(pandoc's reading of it): paragraphs, headings, footnotes and captions.

Usage: real-documents.py OUTPUT_DIR [--root DIR]
Writes OUTPUT_DIR/<name>.json (language, columns, heldOut, blocks as [kind, text] with kind
p, h, fn or cap) and OUTPUT_DIR/<name>-<columns>col.pdf. --root is where the packages'
files are found (default /, or a folder where `dpkg-deb -x` unpacked them).
The packages are listed in tools/bench-packages.txt; nothing is fetched here.

Besides the list below, every real-*.json beside this script adds documents: a list of
{name, source, engine, heldOut} whose source Debian ships one column only; they are set
in two columns by their own class's twocolumn option with the engine named (platex and
uplatex through dvipdfmx, or lualatex). A font package missing here is left out of that
run (the text and its layout stay the authors').
"""
import argparse
import gzip
import json
import re
import shutil
import subprocess
import sys
import unicodedata
from pathlib import Path

DOC = "usr/share/doc/texlive-doc"
# name, PDF, its LaTeX source, language, columns of its running text, held out.
# The held-out ones are never looked at while tuning the page reader.
DOCUMENTS = [
    ("acm-sigconf", "latex/acmart/samples/sample-sigconf.pdf", "latex/acmart/samples/sample-sigconf.tex.gz", "en", 2, False),
    ("acm-authordraft", "latex/acmart/samples/sample-authordraft.pdf", "latex/acmart/samples/sample-authordraft.tex.gz", "en", 2, True),
    ("acm-sigconf-i13n", "latex/acmart/samples/sample-sigconf-i13n.pdf", "latex/acmart/samples/sample-sigconf-i13n.tex.gz", "en", 2, False),
    ("acm-small", "latex/acmart/samples/sample-acmsmall.pdf", "latex/acmart/samples/sample-acmsmall.tex.gz", "en", 1, False),
    ("acm-large", "latex/acmart/samples/sample-acmlarge.pdf", "latex/acmart/samples/sample-acmlarge.tex.gz", "en", 1, True),
    ("acm-tog", "latex/acmart/samples/sample-acmtog.pdf", "latex/acmart/samples/sample-acmtog.tex.gz", "en", 2, True),
    ("revtex-aps", "latex/revtex/sample/aps/apssamp.pdf", "latex/revtex/sample/aps/apssamp.tex.gz", "en", 2, False),
    ("revtex-aip", "latex/revtex/sample/aip/aipsamp.pdf", "latex/revtex/sample/aip/aipsamp.tex.gz", "en", 2, True),
    ("revtex-aapm", "latex/revtex/sample/aapm/aapmsamp.pdf", "latex/revtex/sample/aapm/aapmsamp.tex.gz", "en", 2, False),
    ("ieejtran", "bibtex/ieejtran/ieejtran.pdf", "bibtex/ieejtran/ieejtran.tex.gz", "ja", 1, False),
    ("jieeetran", "bibtex/jieeetran/jieeetran.pdf", "bibtex/jieeetran/jieeetran.tex.gz", "ja", 1, True),
    ("endnotesj", "latex/endnotesj/endnotesj-ja.pdf", "latex/endnotesj/endnotesj-ja.tex.gz", "ja", 1, False),
    ("bxjscls-manual", "latex/bxjscls/bxjscls-manual.pdf", "latex/bxjscls/bxjscls-manual.tex.gz", "ja", 1, False),
    ("pxjodel", "latex/pxjodel/pxjodel.pdf", "latex/pxjodel/pxjodel.tex.gz", "ja", 1, True),
    # More journal and conference classes (texlive-publishers-doc), added in a second round.
    ("asmeconf", "latex/asmeconf/asmeconf-template.pdf", "latex/asmeconf/asmeconf-template.tex", "en", 2, False),
    ("jacow", "latex/jacow/JACoW_LaTeX_A4.pdf", "latex/jacow/JACoW_LaTeX_A4.tex", "en", 2, True),
    ("quantum", "latex/quantumarticle/quantum-template.pdf", "latex/quantumarticle/quantum-template.tex", "en", 2, False),
    ("acm-sigplan", "latex/acmart/samples/sample-sigplan.pdf", "latex/acmart/samples/sample-sigplan.tex.gz", "en", 2, False),
    ("mnras", "latex/mnras/mnras_guide.pdf", "latex/mnras/mnras_guide.tex", "en", 2, True),
    ("oup", "latex/oup-authoring-template/oup-authoring-template.pdf", "latex/oup-authoring-template/oup-authoring-template.tex", "en", 2, False),
    ("opteng", "latex/opteng/OptEngInstruct.pdf", "latex/opteng/OptEngInstruct.tex", "en", 2, True),
    ("philosophersimprint", "latex/philosophersimprint/sample.pdf", "latex/philosophersimprint/sample.tex", "en", 2, False),
    ("spie", "latex/spie/article.pdf", "latex/spie/article.tex", "en", 1, True),
    ("pmlr", "latex/jmlr/pmlr-sample.pdf", "latex/jmlr/pmlr-sample.tex", "en", 1, False),
    ("acm-small-conf", "latex/acmart/samples/sample-acmsmall-conf.pdf", "latex/acmart/samples/sample-acmsmall-conf.tex.gz", "en", 1, False),
    ("llncs", "latex/llncs/llncsdoc.pdf", "latex/llncs/llncsdoc.tex", "en", 1, True),
    ("ascelike", "latex/ascelike/ascexmpl.pdf", "latex/ascelike/ascexmpl.tex", "en", 1, False),
    ("revtex-sor", "latex/revtex/sample/sor/sorsamp.pdf", "latex/revtex/sample/sor/sorsamp.tex", "en", 1, True),
    ("prtec", "latex/prtec/PRTEC19-template.pdf", "latex/prtec/PRTEC19-template.tex", "en", 1, True),
    ("ejpecp", "latex/ejpecp/sample.pdf", "latex/ejpecp/sample.tex", "en", 1, False),
    ("elsarticle", "latex/elsarticle/elsdoc.pdf", "latex/elsarticle/elsdoc.tex", "en", 1, True),
    ("aiaa", "latex/aiaa/template_advanced.pdf", "latex/aiaa/template_advanced.tex", "en", 1, False),
]


def moreDocuments(path):
    """The rows of a further list of documents (a TSV file beside this script), so that lists
    kept for different purposes merge without touching each other."""
    rows = []
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        name, pdf, tex, language, columns, heldOut = line.split("\t")
        rows.append((name, pdf, tex, language, int(columns), heldOut == "yes"))
    return rows


for manifest in sorted(Path(__file__).resolve().parent.glob("real-documents-*.tsv")):
    DOCUMENTS += moreDocuments(manifest)


def inlineText(inlines, notes):
    """The text of pandoc inlines; footnotes go to `notes`, mathematics and citations away."""
    out = []
    for node in inlines:
        kind, content = node.get("t"), node.get("c")
        if kind == "Str":
            out.append(content)
        elif kind in ("Space", "SoftBreak", "LineBreak"):
            out.append(" ")
        elif kind in ("Emph", "Strong", "SmallCaps", "Strikeout", "Superscript", "Subscript", "Underline"):
            out.append(inlineText(content, notes))
        elif kind in ("Span", "Link"):
            out.append(inlineText(content[1], notes))
        elif kind == "Quoted":
            out.append("“" + inlineText(content[1], notes) + "”")
        elif kind == "Code":
            out.append(content[1])
        elif kind == "Note":
            notes.append(" ".join(t for _, t in blockTexts(content)))
        elif kind == "Image":
            # pandoc says "image" where the figure has no caption: nothing the page prints.
            caption = inlineText(content[1], [])
            if caption.strip() != "image":
                notes.append(("cap", caption))
    return "".join(out)


def tidy(text):
    return " ".join(unicodedata.normalize("NFC", text).split())


def blockTexts(blocks):
    """Blocks as (kind, text), in order, with footnotes and captions after their block."""
    out = []
    for block in blocks:
        kind, content = block.get("t"), block.get("c")
        notes = []
        if kind in ("Para", "Plain"):
            text = tidy(inlineText(content, notes))
            if len(text) >= 3:
                out.append(("p", text))
        elif kind == "Header":
            out.append(("h", tidy(inlineText(content[2], notes))))
        elif kind in ("BlockQuote", "Div"):
            out += blockTexts(content if kind == "BlockQuote" else content[1])
        elif kind in ("BulletList", "OrderedList"):
            for item in (content if kind == "BulletList" else content[1]):
                out += blockTexts(item)
        elif kind == "Table":
            caption = content[1][1] if isinstance(content[1], list) and len(content[1]) > 1 else []
            text = tidy(" ".join(t for _, t in blockTexts(caption)))
            if text:
                out.append(("cap", text))
        for note in notes:
            if isinstance(note, tuple):
                if tidy(note[1]):
                    out.append(("cap", tidy(note[1])))
            elif tidy(note):
                out.append(("fn", tidy(note)))
    return [(k, t) for k, t in out if t]


def metaText(meta, key):
    value = meta.get(key)
    if not value:
        return []
    if value["t"] == "MetaInlines":
        return [("h", tidy(inlineText(value["c"], [])))]
    if value["t"] == "MetaBlocks":
        return blockTexts(value["c"])
    return []


def shortVerbAsVerb(text):
    """pandoc knows no \\MakeShortVerb: each |...| the source declares so becomes \\verb|...|."""
    marks = re.findall(r"\\MakeShortVerb\*?\{\\?(.)\}", text)
    text = re.sub(r"\\(Make|Delete)ShortVerb\*?\{\\?.\}", "", text)
    for mark in set(marks):
        m = re.escape(mark)
        lines = []
        for line in text.split("\n"):
            if not line.lstrip().startswith("%"):
                line = re.sub(rf"(?<!\\verb){m}([^{m}\n]+){m}", lambda found: f"\\verb{mark}{found.group(1)}{mark}", line)
            lines.append(line)
        text = "\n".join(lines)
    return text


def truthOf(tex, work):
    source = work / "source.tex"
    data = gzip.decompress(tex.read_bytes()) if tex.suffix == ".gz" else tex.read_bytes()
    text = data.decode("utf-8", errors="surrogateescape")
    source.write_bytes(shortVerbAsVerb(text).encode("utf-8", errors="surrogateescape"))
    result = subprocess.run(["pandoc", "-f", "latex", "-t", "json", str(source)],
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise RuntimeError(result.stderr.strip()[:300])
    document = json.loads(result.stdout)
    return metaText(document["meta"], "title") + metaText(document["meta"], "abstract") + blockTexts(document["blocks"])


# Font packages of the authors' set-up that Debian 12 ships only in texlive-fonts-extra.
STAND_INS = ["newpxtext", "newpxmath", "newtxtt", "jd"]


def typesetTwoColumns(tex, engine, work):
    """The source set in two columns with its own class, in a copy of its folder; the PDF."""
    folder = work / tex.name.split(".")[0]
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(tex.parent, folder)
    for packed in folder.glob("*.gz"):
        if packed.name != tex.name:
            packed.with_suffix("").write_bytes(gzip.decompress(packed.read_bytes()))
    for name in STAND_INS:
        if subprocess.run(["kpsewhich", f"{name}.sty"], capture_output=True).returncode != 0:
            (folder / f"{name}.sty").write_text(
                f"\\ProvidesPackage{{{name}}}\\DeclareOption*{{}}\\ProcessOptions\\relax\n")
    data = gzip.decompress(tex.read_bytes()) if tex.suffix == ".gz" else tex.read_bytes()
    text = data.decode("utf-8", errors="surrogateescape")
    text = re.sub(r"\\documentclass(?:\[([^\]]*)\])?\{",
                  lambda m: "\\documentclass[" + (m.group(1) + "," if m.group(1) else "") + "twocolumn]{", text, count=1)
    (folder / "main.tex").write_text(text, encoding="utf-8", errors="surrogateescape")
    for _ in range(2):
        subprocess.run([engine, "-interaction=nonstopmode", "main.tex"], cwd=folder, capture_output=True,
                       stdin=subprocess.DEVNULL, timeout=300)
    if (folder / "main.dvi").exists():
        subprocess.run(["dvipdfmx", "main.dvi"], cwd=folder, capture_output=True, timeout=300)
    pdf = folder / "main.pdf"
    if not pdf.exists():
        raise RuntimeError(f"{engine} wrote no PDF")
    return pdf


def manifestDocuments():
    """The documents of every real-*.json beside this script."""
    for manifest in sorted(Path(__file__).resolve().parent.glob("real-*.json")):
        for entry in json.loads(manifest.read_text(encoding="utf-8"))["documents"]:
            yield entry


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--root", action="append", default=[],
                        help="where the packages' files are (repeatable; default /)")
    args = parser.parse_args()
    output = Path(args.output)
    output.mkdir(parents=True, exist_ok=True)
    work = output / "work"
    work.mkdir(exist_ok=True)
    made = 0
    for name, pdf, tex, language, columns, heldOut in DOCUMENTS:
        roots = [Path(root) for root in (args.root or ["/"])]
        # Debian compresses the larger sources.
        if not tex.endswith(".gz") and any((root / DOC / (tex + ".gz")).exists() for root in roots):
            tex += ".gz"
        found = [root for root in roots if (root / DOC / pdf).exists() and (root / DOC / tex).exists()]
        pdfPath, texPath = (found[0] / DOC / pdf, found[0] / DOC / tex) if found else (Path(pdf), Path(tex))
        if not found:
            print(f"real-documents: {name}: not installed ({pdfPath})", file=sys.stderr)
            continue
        try:
            blocks = truthOf(texPath, work)
        except Exception as error:  # noqa: BLE001 - a source pandoc cannot read is left out
            print(f"real-documents: {name}: pandoc: {error}", file=sys.stderr)
            continue
        shutil.copyfile(pdfPath, output / f"{name}-{columns}col.pdf")
        truth = {"name": name, "language": language, "columns": columns, "heldOut": heldOut,
                 "header": [], "blocks": [list(b) for b in blocks], "real": True}
        (output / f"{name}.json").write_text(json.dumps(truth, ensure_ascii=False, indent=1), encoding="utf-8")
        made += 1
    for entry in manifestDocuments():
        name = entry["name"]
        roots = [Path(root) for root in (args.root or ["/"])]
        found = [root / DOC / entry["source"] for root in roots if (root / DOC / entry["source"]).exists()]
        if not found:
            print(f"real-documents: {name}: not installed ({entry['source']})", file=sys.stderr)
            continue
        try:
            blocks = truthOf(found[0], work)
            pdf = typesetTwoColumns(found[0], entry["engine"], work)
        except Exception as error:  # noqa: BLE001 - a source that does not build or read is left out
            print(f"real-documents: {name}: {error}", file=sys.stderr)
            continue
        shutil.copyfile(pdf, output / f"{name}-2col.pdf")
        truth = {"name": name, "language": entry.get("language", "ja"), "columns": 2,
                 "heldOut": entry["heldOut"], "header": [], "blocks": [list(b) for b in blocks], "real": True}
        (output / f"{name}.json").write_text(json.dumps(truth, ensure_ascii=False, indent=1), encoding="utf-8")
        made += 1
    shutil.rmtree(work, ignore_errors=True)
    print(f"real-documents: {made} documents in {output}")


if __name__ == "__main__":
    main()
