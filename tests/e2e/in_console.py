#!/usr/bin/env python3
"""Runs a command on a pseudo-terminal, as in a terminal window, and prints
what the terminal shows, its cursor codes left out: a Windows program under
Wine then writes to a console, which Wine shows in its code page.
Usage: in_console.py COMMAND [ARG...]"""
import os
import pty
import re
import select
import subprocess
import sys
import time


def main():
    master, slave = pty.openpty()
    child = subprocess.Popen(sys.argv[1:], stdin=slave, stdout=slave, stderr=slave, start_new_session=True)
    os.close(slave)
    shown = b''
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.2)
        if ready:
            try:
                data = os.read(master, 65536)
            except OSError:  # the terminal closed with the child
                break
            if not data:
                break
            shown += data
        elif child.poll() is not None:
            break
    child.wait()
    sys.stdout.write(re.sub(r'\x1b\[[0-9;?]*[A-Za-z]', '', shown.decode('utf-8', 'replace')).replace('\r', ''))
    return child.returncode


if __name__ == '__main__':
    sys.exit(main())
