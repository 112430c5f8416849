#!/usr/bin/env python3
"""Runs every compile command of a plain build tree with -fsyntax-only, in parallel.

Usage: check_plain.py compile_commands.json jobs

The commands are taken as the build would run them, less what writes files (the object, the
dependency file); each source of the source tree is checked on its own. A source that fails is
listed with the compiler's messages, and the exit status is 1.
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import time


def syntax_command(command):
    words = shlex.split(command)
    out = []
    skip = False
    for w in words:
        if skip:
            skip = False
            continue
        if w in ("-o", "-MT", "-MF", "-MQ"):
            skip = True
            continue
        if w in ("-MD", "-MMD", "-c"):
            continue
        out.append(w)
    return out + ["-fsyntax-only"]


def main():
    db, jobs = sys.argv[1], int(sys.argv[2])
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    entries = []
    for e in json.load(open(db)):
        src = os.path.abspath(os.path.join(e["directory"], e["file"]))
        # Generated sources lie in the build tree, not under the source folders.
        rel = os.path.relpath(src, root)
        if rel.startswith("..") or rel.split(os.sep)[0].startswith("build") or not os.path.exists(src):
            continue
        entries.append((src, e["directory"], syntax_command(e["command"])))
    t0 = time.time()

    def check(item):
        src, cwd, cmd = item
        r = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           errors="replace")
        return src, r.returncode, r.stdout

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for src, rc, text in pool.map(check, entries):
            if rc != 0:
                failed.append(src)
                sys.stdout.write(f"check-plain: {os.path.relpath(src, root)} does not compile on its own:\n{text}\n")
    print(f"check-plain: {len(entries)} sources checked in {time.time() - t0:.0f} s, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
