#!/usr/bin/env bash
# One case of vorlith-dump's verbs over executables, run on the fixture DLLs.
#   module-verbs-test.sh CASE DUMP FIXTURE_DIR FORM_STREAM_DIR
set -euo pipefail
case=$1 dump=$2 dlls=$3 streams=$4
source "$(dirname "$0")/dump-test-lib.sh"
"$dump" --stream "$streams/mainform.bin" >mainform.txt
"$dump" --stream "$streams/aboutbox.bin" >aboutbox.txt

forms_names=$'ABOUTDATA\nPACKAGEINFO\nTABOUTBOX\nTLANGFORM\nTMAINFORM\nTNOENGLISH\n1\n200\n4085\n65535'

case $case in
list)
  for bits in 32 64; do
    run 0 "$dlls/forms$bits.dll"
    expect_out "$forms_names"
    [[ ! -s err ]] || fail "stderr: $(cat err)"
  done
  run 0 "$dlls/stringtype64.dll"
  expect_out $'TABOUTBOX\nTCUTFORM\nTMAINFORM' ;;
show)
  for bits in 32 64; do
    run 0 "$dlls/forms$bits.dll" TMAINFORM
    cmp -s out mainform.txt || fail "TMAINFORM of forms$bits.dll differs from its form stream's text"
    run 0 "$dlls/stringtype$bits.dll" TABOUTBOX
    cmp -s out aboutbox.txt || fail "TABOUTBOX under the string type \"10\" differs"
  done
  # Names are looked up in upper case, as the 8-bit API does.
  run 0 "$dlls/forms64.dll" tmainform
  cmp -s out mainform.txt || fail "a lower-case NAME does not find TMAINFORM"
  # A form that fails part of the way: the text converted so far, then the reason.
  run 1 "$dlls/stringtype64.dll" TCUTFORM
  [[ -s out ]] || fail "nothing of TCUTFORM's text was written"
  cmp -s out <(head -c "$(stat -c %s out)" mainform.txt) || fail "TCUTFORM's text is not a prefix"
  expect_err "vorlith-dump: $dlls/stringtype64.dll: TCUTFORM: Incorrect format (Stream read error)" ;;
not-found)
  dll=$dlls/forms64.dll
  # A numeric name is listed as its text, which a lookup takes as a string name: no bytes.
  for name in 200 NOSUCHFORM; do
    run 1 "$dll" $name
    [[ ! -s out ]] || fail "stdout not empty for $name"
    expect_err "vorlith-dump: $dll: $name: Incorrect format (Stream read error)"
  done
  run 1 "$dll" PACKAGEINFO
  expect_err "vorlith-dump: $dll: PACKAGEINFO: Incorrect format (Invalid stream format)" ;;
all)
  run 1 --all "$dlls/forms64.dll"
  [[ "$(grep -a '^==> ' out | tr -d '\r')" == "$(sed 's/.*/==> & <==/' <<<"$forms_names")" ]] ||
    fail "headers: $(grep -a '^==> ' out)"
  awk '/^==> TMAINFORM <==\r$/ {on = 1; next} /^==> / {on = 0} on' out >section.txt
  cmp -s section.txt mainform.txt || fail "the TMAINFORM section differs from its form stream's text"
  [[ $(grep -c ': Incorrect format (' err) -eq 8 ]] || fail "failures reported: $(cat err)"
  grep -qx "vorlith-dump: $dlls/forms64.dll: PACKAGEINFO: Incorrect format (Invalid stream format)" err ||
    fail "no PACKAGEINFO failure: $(cat err)"
  # The cut form in the middle: its partial text, its failure, and the form after it in full.
  "$dump" "$dlls/stringtype32.dll" TCUTFORM >cut.txt 2>/dev/null || true
  run 1 --all "$dlls/stringtype32.dll"
  cat <(printf '==> TABOUTBOX <==\r\n') aboutbox.txt <(printf '==> TCUTFORM <==\r\n') cut.txt \
      <(printf '==> TMAINFORM <==\r\n') mainform.txt >expected.txt
  cmp -s out expected.txt || fail "--all of stringtype32.dll is not each form under its header"
  expect_err "vorlith-dump: $dlls/stringtype32.dll: TCUTFORM: Incorrect format (Stream read error)" ;;
