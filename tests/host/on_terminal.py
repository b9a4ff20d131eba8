#!/usr/bin/env python3
"""Runs a command on a new pseudo-terminal of its own, types TEXT into it as
soon as the command reads, and copies what the terminal showed to standard
output. Exits with the command's status.

usage: on_terminal.py TEXT COMMAND [ARG]...   (TEXT takes \\n for Enter)
"""
import os
import pty
import select
import sys


def main():
    typed = sys.argv[1].encode().decode("unicode_escape").encode()
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(sys.argv[2], sys.argv[2:])
    os.write(master, typed)  # the terminal holds it until the command reads
    shown = b""
    while True:
        ready, _, _ = select.select([master], [], [], 60)
        if not ready:
            os.kill(pid, 9)
            break
        try:
            chunk = os.read(master, 4096)
        except OSError:  # the command has ended and closed the terminal
            break
        if not chunk:
            break
        shown += chunk
    _, status = os.waitpid(pid, 0)
    sys.stdout.buffer.write(shown)
    sys.exit(os.waitstatus_to_exitcode(status) if hasattr(os, "waitstatus_to_exitcode") else status >> 8)


main()
