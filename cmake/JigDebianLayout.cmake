# SPDX-License-Identifier: GPL-2.0-or-later
# Run by cpack on the staged install, before the Debian package is made from it: what Debian's
# policy asks beyond `cmake --install`, which keeps the usual bin/ and plain manual pages.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${root}/bin")
  message(FATAL_ERROR "no programs staged in ${root}/bin")
endif()

# A game's programs live in /usr/games. The game finds its data and modules relative to itself
# (../share/jigsaw/, ../lib/...), which is the same from games/ as from bin/.
file(MAKE_DIRECTORY "${root}/games")
file(GLOB programs "${root}/bin/*")
foreach(p IN LISTS programs)
  get_filename_component(name "${p}" NAME)
  file(RENAME "${p}" "${root}/games/${name}")
endforeach()
file(REMOVE_RECURSE "${root}/bin")

# Manual pages and the changelog compressed as Debian does: gzip -9n, no name or time inside.
function(jig_gzip file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()
file(GLOB_RECURSE pages "${root}/share/man/*.[0-9]")
foreach(p IN LISTS pages)
  jig_gzip("${p}")
endforeach()

set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_JIG_SOURCE_DIR}/debian/changelog" "${CPACK_JIG_SOURCE_DIR}/debian/copyright"
     DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
jig_gzip("${doc}/changelog")
# The copyright file names the licence in /usr/share/common-licenses; a second copy is not shipped.
file(REMOVE "${doc}/LICENSE")
