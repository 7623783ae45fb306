#!/usr/bin/env python3
"""Prints how long `quillet-rename --list` takes: for one file when the
folders programs read hold many profiles that all share one description
(the case that was quadratic), at 10,000 and 100,000; and for a folder of
10,000 profiles, with and without 10,000 installed, on a first run and
on a later one (its cache warm), beside the Little CMS lister over the
same folders, on tmpfs and on the disk. Alternating runs, medians.
Asserts nothing.

Usage: list_command_bench.py QUILLET-RENAME [LCMS-LISTER [DISK-FOLDER]]"""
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


def seconds(argv, env=None):
    started = time.monotonic()
    subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - started


def median(values):
    return sorted(values)[len(values) // 2]


def against_lister(command, lister, where):
    home = tempfile.mkdtemp(prefix="quillet-bench-", dir=where)
    try:
        folder = os.path.join(home, "profiles")
        installed = os.path.join(home, ".local", "share", "icc")
        os.makedirs(folder)
        os.makedirs(installed)
        for i in range(10000):
            with open(os.path.join(folder, "Profile %d.icc" % i), "wb") as f:
                f.write(profile("Profile %d" % i))
        for with_installed in (False, True):
            if with_installed:
                for i in range(10000):
                    with open(os.path.join(installed, "Installed %d.icc" % i), "wb") as f:
                        f.write(profile("Installed %d" % i))
            cache = os.path.join(home, "cache")
            env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                       XDG_CACHE_HOME=cache, XDG_DATA_DIRS="/nonexistent")
            listing = [command, "--list", folder]
            yardstick = [lister, folder] + ([installed] if with_installed else [])
            firsts, laters, listers = [], [], []
            for _ in range(5):
                shutil.rmtree(cache, ignore_errors=True)
                firsts.append(seconds(listing, env))
                laters.append(seconds(listing, env))
                listers.append(seconds(yardstick))
            alone = [lister, folder]
            alone_time = median([seconds(alone) for _ in range(5)]) if with_installed else median(listers)
            print("%-6s --list of 10,000%s: first run %.3f s, later %.3f s; Little CMS lister %.3f s (folder alone "
                  "%.3f s): ratios %.2f first, %.2f later against the folder alone (goal: 1.0 or less)"
                  % ("tmpfs" if where == "/dev/shm" else "disk", " with 10,000 installed" if with_installed else "",
                     median(firsts), median(laters), median(listers), alone_time,
                     median(firsts) / median(listers), median(laters) / alone_time))
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    command = sys.argv[1]
    if len(sys.argv) > 2:
        for where in ["/dev/shm"] + sys.argv[3:4]:
            if os.path.isdir(where):
                against_lister(command, sys.argv[2], where)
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
            subprocess.run([command, "--list", listed], env=dict(os.environ, HOME=home,
                           XDG_CACHE_HOME=os.path.join(home, "cache")), capture_output=True)
            times.append(time.monotonic() - started)
        print("--list FILE with %d installed profiles of one description: %.2f s (median of 3)"
              % (count, sorted(times)[1]))
        shutil.rmtree(home)


if __name__ == "__main__":
    main()
