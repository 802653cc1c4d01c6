#!/usr/bin/env bash
# vorlith-dump --compile: form text back into a form stream, whole or not at all.
#   compile-test.sh DUMP SAMPLE_WRITER LATER_KINDS_WRITER
set -euo pipefail
case=compile dump=$1 sample=$2 later=$3
source "$(dirname "$0")/dump-test-lib.sh"
$emulator "$sample" --kinds kinds.form
$emulator "$later" .

# The text of a stream stored canonically gives the stream back, from a file and from stdin.
run 0 --stream kinds.form
cp out kinds.txt
run 0 --compile kinds.txt --output back.form
[[ ! -s out && ! -s err ]] || fail "output besides the file: $(cat out err)"
cmp -s back.form kinds.form || fail "--compile --output differs from the stored stream"
$emulator "$dump" --compile - <kinds.txt >piped.form 2>err || fail "--compile - failed: $(cat err)"
cmp -s piped.form kinds.form || fail "--compile - to standard output differs from the stored stream"

# --utf8 reads the text that --utf8 writes; --output takes the place of a file that is there.
run 0 --utf8 --stream kinds.form
cp out kinds-utf8.txt
run 0 --compile --utf8 kinds-utf8.txt --output back.form
cmp -s back.form kinds.form || fail "--compile --utf8 differs from the stored stream"
printf 'object A: T\n  Caption = \xe2\x82\xac\xe2\x84\xa2\xce\xa9\nend\n' >greek.txt
run 1 --compile --utf8 greek.txt --output greek.form
expect_err "vorlith-dump: greek.txt: line 2, column 15: the character U+03A9 has no Windows-1252 code"

# The later kinds come back as themselves with the option, and are an error without it.
run 0 --later-kinds --stream later.form
cp out later.txt
run 0 --compile --later-kinds later.txt --output later-back.form
run 0 --later-kinds --stream later-back.form
cmp -s out later.txt || fail "the later kinds' text does not come back"
cp later-back.form kept.form
run 1 --compile later.txt --output later-back.form
expect_err "vorlith-dump: later.txt: line 4, column 13: a character code above 255 needs the later kinds"
cmp -s later-back.form kept.form || fail "a failed --compile changed the file there"

# A failure writes nothing: no file, no temporary file beside it, nothing on standard output.
printf 'object A: T\r\n  Left =\r\nend\r\n' >bad.txt
run 1 --compile bad.txt --output new.form
expect_err 'vorlith-dump: bad.txt: line 2, column 9: a value was expected after "="'
[[ ! -e new.form ]] || fail "a failed --compile left its output file"
run 1 --compile bad.txt
[[ ! -s out ]] || fail "a failed --compile wrote to standard output"
leftovers=$(find . -name '*.tmp' | head -n 1)
[[ -z "$leftovers" ]] || fail "a temporary file was left: $leftovers"
run 1 --compile missing.txt --output new.form
[[ ! -e new.form ]] || fail "a missing text made an output file"

# A stream is no text for a terminal (one of this system: not under an emulator); the options
# that need an operand or another verb.
[[ -n "$emulator" ]] || /usr/bin/python3 - "$dump" kinds.txt <<'PY' || fail "--compile wrote to a terminal"
import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    os.dup2(1, 2)
    os.execv(sys.argv[1], [sys.argv[1], "--compile", sys.argv[2]])
out = b""
while True:
    try:
        chunk = os.read(fd, 4096)
    except OSError:
        break
    if not chunk:
        break
    out += chunk
_, status = os.waitpid(pid, 0)
assert os.waitstatus_to_exitcode(status) == 1, status
assert b"TPF0" not in out and b"a form stream is binary data" in out, out
PY
run 2 --compile kinds.txt --output
run 2 --stream kinds.form --output x.form
run 2 --compile kinds.txt --lf
echo "ok ($case)"
