#!/usr/bin/env python3
# Prints each FILE that holds a run of 32 varied bytes (8 or more distinct values) found in a
# file under DIR: an input made from one of those files by mutation, which is not to be kept
# as a seed when they are not the project's own.
#   shares-bytes.py DIR FILE...
import os
import sys

WINDOW, STEP = 32, 8


def varied(chunk):
    return len(set(chunk)) >= 8


def main():
    known = set()
    for root, _, names in os.walk(sys.argv[1]):
        for name in names:
            data = open(os.path.join(root, name), 'rb').read()
            for at in range(0, len(data) - WINDOW + 1, STEP):
                chunk = data[at:at + WINDOW]
                if varied(chunk):
                    known.add(hash(chunk))
    for path in sys.argv[2:]:
        data = open(path, 'rb').read()
        for at in range(len(data) - WINDOW + 1):
            chunk = data[at:at + WINDOW]
            if hash(chunk) in known and varied(chunk):
                print(path)
                break


main()
