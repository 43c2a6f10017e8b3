# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686-posix).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MELVO_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# The player's mixer works on 128-bit vectors, so the 32-bit build needs SSE2
# (every x86 processor since the Pentium 4 and the Athlon 64). Floating point
# in SSE registers computes as the 64-bit build does, and Windows only keeps
# the stack 4-byte aligned on 32-bit, so functions realign it for SSE.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
