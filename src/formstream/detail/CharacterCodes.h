// The pieces of a string's line in form text: the "#" forms of the character codes 0 to 255,
// written from a table rather than digit by digit (the string paths of the conversion write one
// for every control character, apostrophe and, in wide strings, unit beyond ASCII), and the
// quoted pieces of the runs between them.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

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

// Writes the "#" form of c (below 256); returns the end of it. Writes 4 bytes whatever its
// length.
inline char* PutCharacterCode(unsigned c, char* out) noexcept {
    const CharacterCode& code = CharacterCodes[c];
    std::memcpy(out, code.data(), 4);
    return out + code[7];
}

// The quoted piece of a string's line of the characters from first to end, or nothing where
// there are none; returns the end of it. Copies a whole line's worth, lineLength characters
// from line + first, whatever the piece's length, so that both sides need room for that.
inline char* PutQuotedPiece(const void* line, std::size_t lineLength, std::size_t first,
                            std::size_t end, char* out) noexcept {
    const std::size_t length = end - first;
    out[0] = '\'';
    std::memcpy(out + 1, static_cast<const char*>(line) + first, lineLength);
    out[1 + length] = '\'';
    return out + (length > 0 ? length + 2 : 0);
}

} // namespace vorlith::detail
