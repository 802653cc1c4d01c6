#!/usr/bin/python3
"""Compares the scenes that two drawings of the preview wrote for the same form (vorlith
--preview FILE NAME --output F.json on Linux and on Windows): the same form, the same components
in the same order, each the same in every field, but for the bounds of the kinds that size
themselves to their text in the drawing's fonts, and the places of what lies in the area that a
page control's or a tab control's tabs or a scroll box's frame leave, which each drawing
measures in its own style (their sizes are the same, but for the pages that fill that area).

    compare-scenes.py LINUX.json WINDOWS.json
"""
import json
import sys

TEXT_SIZED = {"label", "static_text"}
MEASURED_AREAS = {"page_control", "tab_control", "scroll_box"}


def in_measured_area(component, by_id):
    """Whether the component lies inside a container whose area the drawing measures."""
    seen = set()
    parent = component.get("parent")
    while parent is not None and parent not in seen:
        seen.add(parent)
        container = by_id.get(parent)
        if container is None:
            return False
        if container.get("kind") in MEASURED_AREAS:
            return True
        parent = container.get("parent")
    return False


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
    by_id = {component.get("id"): component for component in a}
    for one, other in zip(a, b):
        keys = set(one) | set(other)
        if one.get("kind") in TEXT_SIZED:
            keys.discard("bounds")
        elif "bounds" in one and in_measured_area(one, by_id):
            keys.discard("bounds")
            if one.get("kind") != "page" and one["bounds"][2:] != other.get("bounds", [])[2:]:
                problems.append(f"{one.get('name')}: size {one['bounds'][2:]} != "
                                f"{other.get('bounds', [])[2:]}")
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
