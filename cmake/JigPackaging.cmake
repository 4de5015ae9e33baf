# SPDX-License-Identifier: GPL-2.0-or-later
# cpack -G DEB from a release build: a Debian package of what `cmake --install` puts in place,
# laid out as Debian wants it by JigDebianLayout.cmake (programs in /usr/games, compressed manual
# pages, the changelog and the machine-readable copyright file).
set(CPACK_PACKAGE_NAME jigsaw)
set(CPACK_PACKAGE_VENDOR "The Tovimar Jigsaw developers")
set(CPACK_PACKAGE_CONTACT "The Tovimar Jigsaw developers <jigsaw-devel@tovimar.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo puzzle game with interlocking pieces")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${JIG_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The body under the summary line, which CPack puts first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Photos are cut into interlocking pieces to be put back together.
Includes a demo puzzle and jigsaw-pack, the tool that builds puzzle packages.")
# The libraries the programs link, found by dpkg-shlibdeps; what the game opens at run time: the
# sound font of MIDI music, the font of the skinned demo's clocks, and a launcher for help pages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

# The changelog's newest entry is the version being packaged.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog jig_changelog_top LIMIT_COUNT 1)
if(NOT jig_changelog_top MATCHES "^jigsaw \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog starts with \"${jig_changelog_top}\", not version ${PROJECT_VERSION}")
endif()
set(CPACK_JIG_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/JigDebianLayout.cmake)
include(CPack)
