#!/usr/bin/env python3
"""Formats a corpus of JSON Lines records on Dask: a bag of the input's lines, each
partition piped through one `zunvelo-cli --jsonl` process, one output file per partition.

  tools/corpus-dask.py [--scheduler ADDRESS] [--workers N] [--partition-size BYTES]
                       [--cli PATH] INPUT... OUTPUT_FOLDER [-- ZUNVELO_CLI_OPTIONS...]

INPUT is a JSON Lines file or a glob ('corpus/*.jsonl'); OUTPUT_FOLDER gets
part-00000.jsonl, part-00001.jsonl ... in input order. Options after '--' go to every
zunvelo-cli (--defaults, --mode extended, --jsonl-elements, -j 1 ...). Without
--scheduler a LocalCluster of --workers processes runs on this machine; with
--scheduler tcp://HOST:8786 the same job runs on a cluster whose workers have
zunvelo-cli installed and see the input and output folders (a shared file system)."""
import argparse
import glob
import os
import subprocess
import sys

import dask.bag as db
from dask.distributed import Client, LocalCluster


def format_partition(lines, cli, options):
    """Pipes one partition's records through one zunvelo-cli process."""
    records = "".join(line if line.endswith("\n") else line + "\n" for line in lines)
    # A line that is not UTF-8 reaches the tool as it was, and gets its "x" record there.
    run = subprocess.run([cli, "--jsonl", *options],
                         input=records.encode("utf-8", "surrogateescape"),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    # 1 means some record got "x": it says so itself. Anything else is the tool failing.
    if run.returncode not in (0, 1):
        raise RuntimeError(f"zunvelo-cli exited with {run.returncode}: "
                           + run.stderr.decode("utf-8", "replace").strip())
    return run.stdout.decode("utf-8").splitlines()


def main():
    arguments = sys.argv[1:]
    cli_options = []
    if "--" in arguments:
        at = arguments.index("--")
        arguments, cli_options = arguments[:at], arguments[at + 1:]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scheduler", help="a Dask scheduler's address (default: a LocalCluster)")
    parser.add_argument("--workers", type=int, default=2, help="LocalCluster workers (default 2)")
    parser.add_argument("--partition-size", default="16MiB",
                        help="input bytes per partition, one zunvelo-cli each (default 16MiB)")
    parser.add_argument("--cli", default="zunvelo-cli", help="the zunvelo-cli to run")
    parser.add_argument("inputs", nargs="+", metavar="INPUT")
    parser.add_argument("output", metavar="OUTPUT_FOLDER")
    args = parser.parse_args(arguments)
    inputs = sorted(path for pattern in args.inputs for path in glob.glob(pattern))
    if not inputs:
        parser.error("no input file matches " + " ".join(args.inputs))
    cli = args.cli if os.sep not in args.cli else os.path.abspath(args.cli)

    # The one line that changes to run on many machines: a scheduler's address.
    client = Client(args.scheduler) if args.scheduler else \
        Client(LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True))
    try:
        records = db.read_text(inputs, blocksize=args.partition_size, errors="surrogateescape")
        formatted = records.map_partitions(format_partition, cli, cli_options)
        os.makedirs(args.output, exist_ok=True)
        formatted.to_textfiles(os.path.join(args.output, "part-*.jsonl"),
                               name_function=lambda i: f"{i:05d}", encoding="utf-8",
                               last_endline=True)
    finally:
        client.close()


if __name__ == "__main__":
    main()
