#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds (debug preset, or the one named: asan) and runs every test,
# JOBS at a time (default: one per core; set it lower on a shared machine).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
jobs="${JOBS:-$(nproc)}"
scripts/deps.sh test
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
exec ctest --preset "$preset" --output-on-failure -j "$jobs"
