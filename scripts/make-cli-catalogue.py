#!/usr/bin/env python3
"""Writes the command's built-in catalogue from translations/quillet_*.ts.

The command links no Qt, so the translated texts it prints (its own, in
context "quillet-rename", and the core's, in "messages") go in as C
tables. Run after scripts/update-translations.sh and a translator's work;
a test fails while the tables lag behind the catalogues.
Usage: make-cli-catalogue.py [OUTPUT]   (default: src/cli/CatalogueTables.inc)
"""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTEXTS = ('messages', 'quillet-rename')


def escape(text):
    escaped = []
    for ch in text:
        if ch == '\\':
            escaped.append('\\\\')
        elif ch == '"':
            escaped.append('\\"')
        elif ord(ch) < 0x20 or ord(ch) == 0x7f:
            escaped.append('\\%03o' % ord(ch))
        else:
            escaped.append(ch)
    return ''.join(escaped)


def c_string(text):
    # One literal per printed line, so that long texts read as they print.
    lines = text.split('\n')
    literals = ['"%s\\n"' % escape(line) for line in lines[:-1]]
    if lines[-1] or not literals:
        literals.append('"%s"' % escape(lines[-1]))
    return '\n     '.join(literals)


def entries(ts):
    tree = ElementTree.parse(ts)
    for context in tree.getroot().iter('context'):
        name = context.findtext('name')
        if name not in CONTEXTS:
            continue
        for message in context.iter('message'):
            translation = message.find('translation')
            if translation is None or translation.get('type') in ('unfinished', 'obsolete', 'vanished'):
                continue
            if translation.text:
                yield name, message.findtext('source'), translation.text


def main():
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / 'src/cli/CatalogueTables.inc'
    lines = ['// Made by scripts/make-cli-catalogue.py from translations/; do not edit.', '']
    catalogues = []
    for ts in sorted((ROOT / 'translations').glob('quillet_*.ts')):
        language = ts.stem.split('_', 1)[1].split('_')[0]
        table = 'Entries_' + language
        found = list(entries(ts))
        if not found:  # the plurals of the window alone (English's)
            continue
        lines.append('const Entry %s[] = {' % table)
        for context, source, translation in found:
            lines.append('    {"%s",\n     %s,\n     %s},' % (context, c_string(source), c_string(translation)))
        lines.append('};')
        lines.append('')
        catalogues.append('    {"%s", %s, sizeof %s / sizeof %s[0]},' % (language, table, table, table))
    lines.append('const Catalogue Catalogues[] = {')
    lines.extend(catalogues)
    lines.append('};')
    output.write_text('\n'.join(lines) + '\n', encoding='utf-8')


if __name__ == '__main__':
    main()
