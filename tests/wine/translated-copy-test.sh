#!/usr/bin/env bash
# A copy of vorlith.exe whose menu a translator translated: the template of its TMAINFORM, the
# translations filled in and the copy written by the Linux companion (whose PO verbs the
# Windows one leaves out), and the copy run by ProgramTest under Wine, which reads the menu back
# from the window.
#   translated-copy-test.sh VORLITH-DUMP PROGRAM-TEST VORLITH-EXE VORLITH-DUMP-EXE EMULATOR...
set -euo pipefail
dump=$1 test=$2 program=$3 companion=$4
shift 4
if [[ ! -x $dump ]]; then
  echo "FAIL: no Linux vorlith-dump at $dump: build it first" \
    "(cmake --build --preset release --target vorlith-dump)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dump" --po "$program" TMAINFORM --output "$work/vorlith.pot"
python3 - "$work/vorlith.pot" "$work/de.po" <<'PY'
import sys
text = open(sys.argv[1], encoding="utf-8").read()
for msgid, msgstr in [("&File", "&Datei"), ("&Open", "\u00d6&ffnen"), ("E&xit", "&Beenden")]:
    old = 'msgid "%s"\nmsgstr ""\n' % msgid
    assert old in text, old
    text = text.replace(old, 'msgid "%s"\nmsgstr "%s"\n' % (msgid, msgstr))
open(sys.argv[2], "w", encoding="utf-8").write(text)
PY
"$dump" --apply-po "$work/de.po" "$program" --output "$work/vorlith.exe"
"$@" "$test" "Z:$program" "Z:$companion" "--translated-copy=Z:$work/vorlith.exe" \
  --gtest_filter='ProgramTest.ACopyTranslatedFromAPoFileShowsItsMenu'
