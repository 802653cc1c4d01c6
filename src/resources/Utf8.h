// UTF-8, the encoding of terminals, of file names on Linux and of JSON: 8-bit names and form text
// are re-encoded into it, and names typed in it are read back.
#pragma once

#include "base/Utf8.h"

#include <string>
#include <string_view>

namespace vorlith::detail {

// 8-bit text, every byte of it including NUL, as UTF-8.
std::string Utf8FromWindows1252(std::string_view text);

} // namespace vorlith::detail
