# What the two mingw-w64 cross builds share; the toolchain files set VORLITH_MINGW_PREFIX and the
# name of the Wine loader that runs their programs before they include this.
set(CMAKE_C_COMPILER ${VORLITH_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORLITH_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VORLITH_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORLITH_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC 12 warns falsely of overlapping copies in std::string's operator+ on 32-bit targets.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

# The executables must need nothing beyond the DLLs that come with Windows itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, in a prefix of the build tree's own (made by cmake/WineTesting.cmake),
# quietly and without offering the Mono or Gecko installers.
find_program(VORLITH_WINE NAMES ${VORLITH_WINE_LOADER} wine PATHS /usr/lib/wine)
if(VORLITH_WINE)
  set(VORLITH_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "Wine prefix in which the tests run")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${VORLITH_WINEPREFIX}
      WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${VORLITH_WINE})
endif()
