#!/usr/bin/python3
"""Renames a profile through the Windows build's window, under Wine on a
private X server: quillet.exe is started with the profile, which it shows
selected; the new name is typed into the edit box and the button pressed,
reached from the list with the keyboard (Wine's windows have no
accessibility bus to find them by name). Succeeds once the folder holds
the new name alone; the caller compares the bytes.
Usage: wine_rename.py WINE QUILLET.EXE PROFILE NEW-NAME"""
import os
import subprocess
import sys
import time

# Below the one row, inside the profile list of the designed window
# (709 x 619, the folder tree's 260 on the left): a click there focuses
# the list and clears its selection; space selects the current row again.
LIST_EMPTY_SPOT = (480, 300)


def main():
    wine, exe, profile, name = sys.argv[1:5]
    folder = os.path.dirname(os.path.abspath(profile))
    renamed = os.path.join(folder, name + os.path.splitext(profile)[1].lower())
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            sys.exit("wine_rename: Xvfb did not start")
        display += chunk
    env = dict(os.environ, DISPLAY=":" + display.decode().strip())
    proc = None
    try:
        # A first start: the designed size and place, not a stored one.
        subprocess.run([wine, "reg", "delete", "HKCU\\Software\\Ostvan", "/f"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        proc = subprocess.Popen([wine, exe, os.path.abspath(profile)], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def xdotool(*args):
            return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout

        window = None
        deadline = time.monotonic() + 60
        while not window and time.monotonic() < deadline:
            window = xdotool("search", "--onlyvisible", "--name", "^Quillet$").split()
            time.sleep(0.2)
        if not window:
            sys.exit("wine_rename: the main window never showed")
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window[0]).split())
        left, top = int(geometry["X"]), int(geometry["Y"])

        def focus_list():
            xdotool("mousemove", str(left + LIST_EMPTY_SPOT[0]), str(top + LIST_EMPTY_SPOT[1]), "click", "1")
            time.sleep(0.3)

        def key(*keys):
            for k in keys:
                xdotool("key", k)
                time.sleep(0.1)

        def renamed_alone():
            return os.listdir(folder) == [os.path.basename(renamed)]

        # The edit box shows once the list is read and the profile
        # selected, which nothing here can see: a slow machine gets
        # another try.
        for _ in range(4):
            time.sleep(1.5)
            focus_list()
            key("space", "Tab", "ctrl+a")  # the edit box follows the list
            xdotool("type", "--delay", "30", name)
            time.sleep(0.3)
            key("Tab", "Tab", "space")  # past exit to "rename ICC profile"
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline and not renamed_alone():
                time.sleep(0.2)
            if renamed_alone():
                break
        if not renamed_alone():
            sys.exit("wine_rename: the folder holds %s, not %s" % (os.listdir(folder), os.path.basename(renamed)))
        # The panel is reset: from the list, exit is the next control.
        focus_list()
        key("Tab", "space")
        proc.wait(20)
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
