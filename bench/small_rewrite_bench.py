#!/usr/bin/python3
"""Prints what one small rewrite costs against a durable atomic copy of
the same file (bench/durable_copy.c), as whole processes, on tmpfs, where
the disk's flush time no longer hides the program's own cost, and on the
disk: a 3 KiB profile renamed back and forth, each run a rename and a
rewrite of its description; alternating pairs, medians. Beside it the
floor: an empty C++ program linked as quillet-rename is, whose start
alone (the C++ runtime's loading) may exceed the goal at 3 KiB; the
rewrite is then held to the copy plus that floor. Asserts nothing; each
row says its goal and whether it is met.
Usage: small_rewrite_bench.py QUILLET-RENAME DURABLE-COPY EMPTY-MAIN [RUNS]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PROFILE = "/usr/share/color/argyll/ref/sRGB.icm"  # 3,268 bytes


def timed(argv):
    started = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - started


def verdict(ratio, goal=1.1):
    return "met" if ratio <= goal else "missed"


def measure(where, command, copier, floor, runs, entries):
    folder = tempfile.mkdtemp(prefix="quillet-bench-", dir=where)
    try:
        for i in range(entries):
            open(os.path.join(folder, "other%05d.txt" % i), "wb").close()
        shutil.copy(PROFILE, os.path.join(folder, "A.icm"))
        shutil.copy(PROFILE, os.path.join(folder, "source.icm"))
        rewrites, copies, floors = [], [], []
        names = ["A", "B"]
        for run in range(runs):
            old, new = names[run % 2], names[(run + 1) % 2]
            rewrites.append(timed([command, os.path.join(folder, old + ".icm"), new]))
            copies.append(timed([copier, os.path.join(folder, "source.icm"), os.path.join(folder, "copy.icm")]))
            floors.append(timed([floor]))
        rewrite, copy, empty = statistics.median(rewrites), statistics.median(copies), statistics.median(floors)
        among = " among %d entries" % entries if entries else ""
        print("%-6s 3 KiB rewrite%s %.2f ms, durable copy %.2f ms: ratio %.2f (median of %d pairs; goal: 1.1 or "
              "less: %s)" % (where_name(where), among, rewrite * 1e3, copy * 1e3, rewrite / copy, runs,
                             verdict(rewrite / copy)))
        print("%-6s   the same against the copy plus an empty C++ program's %.2f ms: ratio %.2f (goal: 1.1 or "
              "less: %s)" % (where_name(where), empty * 1e3, rewrite / (copy + empty), verdict(rewrite / (copy + empty))))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def where_name(where):
    return "tmpfs" if where == "/dev/shm" else "disk"


def main():
    command, copier, floor = (os.path.abspath(argument) for argument in sys.argv[1:4])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 200
    if not os.path.exists(PROFILE):
        print("small rewrite: %s is missing (Debian's argyll package)" % PROFILE)
        return
    for where in ["/dev/shm", os.path.dirname(command)]:
        if os.path.isdir(where):
            for entries in (0, 10000):
                measure(where, command, copier, floor, runs, entries)


if __name__ == "__main__":
    main()
