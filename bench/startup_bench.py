#!/usr/bin/python3
"""Prints the time from starting quillet until its main window is shown,
less the start-up window's minimum time, with a last folder of 20 000
files. Asserts nothing.
Usage: startup_bench.py PATH-TO-QUILLET"""
import os
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import XSession, make_home, small_profile  # noqa: E402

MIN_SPLASH_TIME = 2.0
quillet = os.path.abspath(sys.argv[1])
home, folder = make_home({})
try:
    profile = small_profile("bench")
    for i in range(19500):
        with open(os.path.join(folder, "other%05d.txt" % i), "wb") as f:
            f.write(b"x")
    for i in range(500):
        with open(os.path.join(folder, "profile%03d.icc" % i), "wb") as f:
            f.write(profile)
    env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_RUNTIME_DIR": home}
    times = []
    with XSession() as x:
        for run in range(5):
            started = time.monotonic()
            proc = x.start([quillet], env)
            while not x.visible_windows("^Quillet$"):
                time.sleep(0.005)
            times.append(time.monotonic() - started - MIN_SPLASH_TIME)
            proc.terminate()
            proc.wait(10)
    print("start until the main window is shown, less MinSplashTime: median %.3f s, best %.3f s "
          "(5 runs, 20 000 files in the last folder; goal: under 0.5 s) %s"
          % (statistics.median(times), min(times), "met" if statistics.median(times) < 0.5 else "missed"))
finally:
    shutil.rmtree(home, ignore_errors=True)
