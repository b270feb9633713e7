#!/usr/bin/env python3
"""Scores a reflowed text (one element per line) against the known paragraphs of its
document.

Both texts are normalised (NFKC, typographic quotes as ASCII) and aligned on their
characters with whitespace removed: unique k-grams found on both sides anchor a monotone
alignment, and the small gaps between anchors are aligned with difflib. Everything is then
read off the alignment:

- paragraph boundaries: an output line that starts at a known paragraph start is a hit; a
  line start elsewhere is a false boundary, unless the line before it is furniture (a
  header or page-number line that has no text of the document), which may stand apart;
- glued words: two Latin words (or punctuation and a word) that the document separates
  with a space, meeting without one ("theInternational", "end.Next");
- split words: a space inside a Latin word or after a compound's hyphen ("imple mentation");
- wrong hyphens: a hyphen inside a word that has none ("imple-mentation"), or a
  compound's hyphen lost ("wellknown");
- Japanese spaces: a space between two Japanese characters that the document writes
  together;
- glued furniture: header text or a page number inside a line that holds document text.

Usage: reflow_score.py TRUTH.json OUTPUT.txt [PAGES] [--explain]
       (prints the counts as JSON; --explain then lists each fault in its context)
       reflow_score.py --self-test
"""
import bisect
import difflib
import json
import re
import sys
import unicodedata

QUOTES = {"\u2018": "'", "\u2019": "'", "\u201a": "'", "\u201b": "'", "\u201c": '"',
          "\u201d": '"', "\u201e": '"', "\u00b4": "'", "\u2010": "-", "\u2011": "-",
          "\u00ad": "-", "\u2212": "-"}
# Before a Latin letter or digit, these take a space in running text.
WORD_END = set(",;:.!?)]\"'")
# Blocks whose place in the output is the reader's choice.
APART = ("fn", "cap")


def isJapanese(ch):
    code = ord(ch)
    return (0x3000 <= code <= 0x30FF or 0x3400 <= code <= 0x9FFF or 0xF900 <= code <= 0xFAFF
            or 0xFF00 <= code <= 0xFFEF)


def isLatinWordChar(ch):
    return ch.isascii() and ch.isalnum() or ("\u00c0" <= ch <= "\u024f" and ch.isalpha())


def isLatinLetter(ch):
    return isLatinWordChar(ch) and ch.isalpha()


def characters(text):
    """The text's non-space characters after normalisation, each with its offset in text.
    Case is folded: a heading the class sets in capitals or small capitals ("1 INTRODUCTION")
    is the source's "Introduction" all the same."""
    chars, offsets = [], []
    for offset, ch in enumerate(text):
        for normal in unicodedata.normalize("NFKC", QUOTES.get(ch, ch)):
            for folded in QUOTES.get(normal, normal).lower():
                if not folded.isspace():
                    chars.append(folded)
                    offsets.append(offset)
    return "".join(chars), offsets


