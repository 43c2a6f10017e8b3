# Shared part of the MinGW-w64 toolchain files; expects MELVO_MINGW_TRIPLET.
set(CMAKE_SYSTEM_NAME Windows)

# The -posix variants, because the player uses std::thread.
set(CMAKE_C_COMPILER ${MELVO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MELVO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MELVO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MELVO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime and the thread library are linked in, so each program needs
# only Windows itself and SDL.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The libraries scripts/build-windows builds for Windows, by their pkg-config
# files: pkg-config sees that prefix and nothing of this machine's own, and
# the libraries it names are looked for there.
set(MELVO_WINDOWS_LIBRARIES "" CACHE PATH "Prefix of the libraries built for Windows")
if(MELVO_WINDOWS_LIBRARIES)
  list(APPEND CMAKE_FIND_ROOT_PATH ${MELVO_WINDOWS_LIBRARIES})
  set(ENV{PKG_CONFIG_LIBDIR} "${MELVO_WINDOWS_LIBRARIES}/lib/pkgconfig:${MELVO_WINDOWS_LIBRARIES}/share/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
