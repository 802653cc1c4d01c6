// Integer text as the run-time library reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlith {

// The value of a hexadecimal digit of either case, or -1 for another character.
constexpr int HexDigitValue(int c) noexcept {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The run-time library's standard integer conversion: leading spaces, then either an optional
// "+" or "-" and decimal digits, or "$" and hexadecimal digits of either case; the whole text
// is consumed. Decimal values must lie in the 32-bit signed range; hexadecimal ones may use
// all 32 bits ("$FFFFFFFF" is -1). Raises EConvertError "'<text>' is not a valid integer
// value" otherwise.
std::int32_t StrToInt(std::string_view text);
// The same without the exception.
std::optional<std::int32_t> TryStrToInt(std::string_view text) noexcept;

} // namespace vorlith
