#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds the release preset and starts the game on the bundled demo puzzle
# ("play.sh skinned": the skinned demo).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release
game=build/release/bin/jigsaw-demo
# "play.sh skinned" starts the demo in its shaped window of its own.
if [ "${1:-}" = "skinned" ]; then
  game=build/release/bin/jigsaw-demo-skinned
  shift
fi
if [ ! -x "$game" ]; then
  echo "play: $game was not built (is its manifest under data/ missing?)" >&2
  exit 1
fi
# Built either way, so a machine without a screen still checks that the game builds.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: $game is built, but there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)" >&2
  exit 1
fi
exec "$game" "$@"
