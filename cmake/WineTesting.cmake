# Test support for the cross build: GoogleTest built from its Debian sources with the cross
# compiler, and a Wine prefix of the build's own in which CTest runs the Windows test programs.

set(VORLITH_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
if(NOT EXISTS ${VORLITH_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${VORLITH_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()

# GoogleTest's own code is not held to this project's warnings-as-errors.
get_directory_property(vorlith_saved_options COMPILE_OPTIONS)
set(vorlith_gtest_options ${vorlith_saved_options})
list(REMOVE_ITEM vorlith_gtest_options -Werror)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${vorlith_gtest_options}")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VORLITH_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${vorlith_saved_options}")

foreach(lib gtest gtest_main gmock gmock_main)
  if(TARGET ${lib} AND NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()

# The emulator that the toolchain file names runs in this prefix; make it once per build tree.
if(VORLITH_WINEPREFIX AND NOT EXISTS ${VORLITH_WINEPREFIX}/system.reg)
  message(STATUS "Creating the Wine prefix ${VORLITH_WINEPREFIX}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env WINE=${VORLITH_WINE}
                          ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh ${VORLITH_WINEPREFIX}
                  OUTPUT_QUIET RESULT_VARIABLE vorlith_wine_result)
  if(NOT vorlith_wine_result EQUAL 0)
    message(FATAL_ERROR "Could not create the Wine prefix ${VORLITH_WINEPREFIX}")
  endif()
endif()
