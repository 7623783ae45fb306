#!/usr/bin/env python3
"""Renames against a real colord: device assignments and titles survive.

colord runs on a private system bus, in a private mount namespace with
tmpfs over /var/lib/colord (its databases) and /usr/local/share (one of
the folders it watches), so the machine's own colour set-up is never
touched. Needs root (as CI is); exits 77 (skipped) otherwise.

Usage: colord_test.py QUILLET-RENAME MAINFORM-TESTS|- [unittest arguments]
"""
import hashlib
import os
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import unittest

COLORD = '/usr/libexec/colord'
SERVICE = 'org.freedesktop.ColorManager'
ROOT = '/org/freedesktop/ColorManager'
WATCHED = '/usr/local/share/color/icc'
SOURCES = '/usr/share/color/icc'
NAMESPACE_MARK = 'QUILLET_COLORD_NAMESPACE'
DEVICE_VENDOR, DEVICE_MODEL = 'DELL', 'U2720Q'

QUILLET_RENAME = MAINFORM_TESTS = None


def skip(reason):
    print(f'skipped: {reason}')
    sys.exit(77)


def enter_namespace():
    """Re-runs this script in a mount namespace of its own, once."""
    if os.environ.get(NAMESPACE_MARK) == '1':
        return
    if os.geteuid() != 0:
        skip('needs root for a private mount namespace and colord')
    for program in ('unshare', 'dbus-daemon', 'mount'):
        if not shutil.which(program):
            skip(f'{program} is not installed')
    if not os.path.exists(COLORD):
        skip('colord is not installed')
    try:
        import dbus  # noqa: F401
    except ImportError:
        skip('python3-dbus is not installed')
    env = dict(os.environ, **{NAMESPACE_MARK: '1'})
    os.execvpe('unshare', ['unshare', '--mount', '--propagation', 'private', sys.executable] + sys.argv, env)


import dbus  # noqa: E402  (checked above, before the namespace)