case-order)
  # The linker sorts names without regard to case; the lookup's binary search compares code
  # units, so the lower-case name hides TMAINFORM, as on Windows. Both stay listed.
  run 0 "$dlls/mixedcase64.dll"
  grep -qx tlowerform out || fail "tlowerform not listed"
  grep -qx TMAINFORM out || fail "TMAINFORM not listed"
  run 1 "$dlls/mixedcase64.dll" TMAINFORM
  run 1 "$dlls/mixedcase64.dll" tlowerform
  expect_err "vorlith-dump: $dlls/mixedcase64.dll: tlowerform: Incorrect format (Stream read error)" ;;
utf8)
  dll=$dlls/mixedcase32.dll
  run 0 "$dll"
  grep -qx $'TF\xd6RM' out || fail "the 8-bit name is not written as its Windows-1252 bytes"
  grep -qx 'T?MEGA' out || fail "a character outside the code page is not listed as ?"
  run 0 --utf8 "$dll"
  grep -qx 'TFÖRM' out || fail "--utf8 does not re-encode the name"
  run 0 "$dll" $'TF\xd6RM'
  cmp -s out aboutbox.txt || fail "the 8-bit NAME does not find the form"
  run 0 --utf8 "$dll" 'TFÖRM'
  cmp -s out aboutbox.txt || fail "the UTF-8 NAME does not find the form"
  for args in "--utf8 --all" "--all --utf8"; do
    # shellcheck disable=SC2086
    run 1 $args "$dll"
    grep -qx $'==> TFÖRM <==\r' out || fail "$args: header not in UTF-8"
  done
  run 0 --utf8 "$dlls/forms64.dll" TMAINFORM
  iconv -f WINDOWS-1252 -t UTF-8 mainform.txt | cmp -s out - || fail "--utf8 form text is not the re-encoded text" ;;
no-forms)
  run 0 "$dlls/noforms64.dll"
  expect_out "No forms found in this file"
  run 0 --all "$dlls/noforms32.dll"
  expect_out "No forms found in this file"
  run 1 "$dlls/noforms64.dll" TMAINFORM
  expect_err "vorlith-dump: $dlls/noforms64.dll: No forms found in this file"
  # The numeric type 10 comes after the string type "10" and wins, though it holds no names.
  run 0 "$dlls/emptyforms64.dll"
  expect_out ""
  [[ ! -s err ]] || fail "stderr: $(cat err)" ;;
open-failures)
  printf 'just text\n' >text.txt
  run 1 text.txt
  expect_err $'vorlith-dump: This is not a PE file: text.txt\nError 11.\nvorlith-dump: text.txt: the file does not begin with "MZ"'
  run 1 --all missing.dll
  expect_err $'vorlith-dump: Can\'t load the file: missing.dll\nError 2.'
  run 1 no-folder/x.dll NAME
  expect_err $'vorlith-dump: Can\'t load the file: no-folder/x.dll\nError 3.'
  mkdir folder.dll
  run 1 folder.dll
  expect_err $'vorlith-dump: Access denied: folder.dll\nError 5.'
  if [[ $(id -u) -eq 0 ]]; then
    # Root reads everything: the denial is only seen by an unprivileged user, who runs a copy
    # of the program, since the build folder may be closed to it.
    chmod 755 "$work"
    cp "$dump" "$work/vorlith-dump"
    cp "$dlls/forms64.dll" locked.dll
    chmod 600 locked.dll
    status=0
    runuser -u nobody -- "$work/vorlith-dump" "$work/locked.dll" >out 2>err || status=$?
    [[ $status -eq 1 ]] || fail "unreadable file: exit status $status"
    expect_err $'vorlith-dump: Access denied: '"$work"$'/locked.dll\nError 5.'
  fi ;;
