#!/usr/bin/env python3
"""How well the ready rule set for manuals takes the headings of real manuals.

The texts and their truth are those of propose-eval.py: the plain-text editions of Debian
manuals, whose own tables of contents say which lines are chapter headings, section
headings and table captions. For each text, zunvelo-cli --preset NAME --explain tells
which kind each line got; printed per text and kind: lines of the kind taken, lines
taken wrongly, lines of the kind missed.

Usage: preset-eval.py BUILD [--preset NAME] [--cache DIR] [-- extra zunvelo-cli options]
"""
import argparse
import importlib.util
import json
import subprocess
import sys
import tempfile
from pathlib import Path

here = Path(__file__).resolve().parent
found = importlib.util.spec_from_file_location("propose_eval", here / "propose-eval.py")
propose_eval = importlib.util.module_from_spec(found)
found.loader.exec_module(propose_eval)

KINDS = ["Chapter", "Section", "TabCaption"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--preset", default="manual")
    parser.add_argument("--cache", default=str(Path.home() / ".cache" / "zunvelo-bench"))
    parser.add_argument("extra", nargs="*")
    args = parser.parse_args()
    cli = Path(args.build) / "src" / "cli" / "zunvelo-cli"
    cache = Path(args.cache)
    print("text\tkind\tright\twrong\tmissed")
    with tempfile.TemporaryDirectory() as folder:
        for name, package, inner in propose_eval.DOCUMENTS:
            text = propose_eval.extract(propose_eval.fetch(package, cache), inner, cache)
            path = Path(folder) / f"{name}.txt"
            path.write_text(text, encoding="utf-8")
            lines = propose_eval.inputLines(text)
            truth = propose_eval.truth(lines)
            run = subprocess.run([str(cli), "--preset", args.preset, *args.extra, "--explain",
                                  str(path)], capture_output=True, text=True, check=True)
            taken = {kind: set() for kind in KINDS}
            for record in run.stdout.splitlines():
                fate = json.loads(record)
                if fate["by"] == "rule" and fate["kind"] in taken:
                    taken[fate["kind"]].add(fate["line"] - 1)
            for kind in KINDS:
                right = len(taken[kind] & truth[kind])
                wrong = len(taken[kind] - truth[kind])
                missed = len(truth[kind] - taken[kind])
                print(f"{name}\t{kind}\t{right}\t{wrong}\t{missed}")


if __name__ == "__main__":
    sys.exit(main())
