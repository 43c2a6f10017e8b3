# A Debian package of the installed programs, bank, demo songs, manual pages
# and README: cpack -G DEB in the build directory. Its dependencies are worked
# out from the programs themselves by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME melvo)
set(CPACK_PACKAGE_VENDOR "Melvo")
set(CPACK_PACKAGE_CONTACT "Melvo developers <melvo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player, editor, save-state tool and module converter for Mario Paint songs")
set(CPACK_PACKAGE_DESCRIPTION "melvoplay plays Mario Paint songs (.mvs) with instrument banks (.mvi)\n\
through SDL; melvotool rips songs from ZSNES save states, injects them back and\n\
builds banks from WAV files; modmelvo converts Amiga modules into songs.\n\
melvoedit is a song editor with a window of its own (SDL2).\n\
A default bank and three demo songs are included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)

# What Debian wants beside every package's files: the licence in Debian's
# machine-readable form, and the changelog compressed as Debian installs it.
set(melvo_debian_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${melvo_debian_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${melvo_debian_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_target(debian_changelog ALL DEPENDS ${melvo_debian_changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${melvo_debian_changelog}
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/melvo)
