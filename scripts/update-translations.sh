#!/usr/bin/env bash
# Brings the catalogues in translations/ up to date with the texts in
# src/: Qt's tr() and .ui texts, and those marked TRANSLATABLE. New texts
# come in unfinished, for a translator to fill in with Qt Linguist or an
# editor; texts gone from the source are dropped.
# Usage: scripts/update-translations.sh [CATALOGUE.ts...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
[ $# -gt 0 ] || set -- "$root"/translations/quillet_*.ts
for catalogue in "$@"; do
  # English is the texts' own language: its catalogue holds the plurals
  # alone ("1 error", "2 errors").
  only=()
  [[ $(basename "$catalogue") == quillet_en.ts ]] && only=(-pluralonly)
  "$lupdate" -silent -locations none -no-obsolete "${only[@]}" -tr-function-alias QT_TRANSLATE_NOOP+=TRANSLATABLE \
    -extensions cpp,h,ui "$root/src" -ts "$catalogue"
done