full-output)
  # Text that cannot be written is a failure, not a success with nothing to show for it, and
  # standard output is what failed, not the input.
  [[ -w /dev/full ]] || { echo "skipped: no /dev/full"; exit 0; }
  for args in "FILE" "FILE TMAINFORM" "--all FILE" "--utf8 FILE TMAINFORM" "--list FILE FILE" \
      "--json FILE" "--stream $streams/mainform.bin"; do
    status=0
    # shellcheck disable=SC2086
    "$dump" ${args//FILE/$dlls/forms64.dll} >/dev/full 2>err || status=$?
    [[ $status -eq 1 ]] || fail "$args to a full disk: exit status $status"
    grep -qx "vorlith-dump: standard output: Stream write error" err ||
      fail "$args to a full disk: stderr '$(cat err)'"
  done ;;
several-files)
  # Each file under a header line as head writes them; one that fails is told and the others go on.
  run 1 --list "$dlls/forms64.dll" missing.dll "$dlls/noforms64.dll"
  expect_out "==> $dlls/forms64.dll <=="$'\n'"$forms_names"$'\n\n'"==> $dlls/noforms64.dll <=="$'\n'"No forms found in this file"
  expect_err $'vorlith-dump: Can\'t load the file: missing.dll\nError 2.'
  run 0 --list "$dlls/forms64.dll"
  expect_out "$forms_names"
  run 1 --all "$dlls/stringtype32.dll" "$dlls/forms64.dll"
  grep -a -c '^==> ' out >count
  [[ $(head -n 1 out) == "==> $dlls/stringtype32.dll <=="$'\r' && $(cat count) -eq 15 ]] ||
    fail "--all of two files: $(grep -a '^==> ' out)"
  grep -qx "==> $dlls/forms64.dll <=="$'\r' out || fail "no header for the second file"
  awk '/^==> TMAINFORM <==\r$/ {n++; on = 1; next} /^==> / {on = 0} on && n == 2' out >section.txt
  cmp -s section.txt mainform.txt || fail "the second file's TMAINFORM differs" ;;
null-names)
  # A name may hold a line break or a tab: -z ends each with a zero byte instead.
  run 0 -z "$dlls/hostile64.dll"
  [[ $(tr -cd '\0' <out | wc -c) -eq 28 ]] || fail "$(tr -cd '\0' <out | wc -c) names, expected 28"
  grep -qaz $'^TAB\tNAME$' out || fail "TAB<tab>NAME is not one name"
  grep -qaz $'^LINE\nBREAK$' out || fail "LINE<newline>BREAK is not one name"
  run 0 --list --null "$dlls/forms64.dll" "$dlls/noforms64.dll"
  cmp -s out <(printf '==> %s <==\0' "$dlls/forms64.dll"; tr '\n' '\0' <<<"$forms_names"
               printf '\0==> %s <==\0No forms found in this file\0' "$dlls/noforms64.dll") ||
    fail "--list -z: $(od -c out | head)"
  run 2 -z "$dlls/forms64.dll" TMAINFORM
  run 2 -z --all "$dlls/forms64.dll" ;;
