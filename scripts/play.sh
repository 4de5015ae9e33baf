#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game on the bundled demo puzzle.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set)" >&2
  exit 1
fi
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
game=build/release/bin/jigsaw-demo
if [ ! -x "$game" ]; then
  echo "play: $game was not built (is data/demo/manifest.toml missing?)" >&2
  exit 1
fi
exec "$game" "$@"
