# Build for WebAssembly with Debian's emscripten. The test programs and the companion run under
# node, reading the machine's own files (NODERAWFS); the page's module is built with a modular
# loader of its own (see src/web).
# Node from 18 on loads the wasm file with its own fetch, which takes no file paths.
find_program(VORLITH_NODE NAMES node nodejs REQUIRED)
execute_process(COMMAND ${VORLITH_NODE} --version OUTPUT_VARIABLE vorlith_node_version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "^v([0-9]+).*" "\\1" vorlith_node_major "${vorlith_node_version}")
if(vorlith_node_major GREATER_EQUAL 18)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORLITH_NODE};--no-experimental-fetch CACHE STRING
      "Runs the WebAssembly programs")
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORLITH_NODE} CACHE STRING "Runs the WebAssembly programs")
endif()
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Exceptions carry every failure of the core: WebAssembly's own exceptions (emscripten has them
# from 2.0 on, node from 17 on), far cheaper than emulating them in JavaScript.
set(vorlith_exceptions -fwasm-exceptions)
set(CMAKE_CXX_FLAGS_INIT "${vorlith_exceptions}")
# The memory grows with the file; the deepest nesting of components needs a stack of 1 MB and
# more.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "${vorlith_exceptions} -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=4MB -sNODERAWFS=1 -sEXIT_RUNTIME=1")


# emscripten's JavaScript optimiser needs Debian's node modules (acorn), which a node from
# elsewhere does not look for.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs)
endif()
