#!/usr/bin/env bash
# --po, --apply-po and --pseudo on the sample DLL and on forms of the later kinds, with the
# gettext tools that translators run between them.
#   translate-test.sh CASE VORLITH-DUMP SAMPLE-DLL EXPECTED-POT LATER-KINDS-WRITER [VORLITH]
set -euo pipefail
case=$1
dump=$2
sample=$3
expected_pot=$4
later_writer=$5
vorlith=${6:-}
source "$(dirname "$0")/dump-test-lib.sh"

text_of() { "$dump" --utf8 --later-kinds --lf "$@"; }
expect_no() { [[ ! -e $1 ]] || fail "$1 is there"; }
# translate PO 'MSGID' 'MSGSTR'...: gives the entries of those msgids their translations.
translate() {
  local po=$1
  shift
  while [[ $# -gt 0 ]]; do
    MSGID=$1 MSGSTR=$2 python3 - "$po" <<'PY'
import os, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
old = 'msgid "%s"\nmsgstr ""\n' % os.environ["MSGID"]
assert old in text, old
text = text.replace(old, 'msgid "%s"\nmsgstr "%s"\n' % (os.environ["MSGID"], os.environ["MSGSTR"]))
open(path, "w", encoding="utf-8").write(text)
PY
    shift 2
  done
}
new_po() { msginit --no-translator --locale=fr_FR.UTF-8 --input="$1" --output-file="$2" >/dev/null 2>&1; }

case $case in
template)
  run 0 --po "$sample" TSETTINGSFORM
  cmp -s out "$expected_pot" || fail "the template differs: $(diff "$expected_pot" out | head -20)"
  expect_err ""
  msgfmt --check -o /dev/null out 2>msgfmt.err || fail "msgfmt: $(cat msgfmt.err)"
  # Every form, into a file; a translation made from it passes msgfmt too.
  run 0 --po "$sample" --output all.pot
  expect_out ""
  for form in TABOUTBOX TMAINFORM TSETTINGSFORM; do
    grep -q "^msgctxt \"$form|" all.pot || fail "no entry of $form"
  done
  ! grep -q 'Font.Name\|EditMask\|msgid "-"' all.pot || fail "a value that is no text is there"
  new_po all.pot fr.po
  translate fr.po 'Cancel' 'Annuler' 'Sample settings' 'Réglages « exemple »'
  msgfmt --check -o /dev/null fr.po 2>msgfmt.err || fail "msgfmt on the translation: $(cat msgfmt.err)"
  # An 8-bit code page other than the default, and forms named that are not there.
  run 1 --po "$sample" TNOSUCHFORM TABOUTBOX --codepage 1251
  grep -q 'TABOUTBOX|' out || fail "the form that is there is left out"
  grep -q "TNOSUCHFORM" err || fail "the missing form is not named: $(cat err)"
  ;;
apply)
  "$dump" --po "$sample" --output all.pot
  new_po all.pot fr.po
  translate fr.po 'Cancel' 'Annuler' 'Sample settings' 'Réglages « exemple »' \
    'Nothing here yet' 'Rien encore' 'A memo holds lines' 'Un mémo a des lignes'
  cp "$sample" program.dll
  run 0 --apply-po fr.po program.dll --output fr.dll
  expect_out ""
  expect_err ""
  cmp -s program.dll "$sample" || fail "the input was changed"
  text_of "$sample" TSETTINGSFORM >before.txt
  text_of fr.dll TSETTINGSFORM >after.txt
  diff before.txt after.txt | grep '^[<>]' >changes || true
  [[ "$(cat changes)" == "$(printf '%s\n' \
    "<   Caption = 'Sample settings'" ">   Caption = 'Réglages « exemple »'" \
    "<           Caption = 'Cancel'" ">           Caption = 'Annuler'" \
    "<           Caption = 'Nothing here yet'" ">           Caption = 'Rien encore'" \
    "<         'A memo holds lines'" ">         'Un mémo a des lignes'")" ]] || fail "the translated lines: $(cat changes)"
  # The other forms keep their streams byte for byte; the translation reads back as its text.
  for form in TABOUTBOX TMAINFORM; do
    cmp -s <(text_of "$sample" $form) <(text_of fr.dll $form) || fail "$form changed"
  done
  run 0 --po fr.dll TSETTINGSFORM
  grep -q '^msgid "Annuler"' out || fail "the translation does not read back"
  # --check tells the same and writes nothing.
  run 0 --apply-po fr.po program.dll --check
  expect_out ""
  expect_err ""
  # Entries that no longer apply are told and left out; the rest applies, status 1.
  sed -e 's/^msgid "Cancel"/msgid "Cancel now"/' \
      -e 's/^msgctxt "TSETTINGSFORM|ListsLabel.Caption"/msgctxt "TSETTINGSFORM|GoneLabel.Caption"/' \
      fr.po >stale.po
  run 1 --apply-po stale.po program.dll --output stale.dll
  [[ "$(cat err)" == 'vorlith-dump: stale.po: "TSETTINGSFORM|CancelButton.Caption": the form'"'"'s text is no longer the entry'"'"'s msgid, it is "Cancel"; left out
vorlith-dump: stale.po: "TSETTINGSFORM|GoneLabel.Caption": names no text of the forms; left out' ]] ||
    fail "the reports: $(cat err)"
  text_of stale.dll TSETTINGSFORM | grep -q "Caption = 'Réglages « exemple »'" || fail "the rest did not apply"
  ! text_of stale.dll TSETTINGSFORM | grep -q "Annuler" || fail "a stale entry applied"
  run 1 --apply-po stale.po program.dll --check
  expect_no stale-check.dll
  ;;
msgmerge)
  # The program changes: a caption is edited; the old translation is merged into the new
  # template, which keeps what did not change and marks what did.
  "$dump" --po "$sample" --output old.pot
  new_po old.pot fr.po
  translate fr.po 'Cancel' 'Annuler' 'Sample settings' 'Réglages'
  "$dump" "$sample" TSETTINGSFORM >form.txt
  sed "s/Caption = 'Cancel'/Caption = 'Cancel all'/" form.txt >edited.txt
  "$dump" --replace "$sample" TSETTINGSFORM edited.txt --output changed.dll
  "$dump" --po changed.dll --output new.pot
  msgmerge --quiet --output-file=merged.po fr.po new.pot
  msgfmt --check -o /dev/null merged.po 2>msgfmt.err || fail "msgfmt: $(cat msgfmt.err)"
  run 1 --apply-po merged.po changed.dll --output fr.dll
  [[ "$(cat err)" == 'vorlith-dump: merged.po: "TSETTINGSFORM|CancelButton.Caption": the translation is fuzzy; left out' ]] ||
    fail "the reports: $(cat err)"
  text_of fr.dll TSETTINGSFORM | grep -q "Caption = 'Réglages'" || fail "the unchanged entry's translation"
  text_of fr.dll TSETTINGSFORM | grep -q "Caption = 'Cancel all'" || fail "the changed caption"
  # The old translation applied to the changed program tells what changed.
  run 1 --apply-po fr.po changed.dll --check
  grep -q '"TSETTINGSFORM|CancelButton.Caption": the form.s text is no longer the entry.s msgid, it is "Cancel all"' err ||
    fail "the stale entry: $(cat err)"
  ;;
codepage)
  "$dump" --po "$sample" --output all.pot
  new_po all.pot ru.po
  translate ru.po 'Cancel' 'Отмена'
  # Windows-1252 has no Cyrillic letters and these forms know no wide strings: no copy at all.
  run 1 --apply-po ru.po "$sample" --output ru.dll
  [[ "$(cat err)" == 'vorlith-dump: ru.po: "TSETTINGSFORM|CancelButton.Caption": code page 1252 cannot hold the translation, and the program'"'"'s forms use no wide strings (give --codepage N)
vorlith-dump: ru.dll: not written' ]] || fail "the code page error: $(cat err)"
  expect_no ru.dll
  [[ -z "$(ls -A | grep -v '\.po$\|\.pot$\|^out$\|^err$')" ]] || fail "a file was left: $(ls)"
  # In Windows-1251 it is one byte a letter.
  run 0 --apply-po ru.po "$sample" --output ru.dll --codepage 1251
  "$dump" ru.dll TSETTINGSFORM | grep -q "Caption = '"$'\xCE\xF2\xEC\xE5\xED\xE0'"'" || fail "the 1251 bytes"
  # Forms that use the later kinds take it as a wide string.
  "$later_writer" .
  "$dump" --po later.dll TOLD --output later.pot
  new_po later.pot later.po
  translate later.po 'Old' 'Старый'
  run 0 --apply-po later.po later.dll --output later-ru.dll
  grep -q "TCUT" err || fail "the form that does not read is not told: $(cat err)"
  text_of later-ru.dll TOLD | grep -q "Caption = #1057#1090#1072#1088#1099#1081" ||
    fail "the wide string: $(text_of later-ru.dll TOLD)"
  # The wide strings of later forms stay wide and take any character.
  "$dump" --po later.dll TLATER --output tlater.pot
  grep -q '^msgctxt "TLATER|Label1.Caption"' tlater.pot || fail "no entry of a UTF-8 string"
  ;;
pseudo)
  cp "$sample" program.dll
  run 0 --pseudo program.dll --output pseudo.dll
  expect_err ""
  text_of pseudo.dll TSETTINGSFORM >pseudo.txt
  for line in "Caption = '[Sámplé séttîñgs·····]'" "Caption = '[&Fîlé··]'" \
              "Caption = '[Çáñçél··]'" "'[öf téxt, ás störéd.·······]'" \
              "Caption = '[Táb öñé'#39's págé·····]'" "Caption = '-'" "Font.Name = 'MS Sans Serif'"; do
    grep -qF "$line" pseudo.txt || fail "no line $line in the pseudo copy"
  done
  # Every entry of the template is pseudo-translated, and the template of the copy has as many.
  "$dump" --po program.dll | msgcat --no-wrap - >plain.pot
  "$dump" --po pseudo.dll | msgcat --no-wrap - >pseudo.pot
  [[ $(grep -c '^msgid' plain.pot) == $(grep -c '^msgid' pseudo.pot) ]] || fail "the entries' count"
  [[ $(grep -c '^msgid "\[' pseudo.pot) == $(( $(grep -c '^msgid' plain.pot) - 1 )) ]] ||
    fail "an entry was not pseudo-translated"
  ;;
fit)
  # A translation longer than its button and check box: the preview's scene marks those two
  # clipped with the width they would need, and nothing else; the sample itself has none.
  "$dump" --po "$sample" --output all.pot
  new_po all.pot fr.po
  translate fr.po 'Cancel' 'Annuler toutes les modifications' \
    '&Read only' '&Lecture seule, sans aucune modification' 'OK' 'D'"'"'accord'
  "$dump" --apply-po fr.po "$sample" --output fr.dll
  "$vorlith" --preview fr.dll TSETTINGSFORM --output fr.json
  "$vorlith" --preview "$sample" TSETTINGSFORM --output sample.json
  ! grep -q '"clipped"' sample.json || fail "the sample has a clipped text"
  python3 - fr.json <<'PY' || fail "the clipped components"
