#!/usr/bin/env python3
"""Prints how long `quillet-rename --list FOLDER` takes beside the Little
CMS lister over the same folders, and how much memory it holds, with real
profiles (Debian's, copied): at 1,000, 10,000 and 100,000; with every
description its own and with the shipped profiles' descriptions repeated;
with and without 10,000 installed; on a first run (no cache) and a later
one; on tmpfs and on the disk. Alternating runs, medians. Each row says
its goal and whether it is met. Asserts nothing.

Usage: list_command_bench.py QUILLET-RENAME LCMS-LISTER [DISK-FOLDER]"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SHIPPED = "/usr/share/color/icc"
SIZES = (1000, 10000, 100000)
INSTALLED = 10000
RATIO_GOAL = 1.0
MEMORY_GOAL_MIB = 40


def shipped_profiles():
    found = []
    for folder, _, names in os.walk(SHIPPED):
        for name in sorted(names):
            if name.lower().endswith((".icc", ".icm")):
                with open(os.path.join(folder, name), "rb") as f:
                    data = f.read()
                if len(data) >= 132 and data[36:40] == b"acsp":
                    found.append((os.path.splitext(name)[0], data))
    return found


def described(data, text):
    """The profile with its description replaced by `text`: a new tag at
    the end that the tag table points to, of the type the version uses;
    the ID cleared, since the bytes change."""
    count = struct.unpack_from(">I", data, 128)[0]
    entries = [struct.unpack_from(">4sII", data, 132 + 12 * i) for i in range(count)]
    if not any(signature == b"desc" for signature, _, _ in entries):
        return None
    if data[8] >= 4:
        utf16 = text.encode("utf-16-be")
        tag = b"mluc\0\0\0\0" + struct.pack(">II4sII", 1, 12, b"enUS", len(utf16), 28) + utf16
    else:
        ascii = text.encode("ascii")
        tag = b"desc\0\0\0\0" + struct.pack(">I", len(ascii) + 1) + ascii + b"\0" * 79
    body = bytearray(data)
    body += b"\0" * (-len(body) % 4)
    offset = len(body)
    body += tag
    body += b"\0" * (-len(body) % 4)
    for i, (signature, _, _) in enumerate(entries):
        if signature == b"desc":
            struct.pack_into(">4sII", body, 132 + 12 * i, b"desc", offset, len(tag))
    struct.pack_into(">I", body, 0, len(body))
    body[84:100] = b"\0" * 16
    return bytes(body)


def fill(folder, count, profiles, unique):
    os.makedirs(folder)
    for i in range(count):
        stem, data = profiles[i % len(profiles)]
        if unique:
            data = described(data, "%s %d" % (stem, i))
        with open(os.path.join(folder, "p%06d.icc" % i), "wb") as f:
            f.write(data)


def run(argv, env=None):
    """Seconds and peak memory (MiB) of one run."""
    started = time.monotonic()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    return time.monotonic() - started, usage.ru_maxrss / 1024


def median(values):
    return sorted(values)[len(values) // 2]


def verdict(met):
    return "met" if met else "missed"


def bench(command, lister, where, profiles, misses):
    medium = "tmpfs" if where == "/dev/shm" else "disk"
    home = tempfile.mkdtemp(prefix="quillet-bench-", dir=where)
    try:
        installed_home = os.path.join(home, "with")
        installed = os.path.join(installed_home, "icc")
        fill(installed, INSTALLED, profiles, False)
        for count in SIZES:
            for unique in (True, False):
                folder = os.path.join(home, "profiles")
                fill(folder, count, profiles, unique)
                kind = "own descriptions" if unique else "repeated descriptions"
                for with_installed in (False, True):
                    cache = os.path.join(home, "cache")
                    env = dict(os.environ, HOME=home, XDG_CACHE_HOME=cache, XDG_DATA_DIRS="/nonexistent",
                               XDG_DATA_HOME=installed_home if with_installed else os.path.join(home, "none"))
                    listing = [command, "--list", folder]
                    yardstick = [lister, folder] + ([installed] if with_installed else [])
                    firsts, laters, listers, memory = [], [], [], []
                    for _ in range(3 if count >= 100000 else 5):
                        shutil.rmtree(cache, ignore_errors=True)
                        seconds, mib = run(listing, env)
                        firsts.append(seconds)
                        memory.append(mib)
                        laters.append(run(listing, env)[0])
                        listers.append(run(yardstick)[0])
                    yard = median(listers)
                    case = "%-5s --list of %s, %s%s" % (medium, format(count, ","), kind,
                                                        ", 10,000 installed" if with_installed else "")
                    for run_kind, times in (("first run", firsts), ("later run", laters)):
                        ratio = median(times) / yard
                        row = "%s, %s: %.3f s; Little CMS lister %.3f s: ratio %.2f (goal: %.1f or less) %s" % (
                            case, run_kind, median(times), yard, ratio, RATIO_GOAL, verdict(ratio <= RATIO_GOAL))
                        print(row, flush=True)
                        if ratio > RATIO_GOAL:
                            misses.append(row)
                    if count >= 100000:
                        peak = max(memory)
                        row = "%s: most memory held %.1f MiB (goal: %d MiB or less) %s" % (
                            case, peak, MEMORY_GOAL_MIB, verdict(peak <= MEMORY_GOAL_MIB))
                        print(row, flush=True)
                        if peak > MEMORY_GOAL_MIB:
                            misses.append(row)
                shutil.rmtree(folder)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    command, lister = sys.argv[1], sys.argv[2]
    profiles = shipped_profiles()
    print("%d profiles from %s, copied" % (len(profiles), SHIPPED))
    misses = []
    for where in ["/dev/shm"] + sys.argv[3:4]:
        if os.path.isdir(where):
            bench(command, lister, where, profiles, misses)
    print("--list goals missed: %d" % len(misses))


if __name__ == "__main__":
    main()