all-entries)
  # Every name is converted from its own directory entry: numbers, lower case and names that
  # the lookup's search cannot find among unsorted ones; NAME keeps the window's lookup and
  # takes "#n" for the number n.
  run 1 --all "$dlls/mixedcase64.dll"
  for name in tlowerform TMAINFORM; do
    awk -v h="==> $name <==" '$0 == h "\r" {on = 1; next} /^==> / {on = 0} on' out >section.txt
    cmp -s section.txt mainform.txt || fail "--all: the text of $name differs"
  done
  run 1 --all "$dlls/hostile64.dll"
  [[ $(grep -c -a -x $'==> 1 <==\r' out) -eq 2 ]] || fail "the string name 1 and the number 1 are not both shown"
  [[ $(grep -c -a -x $'object AboutBox: TAboutBox\r' out) -eq 27 ]] || fail "not every form of hostile64.dll converted"
  expect_err "vorlith-dump: $dlls/hostile64.dll: NOTAFORM: Incorrect format (Invalid stream format)"
  run 1 "$dlls/forms64.dll" '#200'
  expect_err "vorlith-dump: $dlls/forms64.dll: #200: Incorrect format (Invalid stream format)"
  run 0 "$dlls/hostile64.dll" '#1'
  cmp -s out aboutbox.txt || fail "#1 does not find the form numbered 1"
  # --utf8 takes only what is UTF-8: an overlong NUL is not a way to end a name.
  run 2 --utf8 "$dlls/forms64.dll" $'TMAINFORM\xC0\x80junk'
  [[ ! -s out ]] || fail "stdout not empty"
  grep -q "^vorlith-dump: NAME is not UTF-8" err || fail "stderr: $(cat err)" ;;
extract)
  # Any byte in a name: every form in a file of its own inside the folder, named safely.
  "$dump" -z "$dlls/hostile64.dll" >listing
  run 0 --extract forms "$dlls/hostile64.dll"
  expect_err "vorlith-dump: $dlls/hostile64.dll: NOTAFORM: skipped, not a form stream"
  [[ "$(ls -A | sort | tr '\n' ' ')" == "aboutbox.txt err forms listing mainform.txt out " ]] ||
    fail "written outside the folder: $(ls -A)"
  /usr/bin/python3 "$(dirname "$0")/check-extract.py" forms listing aboutbox.txt NOTAFORM ||
    fail "the extracted folder is wrong"
  # Each control byte of a name has one spelling in names.tsv.
  for row in $'TAB%09NAME.txt\tTAB\\tNAME' $'LINE%0ABREAK.txt\tLINE\\nBREAK' $'CR%0DX.txt\tCR\\rX' \
             $'CTRL%01%0B%1F%7F.txt\tCTRL\\x01\\x0b\\x1f\\x7f' $'A%5CB.txt\tA\\\\B'; do
    grep -qxF "$row" forms/names.tsv || fail "names.tsv has no line '$row': $(cat -A forms/names.tsv)"
  done
  run 0 --utf8 --extract utf8 "$dlls/mixedcase32.dll"
  grep -qx $'TF%D6RM.txt\tTFÖRM' utf8/names.tsv || fail "--utf8 names.tsv: $(cat utf8/names.tsv)"
  iconv -f WINDOWS-1252 -t UTF-8 aboutbox.txt | cmp -s utf8/TF%D6RM.txt - || fail "--utf8 text"
  # A text that is not ASCII is re-encoded too.
  iconv -f WINDOWS-1252 -t UTF-8 mainform.txt | cmp -s utf8/tlowerform.txt - ||
    fail "--utf8 text of tlowerform" ;;
extract-existing)
  # What is there is not written over without --force, and a link planted in the folder never
  # redirects a write.
  run 0 --extract forms "$dlls/forms64.dll" 2>/dev/null
  echo changed >forms/TMAINFORM.txt
  run 1 --extract forms "$dlls/forms64.dll"
  expect_err "vorlith-dump: $dlls/forms64.dll: forms/names.tsv: File exists"
  [[ $(cat forms/TMAINFORM.txt) == changed ]] || fail "written over without --force"
  echo victim >victim.txt
  rm forms/names.tsv forms/TMAINFORM.txt
  ln -s ../victim.txt forms/TMAINFORM.txt
  run 1 --extract forms "$dlls/forms64.dll"
  grep -qx "vorlith-dump: $dlls/forms64.dll: TMAINFORM: forms/TMAINFORM.txt: File exists" err ||
    fail "a planted link: $(cat err)"
  run 0 --extract forms --force "$dlls/forms64.dll"
  [[ $(cat victim.txt) == victim ]] || fail "--force wrote through a planted link"
  [[ ! -L forms/TMAINFORM.txt ]] && cmp -s forms/TMAINFORM.txt mainform.txt || fail "--force did not write TMAINFORM"
  mkdir elsewhere several
  ln -s ../elsewhere several/forms64.dll
  run 1 --extract several "$dlls/forms64.dll" "$dlls/forms32.dll"
  [[ -z "$(ls -A elsewhere)" ]] || fail "wrote through a planted folder link"
  grep -q "^vorlith-dump: $dlls/forms64.dll: several/forms64.dll: " err || fail "stderr: $(cat err)"
  cmp -s several/forms32.dll/TMAINFORM.txt mainform.txt || fail "the other file was not extracted" ;;
