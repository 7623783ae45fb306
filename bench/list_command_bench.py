#!/usr/bin/env python3
"""Prints how long `quillet-rename --list FILE` takes when the folders
programs read hold many profiles that all share one description (the
case that was quadratic), at 10,000 and 100,000. Asserts nothing.

Usage: list_command_bench.py QUILLET-RENAME"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time


def profile(description):
    text = description.encode()
    desc = b"desc\0\0\0\0" + struct.pack(">I", len(text) + 1) + text + b"\0" * 79
    header = bytearray(128)
    header[8:12] = b"\x02\x10\0\0"
    header[12:24] = b"mntrRGB XYZ "
    header[36:40] = b"acsp"
    body = bytes(header) + struct.pack(">I", 1) + struct.pack(">4sII", b"desc", 144, len(desc)) + desc
    body += b"\0" * (-len(body) % 4)
    return struct.pack(">I", len(body)) + body[4:]


def main():
    command = sys.argv[1]
    data = profile("Same")
    for count in (10000, 100000):
        home = tempfile.mkdtemp(prefix="quillet-bench-")
        installed = os.path.join(home, ".local", "share", "icc")
        os.makedirs(installed)
        for i in range(count):
            with open(os.path.join(installed, "p%d.icc" % i), "wb") as f:
                f.write(data)
        listed = os.path.join(home, "one.icc")
        with open(listed, "wb") as f:
            f.write(data)
        times = []
        for _ in range(3):
            started = time.monotonic()
            subprocess.run([command, "--list", listed], env=dict(os.environ, HOME=home), capture_output=True)
            times.append(time.monotonic() - started)
        print("--list FILE with %d installed profiles of one description: %.2f s (median of 3)"
              % (count, sorted(times)[1]))
        shutil.rmtree(home)


if __name__ == "__main__":
    main()
