#!/usr/bin/env bash
# The window program's command line, run as a user runs it: what it prints and its exit status
# when it is asked for no window.
#   program-test.sh CASE PROGRAM [DLL [SAMPLE]]  DLL: a file holding the form TMAINFORM;
#                                              SAMPLE: the sample's forms
set -uo pipefail
case_name=$1
program=$2
dll=${3:-}
sample=${4:-}
out=$(mktemp) err=$(mktemp) work=$(mktemp -d)
trap 'rm -rf "$out" "$err" "$work"' EXIT

run() {
  status=0
  # No display: a window made by mistake fails instead of waiting.
  QT_QPA_PLATFORM=minimal timeout 10 "$program" "$@" >"$out" 2>"$err" || status=$?
}
fail() {
  echo "program-test $case_name: $*" >&2
  echo "--- stdout:" >&2; cat "$out" >&2
  echo "--- stderr:" >&2; cat "$err" >&2
  exit 1
}

case $case_name in
help)
  run --help
  [[ $status -eq 0 ]] || fail "status $status"
  grep -qx 'usage: vorlith \[FILE\]' "$out" || fail "no usage line"
  grep -q -- '--version' "$out" || fail "--version not described"
  [[ ! -s $err ]] || fail "wrote to standard error"
  ;;
version)
  run --version
  [[ $status -eq 0 ]] || fail "status $status"
  grep -qxE 'vorlith [0-9]+\.[0-9]+\.[0-9]+' "$out" || fail "no version line"
  ;;
unknown-option)
  run --bogus /some/file.exe
  [[ $status -eq 2 ]] || fail "status $status instead of 2"
  grep -qx "vorlith: unknown option '--bogus'" "$err" || fail "no reason on standard error"
  grep -q '^usage: vorlith' "$err" || fail "no usage on standard error"
  [[ ! -s $out ]] || fail "wrote to standard output"
  ;;
two-files)
  run a.exe b.dll
  [[ $status -eq 2 ]] || fail "status $status instead of 2"
  grep -qx "vorlith: more than one FILE" "$err" || fail "no reason on standard error"
  ;;
no-display)
  # Named nowhere, and named but not there: one line and status 1, never Qt's abort.
  for display in "" :99999; do
    for args in "" "--preview $dll TMAINFORM"; do
      status=0
      # shellcheck disable=SC2086 # the arguments are words of their own
      env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=$display timeout 10 "$program" $args \
        >"$out" 2>"$err" || status=$?
      [[ $status -eq 1 ]] || fail "'$args' on display '$display': status $status instead of 1"
      [[ $(cat "$err") == "vorlith: no display to show the window on" ]] ||
        fail "'$args' on display '$display': not the one line"
      [[ ! -s $out ]] || fail "wrote to standard output"
    done
  done
  ;;