extract-several)
  # A folder for each file, named after it and distinct; a file that fails gets none.
  mkdir a
  cp "$dlls/forms64.dll" a/FORMS64.DLL
  run 1 --extract forms "$dlls/forms64.dll" missing.dll a/FORMS64.DLL "$dlls/noforms64.dll"
  [[ "$(ls forms | LC_ALL=C sort | tr '\n' ' ')" == "FORMS64.DLL~2 forms64.dll " ]] ||
    fail "folders: $(ls forms)"
  for folder in forms/forms64.dll forms/FORMS64.DLL~2; do
    cmp -s $folder/TMAINFORM.txt mainform.txt || fail "$folder/TMAINFORM.txt"
    [[ $(wc -l <$folder/names.tsv) -eq 3 ]] || fail "$folder/names.tsv: $(cat $folder/names.tsv)"
  done
  grep -qx $'vorlith-dump: Can\'t load the file: missing.dll' err || fail "stderr: $(cat err)"
  grep -qx "vorlith-dump: $dlls/noforms64.dll: No forms found in this file" err || fail "stderr: $(cat err)" ;;
extract-statuses)
  # Several FILEs, one row per run: the exit status, the folders made in DIR, and the FILEs.
  # A file with no forms succeeds and gets no folder; one that cannot be opened fails. A folder
  # is named after the last part of the FILE, after its last "/" or "\", trailing ones left out.
  cp "$dlls/forms64.dll" 'odd\'
  cp "$dlls/forms64.dll" 'a\x.dll'
  set -f
  while IFS='|' read -r status folders files; do
    rm -rf dir
    run "$status" --extract dir $files
    [[ "$(ls dir | LC_ALL=C sort | tr '\n' ' ')" == "$folders" ]] ||
      fail "folders for $files: '$(ls dir | tr '\n' ' ')', expected '$folders'"
  done <<ROWS
0|forms32.dll forms64.dll |$dlls/forms64.dll $dlls/forms32.dll
0||$dlls/noforms64.dll $dlls/noforms32.dll
0|forms64.dll |$dlls/noforms64.dll $dlls/forms64.dll
1|forms64.dll |$dlls/forms64.dll missing.dll
1|forms64.dll |/ $dlls/forms64.dll
1||$dlls/forms64.dll/ $dlls/noforms64.dll
0|forms64.dll odd x.dll |odd\ a\x.dll $dlls/forms64.dll
ROWS
  set +f ;;
json)
  printf 'just text\n' >text.txt
  run 1 --json "$dlls/forms64.dll" "$dlls/hostile64.dll" missing.dll text.txt
  [[ $(wc -l <out) -eq 4 ]] || fail "not one line per file"
  [[ ! -s err ]] || fail "stderr: $(cat err)"
  /usr/bin/python3 "$(dirname "$0")/check-json.py" out "$dlls/forms64.dll" "$dlls/hostile64.dll" ||
    fail "the JSON is wrong"
  run 2 --json --utf8 "$dlls/forms64.dll" ;;
progress)
  /usr/bin/python3 "$(dirname "$0")/progress-test.py" "$dump" "$dlls" || fail "progress display" ;;
*)
  fail "unknown case" ;;
esac
echo "ok ($case)"
