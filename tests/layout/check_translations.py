#!/usr/bin/env python3
"""Fails when a catalogue lags behind the sources.

Every text marked for translation in src/ must have a finished entry in
each translations/*.ts exactly as lupdate writes it now, and the command's
built-in tables must be those the catalogues make.
Usage: check_translations.py ROOT
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile


def main():
    root = pathlib.Path(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        for ts in sorted((root / 'translations').glob('quillet_*.ts')):
            copy = work / ts.name
            shutil.copy(ts, copy)
            subprocess.run(['bash', str(root / 'scripts/update-translations.sh'), str(copy)], check=True)
            text = copy.read_text(encoding='utf-8')
            unfinished = text.count('type="unfinished"')
            if unfinished:
                failures.append('%s: %d texts without a translation' % (ts.name, unfinished))
            elif text != ts.read_text(encoding='utf-8'):
                failures.append('%s: not as lupdate writes it now; run scripts/update-translations.sh' % ts.name)
        tables = work / 'CatalogueTables.inc'
        subprocess.run([sys.executable, str(root / 'scripts/make-cli-catalogue.py'), str(tables)], check=True)
        if tables.read_text(encoding='utf-8') != (root / 'src/cli/CatalogueTables.inc').read_text(encoding='utf-8'):
            failures.append('src/cli/CatalogueTables.inc lags behind; run scripts/make-cli-catalogue.py')
    for failure in failures:
        print(failure)
    if not failures:
        print('every text has its translation, and the command has them too')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
