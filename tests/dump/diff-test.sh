#!/usr/bin/env bash
# --diff on form streams and files that the project's own writers make, run as a user runs it.
#   diff-test.sh CASE VORLITH-DUMP SAMPLE-STREAM-WRITER [FIXTURES-DIR]
set -euo pipefail
case=$1
dump=$2
sample=$3
fixtures=${4:-}
source "$(dirname "$0")/dump-test-lib.sh"

# The sample stream, its text, and an edited copy compiled back by the project's writer.
$emulator "$sample" about.bin
$emulator "$dump" --stream --lf about.bin >about.txt
sed -e "s/Caption = 'About'/Caption = 'About this program'/" -e 's/^    Width = 281$/    Width = 291/' \
    -e '/^    TabOrder = 0$/d' about.txt >edited.txt
! cmp -s about.txt edited.txt || fail "the edit did not apply"
$emulator "$dump" --compile edited.txt --output edited.bin

case $case in
streams)
  run 0 --diff --stream about.bin about.bin
  expect_out ""
  expect_err ""
  run 1 --diff --stream --lf about.bin edited.bin
  expect_out "~ form TAboutBox
  ~ object AboutBox: TAboutBox
    ~ Caption: 'About' -> 'About this program'
  ~ object AboutBox.Panel1: TPanel
    ~ Width: 281 -> 291
    - TabOrder: 0"
  # The options in any order; --json names no verb of its own here.
  run 1 --json about.bin edited.bin --stream --diff --ignore width --ignore TABORDER
  expect_out '{"form":"TAboutBox","change":"changed","object":"AboutBox","class":"TAboutBox","property":"Caption","old":"'"'"'About'"'"'","new":"'"'"'About this program'"'"'"}'
  run 1 --diff --stream --only-text --lf about.bin edited.bin
  expect_out "~ form TAboutBox
  ~ object AboutBox: TAboutBox
    ~ Caption: 'About' -> 'About this program'"
  # Lines end in CR LF as the form text's do, unless --lf.
  run 1 --diff --stream about.bin edited.bin
  [[ "$(head -1 out | od -An -c | tr -s ' ')" == *'\r \n'* ]] || fail "no CR LF"
  ;;
trouble)
  printf 'TPF0\x06TForm' >cut.bin
  run 2 --diff --stream about.bin cut.bin
  expect_out ""
  expect_err "vorlith-dump: cut.bin: Stream read error"
  run 2 --diff --stream about.bin missing.bin
  expect_err "vorlith-dump: missing.bin: No such file or directory"
  run 2 --diff about.bin
  run 2 --diff --stream a b c
  run 2 --diff --ignore
  run 2 --ignore Left about.bin
  ;;
files)
  cp "$fixtures/sample-forms.dll" old.dll
  $emulator "$dump" --lf old.dll TABOUTBOX >box.txt
  sed -e "s/Caption = 'OK'/Caption = 'Close'/" box.txt >box-edited.txt
  ! cmp -s box.txt box-edited.txt || fail "the form edit did not apply"
  $emulator "$dump" --replace old.dll TABOUTBOX box-edited.txt --output step.dll
  $emulator "$dump" --add step.dll TNEWFORM edited.txt --output new.dll
  run 1 --diff --lf old.dll new.dll
  expect_out "~ form TABOUTBOX
  ~ object AboutBox.OKButton: TButton
    ~ Caption: 'OK' -> 'Close'
+ form TNEWFORM"
  run 1 --diff --lf new.dll old.dll TNEWFORM
  expect_out "- form TNEWFORM"
  run 0 --diff old.dll new.dll TMAINFORM TSETTINGSFORM
  expect_out ""
  run 1 --diff --json old.dll new.dll
  expect_out '{"form":"TABOUTBOX","change":"changed","object":"AboutBox.OKButton","class":"TButton","property":"Caption","old":"'"'"'OK'"'"'","new":"'"'"'Close'"'"'"}
{"form":"TNEWFORM","change":"added","object":null,"class":null,"property":null,"old":null,"new":null}'
  run 2 --diff old.dll new.dll TNOSUCHFORM
  expect_err "vorlith-dump: new.dll: no form named 'TNOSUCHFORM' in either file"
  run 2 --diff old.dll missing.dll
  ;;
self)
  # Every fixture compared with itself: the same, nothing written.
  count=0
  for file in "$fixtures"/*.dll; do
    run 0 --diff "$file" "$file"
    expect_out ""
    count=$((count + 1))
  done
  [[ $count -gt 5 ]] || fail "only $count fixtures"
  ;;
*)
  fail "no such case"
  ;;
esac
