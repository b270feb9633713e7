#!/usr/bin/env python3
"""Writes manual-page text in cp932 with CR LF: the Japanese manual pages installed under
/usr/share/man/ja (manpages-ja and others), rendered by man at 80 columns, one page after
another with a form feed between them, repeated until the text has the size asked for.
It holds more Latin words (commands, options, paths) than make-paper-text.py's text.
Usage: make-man-text.py OUTPUT SIZE_IN_BYTES"""
import concurrent.futures
import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path("/usr/share/man/ja")


def render(page):
    environment = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    try:
        shown = subprocess.run(["man", "-l", "-E", "UTF-8", str(page)], env=environment,
                               stdin=subprocess.DEVNULL, capture_output=True, check=False,
                               timeout=60).stdout
    except subprocess.TimeoutExpired:
        return ""
    plain = subprocess.run(["col", "-b", "-x"], input=shown, capture_output=True,
                           env=environment, check=False).stdout
    return plain.decode("utf-8", "replace")


def main():
    output, size = sys.argv[1], int(sys.argv[2])
    pages = sorted(p for p in ROOT.glob("man*/*") if p.is_file())
    if not pages:
        sys.exit(f"make-man-text: no manual pages under {ROOT}; install manpages-ja")
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        texts = [t for t in pool.map(render, pages) if t.strip()]
    corpus = "\f".join(texts).replace("\r", "")
    data = corpus.replace("\n", "\r\n").encode("cp932", "replace")
    with open(output, "wb") as out:
        written = 0
        while written < size:
            piece = data[: size - written]
            if len(piece) < len(data):
                piece = piece[: piece.rfind(b"\r\n") + 2]
                if not piece:
                    break
            out.write(piece)
            written += len(piece)
            if len(piece) < len(data):
                break
    print(f"make-man-text: {len(texts)} pages, {written} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
