#!/usr/bin/python3
"""Makes docs/screenshot.png: the real quillet in a private X server,
showing a folder of profiles with one selected for renaming.
Usage: scripts/screenshot.py PATH-TO-QUILLET [OUTPUT]"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import XSession, centre, find_accessible, make_home  # noqa: E402

quillet = os.path.abspath(sys.argv[1])
output = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                         os.path.join(os.path.dirname(__file__), "..", "docs", "screenshot.png"))
home, folder = make_home({
    "Display 2024-03.icc": "Display 2024-03",
    "EIZO CG2730 D65.icc": "CG2730 calibrated",
    "Epson P900 Matte.icm": "SC-P900 Enhanced Matte",
    "Studio camera.ICC": "Studio camera",
}, {"TMainForm_W": 960, "TMainForm_H": 560, "TMainForm_L": 0, "TMainForm_T": 0})
try:
    with XSession(1000, 600) as x:
        proc = x.start([quillet], {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                                   "XDG_RUNTIME_DIR": home})
        row = find_accessible("quillet", "table cell", "EIZO CG2730 D65.icc")
        x.xdotool("mousemove", *map(str, centre(row)), "click", "1")
        edit = find_accessible("quillet", "text", "new name")
        x.xdotool("mousemove", *map(str, centre(edit)), "click", "1")
        x.xdotool("key", "End")
        x.xdotool("type", "--delay", "20", " 2026")
        time.sleep(0.5)
        window = x.visible_windows("^Quillet$")[0]
        x.screenshot(output, window)
        proc.terminate()
        proc.wait(10)
    print("wrote " + output)
finally:
    shutil.rmtree(home, ignore_errors=True)
