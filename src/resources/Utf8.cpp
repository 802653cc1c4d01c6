#include "resources/Utf8.h"

#include "resources/Windows1252.h"

namespace vorlith::detail {

std::string Utf8FromWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        AppendUtf8(Utf16FromWindows1252(static_cast<unsigned char>(c)), out);
    return out;
}

} // namespace vorlith::detail
