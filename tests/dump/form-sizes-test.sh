#!/usr/bin/env bash
# vorlith-dump on forms at the edges of their sizes: a form stream over 1 MiB is converted like
# any other, and the four signature bytes alone are a form stream that ends too soon.
#   form-sizes-test.sh DUMP FILE_WRITER
set -euo pipefail
case=form-sizes dump=$1 writer=$2
source "$(dirname "$0")/dump-test-lib.sh"
$emulator "$writer" .
$emulator "$dump" --stream big.form >big.txt
[[ $(wc -c <big.txt) -gt 2000000 ]] || fail "the big form's text is only $(wc -c <big.txt) bytes"

skipped="vorlith-dump: sizes.dll: 'TBIGDATA': skipped, not a form stream"
cut="vorlith-dump: sizes.dll: 'TFOUR': Incorrect format (Stream read error)"
run 1 --all sizes.dll
expect_err "$skipped"$'\n'"$cut"
[[ "$(grep -a '^==> ' out | tr -d '\r')" == $'==> TBIG <==\n==> TFOUR <==\n==> TSMALL <==' ]] ||
  fail "headers: $(grep -a '^==> ' out)"
awk '/^==> TBIG <==\r$/ {on = 1; next} /^==> / {on = 0} on' out >section.txt
cmp -s section.txt big.txt || fail "--all: the big form's text differs from its form stream's"

run 1 --extract forms sizes.dll
expect_err "$skipped"$'\n'"$cut"
cmp -s forms/sizes.dll/TBIG.txt big.txt || fail "--extract: the big form's text differs"
[[ -f forms/sizes.dll/TFOUR.txt && ! -s forms/sizes.dll/TFOUR.txt ]] || fail "--extract: no empty TFOUR.txt"
[[ ! -e forms/sizes.dll/TBIGDATA.txt ]] || fail "--extract wrote what is no form stream"

run 0 sizes.dll TBIG
cmp -s out big.txt || fail "FILE NAME: the big form's text differs from its form stream's"
run 1 sizes.dll TFOUR
expect_err "$cut"
run 0 --json sizes.dll
/usr/bin/python3 - out <<'PY'
import json, sys
doc = json.loads(open(sys.argv[1], encoding="utf-8").read())
signatures = {r["name"]: r["form_signature"] for r in doc["resources"]}
assert signatures == {"TBIG": True, "TBIGDATA": False, "TFOUR": True, "TSMALL": True}, signatures
four = [r for r in doc["resources"] if r["name"] == "TFOUR"][0]
assert four["size"] == 4 and four["class"] is None and four["later_kinds"] is None, four
PY
echo "ok ($case)"
