#!/usr/bin/env python3
"""Fails where the CMake link graph strays from the floors.

Each of our libraries must link (directly or through what it links) every
one of our libraries whose symbols it uses, and link nothing of ours above
its own floor. Read from the build's link-graph.txt (library, archive,
link libraries) and the archives' symbols, by nm.
Usage: check_link_graph.py BUILD-DIR
"""
import pathlib
import subprocess
import sys

# The floors, as the folders are (tests/layout/check_floors.py), by library.
MAY_LINK = {
    'quillet_ground': set(),
    'quillet_profile': {'quillet_ground'},
    'quillet_locations': {'quillet_ground'},
    'quillet_rename': {'quillet_ground', 'quillet_profile', 'quillet_locations'},
    'quillet_links': {'quillet_ground', 'quillet_profile', 'quillet_locations', 'quillet_rename'},
    'quillet_colour': {'quillet_ground', 'quillet_profile'},
    'quillet_workflow': {'quillet_ground', 'quillet_profile', 'quillet_locations', 'quillet_rename'},
    'quillet_platform': {'quillet_ground'},
    'quillet_app': {'quillet_ground', 'quillet_profile', 'quillet_locations', 'quillet_rename', 'quillet_links',
                    'quillet_colour', 'quillet_workflow', 'quillet_platform'},
}


def symbols(archive, which):
    result = subprocess.run(['nm', '--format=posix', which, archive], capture_output=True, text=True, check=True)
    names = set()
    for line in result.stdout.splitlines():
        fields = line.split()
        # "name type ..."; an archive's member lines end with ':'.
        if len(fields) >= 2 and not fields[0].endswith(':'):
            names.add(fields[0])
    return names


def main():
    build = pathlib.Path(sys.argv[1])
    libraries = {}
    for line in (build / 'link-graph.txt').read_text().splitlines():
        name, archive, links = line.split('\t')
        libraries[name] = (archive, [link for link in links.split(';') if link in MAY_LINK])
    defined = {name: symbols(archive, '--defined-only') for name, (archive, _) in libraries.items()}
    failures = []

    def reach(name, seen=None):
        seen = set() if seen is None else seen
        for link in libraries[name][1]:
            if link not in seen:
                seen.add(link)
                reach(link, seen)
        return seen

    for name, (archive, links) in libraries.items():
        for link in links:
            if link not in MAY_LINK[name]:
                failures.append('%s links %s, a floor above its own' % (name, link))
        reachable = reach(name)
        wanted = symbols(archive, '--undefined-only')
        for other, names in defined.items():
            if other == name:
                continue
            used = wanted & names
            if used and other not in reachable:
                failures.append('%s uses %s (%s) without linking it' % (name, other, sorted(used)[0]))
    for failure in failures:
        print(failure)
    if not failures:
        print('each of %d libraries links what it uses, and nothing above its floor' % len(libraries))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
