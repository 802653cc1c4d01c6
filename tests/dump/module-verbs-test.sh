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
  expect_err "vorlith-dump: $dlls/stringtype64.dll: 'TCUTFORM': Incorrect format (Stream read error)" ;;
not-found)
  # A name that is not there is told as such; one that the listing writes for a number opens as
  # that number (its bytes here are no form stream).
  dll=$dlls/forms64.dll
  while IFS='|' read -r name status message; do
    run "$status" "$dll" "$name"
    [[ ! -s out ]] || fail "stdout not empty for $name"
    expect_err "vorlith-dump: $dll: $message"
  done <<'CASES'
NOSUCHFORM|1|no type-10 resource named 'NOSUCHFORM'
200|1|'200': Incorrect format (Invalid stream format)
65535|1|'65535': Incorrect format (Invalid stream format)
0200|1|no type-10 resource named '0200'
65736|1|no type-10 resource named '65736'
0|1|no type-10 resource named '0'
PACKAGEINFO|1|'PACKAGEINFO': Incorrect format (Invalid stream format)
|1|no type-10 resource named ''
CASES
  run 0 "$dlls/mixedcase64.dll" 7
  cmp -s out aboutbox.txt || fail "the listed number 7 does not open its form" ;;
all)
  # What is not a form stream is skipped and said so, without a header; the status is that of
  # the forms.
  run 0 --all "$dlls/forms64.dll"
  [[ "$(grep -a '^==> ' out | tr -d '\r')" == $'==> TABOUTBOX <==\n==> TMAINFORM <==' ]] ||
    fail "headers: $(grep -a '^==> ' out)"
  awk '/^==> TMAINFORM <==\r$/ {on = 1; next} /^==> / {on = 0} on' out >section.txt
  cmp -s section.txt mainform.txt || fail "the TMAINFORM section differs from its form stream's text"
  expect_err "$(for name in ABOUTDATA PACKAGEINFO TLANGFORM TNOENGLISH 1 200 4085 65535; do
    echo "vorlith-dump: $dlls/forms64.dll: '$name': skipped, not a form stream"; done)"
  # The cut form in the middle: its partial text, its failure, and the form after it in full.
  "$dump" "$dlls/stringtype32.dll" TCUTFORM >cut.txt 2>/dev/null || true
  run 1 --all "$dlls/stringtype32.dll"
  cat <(printf '==> TABOUTBOX <==\r\n') aboutbox.txt <(printf '==> TCUTFORM <==\r\n') cut.txt \
      <(printf '==> TMAINFORM <==\r\n') mainform.txt >expected.txt
  cmp -s out expected.txt || fail "--all of stringtype32.dll is not each form under its header"
  expect_err "vorlith-dump: $dlls/stringtype32.dll: 'TCUTFORM': Incorrect format (Stream read error)" ;;
case-order)
  # The linker sorts names without regard to case; the lookup's binary search compares code
  # units, so the lower-case name hides TMAINFORM from it, as on Windows. Both stay listed, and
  # each opens by the name stored exactly as it is given, which the folded search misses.
  run 0 "$dlls/mixedcase64.dll"
  grep -qx tlowerform out || fail "tlowerform not listed"
  grep -qx TMAINFORM out || fail "TMAINFORM not listed"
  for name in TMAINFORM tlowerform; do
    run 0 "$dlls/mixedcase64.dll" $name
    cmp -s out mainform.txt || fail "$name does not open its own form"
  done
  # An exact spelling only: the name in another case is still looked up as the window does.
  run 1 "$dlls/mixedcase64.dll" TLOWERFORM
  expect_err "vorlith-dump: $dlls/mixedcase64.dll: no type-10 resource named 'TLOWERFORM'"
  run 0 "$dlls/hostile64.dll" -- -rf
  [[ -s out ]] || fail "-rf opens nothing" ;;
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
    run 0 $args "$dll"
    grep -qx $'==> TFÖRM <==\r' out || fail "$args: header not in UTF-8"
  done
  run 0 --utf8 "$dlls/forms64.dll" TMAINFORM
  iconv -f WINDOWS-1252 -t UTF-8 mainform.txt | cmp -s out - || fail "--utf8 form text is not the re-encoded text" ;;
