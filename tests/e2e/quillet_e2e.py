#!/usr/bin/python3
"""Runs the real quillet in a private X server: the start-up window is on
screen for at least two seconds before the main window appears; then a
profile is selected in the list, given a new name and renamed through the
button, and "exit" stores the settings.
Started with a profile, it shows that profile selected, keeps up with
files other programs add and remove, and shows the Description column;
on a screen scaled by two it fits the screen.
Usage: quillet_e2e.py PATH-TO-QUILLET"""
import configparser
import os
import shutil
import subprocess
import sys
import threading
import time
import unittest

from xsession import XSession, centre, description_of, extents, find_accessible, make_home, small_profile, wait_gone

QUILLET = None
POLL = 0.01


def missing_tools():
    tools = ["Xvfb", "xdotool", "dbus-daemon"]
    missing = [t for t in tools if not shutil.which(t)]
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        missing.append("python3-pyatspi")
    return missing


class QuilletEndToEnd(unittest.TestCase):
    def setUp(self):
        self.home, self.folder = make_home({"Alpha.icc": "Alpha", "Beta.ICM": "Beta"})
        os.chmod(self.home, 0o700)
        self.env = {"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
                    "XDG_RUNTIME_DIR": self.home}

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def test_splash_then_rename_then_exit(self):
        with XSession() as x:
            started = time.monotonic()
            proc = x.start([QUILLET], self.env)

            # Each poll: (time, splash visible, main window visible).
            polls = []
            while time.monotonic() - started < 20 and not (polls and polls[-1][2]):
                polls.append((time.monotonic(), bool(x.visible_windows("^Quillet is starting$")),
                              bool(x.visible_windows("^Quillet$"))))
                time.sleep(POLL)
            first_splash = next((i for i, p in enumerate(polls) if p[1]), None)
            if first_splash is None:
                proc.terminate()
                self.fail("the start-up window never showed; quillet said: %r" % proc.communicate(timeout=10)[1])
            self.assertTrue(polls[-1][2], "the main window never showed")
            self.assertFalse(polls[0][2], "the main window came first")
            # The splash appeared after the poll before it was first seen and
            # was gone by the poll after it was last seen: it stays on screen
            # without a break for at least MinSplashTime, and the main window
            # follows as soon as it goes.
            last_splash = max(i for i, p in enumerate(polls) if p[1])
            self.assertTrue(all(p[1] for p in polls[first_splash:last_splash + 1]),
                            "the start-up window went away and came back")
            appeared_after = polls[first_splash - 1][0] if first_splash > 0 else started
            gone_by = polls[min(last_splash + 1, len(polls) - 1)][0]
            on_screen = gone_by - appeared_after
            print("start-up window on screen %.2f s before the main window" % on_screen)
            self.assertGreaterEqual(on_screen, 2.0)
            self.assertLess(polls[-1][0] - polls[last_splash][0], 1.0, "the main window came long after")
            gaps = [b[0] - a[0] for a, b in zip(polls, polls[1:])]
            self.assertLess(max(gaps), 0.25, "polled too seldom to tell")
            time.sleep(0.3)
            self.assertEqual(x.visible_windows("^Quillet is starting$"), [], "the start-up window stayed open")

            row = find_accessible("quillet", "table cell", "Alpha.icc", within="profiles")
            x.xdotool("mousemove", *map(str, centre(row)), "click", "1")
            # The label names the selected profile without its extension.
            find_accessible("quillet", "label", os.path.join(self.folder, "Alpha"), timeout=10)

            edit = find_accessible("quillet", "text", "new name")
            x.xdotool("mousemove", *map(str, centre(edit)), "click", "1")
            x.xdotool("key", "ctrl+a")
            x.xdotool("type", "--delay", "20", "Gamma 2026")
            button = find_accessible("quillet", "push button", "rename ICC profile")
            x.xdotool("mousemove", *map(str, centre(button)), "click", "1")

            # The list is re-read once the rename and the rewrite are done.
            find_accessible("quillet", "table cell", "Gamma 2026.icc", timeout=10, within="profiles")
            renamed = os.path.join(self.folder, "Gamma 2026.icc")
            self.assertEqual(sorted(os.listdir(self.folder)), ["Beta.ICM", "Gamma 2026.icc"])
            self.assertEqual(description_of(renamed), "Gamma 2026")
            find_accessible("quillet", "table cell", "Gamma 2026", timeout=10, within="profiles")  # the description column

            exit_button = find_accessible("quillet", "push button", "exit")
            x.xdotool("mousemove", *map(str, centre(exit_button)), "click", "1")
            proc.wait(10)
            self.assertEqual(proc.returncode, 0, proc.stderr.read())

        settings = configparser.ConfigParser()
        settings.optionxform = str
        settings.read(os.path.join(self.home, ".config", "Ostvan", "quillet.conf"))
        stored = dict(settings["WinSize"])
        self.assertEqual(stored["TMainForm_A"], self.folder)
        self.assertEqual(stored["TMainForm_S"], "0")
        self.assertEqual((stored["TMainForm_W"], stored["TMainForm_H"]), ("709", "619"))
        self.assertEqual((stored["TMainForm_L"], stored["TMainForm_T"]), ("269", "110"))

    def main_window(self, x, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            windows = x.visible_windows("^Quillet$")
            if windows:
                return windows[0]
            time.sleep(0.1)
        self.fail("the main window never showed")

    def test_opened_with_a_profile_it_follows_the_disk(self):
        with XSession() as x:
            profile = os.path.join(self.folder, "Beta.ICM")
            proc = x.start([QUILLET, profile], self.env)
            self.main_window(x)
            # Selected, with the rename panel ready.
            find_accessible("quillet", "label", os.path.join(self.folder, "Beta"), timeout=10)
            find_accessible("quillet", "push button", "rename ICC profile", timeout=10)

            # The Description column lies within the list's visible area.
            profiles = extents(find_accessible("quillet", "tree", "profiles"))
            header = extents(find_accessible("quillet", "table column header", "Description", within="profiles"))
            self.assertLessEqual(header.x + header.width, profiles.x + profiles.width)

            added = os.path.join(self.folder, "Delta.icc")
            with open(added, "wb") as f:
                f.write(small_profile("Delta"))
            find_accessible("quillet", "table cell", "Delta.icc", timeout=5, within="profiles")
            os.remove(added)
            wait_gone("quillet", "table cell", "Delta.icc", timeout=5, within="profiles")
            proc.terminate()
            proc.wait(10)

    def test_the_tree_follows_the_disk(self):
        """Folders made, renamed and removed beside the one shown come and
        go in the tree while the accessibility bridge reads it, and the
        folder shown, once removed, gives way to the one above."""
        from gi.repository import GLib
        with XSession() as x:
            shown = os.path.join(self.folder, "shown")
            os.mkdir(shown)
            proc = x.start([QUILLET, shown], self.env)
            self.main_window(x)
            tree = find_accessible("quillet", "tree", "folders", timeout=10)
            columns = tree.queryTable().nColumns

            def names():
                shown = set()
                for i in range(0, tree.childCount, columns):
                    try:
                        cell = tree.getChildAtIndex(i)
                        if cell is not None:
                            shown.add(cell.name)
                    except GLib.GError:
                        pass  # a row gone while it was read
                return shown

            def wait_for(shown, name, timeout=10):
                deadline = time.monotonic() + timeout
                while (name in names()) != shown:
                    self.assertLess(time.monotonic(), deadline, "%r %s" % (name, "never came" if shown else "stayed"))
                    time.sleep(0.05)
            folder = lambda name: wait_for(True, name)  # noqa: E731
            gone = lambda name: wait_for(False, name)  # noqa: E731
            wait_for(True, "shown", timeout=30)  # the folders above it read first
            for step in range(2):
                made = os.path.join(self.folder, "made %d" % step)
                os.mkdir(made)
                folder("made %d" % step)
                os.rename(made, made + " renamed")
                folder("made %d renamed" % step)
                gone("made %d" % step)
            # Folders coming and going as the bridge walks the tree (Qt 6.4
            # read rows not yet laid out again, and crashed).
            stop = threading.Event()

            def churn():
                for step in range(120):
                    if stop.is_set():
                        return
                    made = os.path.join(self.folder, "churn %d" % (step % 7))
                    os.mkdir(made) if not os.path.exists(made) else os.rmdir(made)
                    time.sleep(0.003 * (step % 5))
            churning = threading.Thread(target=churn)
            churning.start()
            try:
                while churning.is_alive():
                    names()
            finally:
                stop.set()
                churning.join()
            shutil.rmtree(os.path.join(self.folder, "made 1 renamed"))
            gone("made 1 renamed")
            os.rmdir(shown)
            gone("shown")
            find_accessible("quillet", "label", "the folder %s is gone; %s is shown instead" % (shown, self.folder))
            self.assertIsNone(proc.poll(), "quillet ended: %r" % (proc.stderr.read() if proc.poll() is not None else ""))
            proc.terminate()
            proc.wait(10)

    def test_a_scaled_screen_shows_the_whole_window(self):
        with XSession(1920, 1080) as x:
            proc = x.start([QUILLET], {**self.env, "QT_SCALE_FACTOR": "2"})
            window = self.main_window(x)
            time.sleep(0.5)
            geometry = dict(line.split("=") for line in subprocess.run(
                ["xdotool", "getwindowgeometry", "--shell", window], env=x.env, capture_output=True,
                text=True, check=True).stdout.split())
            left, top, width, height = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            self.assertGreaterEqual(left, 0)
            self.assertGreaterEqual(top, 0)
            self.assertLessEqual(left + width, 1920, geometry)
            self.assertLessEqual(top + height, 1080, geometry)
            # The exit button, at the bottom, is on screen too.
            button = extents(find_accessible("quillet", "push button", "exit"))
            self.assertLessEqual(button.y + button.height, 1080)
            proc.terminate()
            proc.wait(10)

    def test_a_saved_size_beyond_a_small_screen_fits_frame_and_all(self):
        if not all(shutil.which(tool) for tool in ("openbox", "xprop", "xwininfo")):
            self.skipTest("openbox and x11-utils are needed for a window manager's frame")
        self.home, self.folder = make_home({"Alpha.icc": "Alpha"},
                                           {"TMainForm_W": 1200, "TMainForm_H": 900, "TMainForm_T": 50,
                                            "TMainForm_L": 40})
        self.env["HOME"] = self.home
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.home, ".config")
        with XSession(1024, 768) as x:
            x.start(["openbox", "--sm-disable"], {})
            time.sleep(0.5)
            proc = x.start([QUILLET], self.env)
            window = self.main_window(x)
            deadline = time.monotonic() + 10
            while True:
                left, top, width, height, frame = self.framed_geometry(x, window)
                inside = left - frame[0] >= 0 and top - frame[2] >= 0 and \
                    left + width + frame[1] <= 1024 and top + height + frame[3] <= 768
                if (inside and frame != (0, 0, 0, 0)) or time.monotonic() > deadline:
                    break
                time.sleep(0.1)
            self.assertNotEqual(frame, (0, 0, 0, 0), "the window manager gave no frame")
            self.assertTrue(inside, (left, top, width, height, frame))
            proc.terminate()
            proc.wait(10)

    @staticmethod
    def framed_geometry(x, window):
        """The client's place on the screen, and the frame's extents
        (left, right, top, bottom) as the window manager states them.
        xwininfo, not xdotool, which counts a reparented window's offset
        twice."""
        info = subprocess.run(["xwininfo", "-id", window], env=x.env, capture_output=True, text=True,
                              check=True).stdout
        fields = dict(line.strip().rsplit(":", 1) for line in info.splitlines() if line.count(":") == 1)
        geometry = {"X": fields["Absolute upper-left X"], "Y": fields["Absolute upper-left Y"],
                    "WIDTH": fields["Width"], "HEIGHT": fields["Height"]}
        said = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], env=x.env, capture_output=True,
                              text=True).stdout
        frame = tuple(int(v) for v in said.split("=")[1].split(",")) if "=" in said else (0, 0, 0, 0)
        return int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"]), int(geometry["HEIGHT"]), frame


if __name__ == "__main__":
    QUILLET = os.path.abspath(sys.argv.pop(1))
    missing = missing_tools()
    if missing:
        print("end-to-end test skipped: missing " + ", ".join(missing))
        sys.exit(77)
    unittest.main(verbosity=2)
