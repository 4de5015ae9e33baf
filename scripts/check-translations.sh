#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a text of the sources has no finished entry in a catalogue of translations/, when a
# catalogue keeps a text the sources no longer have, or when a translation drops or adds a %1
# placeholder. scripts/check-translations.sh [LUPDATE]
# Run by ctest; scripts/update-translations.sh brings the catalogues up to date.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$root/scripts/update-translations.sh" --into "$tmp" "$@"

python3 - "$tmp/sources.ts" "$root"/translations/jigsaw_*.ts <<'PY'
import re, sys
import xml.etree.ElementTree as ET

def messages(path):
    out = {}
    for ctx in ET.parse(path).getroot().iter("context"):
        name = ctx.findtext("name")
        for m in ctx.iter("message"):
            out[(name, m.findtext("source"))] = m.find("translation")
    return out

def places(text):
    return sorted(re.findall(r"%[1-9]", text or ""))

sources = messages(sys.argv[1])
faults = []
for path in sys.argv[2:]:
    name = path.rsplit("/", 1)[-1]
    catalogue = messages(path)
    for key in sorted(sources):
        t = catalogue.get(key)
        where = f"{name}: [{key[0]}] {key[1]!r}"
        if t is None:
            faults.append(f"{where}: no entry")
        elif t.get("type") in ("unfinished", "vanished", "obsolete") or not (t.text or "").strip():
            faults.append(f"{where}: unfinished")
        elif places(t.text) != places(key[1]):
            faults.append(f"{where}: placeholders {places(key[1])} became {places(t.text)}")
    for key in sorted(set(catalogue) - set(sources)):
        faults.append(f"{name}: [{key[0]}] {key[1]!r}: no longer in the sources")
print(f"{len(sources)} texts in the sources, {len(sys.argv) - 2} catalogues")
for f in faults:
    print(f)
if faults:
    print(f"{len(faults)} faults: run scripts/update-translations.sh and translate what is unfinished")
    sys.exit(1)
PY
