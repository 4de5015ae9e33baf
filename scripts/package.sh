#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the release preset with Debian's hardening flags, makes the Debian package (cpack -G DEB),
# checks it with lintian (no error, no warning) and tries it in a temporary root: dpkg installs it,
# the menu entry's command plays the installed demo up to its first board frame (offscreen) as a
# player and, when run as root, as root too, which must leave nothing beside the programs; dpkg
# removes it again without leaving a file. Prints the package's path.
#   scripts/package.sh               the release build, package in build/release/
#   scripts/package.sh --tree DIR    a tree already built (the test suite's), package in DIR/deb/
# JOBS: how many compile jobs (default: one per core). Exits with 77 (a skipped test) where dpkg
# is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=""
if [ "${1:-}" = "--tree" ]; then
  tree="$2"
  for tool in dpkg dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "package: $tool is not installed: skipped"; exit 77; }
  done
else
  scripts/deps.sh package
  # Fortified, with read-only relocations bound at start (relro, bindnow), as Debian builds.
  flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
  cppflags=$(flags CPPFLAGS)
  ldflags=$(flags LDFLAGS)
  cmake --preset release -DCMAKE_C_FLAGS="$cppflags $(flags CFLAGS)" \
    -DCMAKE_CXX_FLAGS="$cppflags $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
  cmake --build --preset release -j "${JOBS:-$(nproc)}"
  tree=build/release
fi
out=$(realpath -m "$tree")
[ "$tree" != build/release ] && out="$out/deb"
rm -f "$out"/jigsaw_*.deb
(cd "$tree" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/jigsaw_*.deb)
echo "package: $deb"
echo "package: depends on $(dpkg-deb -f "$deb" Depends)"

command -v lintian >/dev/null || { echo "package: lintian is not installed (scripts/deps.sh package installs it)" >&2; exit 1; }
lint=$(lintian -EvIL +pedantic "$deb" 2>&1 || true)
if grep -q '^[EW]: ' <<<"$lint"; then
  echo "package: lintian reports errors or warnings:" >&2
  grep '^[EW]: ' <<<"$lint" >&2
  exit 1
fi
echo "package: lintian: no error, no warning ($(grep -c '^[IP]: ' <<<"$lint" || true) notes)"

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
program=""
for dir in usr/games usr/bin; do
  [ -x "$root/$dir/${command[0]}" ] && { program="$root/$dir/${command[0]}"; break; }
done
[ -n "$program" ] || { echo "package: the menu entry's ${command[0]} is not installed" >&2; exit 1; }
echo "package: the menu entry runs: ${command[*]} (${program#"$root"})"

# Plays through the chooser's first picture to the first frame of the board, then ends:
#   play WHO HOME [COMMAND PREFIX...]
play() {
  local who="$1" home="$2"
  shift 2
  if ! "$@" env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME QT_QPA_PLATFORM=offscreen JIG_EXIT_AFTER_FIRST_FRAME=1 \
      SDL_AUDIODRIVER=dummy HOME="$home" XDG_DATA_DIRS=/nonexistent timeout 60 "$program" "${command[@]:1}" \
      >"$root/game.log" 2>&1; then
    echo "package: the installed game did not play its demo as $who:" >&2
    cat "$root/game.log" >&2
    exit 1
  fi
  if grep -q '^jigsaw: ' "$root/game.log"; then
    echo "package: the installed game reported an error as $who:" >&2
    cat "$root/game.log" >&2
    exit 1
  fi
  echo "package: the installed game played the demo as $who"
}
programs_folder=$(dirname "$program")
before=$(ls -A "$programs_folder")
if [ "$(id -u)" -eq 0 ]; then
  # As a player would: not as root, who may write anywhere.
  chmod 755 "$root"
  mkdir -p "$root/home/nobody"
  chown nobody:nogroup "$root/home/nobody"
  play nobody "$root/home/nobody" setpriv --reuid=nobody --regid=nogroup --clear-groups
  # Root may write beside the programs; the installed game still keeps its scores per user.
  mkdir -p "$root/home/root"
  play root "$root/home/root"
  if [ "$(ls -A "$programs_folder")" != "$before" ]; then
    echo "package: the game run as root wrote into ${programs_folder#"$root"}:" >&2
    diff <(echo "$before") <(ls -A "$programs_folder") >&2 || true
    exit 1
  fi
else
  mkdir -p "$root/home/player"
  play "$(id -un)" "$root/home/player"
  echo "package: not root: the runs as nobody and as root are skipped"
fi

"${dpkg_root[@]}" --remove jigsaw >/dev/null
left=0
[ -d "$root/usr" ] && left=$(find "$root/usr" ! -type d | wc -l)
if [ "$left" -ne 0 ]; then
  echo "package: $left files left after removing the package:" >&2
  find "$root/usr" -type f >&2
  exit 1
fi
echo "package: installed, played and removed cleanly"
