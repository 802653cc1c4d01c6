#!/usr/bin/python3
"""pefile's view of changed copies of programs: each parses with no warning, its checksum (when
not 0) is the one pefile works out, it has no certificate table, and its type-10 names are the
ones listed for it.

    check-pe-copies.py LIST     lines "FILE NAME..."
"""

import sys

import pefile


def names_of(pe):
    names = []
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if t.id != 10 or t.name is not None:
            continue
        for n in t.directory.entries:
            names.append(str(n.name) if n.name is not None else str(n.id))
    return names


def main():
    failures = 0
    for line in open(sys.argv[1], encoding="utf-8"):
        file, *names = line.split()
        pe = pefile.PE(file)
        problems = list(pe.get_warnings())
        if pe.OPTIONAL_HEADER.CheckSum != 0 and pe.OPTIONAL_HEADER.CheckSum != pe.generate_checksum():
            problems.append("checksum %#x, pefile works out %#x" % (pe.OPTIONAL_HEADER.CheckSum, pe.generate_checksum()))
        security = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]]
        if security.VirtualAddress != 0 or security.Size != 0:
            problems.append("a certificate table is left")
        if names_of(pe) != names:
            problems.append("names %s, listed %s" % (names_of(pe), names))
        for problem in problems:
            print("%s: %s" % (file, problem))
            failures += 1
    if failures:
        sys.exit("check-pe-copies: %d problems" % failures)


main()
