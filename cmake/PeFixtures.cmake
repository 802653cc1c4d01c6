# Test fixtures that are real Windows DLLs, built at build time by mingw-w64's resource compiler
# and linker, so that the resource reader is checked against what a real toolchain writes.
#
#   include(${PROJECT_SOURCE_DIR}/cmake/PeFixtures.cmake)
#   vorlith_add_pe_fixture(NAME forms64 ARCH x86_64 RC forms.rc
#                          RES ${CMAKE_CURRENT_BINARY_DIR}/lower.res
#                          DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/mainform.bin)
#
# produces ${CMAKE_BINARY_DIR}/fixtures/forms64.dll and a target pe_fixture_forms64 that is part of
# the default build. The DLL holds no code and no entry point: only the resources of every RC
# script (compiled with windres, which finds the files an RCDATA line names in the script's own
# folder, the current binary folder and INCLUDE_DIRS) and every ready-made .res file.
#
# DEPENDS lists the files or targets the scripts read, so that the DLL is rebuilt when they
# change. POST_COMMAND is run on the finished DLL, whose path is appended as its last argument
# (for damage that no toolchain would produce).
#
# The toolchain is required, not optional: a machine without it fails at configure time rather
# than passing with tests quietly missing. scripts/install-deps.sh fixtures installs it;
# -DVORLITH_PE_FIXTURES=OFF leaves every fixture (and the tests that test VORLITH_PE_FIXTURES) out.
include_guard(DIRECTORY)

option(VORLITH_PE_FIXTURES "Build the test DLLs with mingw-w64 (needed by the resource tests)" ON)
set(VORLITH_PE_FIXTURE_DIR ${CMAKE_BINARY_DIR}/fixtures)

function(_vorlith_pe_fixture_tool var arch tool)
  find_program(${var} ${arch}-w64-mingw32-${tool})
  if(NOT ${var})
    message(FATAL_ERROR
      "${arch}-w64-mingw32-${tool} is missing; the resource tests build real DLLs with it.\n"
      "Install it with: scripts/install-deps.sh fixtures\n"
      "or configure with -DVORLITH_PE_FIXTURES=OFF to leave those tests out.")
  endif()
endfunction()

function(vorlith_add_pe_fixture)
  cmake_parse_arguments(PARSE_ARGV 0 FX "" "NAME;ARCH" "RC;RES;DEPENDS;INCLUDE_DIRS;POST_COMMAND")
  if(NOT VORLITH_PE_FIXTURES)
    return()
  endif()
  if(NOT FX_NAME)
    message(FATAL_ERROR "vorlith_add_pe_fixture: NAME is required")
  endif()
  if(NOT FX_ARCH MATCHES "^(i686|x86_64)$")
    message(FATAL_ERROR "vorlith_add_pe_fixture(${FX_NAME}): ARCH must be i686 or x86_64")
  endif()
  if(NOT FX_RC AND NOT FX_RES)
    message(FATAL_ERROR "vorlith_add_pe_fixture(${FX_NAME}): give at least one RC or RES file")
  endif()
  string(TOUPPER ${FX_ARCH} arch_var)
  _vorlith_pe_fixture_tool(VORLITH_${arch_var}_WINDRES ${FX_ARCH} windres)
  _vorlith_pe_fixture_tool(VORLITH_${arch_var}_GCC ${FX_ARCH} gcc)
  set(windres ${VORLITH_${arch_var}_WINDRES})
  set(gcc ${VORLITH_${arch_var}_GCC})

  set(work ${CMAKE_CURRENT_BINARY_DIR}/pe-fixtures/${FX_NAME})
  set(dll ${VORLITH_PE_FIXTURE_DIR}/${FX_NAME}.dll)
  set(includes)
  foreach(dir ${FX_INCLUDE_DIRS} ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND includes --include-dir=${dir})
  endforeach()

  # Every script and .res file becomes one COFF object; the linker merges their resources.
  set(objects)
  set(index 0)
  foreach(input ${FX_RC} ${FX_RES})
    get_filename_component(input ${input} ABSOLUTE)
    get_filename_component(input_dir ${input} DIRECTORY)
    get_filename_component(input_name ${input} NAME_WE)
    set(object ${work}/${index}-${input_name}.o)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
      COMMAND ${windres} --include-dir=${input_dir} ${includes} -i ${input} -o ${object}
      WORKING_DIRECTORY ${input_dir}
      DEPENDS ${input} ${FX_DEPENDS}
      COMMENT "Compiling resources ${FX_NAME}: ${input_name}"
      VERBATIM)
    list(APPEND objects ${object})
    math(EXPR index "${index} + 1")
  endforeach()

  set(post)
  if(FX_POST_COMMAND)
    set(post COMMAND ${FX_POST_COMMAND} ${dll})
  endif()
  add_custom_command(
    OUTPUT ${dll}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLITH_PE_FIXTURE_DIR}
    COMMAND ${gcc} -shared -nostdlib -s -Wl,-e,0 -o ${dll} ${objects}
    ${post}
    DEPENDS ${objects} ${FX_DEPENDS}
    COMMENT "Linking fixture ${FX_NAME}.dll (${FX_ARCH})"
    VERBATIM)
  add_custom_target(pe_fixture_${FX_NAME} ALL DEPENDS ${dll})
  # A target among DEPENDS is built first: a file that another target generates is then made
  # once, by that target, and not again by this one while that one is at it.
  foreach(dependency ${FX_DEPENDS})
    if(TARGET ${dependency})
      add_dependencies(pe_fixture_${FX_NAME} ${dependency})
    endif()
  endforeach()
endfunction()
