# Cross build for 32-bit Windows with mingw-w64; the test programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VORLITH_MINGW_PREFIX i686-w64-mingw32)
set(VORLITH_WINE_LOADER wine)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
