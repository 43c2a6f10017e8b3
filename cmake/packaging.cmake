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
