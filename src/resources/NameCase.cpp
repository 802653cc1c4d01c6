#include "resources/detail/NameCase.h"

namespace vorlith::detail {

char16_t UpperCase(char16_t c) noexcept {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    switch (c) {
    case 0x00FF:
        return 0x0178;
    case 0x0161:
        return 0x0160;
    case 0x0153:
        return 0x0152;
    case 0x017E:
        return 0x017D;
    case 0x0192:
        return 0x0191;
    default:
        return c;
    }
}

} // namespace vorlith::detail
