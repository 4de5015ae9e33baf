#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Renders the PNG icons of the desktop's sizes from the scalable icon (needs rsvg-convert from
# librsvg2-bin). The PNGs are kept in the tree, so building needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" org.tovimar.Jigsaw.svg -o "icons/${size}x${size}.png"
done
