#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game on the bundled demo puzzle.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
game=build/release/bin/jigsaw-demo
if [ -x "$game" ]; then
  exec "$game" "$@"
fi
echo "play: the game window is not built yet; would start $game (the game with the demo puzzle appended)"
