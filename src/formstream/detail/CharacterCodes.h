// The "#" forms of form text for the character codes 0 to 255, written from a table rather than
// digit by digit: the string paths of the conversion write one for every control character,
// apostrophe and (in wide strings) unit beyond ASCII.
#pragma once

#include <array>
#include <cstddef>

namespace vorlith::detail {

// Each entry holds the form ("#0" to "#255") from its first byte and its length in its last.
using CharacterCode = std::array<char, 8>;

constexpr std::array<CharacterCode, 256> MakeCharacterCodes() {
    std::array<CharacterCode, 256> codes{};
    for (int c = 0; c < 256; ++c) {
        CharacterCode& code = codes[static_cast<std::size_t>(c)];
        int length = 0;
        code[length++] = '#';
        if (c >= 100)
            code[length++] = static_cast<char>('0' + c / 100);
        if (c >= 10)
            code[length++] = static_cast<char>('0' + c / 10 % 10);
        code[length++] = static_cast<char>('0' + c % 10);
        code[7] = static_cast<char>(length);
    }
    return codes;
}

inline constexpr std::array<CharacterCode, 256> CharacterCodes = MakeCharacterCodes();

} // namespace vorlith::detail
