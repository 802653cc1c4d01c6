#!/usr/bin/python3
"""Checks the JSON Lines that `vorlith-dump --json FORMS_DLL HOSTILE_DLL missing.dll text.txt`
writes.

    check-json.py OUTPUT FORMS_DLL HOSTILE_DLL
"""

import json
import sys


def main(output, forms_dll, hostile_dll):
    docs = [json.loads(line) for line in open(output, encoding="utf-8")]
    assert [d["path"] for d in docs] == [forms_dll, hostile_dll, "missing.dll", "text.txt"], docs
    forms, hostile, missing, text = docs
    assert missing["error"] == {"code": 2, "message": "Can't load the file: missing.dll",
                                "reason": "No such file or directory"}, missing
    assert "resources" not in missing
    assert text["error"] == {"code": 11, "message": "This is not a PE file: text.txt",
                             "reason": 'the file does not begin with "MZ"'}, text
    assert forms["forms_type"] == "10"
    by_name = {r["name"]: r for r in forms["resources"]}
    assert list(by_name) == ["ABOUTDATA", "PACKAGEINFO", "TABOUTBOX", "TLANGFORM", "TMAINFORM",
                             "TNOENGLISH", "1", "200", "4085", "65535"], list(by_name)
    assert by_name["TMAINFORM"] == {"name": "TMAINFORM", "name_is_number": False, "size": 242,
                                    "language": 0, "form_signature": True, "class": "TMainForm",
                                    "object": "MainForm", "later_kinds": False}, by_name["TMAINFORM"]
    # The first language stored, and a number's name.
    assert by_name["TLANGFORM"]["language"] == 0x407 and by_name["TLANGFORM"]["size"] == 7
    assert by_name["65535"]["name_is_number"] and by_name["65535"]["size"] == len("the largest number")
    assert by_name["PACKAGEINFO"]["form_signature"] is False and "class" not in by_name["PACKAGEINFO"]
    names = [r["name"] for r in hostile["resources"]]
    for name in ["A/B", "A\\B", "TAB\tNAME", "LINE\nBREAK", "CR\rX", "CTRL\x01\x0b\x1f\x7f", "\u00c9T\u00c9",
                 "T" + "X" * 299]:
        assert name in names, (name, names)
    assert [r["name_is_number"] for r in hostile["resources"] if r["name"] == "1"] == [False, True]
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
