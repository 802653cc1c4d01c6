#!/usr/bin/env bash
# One case of vorlith-dump's command line: exit status, standard output and standard error.
#   vorlith-dump-test.sh CASE DUMP SAMPLE_WRITER
set -euo pipefail
case=$1 dump=$2 writer=$3
source "$(dirname "$0")/dump-test-lib.sh"

$emulator "$writer" sample.form
$emulator "$dump" --stream sample.form >full.txt

case $case in
help)
  run 0 --help
  [[ $(grep -c 'usage:' out) -eq 1 ]] || fail "not one usage block: $(cat out)"
  grep -q '^  --stream FILE  ' out || fail "--stream is not in --help"
  [[ ! -s err ]] || fail "--help wrote to stderr"
  mv out help.txt
  run 0 -h
  cmp -s out help.txt || fail "-h is not --help" ;;
version)
  run 0 --version
  grep -Eq '^vorlith-dump [0-9]+\.[0-9]+\.[0-9]+$' out || fail "version '$(cat out)'" ;;
usage)
  for args in "" "--stream" "--stream a b" "--bogus x" "--help extra"; do
    # shellcheck disable=SC2086
    run 2 $args
    [[ ! -s out ]] || fail "usage error for '$args' wrote to stdout"
    grep -q '^usage: vorlith-dump' err || fail "no usage line on stderr for '$args'"
  done ;;
stream)
  run 0 --stream sample.form
  [[ ! -s err ]] || fail "stderr: $(cat err)"
  head -n 1 out | grep -q $'^object AboutBox: TAboutBox\r$' || fail "first line '$(head -n 1 out)'"
  [[ "$(tail -c 5 out | od -An -c | tr -s ' ')" == " e n d \r \n" ]] || fail "text does not end in end CR LF"
  grep -q $'^  Font.Style = \\[\\]\r$' out || fail "no empty set line"
  grep -q $'^    Zoom = 1.5\r$' out || fail "no float line" ;;
stdin)
  run 0 --stream - <sample.form
  cmp -s out full.txt || fail "standard input gives other text than the file"
  cat sample.form | $emulator "$dump" --stream - >piped.txt
  cmp -s piped.txt full.txt || fail "a pipe gives other text than the file"
  # A string longer than what is read ahead makes the reader ask the input's size; standard
  # input may begin part of the way into its file.
  /usr/bin/python3 -c 'import struct, sys; sys.stdout.buffer.write(b"x" * 100 + b"TPF0\x05TForm\x05Form1"
      + b"\x05Lines\x0c" + struct.pack("<I", 3000000) + b"ab\x27c" * 750000 + b"\x00\x00")' >long.form
  tail -c +101 long.form >long-alone.form
  $emulator "$dump" --stream long-alone.form >long.txt
  [[ $(wc -c <long.txt) -gt 3000000 ]] || fail "the long string's text is short: $(head -c 200 long.txt)"
  (dd bs=100 count=1 of=/dev/null status=none; $emulator "$dump" --stream -) <long.form >offset.txt
  cmp -s offset.txt long.txt || fail "standard input that begins part of the way gives other text" ;;
missing-file)
  run 1 --stream no-such.form
  [[ ! -s out ]] || fail "stdout not empty"
  expect_err "vorlith-dump: no-such.form: No such file or directory" ;;
directory)
  mkdir folder
  run 1 --stream folder
  [[ ! -s out ]] || fail "stdout not empty"
  expect_err "vorlith-dump: folder: Is a directory" ;;
truncated)
  size=$(stat -c %s sample.form)
  head -c $((size - 3)) sample.form >cut.form
  run 1 --stream cut.form
  expect_err "vorlith-dump: cut.form: Stream read error"
  [[ -s out ]] || fail "nothing of the text was written"
  cmp -s out <(head -c "$(stat -c %s out)" full.txt) || fail "partial text is not a prefix of the text" ;;
bad-signature)
  printf 'TPF1\x00\x00' >bad.form
  run 1 --stream bad.form
  [[ ! -s out ]] || fail "stdout not empty"
  expect_err "vorlith-dump: bad.form: Invalid stream format" ;;
*)
  fail "unknown case" ;;
esac
echo "ok ($case)"