def align(a, b, starts=()):
    """Monotone character alignment of a and b: a list with, for each index of a, the
    index of b it matches or -1. A run of equal characters grown from an anchor does not
    cross the indices of a in starts (paragraph starts), so that a page number or a
    header's last digits before a paragraph do not take its first characters."""
    matches = [-1] * len(a)
    wall = set(starts)

    def byDifflib(alo, ahi, blo, bhi):
        matcher = difflib.SequenceMatcher(None, a[alo:ahi], b[blo:bhi], autojunk=False)
        for i, j, size in matcher.get_matching_blocks():
            for d in range(size):
                matches[alo + i + d] = blo + j + d

    def anchors(alo, ahi, blo, bhi, k):
        def unique(s, lo, hi):
            seen = {}
            for i in range(lo, hi - k + 1):
                gram = s[i:i + k]
                seen[gram] = -1 if gram in seen else i
            return seen
        inA, inB = unique(a, alo, ahi), unique(b, blo, bhi)
        pairs = sorted((i, inB[g]) for g, i in inA.items() if i >= 0 and inB.get(g, -1) >= 0)
        # Longest chain increasing on both sides.
        tails, tailIndex, previous = [], [], [-1] * len(pairs)
        for n, (_, j) in enumerate(pairs):
            at = bisect.bisect_left(tails, j)
            if at == len(tails):
                tails.append(j)
                tailIndex.append(n)
            else:
                tails[at] = j
                tailIndex[at] = n
            previous[n] = tailIndex[at - 1] if at else -1
        chain, n = [], tailIndex[-1] if tailIndex else -1
        while n >= 0:
            chain.append(pairs[n])
            n = previous[n]
        return chain[::-1]

    def solve(alo, ahi, blo, bhi, k):
        if alo >= ahi or blo >= bhi:
            return
        if (ahi - alo) * (bhi - blo) <= 4_000_000:
            byDifflib(alo, ahi, blo, bhi)
            return
        chain = anchors(alo, ahi, blo, bhi, k) if k >= 4 else []
        if not chain:
            if k >= 4:
                solve(alo, ahi, blo, bhi, k // 2)
            return
        # Grow each anchor into the run of equal characters around it; recurse in between.
        ai, bi = alo, blo
        for i, j in chain:
            if i < ai or j < bi:
                continue
            start = 0
            while (i - start - 1 >= ai and j - start - 1 >= bi and a[i - start - 1] == b[j - start - 1]
                   and i - start not in wall):
                start += 1
            end = 0
            while i + end < ahi and j + end < bhi and a[i + end] == b[j + end] and (end == 0 or i + end not in wall):
                end += 1
            solve(ai, i - start, bi, j - start, k)
            for d in range(-start, end):
                matches[i + d] = j + d
            ai, bi = i + end, j + end
        solve(ai, ahi, bi, bhi, k)

    sys.setrecursionlimit(10000)
    solve(0, len(a), 0, len(b), 16)
    return matches


def truthText(blocks):
    """The document as text, blocks apart, with the character index where each starts."""
    text, starts = "", []
    for _, block in blocks:
        if text:
            text += "\n\n"
        starts.append(len(text))
        text += block
    return text, starts


def score(truth, output, pages=0, explain=None):
    """Counts for one document: truth is the generator's JSON, output the reflowed text.
    explain, a list, receives each counted fault with the output around it."""
    tText, blockStarts = truthText(truth["blocks"])
    tChars, tOffsets = characters(tText)
    oChars, oOffsets = characters(output)
    truthBoundaries = sorted({bisect.bisect_left(tOffsets, s) for s in blockStarts[1:]})
    t2o = align(tChars, oChars, truthBoundaries)
    o2t = [-1] * len(oChars)
    for i, j in enumerate(t2o):
        if j >= 0:
            o2t[j] = i
    blockOf = [bisect.bisect_right(blockStarts, offset) - 1 for offset in tOffsets]
    # Reading order is that of running text: where footnotes and captions go is the
    # reader's choice, so their text is not counted for it.
    found = foundAnywhere(tChars, oChars)
    running = [truth["blocks"][b][0] not in APART for b in
               (bisect.bisect_right(blockStarts, offset) - 1 for offset in tOffsets)]
    result = {"chars": len(tChars), "aligned": sum(j >= 0 for j in t2o),
              "found": sum(found),
              "runningFound": sum(f and r for f, r in zip(found, running)),
              "foundInOrder": sum(f and r and j >= 0 for f, r, j in zip(found, running, t2o)),
              "words": len(re.findall(r"[A-Za-z0-9\u00c0-\u024f]+", tText)),
              "japanese": sum(isJapanese(c) for c in tText),
              "boundaries": len(truthBoundaries), "hits": 0, "false": 0,
              "glued": 0, "split": 0, "hyphen": 0, "jaSpaces": 0, "furniture": 0}

    def count(key, j, amount=1):
        result[key] += amount
        if explain is not None and amount:
            at = oOffsets[j] if j < len(oOffsets) else len(output)
            explain.append(f"{key}: ...{output[max(at - 30, 0):at + 30]!r}...")

    # Output lines as ranges of output characters.
    lineOf, line = [], 0
    lineStarts = [0] + [m.end() for m in re.finditer("\n", output)]
    for offset in oOffsets:
        while line + 1 < len(lineStarts) and lineStarts[line + 1] <= offset:
            line += 1
        lineOf.append(line)
    lines = {}
    for j, n in enumerate(lineOf):
        lines.setdefault(n, []).append(j)

    # Paragraph boundaries of the running text, read off an alignment without the
    # footnotes and captions: the reader may set those where its page puts them, and they
    # are scored apart below, each a boundary where an output line starts with it.
    runningBlocks = [block for block in truth["blocks"] if block[0] not in APART]
    rText, rStarts = truthText(runningBlocks)
    rChars, rOffsets = characters(rText)
    runningBoundaries = sorted({bisect.bisect_left(rOffsets, s) for s in rStarts[1:]})
    r2o = align(rChars, oChars, runningBoundaries) if len(runningBlocks) < len(truth["blocks"]) else t2o
    o2r = [-1] * len(oChars)
    for i, j in enumerate(r2o):
        if j >= 0:
            o2r[j] = i
    hits, previousExtra, first = set(), False, True
    for n in sorted(lines):
        indices = lines[n]
        aligned = [j for j in indices if o2r[j] >= 0]
        extra = len(aligned) * 2 < len(indices) or len(aligned) < 2
        if not extra:
            t = o2r[aligned[0]]
            if not first:
                at = bisect.bisect_right(runningBoundaries, t) - 1
                b = runningBoundaries[at] if at >= 0 else None
                if b is not None and t - b <= 3 and all(r2o[x] < 0 for x in range(b, t)):
                    hits.add(b)
                elif not previousExtra:
                    count("false", aligned[0])
            first = False
        previousExtra = extra
    result["hits"] = len(hits)
    if explain is not None:
        for b in runningBoundaries:
            if b not in hits:
                at = rOffsets[b]
                explain.append(f"missed: ...{rText[max(at - 30, 0):at].strip()!r} | {rText[at:at + 30]!r}...")
    # A footnote or caption is found apart where an output line starts with its first
    # characters, a mark ("*3", "1", "†") before them allowed.
    lineTexts = ["".join(oChars[j] for j in lines[n]) for n in sorted(lines)]
    apartBlocks = [block for block in truth["blocks"] if block[0] in APART]
    result["boundaries"] = len(runningBoundaries) + len(apartBlocks)
    for kind, text in apartBlocks:
        start = characters(text)[0][:12]
        if any(0 <= line.find(start) <= 4 for line in lineTexts if start):
            result["hits"] += 1
        elif explain is not None:
            explain.append(f"missed {kind}: {text[:40]!r}")

    # Header text and page numbers inside lines of the document's text.
    furniture = [characters(h)[0] for h in truth.get("header", []) if characters(h)[0]]
    for n in sorted(lines):
        indices = lines[n]
        aligned = [j for j in indices if o2t[j] >= 0]
        if len(aligned) * 2 >= len(indices) and len(aligned) >= 5:
            count("furniture", indices[0], gluedFurniture(indices, o2t, oChars, furniture, pages))

    # Joins inside one paragraph.
    def gap(j, k):
        """The output between two aligned characters, or None where it holds anything
        but spaces and hyphens (a line break, text of its own)."""
        between = output[oOffsets[j] + 1:oOffsets[k]]
        if "\n" in between or any(not (c.isspace() or QUOTES.get(c, c) == "-") for c in between):
            return None
        return between

    for i in range(len(tChars) - 1):
        if blockOf[i] != blockOf[i + 1]:
            continue
        a, b = tText[tOffsets[i]], tText[tOffsets[i + 1]]
        j, k = t2o[i], t2o[i + 1]
        spaced = tOffsets[i + 1] > tOffsets[i] + 1 and tText[tOffsets[i] + 1:tOffsets[i + 1]].isspace()
        if (tChars[i + 1] == "-" and k < 0 and i + 2 < len(tChars) and blockOf[i + 2] == blockOf[i]
                and not spaced and isLatinLetter(a) and isLatinLetter(tText[tOffsets[i + 2]])):
            # A compound's hyphen that did not arrive: lost if its two letters meet.
            m = t2o[i + 2]
            if j >= 0 and m == j + 1 and gap(j, m) is not None and not gap(j, m).strip():
                count("hyphen", j)
            continue
        if j < 0 or k < 0 or k <= j:
            continue
        between = gap(j, k)
        if between is None:
            continue
        hasSpace = any(c.isspace() for c in between)
        hasHyphen = "-" in between or "\u00ad" in between
        if spaced:
            if isLatinWordChar(b) and (isLatinWordChar(a) or a in WORD_END) and not hasSpace:
                count("glued", j)
        elif isJapanese(a) and isJapanese(b):
            if hasSpace:
                count("jaSpaces", j)
        elif isLatinLetter(a) and isLatinLetter(b):
            if hasHyphen:
                count("hyphen", j)
            elif hasSpace:
                count("split", j)
        elif a == "-" and isLatinLetter(b) and i > 0 and isLatinLetter(tText[tOffsets[i - 1]]):
            if hasSpace:
                count("split", j)
    return result


def foundAnywhere(a, b, k=8):
    """For each character of a, whether a run of k characters around it stands anywhere in
    b: the text that came out at all, in whatever order. Against the monotone alignment it
    tells text read out of order from text lost."""
    grams = {b[i:i + k] for i in range(len(b) - k + 1)}
    found = [False] * len(a)
    for i in range(len(a) - k + 1):
        if a[i:i + k] in grams:
            for d in range(k):
                found[i + d] = True
    return found


def gluedFurniture(indices, o2t, oChars, furniture, pages):
    """Header texts and page numbers among a text line's characters that are not the
    document's own."""
    count, run, runs = 0, "", []
    for j in indices:
        if o2t[j] < 0:
            run += oChars[j]
        elif run:
            runs.append(run)
            run = ""
    if run:
        runs.append(run)
    for run in runs:
        for header in furniture:
            count += run.count(header)
            run = run.replace(header, " ")
        count += sum(1 for number in re.findall(r"(?<![0-9])[0-9]{1,3}(?![0-9])", run)
                     if 1 <= int(number) <= max(pages, 1) or not pages)
    return count


def selfTest():
    """Each count counts what it claims, on hand-made texts."""
    english = {"language": "en", "header": ["Paper Title", "Debian Texts"],
               "blocks": [["sh", "1 Introduction"],
                          ["p", "The quick brown implementation of well-known things works."],
                          ["p", "A second paragraph, here, is fine."],
                          ["p", "Third one ends the text."]]}
    japanese = {"language": "ja", "header": ["論文の題名", "Debian 文書集"],
                "blocks": [["p", "日本語の文章です。Linux 3.2 以降で動く。"], ["p", "次の段落です。"]]}
    cases = [
        # (name, truth, output, pages, expected counts)
        ("perfect", english,
         "1 Introduction\nThe quick brown implementation of well-known things works.\n"
         "A second paragraph, here, is fine.\nThird one ends the text.\n", 3,
         {"hits": 3, "false": 0, "glued": 0, "split": 0, "hyphen": 0, "furniture": 0}),
        ("one line, glued", english,
         "1 IntroductionThe quick brownimple-mentation of wellknown things works.A second "
         "paragraph,here, is fine. Third one ends the text.", 3,
         {"hits": 0, "false": 0, "glued": 2, "split": 0, "hyphen": 2}),
        ("split words, false boundary", english,
         "1 Introduction\nThe quick brown imple mentation of well- known\nthings works.\n"
         "A second para graph, here, is fine.\nThird one ends the text.\n", 3,
         {"hits": 3, "false": 1, "split": 3, "hyphen": 0, "glued": 0}),
        ("furniture glued and apart", english,
         "1 Introduction\nThe quick brown implementation 2 of well-known Paper Title things works.\n"
         "A second paragraph,\nPaper Title Debian Texts\n3\nhere, is fine.\nThird one ends the text.\n", 3,
         {"hits": 3, "false": 0, "furniture": 2}),
        ("Japanese spaces", japanese,
         "日本語の 文章です。Linux 3.2 以 降で動く。\n次の段落です。\n", 1,
         {"hits": 1, "false": 0, "jaSpaces": 2, "glued": 0}),
        ("Japanese joined", japanese, "日本語の文章です。Linux3.2以降で動く。次の段落です。", 1,
         {"hits": 0, "jaSpaces": 0, "glued": 1}),
    ]
    # The footnote where the page sets it, after the paragraph that follows its mark.
    noted = dict(english, blocks=english["blocks"][:2] + [["fn", "See the appendix for the proof."]]
                 + english["blocks"][2:])
    cases += [
        ("footnote at the page's end", noted,
         "1 Introduction\nThe quick brown implementation of well-known things works.\n"
         "A second paragraph, here, is fine.\n1 See the appendix for the proof.\nThird one ends the text.\n", 3,
         {"boundaries": 4, "hits": 4, "false": 0}),
        ("footnote glued", noted,
         "1 Introduction\nThe quick brown implementation of well-known things works. See the appendix for the "
         "proof.\nA second paragraph, here, is fine.\nThird one ends the text.\n", 3,
         {"boundaries": 4, "hits": 3, "false": 0}),
    ]
    failures = 0
    for name, truth, output, pages, expected in cases:
        got = score(truth, output, pages)
        wrong = {key: (got[key], value) for key, value in expected.items() if got[key] != value}
        if wrong:
            failures += 1
            print(f"FAIL {name}: (got, expected) {wrong}")
    # A long text with a stretch missing and another inserted still aligns the rest.
    text = " ".join(f"word{n} and more text number {n}" for n in range(3000))
    a, b = characters(text)[0], characters(text[:20000] + "@@@@@@@@" + text[24000:])[0]
    matches = align(a, b)
    if sum(m >= 0 for m in matches) != len(b) - len("@@@@@@@@"):
        failures += 1
        print("FAIL alignment of a long text with a gap")
    # Two paragraphs read in the wrong order: all found, one of them out of order.
    swapped = score(english, "1 Introduction\nThird one ends the text.\nThe quick brown implementation of "
                    "well-known things works.\nA second paragraph, here, is fine.\n", 3)
    if swapped["found"] != swapped["chars"] or not 0 < swapped["foundInOrder"] < swapped["runningFound"] - 15:
        failures += 1
        print(f"FAIL text out of order: found {swapped['found']}, in order {swapped['foundInOrder']}")
    print("reflow_score self-test: " + ("ok" if not failures else f"{failures} failed"))
    return failures == 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(0 if selfTest() else 1)
    explain = [] if "--explain" in sys.argv else None
    arguments = [a for a in sys.argv[1:] if a != "--explain"]
    if len(arguments) not in (2, 3):
        sys.exit(__doc__)
    with open(arguments[0], encoding="utf-8") as f:
        truth = json.load(f)
    with open(arguments[1], encoding="utf-8", errors="replace") as f:
        output = f.read()
    print(json.dumps(score(truth, output, int(arguments[2]) if len(arguments) > 2 else 0, explain)))
    for line in explain or []:
        print(line)


if __name__ == "__main__":
    main()
