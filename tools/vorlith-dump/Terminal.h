#pragma once

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace vorlith::dump {

// Whether the file descriptor is a terminal. Under node the C library takes the three standard
// streams for terminals whatever they are; node itself knows.
inline bool IsTerminal(int fd) noexcept {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return require('tty').isatty($0) ? 1 : 0; }, fd) == 1;
#else
    return ::isatty(fd) == 1;
#endif
}

} // namespace vorlith::dump
