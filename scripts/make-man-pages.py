#!/usr/bin/env python3
"""Writes the manual pages quillet(1) and quillet-rename(1) from the
programs' own --help, which is their one source: a test makes them again
from the programs built and compares.

Usage: make-man-pages.py BUILD-DIR [OUTPUT-DIR]   (default: docs/man)
"""
import os
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

ROOT = pathlib.Path(__file__).resolve().parent.parent

NAMES = {
    'quillet': 'rename ICC colour profiles and their descriptions, in a window',
    'quillet-rename': 'rename ICC colour profiles and their descriptions',
}
SEE_ALSO = {
    'quillet': ['quillet-rename (1)', 'colormgr (1)'],
    'quillet-rename': ['quillet (1)', 'colormgr (1)', 'iccdump (1)'],
}
FILES = {
    'quillet': [('~/.config/Ostvan/quillet.conf', 'the window\'s placement, its columns and the last folder shown'),
                ('$XDG_CACHE_HOME/quillet', 'what was read of profiles, for the next start; it may be removed '
                                            'at any time')],
    'quillet-rename': [('$XDG_DATA_HOME/icc', 'where --install puts a profile for the user '
                                              '(~/.local/share/icc)'),
                       ('/usr/local/share/color/icc', 'where --install --system puts one for all users'),
                       ('$XDG_CACHE_HOME/quillet', 'what was read of profiles, for the next run; it may be '
                                                   'removed at any time')],
}


def help_of(build, program):
    path = build / 'src' / program
    env = dict(os.environ, LC_ALL='C', LANGUAGE='', LANG='C', QT_QPA_PLATFORM='offscreen')
    result = subprocess.run([str(path), '--help'], capture_output=True, text=True, env=env, check=True)
    # Qt names the program as it was started.
    return result.stdout.replace(str(path), program)


def release():
    """The version and date of the newest release, from the AppStream data."""
    tree = ElementTree.parse(ROOT / 'data/org.ostvan.Quillet.metainfo.xml')
    newest = tree.getroot().find('releases/release')
    return newest.get('version'), newest.get('date')


def roff(text):
    """Text as roff prints it: backslashes and dashes as themselves, no
    line taken for a request."""
    text = text.replace('\\', '\\e').replace('-', '\\-')
    return '\n'.join(('\\&' + line) if line[:1] in ('.', "'") else line for line in text.split('\n'))


def paragraphs(text):
    return [p.strip('\n') for p in re.split(r'\n\s*\n', text) if p.strip()]


def page(program, help_text):
    version, date = release()
    out = ['.\\" Made by scripts/make-man-pages.py from %s --help; do not edit.' % program,
           '.TH %s 1 "%s" "Quillet %s" "User Commands"' % (program.upper(), date, version),
           '.SH NAME', '%s \\- %s' % (roff(program), NAMES[program]), '.SH SYNOPSIS']
    parts = paragraphs(help_text)
    usage = parts.pop(0).split('\n')
    # The usage lines, "usage: quillet-rename ..." or Qt's "Usage: ...".
    if program == 'quillet':
        description = usage[1:]
        usage = usage[:1]
        parts = ['\n'.join(description)] + parts if description else parts
    for line in usage:
        line = re.sub(r'^\s*(usage:|Usage:)?\s*', '', line)
        words = line.split(' ', 1)
        out += ['.B %s' % roff(words[0])] + ([roff(words[1])] if len(words) > 1 else []) + ['.br']
    out.append('.SH DESCRIPTION')
    for part in parts:
        lines = part.split('\n')
        # Qt's lists of options and arguments: a heading, then indented rows.
        if lines[0].endswith(':') and all(l.startswith('  ') for l in lines[1:]):
            out.append('.SS %s' % roff(lines[0][:-1]))
            for row in lines[1:]:
                name, _, said = row.strip().partition('  ')
                out += ['.TP', '.B %s' % roff(name.strip()), roff(said.strip())]
            continue
        out += ['.PP', roff(' '.join(l.strip() for l in lines))]
    out.append('.SH FILES')
    for path, said in FILES[program]:
        out += ['.TP', '.I %s' % roff(path), roff(said)]
    out.append('.SH SEE ALSO')
    out.append(',\n'.join('.BR %s' % name for name in SEE_ALSO[program]))
    return '\n'.join(out) + '\n'


def main():
    build = pathlib.Path(sys.argv[1])
    output = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / 'docs/man'
    output.mkdir(parents=True, exist_ok=True)
    for program in NAMES:
        (output / (program + '.1')).write_text(page(program, help_of(build, program)), encoding='utf-8')


if __name__ == '__main__':
    main()
