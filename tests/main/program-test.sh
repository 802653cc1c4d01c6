#!/usr/bin/env bash
# The window program's command line, run as a user runs it: what it prints and its exit status
# when it is asked for no window.
#   program-test.sh CASE PROGRAM
set -uo pipefail
case_name=$1
program=$2
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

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
*)
  echo "program-test: unknown case $case_name" >&2
  exit 2
  ;;
esac
