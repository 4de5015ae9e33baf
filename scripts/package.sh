#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the release preset, makes the Debian package (cpack -G DEB) and tries it in a temporary
# root: dpkg installs it, the menu entry's command plays the installed demo up to its first board
# frame (offscreen), and dpkg removes it again without leaving a file. Prints the package's path.
#   scripts/package.sh               the release build, package in build/release/
#   scripts/package.sh --tree DIR    a tree already built (the test suite's), package in DIR/deb/
set -euo pipefail
cd "$(dirname "$0")/.."
tree=""
if [ "${1:-}" = "--tree" ]; then
  tree="$2"
else
  scripts/deps.sh package
  cmake --preset release >/dev/null
  cmake --build --preset release
  tree=build/release
fi
out=$(realpath -m "$tree")
[ "$tree" != build/release ] && out="$out/deb"
rm -f "$out"/jigsaw_*.deb
(cd "$tree" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/jigsaw_*.deb)
echo "package: $deb"
echo "package: depends on $(dpkg-deb -f "$deb" Depends)"

root=$(mktemp -d "${TMPDIR:-/tmp}/jigsaw-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The libraries come from this machine, not from the empty root: their packages are not checked.
dpkg_root=(dpkg --root="$root" --log=/dev/null --force-depends --force-script-chrootless)
[ "$(id -u)" -eq 0 ] || dpkg_root+=(--force-not-root)
"${dpkg_root[@]}" --install "$deb" >/dev/null 2>"$root/dpkg.log" || { cat "$root/dpkg.log" >&2; exit 1; }

entry="$root/usr/share/applications/org.tovimar.Jigsaw.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -r -a command <<<"${exec_line//%f/}"
echo "package: the menu entry runs: ${command[*]}"
# Played as a player would: not as root, who may write beside the program (the high scores).
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$root"
  mkdir -p "$root/home"
  chown nobody:nogroup "$root/home"
  as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# Played through the chooser's first picture to the first frame of the board, then ended.
if ! "${as_player[@]}" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen JIG_EXIT_AFTER_FIRST_FRAME=1 SDL_AUDIODRIVER=dummy \
    HOME="$root/home" XDG_DATA_DIRS=/nonexistent timeout 60 "$root/usr/bin/${command[0]}" "${command[@]:1}" \
    >"$root/game.log" 2>&1; then
  echo "package: the installed game did not play its demo:" >&2
  cat "$root/game.log" >&2
  exit 1
fi
if grep -q '^jigsaw: ' "$root/game.log"; then
  echo "package: the installed game reported an error:" >&2
  cat "$root/game.log" >&2
  exit 1
fi
echo "package: the installed game played the demo"

"${dpkg_root[@]}" --remove jigsaw >/dev/null
left=0
[ -d "$root/usr" ] && left=$(find "$root/usr" ! -type d | wc -l)
if [ "$left" -ne 0 ]; then
  echo "package: $left files left after removing the package:" >&2
  find "$root/usr" -type f >&2
  exit 1
fi
echo "package: installed, played and removed cleanly"
