"""A private X server (Xvfb) with a session bus and the accessibility bus,
for running the real program and finding its controls by name."""
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time


class XSession:
    def __init__(self, width=1280, height=800):
        self.size = (width, height)
        self.procs = []
        self.env = dict(os.environ)

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        # -noreset: otherwise the server resets whenever its last client
        # (an xdotool query, say) leaves, refusing clients meanwhile.
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % self.size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        self.procs.append(xvfb)
        os.close(write_fd)
        display = b""
        while not display.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            display += chunk
        os.close(read_fd)
        self.env["DISPLAY"] = ":" + display.decode().strip()

        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             capture_output=True, text=True, check=True).stdout.split()
        self.env["DBUS_SESSION_BUS_ADDRESS"], self.bus_pid = bus[0], int(bus[1])
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.env.pop("QT_ACCESSIBILITY", None)
        launcher = shutil.which("at-spi-bus-launcher") or "/usr/libexec/at-spi-bus-launcher"
        if os.path.exists(launcher):
            self.procs.append(subprocess.Popen([launcher, "--launch-immediately"], env=self.env,
                                               stderr=subprocess.DEVNULL))
        # pyatspi in this process talks to the same buses.
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        return self

    def __exit__(self, *exc):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
            if proc.stderr:
                proc.stderr.close()
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except (OSError, AttributeError):
            pass

    def start(self, argv, env=None):
        proc = subprocess.Popen(argv, env={**self.env, **(env or {})}, stderr=subprocess.PIPE, text=True)
        self.procs.append(proc)
        return proc

    def visible_windows(self, name_regex):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_regex],
                             env=self.env, capture_output=True, text=True).stdout
        return out.split()

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def screenshot(self, path, window=None):
        subprocess.run(["import", "-window", window or "root", path], env=self.env, check=True)


def _descendant(accessible, role, name, within):
    """The first below `accessible` with this role and name; the cells of
    trees and tables are looked through only when a cell is asked for, and
    then of the one named `within` alone where given (a folder tree holds
    thousands)."""
    from gi.repository import GLib
    into_cells = role in ("table cell", "table column header")
    for child in accessible:
        try:
            if child is None:
                continue
            if child.getRoleName() == role and child.name == name:
                return child
            holds_cells = child.getRoleName() in ("tree", "table", "tree table")
            if not holds_cells or (into_cells and within in (None, child.name)):
                found = _descendant(child, role, name, within)
                if found is not None:
                    return found
        except GLib.GError:
            continue  # gone while it was looked at, as a removed row is
    return None


def _found(app_name, role, name, within):
    import pyatspi
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == app_name:
            found = _descendant(app, role, name, within)
            if found is not None:
                return found
    return None


def find_accessible(app_name, role, name, timeout=20.0, within=None):
    """The first accessible object of `app_name` with this role and name,
    a cell in the tree or table named `within` where given."""
    import pyatspi
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = _found(app_name, role, name, within)
        if found is not None:
            extents = found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if extents.width > 0 and extents.height > 0:
                return found
        time.sleep(0.1)
    raise AssertionError("no %s named %r in %s" % (role, name, app_name))


def wait_gone(app_name, role, name, timeout=20.0, within=None):
    """Waits until `app_name` shows no accessible object of that role and
    name (in the tree or table named `within`, where given)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if _found(app_name, role, name, within) is None:
            return
        time.sleep(0.1)
    raise AssertionError("%s %r still shown in %s" % (role, name, app_name))


def extents(accessible):
    import pyatspi
    return accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def centre(accessible):
    import pyatspi
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def small_profile(description):
    """A small valid v2 display profile with a text description, and all
    else that a display profile needs (sRGB's primaries, gamma 2.2)."""
    text = description.encode("latin-1")
    desc = b"desc\0\0\0\0" + struct.pack(">I", len(text) + 1) + text + b"\0" * 79
    xyz = lambda x, y, z: b"XYZ \0\0\0\0" + struct.pack(">iii", x, y, z)  # noqa: E731
    curve = b"curv\0\0\0\0" + struct.pack(">IH", 1, 0x0233)
    tags = [(b"desc", desc), (b"cprt", b"text\0\0\0\0PD\0"), (b"wtpt", xyz(63190, 65536, 54061)),
            (b"rXYZ", xyz(28587, 14593, 912)), (b"gXYZ", xyz(25235, 46984, 6366)),
            (b"bXYZ", xyz(9421, 3959, 46783)), (b"rTRC", curve), (b"gTRC", curve), (b"bTRC", curve)]
    offset = 132 + 12 * len(tags)
    table, data = b"", b""
    for signature, payload in tags:
        table += struct.pack(">4sII", signature, offset + len(data), len(payload))
        data += payload + b"\0" * (-len(payload) % 4)
    header = bytearray(128)
    header[8:12] = b"\x02\x10\0\0"
    header[12:24] = b"mntrRGB XYZ "
    header[36:40] = b"acsp"
    header[68:80] = struct.pack(">iii", 63190, 65536, 54061)  # D50
    struct.pack_into(">I", header, 0, 128 + 4 + len(table) + len(data))
    return bytes(header) + struct.pack(">I", len(tags)) + table + data


def description_of(path):
    """The ASCII part of a v2 text description, or the first mluc record."""
    data = open(path, "rb").read()
    count = struct.unpack_from(">I", data, 128)[0]
    for i in range(count):
        signature, offset, size = struct.unpack_from(">4sII", data, 132 + 12 * i)
        if signature != b"desc":
            continue
        payload = data[offset:offset + size]
        if payload[:4] == b"desc":
            length = struct.unpack_from(">I", payload, 8)[0]
            return payload[12:12 + length - 1].decode("latin-1")
        length, start = struct.unpack_from(">II", payload, 20)
        return payload[start:start + length].decode("utf-16-be")
    return None


def make_home(profiles, settings=None):
    """A temporary home whose settings point Quillet at a folder holding
    the given profiles (name: description), with further [WinSize]
    entries if given."""
    home = tempfile.mkdtemp(prefix="quillet-e2e-")
    folder = os.path.join(home, "profiles")
    os.makedirs(folder)
    for name, description in profiles.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(small_profile(description))
    config = os.path.join(home, ".config", "Ostvan")
    os.makedirs(config)
    with open(os.path.join(config, "quillet.conf"), "w") as f:
        f.write("[WinSize]\nTMainForm_A=%s\n" % folder)
        for key, value in (settings or {}).items():
            f.write("%s=%s\n" % (key, value))
    return home, folder
