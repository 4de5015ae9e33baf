#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages one task needs: scripts/deps.sh [play|test|fuzz|package]
# (default test).
#   play     building and running the game and jigsaw-pack (a release build); xdg-utils opens
#            the help and the links of a puzzle in the desktop's browser
#   test     play, plus the test and benchmark libraries and the tools the tests run
#   fuzz     play, plus clang with its fuzzer runtime
#   package  play, plus what cpack needs for the Debian package (scripts/package.sh)
# Idempotent: when every package is present it only asks dpkg and returns. The build uses ccache
# when it is installed; test installs it.
set -euo pipefail

task="${1:-test}"
play=(
  build-essential cmake ninja-build pkg-config
  zlib1g-dev libcli11-dev nlohmann-json3-dev libtomlplusplus-dev
  libjpeg62-turbo-dev libgif-dev libpng-dev
  qt6-base-dev qt6-webengine-dev qt6-tools-dev qt6-l10n-tools fonts-dejavu-core
  libsdl2-mixer-dev libavformat-dev libavcodec-dev libswresample-dev libavutil-dev timgm6mb-soundfont
  xdg-utils
)
case "$task" in
  play) packages=("${play[@]}") ;;
  test)
    packages=("${play[@]}" ccache libgtest-dev libgmock-dev libbenchmark-dev clang-tidy python3
      xvfb xauth imagemagick x11-utils xdotool
      desktop-file-utils appstream shared-mime-info libglib2.0-bin dpkg-dev lintian) ;;
  fuzz) packages=("${play[@]}" ccache clang libclang-rt-14-dev) ;;
  package) packages=("${play[@]}" dpkg-dev lintian) ;;
  *) echo "deps: unknown task '$task' (play, test, fuzz or package)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
