#!/usr/bin/env bash
# vorlith-dump --later-kinds, and what --json says of the later value kinds.
#   later-kinds-test.sh DUMP FILE_WRITER
set -euo pipefail
case=later-kinds dump=$1 writer=$2
source "$(dirname "$0")/dump-test-lib.sh"
$emulator "$writer" .

# Without the option the later kinds stay what the form stream does not know.
run 1 --stream later.form
expect_err "vorlith-dump: later.form: Invalid property value"
[[ "$(tail -n 1 out)" == "  Caption = " ]] || fail "text before the failure '$(tail -n 1 out)'"
run 1 later.dll TLATER
expect_err "vorlith-dump: later.dll: 'TLATER': Incorrect format (Invalid property value)"

run 0 --later-kinds --stream later.form
[[ ! -s err ]] || fail "stderr: $(cat err)"
cp out stream.txt
for line in "  Caption = #1053#1072#1089#1090#1088#1086#1081#1082#1080" "  Font.Name = 'Tahoma'" \
            "  DesignSize = -5000000000" "  Zoom = 1.5s" "  Ratio = 0.1" \
            "    Hint = 'It'#39's '#233't'#233" "      15000c)" "        Stamp = 45291.5d"; do
  grep -qxF "$line"$'\r' stream.txt || fail "no line '$line' in: $(cat stream.txt)"
done
[[ "$(tail -c 5 stream.txt | od -An -c | tr -s ' ')" == " e n d \r \n" ]] || fail "text does not end in end CR LF"

# Every verb that converts forms takes the option and writes the same text.
run 0 later.dll TLATER --later-kinds
cmp -s out stream.txt || fail "FILE NAME --later-kinds differs from --stream"
run 1 --all --later-kinds later.dll
expect_err "vorlith-dump: later.dll: 'TCUT': Incorrect format (Stream read error)"
grep -q $'^==> TOLD <==\r$' out || fail "no header of TOLD in --all"
awk '/^==> TLATER <==/{on=1; next} /^==> /{on=0} on' out >all.txt
cmp -s all.txt stream.txt || fail "--all --later-kinds differs from --stream"
run 1 --extract forms --later-kinds later.dll
cmp -s forms/later.dll/TLATER.txt stream.txt || fail "--extract --later-kinds differs from --stream"

# The option reads forms: not with a listing or a description.
run 2 --later-kinds later.dll
# The message names every verb that takes the option.
for verb in "FILE NAME" --all --extract --stream; do
  grep -q "^vorlith-dump: --later-kinds reads forms: it goes with .*$verb" err ||
    fail "the usage message does not name $verb: $(cat err)"
done
run 2 --json --later-kinds later.dll
run 2 --list --later-kinds later.dll

# --json says which streams use a later kind, and nothing for a stream that does not read.
run 0 --json later.dll
/usr/bin/python3 - out <<'PY'
import json, sys
doc = json.loads(open(sys.argv[1], encoding="utf-8").read())
kinds = {r["name"]: r.get("later_kinds", "absent") for r in doc["resources"]}
assert kinds == {"TCUT": None, "TINDEXED": True, "TLATER": True, "TOLD": False,
                 "TLARGELATER": True, "TLARGEOLD": False}, kinds
PY
echo "ok ($case)"
