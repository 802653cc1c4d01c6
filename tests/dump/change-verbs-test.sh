#!/usr/bin/env bash
# --replace, --add and --import on a copy of the sample DLL, run as a user runs them.
#   change-verbs-test.sh CASE VORLITH-DUMP RESOURCE-LISTER SAMPLE-DLL
set -euo pipefail
case=$1
dump=$2
lister=$3
sample=$4
source "$(dirname "$0")/dump-test-lib.sh"

cp "$sample" program.dll
cp "$sample" original.dll
# The resources of a file with their sizes and checksums, not where they lie.
resources() { "$lister" "$1" | sed -e 1d -e 's/=[0-9a-f]*+/=/'; }
expect_unchanged_input() { cmp -s program.dll original.dll || fail "the input was changed"; }
expect_no() { [[ ! -e $1 ]] || fail "$1 is there"; }
text_of() { $emulator "$dump" "$1" "$2"; }

case $case in
replace)
  text_of program.dll TMAINFORM >main.txt
  sed 's/Caption = '"'"'&File'"'"'/Caption = '"'"'\&Datei'"'"'/' main.txt >edited.txt
  ! cmp -s main.txt edited.txt || fail "the edit did not apply"
  run 0 --replace program.dll TMAINFORM edited.txt --output new.dll
  expect_out ""
  expect_err ""
  expect_unchanged_input
  [[ "$(text_of new.dll TMAINFORM)" == "$(cat edited.txt)" ]] || fail "the new form's text"
  for other in TABOUTBOX TSETTINGSFORM; do
    [[ "$(text_of new.dll $other)" == "$(text_of program.dll $other)" ]] || fail "$other changed"
  done
  # The form's own text back: the stored bytes come back, byte for byte.
  run 0 --replace program.dll TMAINFORM main.txt --output same.dll
  [[ "$(resources same.dll)" == "$(resources program.dll)" ]] || fail "an unchanged text changed the stream"
  # From standard input, into language 0 alone.
  $emulator "$dump" --replace program.dll TMAINFORM - --language 0 --output stdin.dll <edited.txt
  [[ "$(text_of stdin.dll TMAINFORM)" == "$(cat edited.txt)" ]] || fail "the text from standard input"
  ;;
failures)
  text_of program.dll TMAINFORM >main.txt
  printf 'object MainForm: TMainForm\r\n  Left = \r\nend\r\n' >broken.txt
  run 1 --replace program.dll TMAINFORM broken.txt --output new.dll
  [[ "$(cat err)" == "vorlith-dump: broken.txt: line 2, column"* ]] || fail "stderr: $(cat err)"
  run 1 --replace program.dll TNONE main.txt --output new.dll
  expect_err "vorlith-dump: program.dll: no type-10 resource named 'TNONE'"
  run 1 --replace program.dll TMAINFORM main.txt --language 1031 --output new.dll
  expect_err "vorlith-dump: program.dll: no type-10 resource named 'TMAINFORM' in language 1031"
  run 1 --add program.dll tmainform main.txt --output new.dll
  expect_err "vorlith-dump: program.dll: a type-10 resource named \"tmainform\" is there already; --replace changes it"
  run 1 --replace program.dll TMAINFORM missing.txt --output new.dll
  run 1 --replace program.dll TMAINFORM main.txt --output no-folder/new.dll
  expect_no new.dll
  [[ -z "$(ls -A | grep -v -e '^program.dll$' -e '^original.dll$' -e '\.txt$' -e '^out$' -e '^err$')" ]] ||
    fail "files left: $(ls -A)"
  run 2 --replace program.dll TMAINFORM main.txt
  run 2 --replace program.dll TMAINFORM main.txt --output program.dll
  run 2 --replace program.dll TMAINFORM main.txt --output ./program.dll
  run 2 --replace program.dll TMAINFORM main.txt --output new.dll --no-backup
  run 2 --replace program.dll TMAINFORM main.txt --output new.dll --language x
  expect_unchanged_input
  ;;
add)
  text_of program.dll TABOUTBOX | sed 's/AboutBox: TAboutBox/Help: THelpBox/' >help.txt
  run 0 --add program.dll tHelpBox help.txt --language 1031 --output new.dll
  expect_unchanged_input
  [[ "$(text_of new.dll THELPBOX)" == "$(cat help.txt)" ]] || fail "the added form's text"
  [[ "$($emulator "$dump" new.dll)" == $'TABOUTBOX\r\nTHELPBOX\r\nTMAINFORM\r\nTSETTINGSFORM'* ||
     "$($emulator "$dump" new.dll)" == $'TABOUTBOX\nTHELPBOX\nTMAINFORM\nTSETTINGSFORM' ]] ||
    fail "names: $($emulator "$dump" new.dll)"
  ;;
import)
  run 0 --extract forms program.dll
  run 0 --import forms/program.dll program.dll --output same.dll
  [[ "$(resources same.dll)" == "$(resources program.dll)" ]] || fail "an unchanged folder changed the streams"
  sed -i 's/Caption = '"'"'About'"'"'/Caption = '"'"'Info'"'"'/' forms/program.dll/TABOUTBOX.txt
  run 0 --import forms program.dll --output new.dll
  [[ "$(text_of new.dll TABOUTBOX)" == "$(cat forms/program.dll/TABOUTBOX.txt)" ]] || fail "the imported text"
  [[ "$(resources new.dll | grep -v TABOUTBOX)" == "$(resources program.dll | grep -v TABOUTBOX)" ]] ||
    fail "forms whose text did not change"
  printf 'object AboutBox: TAboutBox\r\n  Caption = '"'"'open\r\nend\r\n' >forms/program.dll/TABOUTBOX.txt
  run 1 --import forms program.dll --output broken.dll
  [[ "$(cat err)" == "vorlith-dump: forms/program.dll/TABOUTBOX.txt: line 2"* ]] || fail "stderr: $(cat err)"
  expect_no broken.dll
  expect_unchanged_input
  ;;
in-place)
  text_of program.dll TMAINFORM | sed 's/Caption = '"'"'&File'"'"'/Caption = '"'"'\&Datei'"'"'/' >edited.txt
  run 0 --replace program.dll TMAINFORM edited.txt --in-place
  cmp -s program.dll.orig original.dll || fail "the backup is not the original"
  [[ "$(text_of program.dll TMAINFORM)" == "$(cat edited.txt)" ]] || fail "the changed file"
  run 1 --replace program.dll TMAINFORM edited.txt --in-place
  [[ "$(cat err)" == *"program.dll.orig: the backup of an earlier change is there"* ]] || fail "stderr: $(cat err)"
  rm program.dll.orig
  run 0 --replace program.dll TMAINFORM edited.txt --in-place --no-backup
  expect_no program.dll.orig
  ;;
signed)
  openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -subj "/CN=Vorlith test" \
    -days 2 2>/dev/null
  osslsigncode sign -certs cert.pem -key key.pem -in original.dll -out signed.dll >/dev/null
  text_of signed.dll TMAINFORM >main.txt
  run 0 --replace signed.dll TMAINFORM main.txt --output new.dll
  expect_err "vorlith-dump: new.dll: the certificate table was removed, as the change makes it invalid; sign the copy again"
  osslsigncode sign -certs cert.pem -key key.pem -in new.dll -out resigned.dll >/dev/null
  osslsigncode verify -CAfile cert.pem -in resigned.dll >/dev/null 2>&1 || fail "the copy does not sign again"
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "ok ($case)"
