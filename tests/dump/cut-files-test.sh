#!/usr/bin/env bash
# Files cut short are told as such, with the offsets, by every verb; never as files without
# forms, nor as a listing that succeeds with names missing.
#   cut-files-test.sh DUMP FILE_WRITER
set -euo pipefail
case=cut-files dump=$1 writer=$2
source "$(dirname "$0")/dump-test-lib.sh"
$emulator "$writer" .

layout() { awk -v k="$1" '$1 == k {print $2}' layout.txt; }
grouped() { /usr/bin/python3 -c "import sys; print(f'{int(sys.argv[1]):,}')" "$1"; }
size() { grouped "$(stat -c %s "$1")"; }
past="the end of the file"
nodir="nodir.dll: the resource directory at offset $(grouped "$(layout root)") lies beyond $past ($(size nodir.dll) bytes): the file is cut short"
name="name.dll: the name at offset $(grouped "$(layout name_offset)") runs past $past ($(size name.dll) bytes): the file is cut short"
data_name=$(layout data)
data="the data at offset $(grouped "$(layout data_offset)") runs past $past ($(size data.dll) bytes): the file is cut short"

# Cut before the directory: a failure of the file with every verb, not "No forms found".
for args in "nodir.dll" "nodir.dll TMAINFORM" "--list nodir.dll" "--all nodir.dll" \
            "--extract x nodir.dll"; do
  # shellcheck disable=SC2086
  run 1 $args
  [[ ! -s out ]] || fail "$args: stdout '$(cat out)'"
  expect_err "vorlith-dump: $nodir"
done
[[ ! -e x/nodir.dll ]] || fail "--extract made a folder for a file cut before its directory"

# Cut inside a name: the names before it, then the failure.
run 1 name.dll
[[ $(wc -l <out) -ge 1 ]] && ! grep -qx "$(layout name)" out || fail "listing: $(cat out)"
expect_err "vorlith-dump: $name"
run 1 --all name.dll
grep -qx "vorlith-dump: $name" err || fail "--all: $(cat err)"

# Cut inside a form's data: the names are all there; that form fails, saying so, and the
# others convert.
run 0 data.dll
expect_out $'PACKAGEINFO\nTABOUT\nTMAINFORM'
run 1 data.dll "$data_name"
[[ ! -s out ]] || fail "stdout '$(cat out)'"
expect_err "vorlith-dump: data.dll: '$data_name': Incorrect format ($data)"
run 1 --all data.dll
grep -qx "vorlith-dump: data.dll: '$data_name': Incorrect format ($data)" err || fail "--all: $(cat err)"
[[ $(grep -ac '^object ' out) -eq 1 ]] || fail "--all did not convert the whole form: $(cat out)"
run 1 --extract x data.dll
grep -qx "vorlith-dump: data.dll: '$data_name': Incorrect format ($data)" err || fail "--extract: $(cat err)"
[[ ! -e "x/data.dll/$data_name.txt" ]] || fail "--extract wrote the cut form"

# --json: the file's error with the reason, or the entries that are cut marked.
run 1 --json whole.dll nodir.dll name.dll data.dll
/usr/bin/python3 - out "$nodir" "$name" "$data_name" <<'PY' || fail "--json: $(cat out)"
import json, sys
whole, nodir, name, data = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
assert "error" not in whole and not any("truncated" in r for r in whole["resources"]), whole
for doc, message in ((nodir, sys.argv[2]), (name, sys.argv[3])):
    path, reason = message.split(": ", 1)
    assert doc["error"] == {"code": 38, "message": "Can't load the file: " + path,
                            "reason": reason}, doc
assert "resources" not in nodir and "forms_type" not in nodir, nodir
assert "error" not in data, data
assert [r["name"] for r in data["resources"] if r.get("truncated")] == [sys.argv[4]], data
PY
echo "ok ($case)"