class PrivateColord:
    """A system bus of our own with colord on it; stopped by its pids."""

    def __init__(self, folder):
        self.folder = folder
        os.chmod(folder, 0o755)  # other users reach the bus too
        config = os.path.join(folder, 'bus.conf')
        with open(config, 'w') as out:
            out.write(f'''<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={folder}/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
''')
        self.bus_daemon = subprocess.Popen(['dbus-daemon', '--nofork', '--print-address=1', '--config-file', config],
                                           stdout=subprocess.PIPE, text=True)
        self.address = self.bus_daemon.stdout.readline().strip()
        os.environ['DBUS_SYSTEM_BUS_ADDRESS'] = self.address
        self.colord = None
        self.log = open(os.path.join(folder, 'colord.log'), 'w')
        self.start()

    def start(self):
        self.colord = subprocess.Popen([COLORD, '--verbose'], stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                self.manager().GetDevices()
                return
            except dbus.DBusException:
                time.sleep(0.05)
        raise RuntimeError('colord did not come up')

    def stop_colord(self):
        if self.colord:
            self.colord.terminate()
            self.colord.wait(10)
            self.colord = None

    def log_size(self):
        self.log.flush()
        return os.path.getsize(self.log.name)

    def log_since(self, offset):
        with open(self.log.name, errors='replace') as log:
            log.seek(offset)
            return log.read()

    def restart(self):
        self.stop_colord()
        self.start()

    def close(self):
        self.stop_colord()
        self.bus_daemon.terminate()
        self.bus_daemon.wait(10)
        self.log.close()

    def bus(self):
        return dbus.bus.BusConnection(self.address)

    def manager(self):
        return dbus.Interface(self.bus().get_object(SERVICE, ROOT), SERVICE)

    def interface(self, path, name):
        return dbus.Interface(self.bus().get_object(SERVICE, path), name)

    def prop(self, path, interface, name):
        return self.interface(path, 'org.freedesktop.DBus.Properties').Get(interface, name)

    def profile_at(self, filename, timeout=5.0):
        """The profile object colord has for a file, waiting for its store."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                return str(self.manager().FindProfileByFilename(filename))
            except dbus.DBusException:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)

    def title(self, profile):
        return str(self.prop(profile, SERVICE + '.Profile', 'Title'))

    def title_at(self, filename, expected, timeout=5.0):
        """The title of a file's profile once it is `expected`, or the last
        one seen: colord reads a replaced file again in its own time."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                title = self.title(self.profile_at(filename, timeout=0))
            except dbus.DBusException:
                title = None
            if title == expected or time.monotonic() > deadline:
                return title
            time.sleep(0.05)

    def filename(self, profile):
        return str(self.prop(profile, SERVICE + '.Profile', 'Filename'))

    def device(self, device_id):
        path = self.manager().CreateDevice(device_id, 'disk', {'Kind': 'display'})
        device = self.interface(path, SERVICE + '.Device')
        device.SetProperty('Vendor', DEVICE_VENDOR)
        device.SetProperty('Model', DEVICE_MODEL)
        return str(path)

    def device_profiles(self, device_id):
        path = self.manager().FindDeviceById(device_id)
        return [str(p) for p in self.prop(path, SERVICE + '.Device', 'Profiles')]

    def assign(self, device_id, profile, relation='hard'):
        path = self.manager().FindDeviceById(device_id)
        self.interface(path, SERVICE + '.Device').AddProfile(relation, profile)

    def relation(self, device_id, profile):
        path = self.manager().FindDeviceById(device_id)
        return str(self.interface(path, SERVICE + '.Device').GetProfileRelation(profile))


def run(args, user=None, env=None, timeout=60):
    command = (['runuser', '-u', user, '--'] if user else []) + args
    return subprocess.run(command, capture_output=True, text=True, env=env, timeout=timeout)


def colord_id(path):
    """The ID colord gives a profile: its header's ID, else its MD5."""
    with open(path, 'rb') as file:
        data = file.read()
    header_id = data[84:100]
    return 'icc-' + (header_id.hex() if any(header_id) else hashlib.md5(data).hexdigest())


def mluc(text):
    units = text.encode('utf-16-be')
    return b'mluc' + bytes(4) + struct.pack('>II', 1, 12) + b'enUS' + struct.pack('>II', len(units), 28) + units


def with_dscm(profile, text):
    """The profile with an Apple 'dscm' appended, its ID cleared."""
    count = struct.unpack_from('>I', profile, 128)[0]
    table_end = 132 + 12 * count
    entries = [struct.unpack_from('>4sII', profile, 132 + 12 * i) for i in range(count)]
    data = bytearray(profile[table_end + 0:])
    shift = 12
    table = b''.join(struct.pack('>4sII', sig, offset + shift, size) for sig, offset, size in entries)
    body = bytearray(profile[:128]) + struct.pack('>I', count + 1) + table + b'\0' * 12 + data
    while len(body) % 4:
        body += b'\0'
    payload = mluc(text)
    body[132 + 12 * count:132 + 12 * count + 12] = struct.pack('>4sII', b'dscm', len(body), len(payload))
    body += payload
    while len(body) % 4:
        body += b'\0'
    struct.pack_into('>I', body, 0, len(body))
    body[84:100] = bytes(16)
    return bytes(body)


class ColordTest(unittest.TestCase):
    device_id = 'xrandr-quillet'

    @classmethod
    def setUpClass(cls):
        for folder in ('/var/lib/colord', '/usr/local/share'):
            os.makedirs(folder, exist_ok=True)
            subprocess.run(['mount', '-t', 'tmpfs', 'tmpfs', folder], check=True)
        os.makedirs(WATCHED)
        cls.work = tempfile.mkdtemp(prefix='quillet-colord-')
        cls.colord = PrivateColord(cls.work)

    @classmethod
    def tearDownClass(cls):
        cls.colord.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        if not self.colord.colord:
            self.colord.start()
        self.staging = tempfile.mkdtemp(dir=self.work)

    def place(self, source, name, folder=WATCHED, description=None, transform=None):
        """A copy of a shipped profile, with a description of its own (so that
        colord does not take it for the shipped one), put in place whole."""
        description = description or os.path.splitext(name)[0]
        staged = os.path.join(self.staging, description + '.icc')
        shutil.copyfile(os.path.join(SOURCES, source), staged)
        result = run([QUILLET_RENAME, '--sync', staged])
        self.assertEqual(result.returncode, 0, result.stderr)
        if transform:
            with open(staged, 'rb') as file:
                changed = transform(file.read())
            with open(staged, 'wb') as file:
                file.write(changed)
        target = os.path.join(folder, name)
        shutil.move(staged, target + '.part')
        os.rename(target + '.part', target)
        return target

    def rename(self, path, name, **kwargs):
        result = run([QUILLET_RENAME, path, name], **kwargs)
        new = os.path.join(os.path.dirname(path), name + '.icc')
        return result, new

    def titles(self, device_id):
        return [self.colord.title(p) for p in self.colord.device_profiles(device_id)]

    def test_a_device_keeps_each_renamed_profile_in_its_place_also_after_a_restart(self):
        device = self.device_id + '-order'
        self.colord.device(device)
        paths = [self.place(source, name) for source, name in
                 (('colord/sRGB.icc', 'a.icc'), ('colord/AdobeRGB1998.icc', 'b.icc'), ('colord/AppleRGB.icc', 'c.icc'))]
        for path in paths:
            self.colord.assign(device, self.colord.profile_at(path))
        self.assertEqual(self.titles(device), ['c', 'b', 'a'])  # colord puts each new hard one first

        # Named relative to the folder, as from a shell in it.
        result = subprocess.run([QUILLET_RENAME, 'b.icc', 'Studio Links'], cwd=WATCHED, capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stderr), (0, ''))
        self.assertEqual(self.titles(device), ['c', 'Studio Links', 'a'])

        result, default = self.rename(paths[2], 'Studio Default')
        self.assertEqual((result.returncode, result.stderr), (0, ''))
        self.assertEqual(self.titles(device), ['Studio Default', 'Studio Links', 'a'])
        info = run([QUILLET_RENAME, '--info', default]).stdout
        self.assertIn(f'used by: display {DEVICE_VENDOR} {DEVICE_MODEL} (default)\n', info)
        # The devices in the user's words, as the window shows them too.
        german = dict(os.environ, LANG='de_DE.UTF-8', LC_ALL='', LANGUAGE='')
        info = run([QUILLET_RENAME, '--info', default], env=german).stdout
        self.assertIn(f'used by: Bildschirm {DEVICE_VENDOR} {DEVICE_MODEL} (Standard)\n', info)

        # A name from the description, and a --sync, go the same way.
        staged = self.place('colord/BestRGB.icc', 'd.icc', description='Delta Described')
        self.colord.assign(device, self.colord.profile_at(staged))
        self.assertEqual(self.titles(device)[0], 'Delta Described')
        # Its bytes stay as they are, and so does its ID: colord, which never
        # lets go of a profile whose file its store saw go, gives the old file
        # until it restarts or the ID changes, and the rename says so.
        result = run([QUILLET_RENAME, '--name-from-description', staged])
        described = os.path.join(WATCHED, 'Delta Described.icc')
        self.assertEqual((result.returncode, result.stderr),
                         (2, f'{described}: display {DEVICE_VENDOR} {DEVICE_MODEL} keeps this profile, but colord gives '
                             'its old file name until colord is restarted (systemctl restart colord)\n'))
        self.assertEqual(self.titles(device)[0], 'Delta Described')
        # A plain move, which colord follows by itself, then the sync.
        synced = os.path.join(WATCHED, 'Delta Synced.icc')
        os.rename(os.path.join(WATCHED, 'Delta Described.icc'), synced)
        self.colord.profile_at(synced)
        result = run([QUILLET_RENAME, '--sync', synced])
        self.assertEqual((result.returncode, result.stderr), (0, ''))
        self.assertEqual(self.titles(device), ['Delta Synced', 'Studio Default', 'Studio Links', 'a'])

        # Last, with three before it: they go back in front in their order.
        result, last = self.rename(paths[0], 'Alpha Last')
        self.assertEqual((result.returncode, result.stderr), (0, ''))
        expected = ['Delta Synced', 'Studio Default', 'Studio Links', 'Alpha Last']
        self.assertEqual(self.titles(device), expected)
        files = ['Delta Synced.icc', 'Studio Default.icc', 'Studio Links.icc', 'Alpha Last.icc']
        self.assertEqual([os.path.basename(self.colord.filename(p)) for p in self.colord.device_profiles(device)], files)

        self.colord.restart()
        self.assertEqual(self.titles(device), expected)
        self.assertEqual([os.path.basename(self.colord.filename(p)) for p in self.colord.device_profiles(device)], files)

    def test_a_profile_on_many_devices_stays_on_each(self):
        for count in (1, 3, 5, 8):
            with self.subTest(devices=count):
                devices = [f'{self.device_id}-many-{count}-{i}' for i in range(count)]
                for device in devices:
                    self.colord.device(device)
                path = self.place('colord/Gamma5000K.icc', f'many-{count}.icc')
                for device in devices:
                    self.colord.assign(device, self.colord.profile_at(path))
                info = run([QUILLET_RENAME, '--info', path])
                self.assertEqual((info.returncode, info.stderr), (0, ''))
                self.assertEqual(info.stdout.count('used by: display'), count)
                result, new = self.rename(path, f'Many Renamed {count}')
                self.assertEqual((result.returncode, result.stderr), (0, ''))
                for device in devices:
                    self.assertEqual(self.titles(device), [f'Many Renamed {count}'])

    def test_a_stalled_colord_costs_at_most_its_budget_and_is_named(self):
        device = self.device_id + '-stalled'
        self.colord.device(device)
        known = self.place('colord/Gamma5000K.icc', 'stalled-known.icc')
        self.colord.assign(device, self.colord.profile_at(known))
        folder = tempfile.mkdtemp(dir=self.work)
        unknown = self.place('colord/sRGB.icc', 'stalled-unknown.icc', folder=folder)
        os.kill(self.colord.colord.pid, signal.SIGSTOP)
        try:
            for path, name in ((known, 'Stalled Known'), (unknown, 'Stalled Unknown')):
                with self.subTest(name):
                    # Five seconds a call, as before, would take minutes.
                    result, new = self.rename(path, name, timeout=15)
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertEqual(result.stdout, new + '\n')
                    self.assertIn('colord did not answer in time', result.stderr)
                    self.assertTrue(os.path.exists(new))
        finally:
            os.kill(self.colord.colord.pid, signal.SIGCONT)

    def test_a_slow_colord_is_given_up_on_within_the_rename(self):
        if not shutil.which('strace'):
            self.skipTest('strace is not installed')
        devices = [f'{self.device_id}-slow-{i}' for i in range(4)]
        for device in devices:
            self.colord.device(device)
        path = self.place('colord/Gamma6500K.icc', 'slow.icc')
        for device in devices:
            self.colord.assign(device, self.colord.profile_at(path))
        # Every message colord reads waits 0.3 s.
        tracer = subprocess.Popen(['strace', '-qq', '-f', '-p', str(self.colord.colord.pid), '-e',
                                   'trace=recvmsg', '-e', 'inject=recvmsg:delay_exit=300000',
                                   '-o', '/dev/null'])
        try:
            time.sleep(0.5)  # attached
            result, new = self.rename(path, 'Slow Renamed', timeout=30)
        finally:
            tracer.terminate()
            tracer.wait(10)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn('colord did not answer in time', result.stderr)
        self.assertTrue(os.path.exists(new))

    def test_renames_in_colords_folder_leave_its_log_and_mappings_clean(self):
        device = self.device_id + '-clean'
        self.colord.device(device)
        path = self.place('colord/Gamma6500K.icc', 'clean.icc')
        self.colord.assign(device, self.colord.profile_at(path))
        logged = self.colord.log_size()
        for i in range(9):
            result, path = self.rename(path, f'Clean {i}')
            self.assertEqual((result.returncode, result.stderr), (0, ''))
            self.assertEqual(self.titles(device), [f'Clean {i}'])
        self.assertNotIn('CRITICAL', self.colord.log_since(logged))
        with sqlite3.connect('/var/lib/colord/mapping.db') as db:
            rows = [row for table, in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")
                    for row in db.execute(f'SELECT * FROM {table}')]
        self.assertTrue(rows)
        self.assertFalse([row for row in rows if any(value in (None, '', '(null)') for value in row)], rows)

    def test_colords_title_is_the_new_name(self):
        cases = [
            ('v4 with dscm', 'colord/AdobeRGB1998.icc', 'Studio Left', lambda p: with_dscm(p, 'Old Apple Name')),
            ('v2 with dscm', 'sRGB.icc', 'Écran Café', lambda p: with_dscm(p, 'Old Apple Name')),
            ('v2 latin', 'sRGB.icc', 'Écran Café Zwei', None),
            ('v2 cyrillic', 'sRGB.icc', 'Монитор Студия', None),
            ('v4 cjk', 'colord/AppleRGB.icc', '显示器 校准', None),
        ]
        for index, (case, source, name, transform) in enumerate(cases):
            with self.subTest(case):
                path = self.place(source, f'title-{index}.icc', transform=transform)
                self.colord.profile_at(path)
                result, new = self.rename(path, name)
                self.assertEqual((result.returncode, result.stderr), (0, ''))
                self.assertEqual(self.colord.title_at(new, name), name)

    def test_a_profile_registered_outside_colords_folders_keeps_its_registration_and_relation(self):
        # Registered by another, on a device beside a hard one or on none,
        # and renamed to a new description or to the one it has (its bytes,
        # and so its ID, unchanged): registered again under its new name.
        for on_device, same_bytes in ((True, False), (False, False), (True, True)):
            with self.subTest(on_device=on_device, same_bytes=same_bytes):
                case = f'{on_device} {same_bytes}'
                device = self.device_id + f'-soft-{on_device}-{same_bytes}'
                self.colord.device(device)
                hard = self.place('colord/sRGB.icc', f'hard {case}.icc')
                self.colord.assign(device, self.colord.profile_at(hard))
                mine = tempfile.mkdtemp(dir=self.work)
                name = f'Mine Renamed {case}'
                path = self.place('colord/Bluish.icc', 'mine.icc', folder=mine,
                                  description=name if same_bytes else f'mine {case}')
                old = str(self.colord.manager().CreateProfile(colord_id(path), 'normal', {'Filename': path}))
                if on_device:
                    self.colord.assign(device, old, 'soft')

                result, new = self.rename(path, name)
                self.assertEqual((result.returncode, result.stderr), (0, ''))
                profile = self.colord.profile_at(new, timeout=0)
                self.assertEqual(self.colord.filename(profile), new)
                self.assertEqual(self.colord.title(profile), name)
                if on_device:
                    self.assertEqual(self.colord.device_profiles(device), [self.colord.profile_at(hard), profile])
                    self.assertEqual(self.colord.relation(device, profile), 'soft')
                else:
                    self.assertEqual(self.colord.device_profiles(device), [self.colord.profile_at(hard)])
                with self.assertRaises(dbus.DBusException):
                    self.colord.manager().FindProfileByFilename(path)  # the dangling entry is gone

    def test_the_window_keeps_the_assignment(self):
        if MAINFORM_TESTS == '-':
            self.skipTest('the window is not built')
        device = self.device_id + '-window'
        self.colord.device(device)
        path = self.place('colord/WideGamutRGB.icc', 'window.icc')
        self.colord.assign(device, self.colord.profile_at(path))
        screen = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'offscreen-screen.json')
        env = dict(os.environ, QT_QPA_PLATFORM=f'offscreen:configfile={screen}', QUILLET_COLORD_PROFILE=path,
                   QUILLET_COLORD_NEW_NAME='Window Renamed', HOME=self.staging)
        result = run([MAINFORM_TESTS, 'renameKeepsColordsAssignments'], env=env)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn('SKIP', result.stdout)
        self.assertEqual(self.titles(device), ['Window Renamed'])

    def test_what_colord_refuses_is_named_and_the_rename_stays_done(self):
        device = self.device_id + '-refused'
        self.colord.device(device)
        theirs = tempfile.mkdtemp(dir=self.work)
        path = self.place('colord/DonRGB4.icc', 'theirs.icc', folder=theirs)
        with open(path, 'rb') as file:
            checksum = hashlib.md5(file.read()).hexdigest()
        self.colord.assign(device, str(self.colord.manager().CreateProfile('icc-' + checksum, 'normal',
                                                                         {'Filename': path})))
        subprocess.run(['chown', '-R', 'nobody:nogroup', theirs], check=True)

        result, new = self.rename(path, 'Theirs Renamed', user='nobody')
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(result.stdout, new + '\n')
        self.assertIn(f'display {DEVICE_VENDOR} {DEVICE_MODEL} no longer uses this profile: '
                      'choose it again in the colour settings', result.stderr)
        self.assertTrue(os.path.exists(new))

    def test_without_colord_or_a_bus_the_rename_goes_on_silently(self):
        folder = tempfile.mkdtemp(dir=self.work)
        path = self.place('colord/sRGB.icc', 'quiet.icc', folder=folder)
        self.colord.stop_colord()
        result, new = self.rename(path, 'Quiet Renamed')
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, new + '\n', ''))
        env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS='unix:path=' + os.path.join(folder, 'no-bus'))
        result, newer = self.rename(new, 'No Bus', env=env)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, newer + '\n', ''))


if __name__ == '__main__':
    enter_namespace()
    QUILLET_RENAME, MAINFORM_TESTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
