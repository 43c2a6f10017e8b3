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
