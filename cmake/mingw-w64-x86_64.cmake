# Cross-compiles for 64-bit Windows with Debian's mingw-w64, in its POSIX thread model (the
# only one whose C++ library has std::mutex and std::thread, which GoogleTest needs; the game
# then ships libwinpthread-1.dll beside the GCC runtime).
#
# LUMIVESK_WINDOWS_DEPS names the folder the Windows SDL libraries were installed into
# (scripts/windows.sh builds them); libraries and headers are looked up there and in the
# toolchain's own sysroot only, never on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUMIVESK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMIVESK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMIVESK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMIVESK_MINGW_TRIPLE}-windres)

if(NOT LUMIVESK_WINDOWS_DEPS AND DEFINED ENV{LUMIVESK_WINDOWS_DEPS})
  set(LUMIVESK_WINDOWS_DEPS $ENV{LUMIVESK_WINDOWS_DEPS})
endif()
# try_compile projects read this file again; hand them the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMIVESK_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${LUMIVESK_MINGW_TRIPLE})
if(LUMIVESK_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${LUMIVESK_WINDOWS_DEPS})
  list(APPEND CMAKE_PREFIX_PATH ${LUMIVESK_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test discovery and other build-time runs of Windows programs go through Wine.
find_program(LUMIVESK_WINE NAMES wine wine64)
if(LUMIVESK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LUMIVESK_WINE})
endif()