no-forms)
  # Standard output holds names only: that there are none is said on standard error.
  for args in "$dlls/noforms64.dll" "-z $dlls/noforms64.dll" "--all $dlls/noforms32.dll"; do
    # shellcheck disable=SC2086
    run 0 $args
    [[ ! -s out ]] || fail "$args: stdout '$(cat out)'"
    expect_err "vorlith-dump: ${args##* }: No forms found in this file"
  done
  run 1 "$dlls/noforms64.dll" TMAINFORM
  expect_err "vorlith-dump: $dlls/noforms64.dll: No forms found in this file"
  # The numeric type 10 comes after the string type "10" and wins, though it holds no names.
  run 0 "$dlls/emptyforms64.dll"
  expect_out ""
  [[ ! -s err ]] || fail "stderr: $(cat err)" ;;
open-failures)
  # One line for each file, in the system's words.
  printf 'just text\n' >text.txt
  : >empty.dll
  mkdir folder.dll
  while IFS='|' read -r args message; do
    # shellcheck disable=SC2086
    run 1 $args
    [[ ! -s out ]] || fail "$args: stdout not empty"
    expect_err "vorlith-dump: $message"
  done <<'CASES'
text.txt|text.txt: not a PE image: the file does not begin with "MZ"
empty.dll|empty.dll: not a PE image: the file is empty
--all missing.dll|missing.dll: No such file or directory
no-folder/x.dll NAME|no-folder/x.dll: No such file or directory
folder.dll|folder.dll: Is a directory
--extract folder /dev/null|/dev/null: not a PE image: the file is not a regular file
CASES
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
    expect_err "vorlith-dump: $work/locked.dll: Permission denied"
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
  # Each file under a header line as head writes them, whatever it gives: one that fails, or
  # holds no forms, is told on standard error, under its header, and the others go on.
  run 1 --list "$dlls/forms64.dll" missing.dll "$dlls/noforms64.dll"
  expect_out "==> $dlls/forms64.dll <=="$'\n'"$forms_names"$'\n\n'"==> missing.dll <=="$'\n\n'"==> $dlls/noforms64.dll <=="
  expect_err "vorlith-dump: missing.dll: No such file or directory"$'\n'"vorlith-dump: $dlls/noforms64.dll: No forms found in this file"
  run 0 --list "$dlls/forms64.dll"
  expect_out "$forms_names"
  run 1 --all "$dlls/stringtype32.dll" "$dlls/forms64.dll"
  grep -a -c '^==> ' out >count
  [[ $(head -n 1 out) == "==> $dlls/stringtype32.dll <=="$'\r' && $(cat count) -eq 7 ]] ||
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
  # Under -z there are no header lines, which a program could not tell from names.
  run 1 --list --null "$dlls/forms64.dll" missing.dll "$dlls/noforms64.dll" "$dlls/forms32.dll"
  cmp -s out <(tr '\n' '\0' <<<"$forms_names"$'\n'"$forms_names") ||
    fail "--list -z: $(od -c out | head)"
  xargs -0 -n 1 echo <out | grep -q '^==>' && fail "xargs -0 gets a header as a name"
  run 2 -z "$dlls/forms64.dll" TMAINFORM
  run 2 -z --all "$dlls/forms64.dll" ;;
