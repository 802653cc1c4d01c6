#!/usr/bin/python3
"""Lists the form names of a PE file with pefile, as vorlith-dump FILE does: the names under
the last resource type whose text reads as the integer 10, one per line.

    pefile-list-forms.py FILE
"""

import sys

import pefile


def reads_as_ten(text):
    text = text.lstrip(" ")
    try:
        return (int(text[1:], 16) if text.startswith("$") else int(text, 10)) == 10
    except ValueError:
        return False


def main(argv):
    pe = pefile.PE(argv[1], fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    forms = None
    for entry in getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None).entries \
            if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []:
        text = str(entry.id) if entry.id is not None else entry.name.decode("cp1252", "replace")
        if reads_as_ten(text):
            forms = entry
    if forms is None:
        print("No forms found in this file", file=sys.stderr)
        return 0
    out = sys.stdout
    for name in forms.directory.entries:
        out.write((str(name.id) if name.id is not None else str(name.name)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
