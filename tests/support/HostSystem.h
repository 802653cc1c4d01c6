#pragma once

#include <gtest/gtest.h>

// Skips a test of the host system's own services (pipes, threads, locales, the error codes of
// opening files) where the host is node or a browser, whose emulated system has none of them
// as a real one has.
#ifdef __EMSCRIPTEN__
#define VORLITH_SKIP_WITHOUT_HOST_SYSTEM(what) GTEST_SKIP() << "no " what " under WebAssembly"
#else
#define VORLITH_SKIP_WITHOUT_HOST_SYSTEM(what) static_cast<void>(0)
#endif
