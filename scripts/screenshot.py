#!/usr/bin/python3
"""Makes docs/screenshot.png: the real quillet in a private X server,
showing a folder of profiles with one selected for renaming; on a screen
of another size, at another scale or in another language where asked;
with "properties", that profile's properties view instead.
Usage: scripts/screenshot.py PATH-TO-QUILLET [OUTPUT [WIDTHxHEIGHT [SCALE [LANG [properties]]]]]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import XSession, find_accessible, small_profile  # noqa: E402

quillet = os.path.abspath(sys.argv[1])
output = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                         os.path.join(os.path.dirname(__file__), "..", "docs", "screenshot.png"))
width, height = map(int, (sys.argv[3] if len(sys.argv) > 3 else "1000x800").split("x"))
scale = sys.argv[4] if len(sys.argv) > 4 else "1"
language = sys.argv[5] if len(sys.argv) > 5 else "C.UTF-8"
properties = len(sys.argv) > 6 and sys.argv[6] == "properties"
# A home that looks like a user's, where the first start opens the
# profile folder: under /home when this may write there, else a temporary
# folder.
try:
    home = os.path.join("/home", "alex")
    os.makedirs(home)
except OSError:
    home = tempfile.mkdtemp(prefix="quillet-screenshot-")
folder = os.path.join(home, ".local", "share", "icc")
os.makedirs(folder)
for name, description in {
    "Display 2024-03.icc": "Display 2024-03",
    "EIZO CG2730 D65.icc": "CG2730 calibrated",
    "Epson P900 Matte.icm": "SC-P900 Enhanced Matte",
    "Hahnemuhle Photo Rag.icc": "Hahnemuhle Photo Rag",
    "Studio camera.ICC": "Studio camera",
    "sRGB IEC61966-2.1.icc": "sRGB IEC61966-2.1",
}.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(small_profile(description))
try:
    with XSession(width, height) as x:
        # Started on the profile, which it selects: no click that a scale
        # could put elsewhere, and no pointer over a row to raise a tooltip.
        proc = x.start([quillet, os.path.join(folder, "EIZO CG2730 D65.icc")],
                       {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_RUNTIME_DIR": home,
                        "QT_SCALE_FACTOR": scale, "LANG": language, "LC_ALL": "", "LANGUAGE": ""})
        find_accessible("quillet", "table cell", "EIZO CG2730 D65.icc", within="profiles")
        x.xdotool("mousemove", "0", "0")
        # F2 goes to the new name, in any language.
        time.sleep(0.5)
        x.xdotool("windowfocus", "--sync", x.visible_windows("^Quillet$")[0])
        x.xdotool("key", "F2")
        x.xdotool("key", "End")
        x.xdotool("type", "--delay", "20", " 2026")
        time.sleep(0.5)
        window = x.visible_windows("^Quillet$")[0]
        if properties:
            x.xdotool("key", "shift+Tab")  # back to the list
            x.xdotool("key", "alt+Return")
            deadline = time.monotonic() + 20
            while not x.visible_windows("EIZO CG2730 D65.icc") and time.monotonic() < deadline:
                time.sleep(0.1)
            time.sleep(4)  # the figures and the picture come from a worker
            window = x.visible_windows("EIZO CG2730 D65.icc")[0]
        x.screenshot(output, window)
        proc.terminate()
        proc.wait(10)
    print("wrote " + output)
finally:
    shutil.rmtree(home, ignore_errors=True)
