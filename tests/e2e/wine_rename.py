#!/usr/bin/python3
"""Renames a profile through the Windows build's window, under Wine on a
private X server: quillet.exe is started with the profile, which it shows
selected; the new name is typed into the edit box and the button pressed,
where the designed layout puts them (Wine's windows have no accessibility
bus to find them by name). Succeeds once the folder holds the new name
alone; the caller compares the bytes.
Usage: wine_rename.py WINE QUILLET.EXE PROFILE NEW-NAME"""
import os
import subprocess
import sys
import time

# The designed window (client area) and the rename panel at its foot.
WINDOW = (709, 619)
PANEL_HEIGHT = 92
EDIT_CENTRE = (16 + 391 // 2, 48 + 21 // 2)      # the edit box as the panel's width sizes it
BUTTON_CENTRE = (423 + 165 // 2, 46 + 25 // 2)   # "rename ICC profile" beside it
EXIT_CENTRE = (604 + 89 // 2, 46 + 25 // 2)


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
        panel_top = top + int(geometry["HEIGHT"]) - PANEL_HEIGHT

        def click(centre):
            xdotool("mousemove", str(left + centre[0]), str(panel_top + centre[1]), "click", "1")
            time.sleep(0.3)

        def renamed_alone():
            return os.listdir(folder) == [os.path.basename(renamed)]

        # The edit box shows once the list is read and the profile
        # selected, which nothing here can see: a slow machine gets
        # another try.
        for _ in range(4):
            time.sleep(1.5)
            click(EDIT_CENTRE)
            xdotool("key", "ctrl+a")
            xdotool("type", "--delay", "30", name)
            time.sleep(0.3)
            click(BUTTON_CENTRE)
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline and not renamed_alone():
                time.sleep(0.2)
            if renamed_alone():
                break
        if not renamed_alone():
            sys.exit("wine_rename: the folder holds %s, not %s" % (os.listdir(folder), os.path.basename(renamed)))
        click(EXIT_CENTRE)
        proc.wait(20)
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
