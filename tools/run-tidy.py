#!/usr/bin/env python3
"""clang-tidy over the project's sources in BUILD/compile_commands.json, in parallel, each
file only when its cache has not seen it pass as it stands now.

A file passes when clang-tidy reports nothing for it. What it passed with is its key: the
compile command, every file the compiler read for it (its dependency file from the build,
by content), .clang-tidy, the options below and the clang-tidy in use. A key that passed
once is not checked again; a finding is never kept, so it is reported on every run.

Usage: run-tidy.py BUILD JOBS ROOT DIRS
  DIRS: the folders to check below ROOT as one alternation (src|bench).
  ZUNVELO_TIDY_CACHE: the cache folder (default ~/.cache/zunvelo-tidy); "off" checks all."""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import time

KEEP_DAYS = 30  # a key unused this long is dropped


def tidy_program():
    for name in ("clang-tidy", "clang-tidy-14"):
        found = shutil.which(name)
        if found:
            return found
    sys.exit("run-tidy: clang-tidy not found (apt-get install clang-tidy)")


def program_identity(program):
    """The clang-tidy that checks: its version and the files its checks live in."""
    real = os.path.realpath(program)
    parts = [subprocess.run([program, "--version"], capture_output=True, text=True).stdout]
    libraries = subprocess.run(["ldd", real], capture_output=True, text=True).stdout
    paths = [real] + re.findall(r"=> (\S*(?:clang|LLVM)\S*)", libraries)
    for path in paths:
        info = os.stat(path)
        parts.append(f"{path} {info.st_size} {info.st_mtime_ns}")
    return "\n".join(parts)


def dependencies(entry):
    """The files the compiler read for `entry`, from the dependency file the build left
    beside its object; None when there is none or it is older than any of them."""
    args = shlex.split(entry["command"])
    if "-o" not in args:
        return None
    depfile = os.path.join(entry["directory"], args[args.index("-o") + 1] + ".d")
    try:
        with open(depfile, encoding="utf-8") as f:
            text = f.read()
        written = os.stat(depfile).st_mtime_ns
    except OSError:
        return None
    # "object: first second \<newline> third ...", blanks in names escaped by a backslash.
    text = text.replace("\\\n", " ")
    _, _, listed = text.partition(": ")
    names = [n.replace("\\ ", " ") for n in re.split(r"(?<!\\)\s+", listed) if n]
    found = set()
    for name in names:
        path = os.path.normpath(os.path.join(entry["directory"], name))
        try:
            if os.stat(path).st_mtime_ns > written:
                return None
        except OSError:
            return None
        found.add(path)
    return sorted(found) if found else None


class Contents:
    """Files' digests, each file read once a run."""

    def __init__(self):
        self.known = {}

    def digest(self, path):
        if path not in self.known:
            with open(path, "rb") as f:
                self.known[path] = hashlib.sha256(f.read()).hexdigest()
        return self.known[path]


def key_of(entry, common, root, contents):
    deps = dependencies(entry)
    if deps is None or os.path.realpath(entry["file"]) not in map(os.path.realpath, deps):
        return None
    def place(text):  # the clone's place does not change what is checked
        return text.replace(root, "@ROOT@")

    key = hashlib.sha256(common.encode())
    key.update(place(entry["command"]).encode())
    for path in deps:
        key.update(f"\n{place(path)} {contents.digest(path)}".encode())
    return key.hexdigest()


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    build, jobs, root, dirs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    database = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(database):
        sys.exit(f"run-tidy: {database} is missing (configure first)")
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    wanted = re.compile(f"^{re.escape(root)}/({dirs})/")
    entries = [e for e in entries if wanted.match(e["file"])]

    program = tidy_program()
    # The compile commands are GCC's: clang does not know some of its warning options. The
    # header filter keeps out the build's generated headers (moc, uic), below build/src/.
    options = ["-p", build, "-quiet", "-extra-arg=-Wno-unknown-warning-option",
               f"-header-filter=^{root}/(src|tests|bench)/"]
    cache = os.environ.get("ZUNVELO_TIDY_CACHE",
                           os.path.join(os.path.expanduser("~"), ".cache", "zunvelo-tidy"))
    if cache != "off":
        os.makedirs(cache, exist_ok=True)
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        config = f.read().decode()
    common = "\n".join([program_identity(program), config, place_options(options, root)])

    contents = Contents()
    todo = []
    passed_before = 0
    for entry in entries:
        key = key_of(entry, common, root, contents) if cache != "off" else None
        mark = os.path.join(cache, key) if key else None
        if mark and os.path.exists(mark):
            os.utime(mark)
            passed_before += 1
        else:
            todo.append((entry["file"], mark))

    def check(item):
        name, mark = item
        run = subprocess.run([program, *options, name], capture_output=True, text=True)
        if run.returncode == 0 and mark:
            with open(mark, "w", encoding="utf-8"):
                pass
        return name, run

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max(1, jobs)) as pool:
        for name, run in pool.map(check, todo):
            if run.returncode != 0:
                failed += 1
                print(f"run-tidy: {os.path.relpath(name, root)}:", flush=True)
                sys.stdout.write(run.stdout)
                sys.stderr.write(run.stderr)
    print(f"run-tidy: {len(todo)} files checked, {passed_before} passed before as they are, "
          f"{failed} with findings")

    if cache != "off":
        stale = time.time() - KEEP_DAYS * 86400
        for name in os.listdir(cache):
            path = os.path.join(cache, name)
            if os.stat(path).st_mtime < stale:
                os.remove(path)
    return 1 if failed else 0


def place_options(options, root):
    return " ".join(options[2:]).replace(root, "@ROOT@")


if __name__ == "__main__":
    sys.exit(main())
