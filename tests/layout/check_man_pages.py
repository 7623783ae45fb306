#!/usr/bin/env python3
"""Fails when a manual page lags behind its program's --help: the pages in
docs/man must be those scripts/make-man-pages.py makes from the programs
built, and read by groff without a warning.
Usage: check_man_pages.py BUILD-DIR ROOT
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile


def main():
    build, root = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory() as made:
        subprocess.run([sys.executable, str(root / 'scripts/make-man-pages.py'), str(build), made], check=True)
        for page in sorted(pathlib.Path(made).glob('*.1')):
            kept = root / 'docs/man' / page.name
            if not kept.exists() or kept.read_text(encoding='utf-8') != page.read_text(encoding='utf-8'):
                failures.append('docs/man/%s is not what --help says now; run scripts/make-man-pages.py' % page.name)
            if shutil.which('groff'):
                lint = subprocess.run(['groff', '-man', '-Tutf8', '-ww', '-z', str(page)], capture_output=True, text=True)
                if lint.returncode != 0 or lint.stderr:
                    failures.append('%s: %s' % (page.name, lint.stderr.strip()))
    for failure in failures:
        print(failure)
    if not failures:
        print('the manual pages say what --help says')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
