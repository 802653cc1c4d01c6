/*
 * Reads a whole string as a 32-bit integer, decimal or hexadecimal after "$". TryStrToInt does the
 * parsing and returns nothing for bad text, which StrToInt turns into an exception.
 */
#include "base/StrToInt.h"

#include "base/Exceptions.h"

namespace vorlith {

std::optional<std::int32_t> TryStrToInt(std::string_view text) noexcept {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return std::nullopt;
    if (text[i] == '$') {
        if (++i == text.size())
            return std::nullopt;
        std::uint32_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = HexDigitValue(static_cast<unsigned char>(text[i]));
            // Above 0x0FFFFFFF the shift would drop the top digit; leading zeros may still make
            // the text longer than eight digits.
            if (digit < 0 || value > 0x0FFFFFFFu)
                return std::nullopt;
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        return static_cast<std::int32_t>(value);
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    // One more on the negative side, so that -2147483648 is accepted.
    const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint32_t>(text[i] - '0');
        // Tested before multiplying, so value never wraps: after 214748364, a positive number may
        // take 7 but not 8.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::int32_t StrToInt(std::string_view text) {
    if (const std::optional<std::int32_t> value = TryStrToInt(text))
        return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace vorlith
