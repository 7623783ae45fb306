#!/usr/bin/env python3
"""Fails when an #include in src/ runs up a floor.

Each folder may include itself and the floors below it; the bottom floors
(text helpers, file system, profiles) and the rename requests use no Qt.
Usage: check_floors.py SRC-DIR
"""
import pathlib
import re
import sys

CORE = {'text', 'fs', 'profile'}
ALLOWED = {
    'text': {'text'},
    'fs': {'fs', 'text'},
    'profile': {'profile', 'fs', 'text'},
    'locations': {'locations', 'fs', 'text'},
    'rename': {'rename', 'locations'} | CORE,
    'links': {'links', 'rename', 'locations'} | CORE,  # seams to what lies outside
    'colour': {'colour'} | CORE,
    'platform': {'platform', 'fs', 'text'},
    'cli': {'cli', 'rename', 'locations', 'links', 'colour'} | CORE,
    'app': {'app', 'platform', 'rename', 'locations', 'links', 'colour'} | CORE,
    '': {'app', 'platform'},  # the program's entry
}
WITHOUT_QT = CORE | {'locations', 'rename', 'links', 'colour', 'cli'}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def floor_of(src, path):
    parts = path.relative_to(src).parts
    return parts[0] if len(parts) > 1 else ''


def problems(src):
    for path in sorted(src.rglob('*')):
        if path.suffix not in {'.h', '.cpp', '.inc'}:
            continue
        floor = floor_of(src, path)
        allowed = ALLOWED.get(floor)
        if allowed is None:
            yield f'{path}: folder {floor!r} has no place among the floors'
            continue
        for number, line in enumerate(path.read_text(encoding='utf-8').splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            where = f'{path.relative_to(src)}:{number}'
            if kind == '"':
                target = name.split('/')[0] if '/' in name else None
                if target is not None and target not in allowed:
                    yield f'{where}: {floor or "the entry"} includes {name}, from a floor above or beside it'
            elif floor in WITHOUT_QT and re.match(r'Q|qt', name):
                yield f'{where}: {floor} must not use Qt, but includes <{name}>'


def main():
    src = pathlib.Path(sys.argv[1])
    found = list(problems(src))
    for problem in found:
        print(problem)
    print(f'{len(found)} include(s) out of place' if found else 'every include stays on its floor or below')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