picture-formats)
  # The extension names the format, in any case; a name without one is PNG.
  while read -r name magic; do
    XDG_RUNTIME_DIR= run --preview "$dll" TMAINFORM --output "$work/$name"
    [[ $status -eq 0 ]] || fail "$name: status $status"
    [[ ! -s $err ]] || fail "$name: wrote to standard error"
    [[ $(head -c $((${#magic} / 2)) "$work/$name" | od -An -tx1 | tr -d ' \n') == "$magic" ]] ||
      fail "$name: not the format its extension names"
  done <<'CASES'
form.png 89504e47
form.JPG ffd8ff
form.jpeg ffd8ff
form.bmp 424d
form 89504e47
CASES
  run --preview "$dll" TMAINFORM --output "$work/form.docx"
  [[ $status -eq 2 ]] || fail "unknown extension: status $status instead of 2"
  grep -qx "vorlith: cannot write docx pictures; the formats are .*png.*" "$err" ||
    fail "unknown extension: no reason"
  grep -q '^usage: vorlith' "$err" || fail "unknown extension: no usage"
  [[ ! -e $work/form.docx ]] || fail "unknown extension: a file was written"
  ;;
picture-to-standard-output)
  run --preview "$dll" TMAINFORM --output -
  [[ $status -eq 0 ]] || fail "status $status"
  [[ ! -s $err ]] || fail "wrote to standard error"
  [[ $(head -c 8 "$out" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "no PNG"
  cp "$out" "$work/stdout.png"
  run --preview "$dll" TMAINFORM --output "$work/file.png"
  cmp -s "$work/stdout.png" "$work/file.png" || fail "not the picture that a file gets"
  status=0
  QT_QPA_PLATFORM=minimal "$program" --preview "$dll" TMAINFORM --output - >/dev/full 2>"$err" ||
    status=$?
  [[ $status -eq 1 ]] || fail "full standard output: status $status instead of 1"
  grep -qx "vorlith: -: No space left on device" "$err" || fail "full standard output: no reason"
  ;;
picture-to-terminal)
  # As gzip does: no picture's bytes onto a terminal, one line there instead and status 1.
  status=0
  QT_QPA_PLATFORM=minimal timeout 10 script -qec \
    "$(printf '%q ' "$program" --preview "$dll" TMAINFORM --output -)" /dev/null >"$out" 2>"$err" ||
    status=$?
  [[ $status -eq 1 ]] || fail "status $status instead of 1"
  [[ $(tr -d '\r' <"$out") == \
    "vorlith: -: a picture is not written to a terminal; redirect standard output or name a file" ]] ||
    fail "not the one line on the terminal"
  ;;
pages)
  # DLL: the sample's forms, whose settings window has the pages GeneralSheet ("&General", shown
  # as stored) and ListsSheet ("&Lists").
  visible() { grep -o "\"name\":\"$1\",[^}]*\"visible\":[a-z]*" "$2" | sed 's/.*://'; }
  run --preview "$dll" TSETTINGSFORM --output "$work/stored.json"
  [[ $status -eq 0 && $(visible ListsSheet "$work/stored.json") == false ]] ||
    fail "the stored layout shows the Lists page"
  for page in ListsSheet listssheet '&Lists' Lists 1; do
    run --preview "$dll" TSETTINGSFORM --page "$page" --output "$work/page.json"
    [[ $status -eq 0 ]] || fail "--page $page: status $status"
    [[ $(visible ListsSheet "$work/page.json") == true &&
      $(visible GeneralSheet "$work/page.json") == false ]] || fail "--page $page: not shown"
  done
  run --preview "$dll" TSETTINGSFORM --page Nowhere --output "$work/none.png"
  [[ $status -eq 1 ]] || fail "no such page: status $status instead of 1"
  [[ $(cat "$err") == "vorlith: $dll: 'TSETTINGSFORM': no page named 'Nowhere'" ]] || fail "no such page: no reason"
  [[ ! -e $work/none.png ]] || fail "no such page: a picture was written"
  # Every page into a folder of its own, each picture the one that --page draws.
  run --preview "$dll" TSETTINGSFORM --all-pages --output "$work/pages/"
  [[ $status -eq 0 && ! -s $err ]] || fail "--all-pages: status $status"
  [[ $(ls "$work/pages") == $'GeneralSheet.png\nListsSheet.png' ]] || fail "--all-pages: $(ls "$work/pages")"
  run --preview "$dll" TSETTINGSFORM --page ListsSheet --output "$work/lists.png"
  cmp -s "$work/lists.png" "$work/pages/ListsSheet.png" || fail "--all-pages: not the page's picture"
  cmp -s "$work/pages/GeneralSheet.png" "$work/pages/ListsSheet.png" && fail "--all-pages: the same picture twice"
  # A form without pages: one picture, named after the form.
  run --preview "$dll" TMAINFORM --all-pages --output "$work/main/"
  [[ $status -eq 0 && $(ls "$work/main") == TMAINFORM.png ]] || fail "no pages: $(ls "$work/main")"
  ;;
preview-all)
  # Every form of a file into a folder: its picture and its scene, as --preview draws them.
  run --preview-all "$sample" "$work/all"
  [[ $status -eq 0 && ! -s $err ]] || fail "status $status"
  [[ $(cat "$work/all/names.tsv") == "$(printf 'file\tname\n'; printf '%s\t%s\n' \
    TABOUTBOX.png TABOUTBOX TABOUTBOX.json TABOUTBOX TMAINFORM.png TMAINFORM \
    TMAINFORM.json TMAINFORM TSETTINGSFORM.png TSETTINGSFORM TSETTINGSFORM.json TSETTINGSFORM)" ]] ||
    fail "not the table of the files written"
  run --preview "$sample" TSETTINGSFORM --output "$work/settings.png"
  cmp -s "$work/settings.png" "$work/all/TSETTINGSFORM.png" || fail "not the picture of --preview"
  run --preview "$sample" TSETTINGSFORM --output "$work/settings.json"
  cmp -s "$work/settings.json" "$work/all/TSETTINGSFORM.json" || fail "not the scene of --preview"
  # With every page: a folder of pages for the paged form alone.
  run --preview-all "$sample" "$work/pages" --all-pages
  [[ $status -eq 0 ]] || fail "--all-pages: status $status"
  [[ $(cd "$work/pages" && find . -name '*.png' | sort | tr '\n' ' ') == \
    "./TABOUTBOX.png ./TMAINFORM.png ./TSETTINGSFORM.png ./TSETTINGSFORM/GeneralSheet.png ./TSETTINGSFORM/ListsSheet.png " ]] ||
    fail "--all-pages: $(cd "$work/pages" && find . | sort)"
  grep -qx $'TSETTINGSFORM/ListsSheet.png\tTSETTINGSFORM' "$work/pages/names.tsv" ||
    fail "--all-pages: the pages are not in the table"
  # A resource that is no form is skipped with a line, and the status stays.
  run --preview-all "$dll" "$work/main"
  [[ $status -eq 0 ]] || fail "no form: status $status"
  [[ $(cat "$err") == "vorlith: $dll: 'PACKAGEINFO': skipped, not a form stream" ]] ||
    fail "no form: not the one line"
  [[ -s $work/main/TMAINFORM.png && ! -e $work/main/PACKAGEINFO.png ]] || fail "no form: files"
  # On a terminal: the forms counted, and what was written where.
  QT_QPA_PLATFORM=minimal timeout 20 script -qec \
    "$(printf '%q ' "$program" --preview-all "$sample" "$work/shown")" /dev/null >"$out" || true
  [[ $(tr '\r' '\n' <"$out" | grep -c 'of 3 forms') -eq 3 ]] || fail "terminal: no progress"
  tr -d '\r' <"$out" | grep -qx "vorlith: 3 forms previewed into $work/shown/" ||
    fail "terminal: no last line"
  ;;
scene-json)
  # A name ending in .json, in any case, gets the scene; the main form's JSON names its parts.
  run --preview "$dll" TMAINFORM --output "$work/form.JSON"
  [[ $status -eq 0 ]] || fail "status $status"
  [[ ! -s $err ]] || fail "wrote to standard error"
  python3 -m json.tool "$work/form.JSON" >/dev/null || fail "no JSON"
  grep -q '"status":"5 components drawn. Not drawn: OpenDlg: TOpenDialog."' "$work/form.JSON" ||
    fail "not the preview's status line"
  grep -qx '{"id":6,"name":"OpenDlg","class":"TOpenDialog","drawn":false,"why":"not a control"},\?' \
    "$work/form.JSON" || fail "the dialog is not listed as not drawn"
  run --preview "$dll" TMAINFORM --output "$work/missing/form.json"
  [[ $status -eq 1 ]] || fail "unwritable file: status $status instead of 1"
  grep -q "^vorlith: $work/missing/form.json: " "$err" || fail "unwritable file: no reason"
  ;;
*)
  echo "program-test: unknown case $case_name" >&2
  exit 2
  ;;
esac
