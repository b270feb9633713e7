#!/usr/bin/env python3
"""Runs a corpus of 2000 records through the Dask recipe (tools/corpus-dask.py, a
LocalCluster of two workers) and, when GNU parallel is there, through
tools/corpus-parallel.sh, and checks every output record against what zunvelo-cli writes
for the same text as a file of its own: the formatted text, and the count of characters
that cp932 lacks.
Usage: corpus_recipes_test.py ZUNVELO_CLI   (exit 77: skipped, python3-distributed missing)"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
RECORDS = 2000
HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")

LINES = [
    "本稿では、論文から取り出したテキストの行を整形する方法について述べる。",
    "実験の結果、提案手法は従来の方法に比べて誤りを大きく減らした。",
    "The results in Section 3 are consistent with earlier reports.",
    "鷗外の作品と𠮷野家の😀は、cp932 にない文字を含む。",
    "①②③ と ㈱ は cp932 にある。",
]


def paper(rng, number):
    """A short paper-like text: a header, numbered sections, running lines cut at odd
    places, a footer; now and then blank lines and tabs."""
    lines = [f"{number} 日本語処理研究 2024"] if rng.random() < 0.5 else []
    for section in range(1, rng.randint(2, 4)):
        lines.append(f"{section}. 節の見出し{section}")
        text = "".join(rng.choice(LINES) for _ in range(rng.randint(1, 6)))
        width = rng.randint(20, 44)
        lines += [text[i:i + width] for i in range(0, len(text), width)]
        if rng.random() < 0.2:
            lines.append("")
    lines.append(f"--{number}--")
    return "\n".join(lines) + rng.choice(["\n", "", "\n\n"])


def read_records(paths):
    records = []
    for path in paths:
        with open(path, encoding="utf-8") as lines:
            records += [json.loads(line) for line in lines if line.strip()]
    return records


def main():
    cli = os.path.abspath(sys.argv[1])
    try:
        import distributed  # noqa: F401  (only whether it is there)
    except ImportError:
        print("skipped: python3-distributed is not installed (apt install python3-distributed)")
        return SKIPPED

    work = tempfile.mkdtemp(prefix="zunvelo-recipes-")
    try:
        # The tool must not read the user's saved rules; --defaults keeps it off them anyway.
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
        rng = random.Random(14)
        texts = [paper(rng, i) for i in range(RECORDS)]
        corpus = os.path.join(work, "corpus.jsonl")
        with open(corpus, "w", encoding="utf-8") as out:
            for i, text in enumerate(texts):
                out.write(json.dumps({"id": f"paper-{i}", "text": text, "n": i},
                                     ensure_ascii=False) + "\n")

        # What zunvelo-cli writes for each text as a file of its own (UTF-8 with its mark),
        # in both output encodings: the text itself, and the report's count of '?'.
        files = os.path.join(work, "files")
        os.mkdir(files)
        names = [f"t{i:04d}.txt" for i in range(RECORDS)]
        for name, text in zip(names, texts):
            with open(os.path.join(files, name), "wb") as out:
                out.write(b"\xef\xbb\xbf" + text.encode("utf-8"))
        report = subprocess.run([cli, "--defaults", "-j", "2", *names], cwd=files, env=env,
                                stdout=subprocess.PIPE, check=True, text=True).stdout
        # 'o<TAB>path' or 'o<TAB>path<TAB>replaced<TAB>what was replaced'.
        replaced = [int(line.split("\t")[2]) if line.count("\t") >= 2 else 0
                    for line in report.splitlines()]
        subprocess.run([cli, "--defaults", "-j", "2", "--output-encoding", "utf-8", *names],
                       cwd=files, env=env, stdout=subprocess.DEVNULL, check=True)
        expected = []
        for name in names:
            with open(os.path.join(files, name.replace(".txt", ".整形済.txt")), "rb") as formatted:
                expected.append(formatted.read().decode("utf-8"))

        runs = {}
        output = os.path.join(work, "dask")
        subprocess.run([sys.executable, os.path.join(TOOLS, "corpus-dask.py"), "--workers", "2",
                        "--partition-size", "256KiB", "--cli", cli, corpus, output, "--",
                        "--defaults", "-j", "1"], env=env, check=True)
        parts = sorted(os.listdir(output))
        if len(parts) < 2:
            print(f"FAIL: the corpus went into {len(parts)} partition(s); the test needs several")
            return 1
        runs["dask"] = read_records(os.path.join(output, part) for part in parts)
        if shutil.which("parallel"):
            piped = os.path.join(work, "parallel.jsonl")
            with open(corpus, "rb") as records, open(piped, "wb") as out:
                subprocess.run(["bash", os.path.join(TOOLS, "corpus-parallel.sh"), "--defaults"],
                               stdin=records, stdout=out, check=True,
                               env=dict(env, ZUNVELO_CLI=cli, JOBS="2", BLOCK="256k"))
            runs["parallel"] = read_records([piped])
        else:
            print("note: GNU parallel is not installed; only the Dask recipe was run")

        failures = 0
        for run, records in runs.items():
            if len(records) != RECORDS:
                print(f"FAIL {run}: {len(records)} records came back, not {RECORDS}")
                failures += 1
                continue
            for i, record in enumerate(records):
                # The names of what was replaced add up to the count; the comparison is of
                # the rest.
                named = record.pop("replacedCharacters", [])
                record.pop("bestFit", None)
                record.pop("nearest", None)
                if sum(entry["count"] for entry in named) != record.get("replaced"):
                    print(f"FAIL {run}: record {i} names {named} for {record.get('replaced')}")
                    failures += 1
                want = {"id": f"paper-{i}", "mark": "o", "text": expected[i], "codePage": 65001,
                        "replaced": replaced[i], "n": i}
                if record != want:
                    print(f"FAIL {run}: record {i} is {json.dumps(record, ensure_ascii=False)}\n"
                          f"  expected {json.dumps(want, ensure_ascii=False)}")
                    failures += 1
                    if failures > 5:
                        return 1
            print(f"{run}: {len(records)} records equal to the formatted files")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
