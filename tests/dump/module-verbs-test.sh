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
  # Text that cannot be written is a failure, not a success with nothing to show for it.
  [[ -w /dev/full ]] || { echo "skipped: no /dev/full"; exit 0; }
  for args in "FILE" "FILE TMAINFORM" "--all FILE" "--utf8 FILE TMAINFORM"; do
    status=0
    # shellcheck disable=SC2086
    "$dump" ${args//FILE/$dlls/forms64.dll} >/dev/full 2>err || status=$?
    [[ $status -eq 1 ]] || fail "$args to a full disk: exit status $status"
    grep -qx "vorlith-dump: standard output: Stream write error" err ||
      fail "$args to a full disk: stderr '$(cat err)'"
  done ;;
*)
  fail "unknown case" ;;
esac
echo "ok ($case)"
