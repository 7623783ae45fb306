#!/usr/bin/env python3
"""Writes docs/windows/THIRD-PARTY-NOTICES.txt: the notices of what the
Windows build links in (Qt and the libraries its static build bundles,
Little CMS), taken from Debian's own copyright files of the sources that
build it, with each licence's whole text.

Usage: make-notices.py [OUTPUT]
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
QT = pathlib.Path('/usr/share/doc/libqt6core6/copyright')
LCMS = pathlib.Path('/usr/share/doc/liblcms2-2/copyright')
LGPL = pathlib.Path('/usr/share/common-licenses/LGPL-3')

# What the static Qt of scripts/windows-qt.sh is built of, by the files
# Debian's copyright names for it.
QT_PARTS = [
    ('Qt 6 (qtbase)', '*'),
    ('zlib', 'src/3rdparty/zlib/src/*'),
    ('libpng', 'src/3rdparty/libpng/*.c'),
    ('libjpeg-turbo', 'src/3rdparty/libjpeg/src/*'),
    ('FreeType', 'src/3rdparty/freetype/*'),
    ('HarfBuzz', 'src/3rdparty/harfbuzz-ng/*'),
    ('PCRE2', 'src/3rdparty/pcre2/src/*'),
    ('double-conversion', 'src/3rdparty/double-conversion/*'),
    ('MD4C', 'src/3rdparty/md4c/*'),
]


def stanzas(text):
    return [s for s in re.split(r'\n\s*\n', text) if s.strip()]


def field(stanza, name):
    match = re.search(r'^%s:(.*(?:\n[ \t].*)*)' % re.escape(name), stanza, re.M)
    return match.group(1).strip() if match else None


def licence_texts(all_stanzas):
    texts = {}
    for stanza in all_stanzas:
        if stanza.startswith('License:') and '\n' in stanza:
            name = stanza.split('\n', 1)[0][len('License:'):].strip()
            texts[name] = stanza.split('\n', 1)[1]
    return texts


def unfold(text):
    return '\n'.join('' if line.strip() == '.' else line[1:] if line.startswith(' ') else line
                     for line in text.split('\n'))


def part(name, stanza, texts):
    licence = field(stanza, 'License').split('\n')[0].strip()
    out = ['=' * 72, name, '=' * 72, 'Copyright: ' + field(stanza, 'Copyright'), 'Licence: ' + licence, '']
    inline = stanza.split('License:', 1)[1].split('\n', 1)
    if len(inline) > 1 and inline[1].strip():
        out.append(unfold(inline[1]))
    for single in re.split(r'\s+(?:and|or)\s+', licence):
        single = single.strip('() ')
        if single in texts:
            out += ['', '-- %s --' % single, unfold(texts[single])]
    return '\n'.join(out)


def main():
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / 'docs/windows/THIRD-PARTY-NOTICES.txt'
    qt = stanzas(QT.read_text(encoding='utf-8'))
    lcms = stanzas(LCMS.read_text(encoding='utf-8'))
    texts = licence_texts(qt) | licence_texts(lcms)
    out = ['Quillet for Windows links in the following programs and libraries.',
           'Quillet itself is under the GNU General Public License, version 3 or later',
           '(LICENSE.txt). Qt is used under the GNU Lesser General Public License,',
           'version 3, whose text follows the notices.', '']
    for name, files in QT_PARTS:
        found = [s for s in qt if field(s, 'Files') and files in field(s, 'Files').split()]
        if not found:
            raise SystemExit('no stanza for %s (%s) in %s' % (name, files, QT))
        out += [part(name, found[0], texts), '']
    lcms_all = [s for s in lcms if field(s, 'Files') == '*'][0]
    out += [part('Little CMS', lcms_all, texts), '']
    out += ['=' * 72, 'GNU Lesser General Public License, version 3', '=' * 72, LGPL.read_text(encoding='utf-8')]
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text('\n'.join(out), encoding='utf-8')


if __name__ == '__main__':
    main()