all-entries)
  # Every name is converted from its own directory entry: numbers, lower case and names that
  # the lookup's search cannot find among unsorted ones; NAME keeps the window's lookup and
  # takes "#n" for the number n.
  run 0 --all "$dlls/mixedcase64.dll"
  for name in tlowerform TMAINFORM; do
    awk -v h="==> $name <==" '$0 == h "\r" {on = 1; next} /^==> / {on = 0} on' out >section.txt
    cmp -s section.txt mainform.txt || fail "--all: the text of $name differs"
  done
  run 0 --all "$dlls/hostile64.dll"
  [[ $(grep -c -a -x $'==> 1 <==\r' out) -eq 2 ]] || fail "the string name 1 and the number 1 are not both shown"
  [[ $(grep -c -a -x $'object AboutBox: TAboutBox\r' out) -eq 27 ]] || fail "not every form of hostile64.dll converted"
  expect_err "vorlith-dump: $dlls/hostile64.dll: 'NOTAFORM': skipped, not a form stream"
  run 1 "$dlls/forms64.dll" '#200'
  expect_err "vorlith-dump: $dlls/forms64.dll: '#200': Incorrect format (Invalid stream format)"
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
  expect_err "vorlith-dump: $dlls/hostile64.dll: 'NOTAFORM': skipped, not a form stream"
  [[ "$(ls -A | sort | tr '\n' ' ')" == "aboutbox.txt err forms listing mainform.txt out " ]] ||
    fail "written outside the folder: $(ls -A)"
  /usr/bin/python3 "$(dirname "$0")/check-extract.py" forms/hostile64.dll listing aboutbox.txt \
      "$dlls/hostile64.dll" NOTAFORM ||
    fail "the extracted folder is wrong"
  # Each control byte of a name has one spelling in names.tsv.
  for row in $'TAB%09NAME.txt\tTAB\\tNAME' $'LINE%0ABREAK.txt\tLINE\\nBREAK' $'CR%0DX.txt\tCR\\rX' \
             $'CTRL%01%0B%1F%7F.txt\tCTRL\\x01\\x0b\\x1f\\x7f' $'A%5CB.txt\tA\\\\B'; do
    grep -qxF "$row"$'\t'"$dlls/hostile64.dll" forms/hostile64.dll/names.tsv ||
      fail "names.tsv has no line '$row': $(cat -A forms/hostile64.dll/names.tsv)"
  done
  run 0 --utf8 --extract utf8 "$dlls/mixedcase32.dll"
  grep -qxF $'TF%D6RM.txt\tTFÖRM\t'"$dlls/mixedcase32.dll" utf8/mixedcase32.dll/names.tsv || fail "--utf8 names.tsv: $(cat utf8/mixedcase32.dll/names.tsv)"
  iconv -f WINDOWS-1252 -t UTF-8 aboutbox.txt | cmp -s utf8/mixedcase32.dll/TF%D6RM.txt - || fail "--utf8 text"
  # A text that is not ASCII is re-encoded too.
  iconv -f WINDOWS-1252 -t UTF-8 mainform.txt | cmp -s utf8/mixedcase32.dll/tlowerform.txt - ||
    fail "--utf8 text of tlowerform" ;;
extract-existing)
  # A second run writes what is missing and keeps what is there, each kept file named once, and
  # writes names.tsv afresh; a link planted in the folder never redirects a write.
  kept() { grep -v ': skipped, not a form stream$' err || true; }
  hint="vorlith-dump: files that were there are kept; --force writes over them"
  run 0 --extract forms "$dlls/forms64.dll" 2>/dev/null
  f=forms/forms64.dll
  cp $f/names.tsv names.tsv
  echo changed >$f/TMAINFORM.txt
  rm $f/TABOUTBOX.txt
  echo stale >$f/names.tsv
  run 1 --extract forms "$dlls/forms64.dll"
  [[ "$(kept)" == "vorlith-dump: $f/TMAINFORM.txt: File exists, kept"$'\n'"$hint" ]] || fail "stderr: $(cat err)"
  [[ $(cat $f/TMAINFORM.txt) == changed ]] || fail "written over without --force"
  cmp -s $f/TABOUTBOX.txt aboutbox.txt || fail "the missing file was not written"
  cmp -s $f/names.tsv names.tsv || fail "names.tsv not written afresh: $(cat $f/names.tsv)"
  echo victim >victim.txt
  rm $f/TMAINFORM.txt $f/names.tsv
  ln -s ../../victim.txt $f/TMAINFORM.txt
  ln -s ../../victim.txt $f/names.tsv
  run 1 --extract forms "$dlls/forms64.dll"
  [[ "$(kept)" == "vorlith-dump: $f/TABOUTBOX.txt: File exists, kept"$'\n'"vorlith-dump: $f/TMAINFORM.txt: File exists, kept"$'\n'"$hint" ]] ||
    fail "a planted link: $(cat err)"
  [[ $(cat victim.txt) == victim ]] || fail "written through a planted link"
  cmp -s $f/names.tsv names.tsv || fail "names.tsv: $(cat $f/names.tsv)"
  # Only the first of two files keeps some: the closing line comes all the same.
  run 1 --extract forms "$dlls/forms64.dll" "$dlls/forms32.dll"
  [[ "$(kept)" == "vorlith-dump: $f/TABOUTBOX.txt: File exists, kept"$'\n'"vorlith-dump: $f/TMAINFORM.txt: File exists, kept"$'\n'"$hint" ]] ||
    fail "the first of two files kept some: $(cat err)"
  cmp -s forms/forms32.dll/TMAINFORM.txt mainform.txt || fail "the second file was not extracted"
  run 0 --extract forms --force "$dlls/forms64.dll"
  [[ -z "$(kept)" ]] || fail "--force: $(cat err)"
  [[ $(cat victim.txt) == victim ]] || fail "--force wrote through a planted link"
  [[ ! -L $f/TMAINFORM.txt ]] && cmp -s $f/TMAINFORM.txt mainform.txt || fail "--force did not write TMAINFORM"
  mkdir elsewhere several
  ln -s ../elsewhere several/forms64.dll
  run 1 --extract several "$dlls/forms64.dll" "$dlls/forms32.dll"
  [[ -z "$(ls -A elsewhere)" ]] || fail "wrote through a planted folder link"
  grep -q "^vorlith-dump: $dlls/forms64.dll: several/forms64.dll: " err || fail "stderr: $(cat err)"
  cmp -s several/forms32.dll/TMAINFORM.txt mainform.txt || fail "the other file was not extracted" ;;