import json, sys
scene = json.load(open(sys.argv[1], encoding="utf-8"))
clipped = {c["name"]: c for c in scene["components"] if c.get("clipped")}
assert sorted(clipped) == ["CancelButton", "ReadOnlyBox"], sorted(clipped)
for c in clipped.values():
    assert c["needed_width"] > c["bounds"][2], c
assert clipped["CancelButton"]["needed_width"] > 120, clipped["CancelButton"]  # the whole text
PY
  # --check-fit lists the same two, with the scene's widths, and nothing for the sample.
  fit() { local status=0; "$vorlith" --check-fit "$@" >out 2>err || status=$?; echo $status; }
  [[ $(fit "$sample") == 0 && ! -s out && ! -s err ]] || fail "the sample: $(cat out err)"
  [[ $(fit fr.dll) == 1 ]] || fail "no status 1 for the translation: $(cat err)"
  expect_err ""
  python3 - fr.json out <<'PY' || fail "the list: $(cat out)"
import json, sys
scene = json.load(open(sys.argv[1], encoding="utf-8"))
want = ["TSETTINGSFORM\t%s\t%s\t%d\t%d" % (c["name"], c["text"], c["needed_width"], c["bounds"][2])
        for c in scene["components"] if c.get("clipped")]
got = open(sys.argv[2], encoding="utf-8").read().splitlines()
assert got == want, (got, want)
PY
  # Only the forms named, in the order named; a name not there is told and the others go on.
  [[ $(fit fr.dll TABOUTBOX) == 0 && ! -s out ]] || fail "TABOUTBOX: $(cat out err)"
  [[ $(fit fr.dll NOSUCHFORM tsettingsform) == 1 ]] || fail "a missing form"
  [[ $(cut -f1,2 --output-delimiter=' ' out | tr '\n' ' ') == "tsettingsform ReadOnlyBox tsettingsform CancelButton " ]] ||
    fail "the named form's list: $(cat out)"
  expect_err "vorlith: fr.dll: no type-10 resource named 'NOSUCHFORM'"
  [[ $(fit missing.dll) == 1 && ! -s out && $(cat err) == "vorlith: missing.dll: "* ]] ||
    fail "a missing file: $(cat err)"
  # The pseudo copy of the sample still fits; that of the translation lists the same two, each
  # with its pseudo text and a greater width than the translation needed.
  "$dump" --pseudo "$sample" --output pseudo.dll
  [[ $(fit pseudo.dll) == 0 && ! -s out && ! -s err ]] || fail "the sample's pseudo copy: $(cat out err)"
  "$dump" --pseudo fr.dll --output fr-pseudo.dll
  [[ $(fit fr.dll) == 1 ]] && mv out fr.fit
  [[ $(fit fr-pseudo.dll) == 1 ]] || fail "no status 1 for the pseudo translation: $(cat err)"
  python3 - fr.fit out <<'PY' || fail "the pseudo translation's list: $(cat out)"
import sys
rows = [[line.split("\t") for line in open(p, encoding="utf-8").read().splitlines()] for p in sys.argv[1:]]
assert [r[:2] for r in rows[0]] == [r[:2] for r in rows[1]], rows
for old, new in zip(*rows):
    assert new[2].startswith("[") and new[2].endswith("]") and new[2] != old[2], new
    assert int(new[3]) > int(old[3]) and new[4] == old[4], (old, new)
PY
  ;;
usage)
  run 2 --po "$sample" --codepage 437
  grep -q "code page 437 is not one of the Windows code pages" err || fail "$(cat err)"
  run 2 --po "$sample" --codepage x
  run 2 --apply-po all.po "$sample"
  grep -q -- "--apply-po needs --output NEW, or --check" err || fail "$(cat err)"
  run 2 --pseudo "$sample"
  run 2 --pseudo "$sample" --check --output x.dll
  run 1 --apply-po missing.po "$sample" --check
  grep -q "missing.po" err || fail "$(cat err)"
  printf 'msgid "a\n' >broken.po
  run 1 --apply-po broken.po "$sample" --check
  grep -q "broken.po:" err || fail "$(cat err)"
  ;;
*)
  fail "unknown case"
  ;;
esac
