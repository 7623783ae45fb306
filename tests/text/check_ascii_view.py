#!/usr/bin/env python3
"""The 7-bit view and the NFC of the core against ICU itself.

Every character the view's table could cover is viewed on its own and
compared with ICU's "Any-Latin; Latin-ASCII" transliteration of that
character (Han excepted, nonspacing and enclosing marks dropped, "?" for
what stays beyond ASCII); every character's NFC, and every canonical
decomposition composed again, are compared with ICU's NFC. Needs Debian's
python3-icu; exits 77 (skipped) without it.

Usage: check_ascii_view.py ORACLE
"""
import subprocess
import sys
import unicodedata

try:
    import icu
except ImportError:
    print('skipped: python3-icu is not installed')
    sys.exit(77)

ORACLE = sys.argv[1]
TRANSLITERATOR = icu.Transliterator.createInstance('Any-Latin; Latin-ASCII')
NFC = icu.Normalizer2.getNFCInstance()
NFD = icu.Normalizer2.getNFDInstance()


def ours(mode, texts):
    result = subprocess.run([ORACLE, mode], input='\n'.join(texts) + '\n', capture_output=True, text=True,
                            encoding='utf-8', check=True)
    return result.stdout.split('\n')[:len(texts)]


def icu_view(text):
    """ICU's form of each character of the text in NFC, as the view is made."""
    view = []
    for character in NFC.normalize(text):
        code = ord(character)
        if code < 128:
            view.append(character)
        elif icu.Script.getScript(code).getShortName() == 'Hani':
            view.append('?')
        elif unicodedata.category(character) in ('Mn', 'Me'):
            continue
        else:
            form = TRANSLITERATOR.transliterate(character)
            view.append('?' if form == character else ''.join(c if ord(c) < 128 else '?' for c in form))
    return ''.join(view)


def characters():
    for code in range(0x80, sys.maxunicode + 1):
        if 0xD800 <= code <= 0xDFFF or icu.Char.charType(code) == icu.UCharCategory.UNASSIGNED:
            continue
        # Line ends would split the oracle's lines.
        if unicodedata.category(chr(code)) in ('Zl', 'Zp') or code in (0x85,):
            continue
        yield chr(code)


EXAMPLES = [
    ('Профиль монитора', "Profil' monitora"),
    ('Monitor’s “Studio” – proof', 'Monitor\'s "Studio" - proof'),
    ('Cafe\u0301', 'Cafe'),
    ('ＦＵＬＬ', 'FULL'),
    ('東京モニター', '??monita?'),
    ('€', '?'),
    ('Ελληνικά', 'Ellenika'),
    ('\u0438\u0306', 'j'),  # и and a breve typed apart are й
    ('한국', 'hangug'),
]


def main():
    failures = []
    for (text, expected), got in zip(EXAMPLES, ours('view', [t for t, _ in EXAMPLES])):
        if got != expected:
            failures.append('example %r: %r, not %r' % (text, got, expected))
    every = list(characters())
    for character, got in zip(every, ours('view', every)):
        if got != icu_view(character):
            failures.append('U+%04X: %r, ICU %r' % (ord(character), got, icu_view(character)))
    for character, got in zip(every, ours('nfc', every)):
        if got != NFC.normalize(character):
            failures.append('NFC of U+%04X differs' % ord(character))
    decomposed = [NFD.normalize(c) for c in every if NFD.normalize(c) != c]
    for text, got in zip(decomposed, ours('nfc', decomposed)):
        if got != NFC.normalize(text):
            failures.append('NFC of %s differs' % ' '.join('U+%04X' % ord(c) for c in text))
    # Marks out of canonical order, and blocked or unblocked by others.
    marks = ['a\u0323\u0302', 'a\u0302\u0323', 'a\u0301\u0301', 'e\u0316\u0301', '\u1100\u1161\u11a8',
             'A\u030a\u0301', 'q\u0307\u0323', '\u0915\u093c']
    for text, got in zip(marks, ours('nfc', marks)):
        if got != NFC.normalize(text):
            failures.append('NFC of %r: %r, ICU %r' % (text, got, NFC.normalize(text)))
    for failure in failures[:40]:
        print(failure)
    print('%d characters viewed, %d decompositions composed, %d failures' % (len(every), len(decomposed), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