extract-several)
  # A folder for each file, however many are given, named after it as it is where that is safe
  # and distinct; a file that fails gets none.
  mkdir a
  cp "$dlls/forms64.dll" a/FORMS64.DLL
  cp "$dlls/forms64.dll" "a/Mes formulaires (é).dll"
  cp "$dlls/forms64.dll" a/$'line\nbreak.dll'
  run 1 --extract forms "$dlls/forms64.dll" missing.dll a/FORMS64.DLL "$dlls/noforms64.dll" \
      "a/Mes formulaires (é).dll" a/$'line\nbreak.dll'
  [[ "$(ls forms | LC_ALL=C sort | tr '\n' '|')" == "FORMS64.DLL~2|Mes formulaires (é).dll|forms64.dll|line%0Abreak.dll|" ]] ||
    fail "folders: $(ls forms)"
  for folder in forms/*; do
    cmp -s "$folder/TMAINFORM.txt" mainform.txt || fail "$folder/TMAINFORM.txt"
    [[ $(wc -l <"$folder/names.tsv") -eq 3 ]] || fail "$folder/names.tsv: $(cat "$folder/names.tsv")"
  done
  grep -qx "vorlith-dump: missing.dll: No such file or directory" err || fail "stderr: $(cat err)"
  # Two inputs of one name: names.tsv says which went where, a control byte in it escaped.
  [[ "$(sed 1d forms/forms64.dll/names.tsv | cut -f 3 | sort -u)" == "$dlls/forms64.dll" ]] ||
    fail "forms64.dll/names.tsv: $(cat forms/forms64.dll/names.tsv)"
  [[ "$(sed 1d forms/FORMS64.DLL~2/names.tsv | cut -f 3 | sort -u)" == a/FORMS64.DLL ]] ||
    fail "FORMS64.DLL~2/names.tsv: $(cat forms/FORMS64.DLL~2/names.tsv)"
  [[ "$(sed 1d forms/line%0Abreak.dll/names.tsv | cut -f 3 | sort -u)" == 'a/line\nbreak.dll' ]] ||
    fail "line%0Abreak.dll/names.tsv: $(cat forms/line%0Abreak.dll/names.tsv)"
  [[ ! -s out ]] || fail "stdout: $(cat out)"
  # On a terminal, one line says what was written where; nothing else but the failures.
  /usr/bin/python3 - "$dump" "$dlls" <<'PY' || fail "the summary on a terminal"
import os, pty, subprocess, sys
reader, writer = pty.openpty()
status = subprocess.call([sys.argv[1], "--extract", "tty", f"{sys.argv[2]}/forms64.dll",
                          f"{sys.argv[2]}/forms32.dll", f"{sys.argv[2]}/noforms64.dll"],
                         stdout=subprocess.DEVNULL, stderr=writer)
os.close(writer)
err = b""
while True:
    try:
        chunk = os.read(reader, 4096)
    except OSError:
        break
    if not chunk:
        break
    err += chunk
lines = [l for l in err.split(b"\r\n") if l and b"skipped" not in l and b"No forms" not in l]
assert status == 0 and lines == [b"vorlith-dump: wrote 4 forms into 2 folders in tty"], (status, err)
PY
  grep -qx "vorlith-dump: $dlls/noforms64.dll: No forms found in this file" err || fail "stderr: $(cat err)"
  # One file has the same shape as several.
  run 0 --extract one "$dlls/forms64.dll" 2>/dev/null
  diff -r one/forms64.dll forms/forms64.dll || fail "one file is extracted otherwise than several" ;;
extract-statuses)
  # One FILE or several, one row per run: the exit status, the folders made in DIR, and the FILEs.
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
0|forms64.dll |$dlls/forms64.dll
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
  # A path that is not UTF-8 is still valid JSON, each byte that does not decode one U+FFFD.
  cp "$dlls/forms64.dll" $'\xff.dll'
  run 1 --json $'\xff.dll' $'missing\xfe.dll'
  /usr/bin/python3 - out <<'PY' || fail "the JSON of paths that are not UTF-8: $(cat -A out)"
import json, sys
docs = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
assert [d["path"] for d in docs] == ["\ufffd.dll", "missing\ufffd.dll"], docs
assert docs[0]["forms_type"] == "10" and len(docs[0]["resources"]) == 10, docs[0]
assert docs[1]["error"]["message"] == "Can't load the file: missing\ufffd.dll", docs[1]
PY
  run 2 --json --utf8 "$dlls/forms64.dll" ;;
terminal)
  # On a terminal a name with a control byte is shown escaped, one line for each name; through a
  # pipe, as it is.
  # Names and paths in messages and header lines are shown so too.
  cp "$dlls/forms64.dll" $'line\nbreak.dll'
  /usr/bin/python3 - "$dump" "$dlls/hostile64.dll" <<'PY' || fail "names on a terminal"
import os, pty, sys, tty
def on_terminal(*args, errors=False):
    pid, fd = pty.fork()
    if pid == 0:
        tty.setraw(1)  # what the program writes, without the terminal's CR before each LF
        if not errors:
            os.dup2(os.open(os.devnull, os.O_WRONLY), 2)
        os.execv(sys.argv[1], [sys.argv[1], *args])
    out = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    os.waitpid(pid, 0)
    return out
names = on_terminal(sys.argv[2]).split(b"\n")
for name in [rb"LINE\nBREAK", rb"TAB\tNAME", rb"CR\rX", rb"CTRL\x01\x0b\x1f\x7f", b"A\\B", b"-rf"]:
    assert name in names, (name, names)
assert len(names) == 29 and names[-1] == b"", names
headers = [l for l in on_terminal("--all", sys.argv[2]).split(b"\r\n") if l.startswith(b"==> ")]
assert rb"==> LINE\nBREAK <==" in headers and len(headers) == 27, headers
told = on_terminal(sys.argv[2], "NO\tSUCH\nNAME", errors=True)
assert told == b"vorlith-dump: " + sys.argv[2].encode() + rb": no type-10 resource named 'NO\tSUCH\nNAME'" + b"\n", told
listed = on_terminal("--list", "line\nbreak.dll", "missing\x01.dll", errors=True).split(b"\n")
assert rb"==> line\nbreak.dll <==" in listed and rb"==> missing\x01.dll <==" in listed, listed
assert rb"vorlith-dump: missing\x01.dll: No such file or directory" in listed, listed
PY
  # Through a pipe, the bytes as they are.
  run 1 --list $'line\nbreak.dll' $'missing\x01.dll'
  grep -qx '==> line' out || fail "a pipe does not get the path's own bytes: $(cat out)"
  grep -qx $'vorlith-dump: missing\x01.dll: No such file or directory' err || fail "stderr: $(cat err)"
  run 0 "$dlls/hostile64.dll"
  grep -qx 'LINE' out && grep -qx 'BREAK' out || fail "a pipe does not get the name's own bytes" ;;
lf)
  # --lf: lines end in LF alone, with every verb that writes text; a CR alone stays.
  run 0 --lf "$dlls/forms64.dll" TMAINFORM
  sed $'s/\r$//' mainform.txt | cmp -s out - || fail "FILE NAME --lf"
  run 0 --lf --utf8 "$dlls/mixedcase32.dll" 'TFÖRM'
  iconv -f WINDOWS-1252 -t UTF-8 aboutbox.txt | sed $'s/\r$//' | cmp -s out - || fail "--utf8 --lf"
  run 0 --stream --lf "$streams/mainform.bin"
  sed $'s/\r$//' mainform.txt | cmp -s out - || fail "--stream --lf"
  # Every line end, wherever the blocks that the conversion hands over split it: a form of
  # 47,000 lines, and large forms with long lines of picture data.
  /usr/bin/python3 -c 'import struct, sys; sys.stdout.buffer.write(b"TPF0\x05TForm\x05Form1"
      + b"\x05Lines\x0c" + struct.pack("<I", 3000000) + b"ab\x27c" * 750000 + b"\x00\x00")' >long.form
  "$dump" --stream long.form | sed $'s/\r$//' >long.txt
  run 0 --stream --lf long.form
  cmp -s out long.txt || fail "--stream --lf of a long form differs from its text without CRs"
  "$dump" --all "$dlls/sample-forms.dll" "$dlls/forms64.dll" 2>/dev/null | sed $'s/\r$//' >all.txt
  run 0 --all --lf "$dlls/sample-forms.dll" "$dlls/forms64.dll"
  cmp -s out all.txt || fail "--all --lf differs from --all without its CRs"
  run 0 --all --lf "$dlls/hostile64.dll"
  grep -qx $'==> CR\rX <==' out || fail "a CR alone in a name is not kept"
  [[ $(grep -c $'\r$' out) -eq 0 ]] || fail "a line of --all --lf ends in CR"
  run 0 --extract x --lf "$dlls/forms64.dll" 2>/dev/null
  sed $'s/\r$//' mainform.txt | cmp -s x/forms64.dll/TMAINFORM.txt - || fail "--extract --lf"
  run 0 --list --lf "$dlls/forms64.dll"
  expect_out "$forms_names"
  run 2 --json --lf "$dlls/forms64.dll" ;;
forms)
  # --forms: only the names whose data begins with the form signature, in list order, with every
  # verb that goes through names, and nothing said of the others.
  run 0 --forms "$dlls/forms64.dll"
  expect_out $'TABOUTBOX\nTMAINFORM'
  [[ ! -s err ]] || fail "stderr: $(cat err)"
  "$dump" -z "$dlls/hostile64.dll" | /usr/bin/python3 -c 'import sys
names = sys.stdin.buffer.read().split(b"\0")[:-1]
sys.stdout.buffer.write(b"".join(n + b"\0" for n in names if n != b"NOTAFORM"))' >forms.z
  run 0 --forms -z "$dlls/hostile64.dll"
  cmp -s out forms.z || fail "--forms -z of hostile64.dll: $(od -c out | head -3)"
  run 0 --forms --list "$dlls/forms64.dll" "$dlls/mixedcase64.dll"
  [[ "$(cat out)" == "==> $dlls/forms64.dll <=="$'\nTABOUTBOX\nTMAINFORM\n\n'"==> $dlls/mixedcase64.dll <=="* ]] ||
    fail "--forms --list: $(cat out)"
  "$dump" --all "$dlls/hostile64.dll" >all.txt 2>/dev/null
  run 0 --forms --all "$dlls/hostile64.dll"
  cmp -s out all.txt || fail "--forms --all writes other text than --all"
  [[ ! -s err ]] || fail "--forms --all: $(cat err)"
  run 0 --forms --extract x "$dlls/forms64.dll"
  [[ ! -s err ]] || fail "--forms --extract: $(cat err)"
  [[ "$(cut -f 2 x/forms64.dll/names.tsv | tr '\n' ' ')" == "name TABOUTBOX TMAINFORM " ]] ||
    fail "--forms --extract: $(cat x/forms64.dll/names.tsv)"
  run 0 --forms --json "$dlls/forms64.dll"
  /usr/bin/python3 -c 'import json, sys
doc = json.load(open(sys.argv[1]))
assert [r["name"] for r in doc["resources"]] == ["TABOUTBOX", "TMAINFORM"], doc' out ||
    fail "--forms --json: $(cat out)"
  run 2 --forms "$dlls/forms64.dll" TMAINFORM
  run 2 --forms --stream "$streams/mainform.bin" ;;
progress)
  /usr/bin/python3 "$(dirname "$0")/progress-test.py" "$dump" "$dlls" || fail "progress display" ;;
*)
  fail "unknown case" ;;
esac
echo "ok ($case)"
