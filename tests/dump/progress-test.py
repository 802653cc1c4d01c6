#!/usr/bin/python3
"""The progress display of `vorlith-dump --list`, with standard error on a terminal and not,
and of `vorlith-dump --json` with both its outputs on one terminal.

    progress-test.py DUMP FIXTURE_DIR

Standard output is a pipe filled to the brim beforehand, or a terminal that takes more than it
holds, drained only after 1.3 s, so that the program's writes wait that long and the work runs
longer than a second.
"""

import fcntl
import json
import os
import pty
import re
import subprocess
import sys
import tempfile
import time


def read_terminal(fd):
    """All that comes from a terminal's other end until it closes."""
    data = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # the terminal's other end has closed
            break
        if not chunk:
            break
        data += chunk
    return data


def run(dump, dlls, terminal):
    args = [dump, "--list", f"{dlls}/forms64.dll", "missing.dll", f"{dlls}/forms32.dll",
            f"{dlls}/stringtype64.dll"]
    r, w = os.pipe()
    fcntl.fcntl(w, fcntl.F_SETFL, os.O_NONBLOCK)
    filled = 0
    try:
        while True:
            filled += os.write(w, b"x" * 4096)
    except BlockingIOError:
        pass
    fcntl.fcntl(w, fcntl.F_SETFL, 0)
    if terminal:
        err_reader, err_writer = pty.openpty()
    else:
        err_file = tempfile.TemporaryFile()
        err_writer = err_file.fileno()
    process = subprocess.Popen(args, stdout=w, stderr=err_writer)
    os.close(w)
    if terminal:
        os.close(err_writer)
    time.sleep(1.3)
    out = b""
    while chunk := os.read(r, 65536):
        out += chunk
    err = read_terminal(err_reader) if terminal else b""
    process.wait()
    if not terminal:
        err_file.seek(0)
        err = err_file.read()
    return process.returncode, out[filled:], err


def run_on_terminal(dump, args):
    """Runs dump with standard output and standard error on one terminal."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(dump, [dump, *args])
    time.sleep(1.3)
    out = read_terminal(fd)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), out


def main(dump, dlls):
    # JSON Lines on the terminal that the display would go to: no display mixes with them. They
    # are more than the program holds before it writes, so that it writes and waits while there
    # are files left to do.
    files = 400
    status, out = run_on_terminal(dump, ["--json"] + [f"{dlls}/hostile64.dll"] * files)
    assert status == 0, status
    assert len(out) > 3 << 19, len(out)  # 1.5 MiB
    lines = out.split(b"\r\n")
    assert len(lines) == files + 1 and lines[-1] == b"", out[-300:]
    for line in lines[:-1]:
        assert len(json.loads(line)["resources"]) == 28, line

    message = b"vorlith-dump: missing.dll: No such file or directory"
    status, out, err = run(dump, dlls, True)
    assert status == 1, status
    # The terminal turns LF into CR LF. After the message, the display of the files done (and
    # of more, should the machine be slow), each line drawn over the last, and the last blanked.
    head = message + b"\r\n"
    assert err.startswith(head), err
    shown = re.fullmatch(rb"((?:\rvorlith-dump: [234]/4 files, 0 forms *)+)\r( +)\r", err[len(head):])
    assert shown, err
    assert len(shown.group(2)) == len(shown.group(1).split(b"\r")[-1].rstrip()), err
    status, quiet_out, err = run(dump, dlls, False)
    assert err == message + b"\n", err
    assert quiet_out == out and b"TMAINFORM" in out, (quiet_out, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
