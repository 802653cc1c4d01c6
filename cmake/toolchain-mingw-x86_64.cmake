# Cross build for 64-bit Windows with mingw-w64, the same program as the 32-bit one; its test
# programs run under Wine's 64-bit loader, on machines whose kernel runs no 32-bit programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VORLITH_MINGW_PREFIX x86_64-w64-mingw32)
set(VORLITH_WINE_LOADER wine64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
