#!/usr/bin/python3
"""Compares the scenes that two drawings of the preview wrote for the same form (vorlith
--preview FILE NAME --output F.json on Linux and on Windows): the same form, the same components
in the same order, each the same in every field, but for the bounds of the kinds that size
themselves to their text in the drawing's fonts.

    compare-scenes.py LINUX.json WINDOWS.json
"""
import json
import sys

TEXT_SIZED = {"label", "static_text"}


def main(linux_path, windows_path):
    with open(linux_path, encoding="utf-8") as f:
        linux = json.load(f)
    with open(windows_path, encoding="utf-8") as f:
        windows = json.load(f)
    problems = []
    if linux["form"] != windows["form"]:
        problems.append(f"form: {linux['form']} != {windows['form']}")
    a, b = linux["components"], windows["components"]
    if len(a) != len(b):
        problems.append(f"{len(a)} components != {len(b)}")
    for one, other in zip(a, b):
        keys = set(one) | set(other)
        if one.get("kind") in TEXT_SIZED:
            keys.discard("bounds")
        for key in sorted(keys):
            if one.get(key) != other.get(key):
                problems.append(f"{one.get('name')}: {key} {one.get(key)} != {other.get(key)}")
    for problem in problems:
        print(f"compare-scenes: {problem}", file=sys.stderr)
    if not problems:
        print(f"compare-scenes: {len(a)} components the same")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
