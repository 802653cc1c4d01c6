#!/usr/bin/python3
"""Checks a folder that `vorlith-dump --extract` wrote against the file's listing.

    check-extract.py DIR LISTING FORM_TEXT INPUT [SKIPPED...]

LISTING holds the names as `vorlith-dump -z` lists them; every name but the SKIPPED ones must
have a file of its own in DIR holding FORM_TEXT, named safely for any file system, and
names.tsv must map each file to its name in list order and to INPUT, the file it came from.
"""

import os
import re
import sys

DEVICES = {"con", "prn", "aux", "nul"} | {f"{d}{n}" for d in ("com", "lpt") for n in range(10)}
ESCAPES = {"\\\\": b"\\", "\\t": b"\t", "\\n": b"\n", "\\r": b"\r"}


def unescape(text):
    out, i = b"", 0
    while i < len(text):
        if text[i:i + 2] == b"\\x":
            out += bytes([int(text[i + 2:i + 4], 16)])
            i += 4
        elif text[i:i + 1] == b"\\":
            out += ESCAPES[text[i:i + 2].decode()]
            i += 2
        else:
            out += text[i:i + 1]
            i += 1
    return out


def main(folder, listing, form_text, source, *skipped):
    problems = []
    names = [n for n in open(listing, "rb").read().split(b"\0")[:-1]]
    expected = [n for n in names if n.decode("latin-1") not in skipped]
    text = open(form_text, "rb").read()
    lines = open(os.path.join(folder, "names.tsv"), "rb").read().split(b"\n")
    if lines[0] != b"file\tname\tinput" or lines[-1] != b"":
        problems.append(f"names.tsv is not a table: {lines[:1]} ... {lines[-1:]}")
    rows = [line.split(b"\t") for line in lines[1:-1]]
    if [unescape(name) for _, name, _ in rows] != expected:
        problems.append(f"names.tsv names {[n for _, n, _ in rows]}, listed {expected}")
    if {unescape(i) for _, _, i in rows} != {os.fsencode(source)}:
        problems.append(f"names.tsv gives the inputs {[i for _, _, i in rows]}, not {source}")
    files = sorted(os.listdir(folder))
    if sorted([f for f, _, _ in rows] + [b"names.tsv"]) != sorted(os.fsencode(f) for f in files):
        problems.append(f"files {files} are not those of names.tsv")
    if len({f.lower() for f in files}) != len(files):
        problems.append("two file names differ only in case")
    for name in files:
        path = os.path.join(folder, name)
        if not re.fullmatch(r"[A-Za-z0-9_%~-][A-Za-z0-9._%~-]*", name) or len(name) > 130:
            problems.append(f"unsafe file name {name!r}")
        if name.split(".")[0].lower() in DEVICES:
            problems.append(f"device name {name!r}")
        if os.path.islink(path) or not os.path.isfile(path):
            problems.append(f"{name!r} is not a plain file")
        elif name != "names.tsv" and open(path, "rb").read() != text:
            problems.append(f"{name!r} does not hold the form's text")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
