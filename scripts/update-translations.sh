#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Brings the catalogues translations/jigsaw_*.ts up to date with the texts of src/ and tools/:
# new texts come in unfinished (translate them in Qt Linguist or the .ts itself), texts the
# sources dropped go. scripts/update-translations.sh [--into DIR] [LUPDATE]
#   --into DIR  writes one fresh catalogue, DIR/sources.ts, and leaves the tree alone
#   LUPDATE     the lupdate to run (default: Qt 6's)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
into=""
if [ "${1:-}" = "--into" ]; then into="$2"; shift 2; fi
lupdate="${1:-}"
if [ -z "$lupdate" ]; then
  for c in /usr/lib/qt6/bin/lupdate "$(command -v lupdate6 || true)" "$(command -v lupdate || true)"; do
    if [ -n "$c" ] && [ -x "$c" ]; then lupdate="$c"; break; fi
  done
fi
[ -n "$lupdate" ] || { echo "update-translations: no lupdate (scripts/deps.sh installs qt6-l10n-tools)" >&2; exit 2; }

# Keep in step with translations/CMakeLists.txt. No source locations: a moved line is no change.
options=(-locations none -no-obsolete -tr-function-alias QT_TRANSLATE_NOOP+=JIG_TRANSLATE_NOOP -extensions cpp,h)
if [ -n "$into" ]; then
  "$lupdate" -silent "${options[@]}" "$root/src" "$root/tools" -ts "$into/sources.ts"
else
  "$lupdate" "${options[@]}" "$root/src" "$root/tools" -ts "$root"/translations/jigsaw_*.ts
fi
