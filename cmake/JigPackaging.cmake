# SPDX-License-Identifier: GPL-2.0-or-later
# cpack -G DEB from a release build: a Debian package of what `cmake --install` puts in place.
set(CPACK_PACKAGE_NAME jigsaw)
set(CPACK_PACKAGE_VENDOR "The Tovimar Jigsaw developers")
set(CPACK_PACKAGE_CONTACT "The Tovimar Jigsaw developers <jigsaw@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jigsaw-puzzle game for the desktop")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${JIG_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The body under the summary line, which CPack puts first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Photos are cut into interlocking pieces to be put back together.
Includes a demo puzzle and jigsaw-pack, the tool that builds puzzle packages.")
# The libraries the programs link, found by dpkg-shlibdeps; the sound font MIDI music needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont")
include(CPack)
