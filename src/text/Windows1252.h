// Windows-1252: the code page of form names, form text and the program's own texts, and the ANSI
// code page through which the 8-bit resource API turns UTF-16 names into text and back.
#pragma once

#include <string>
#include <string_view>

namespace vorlith {

char16_t Utf16FromWindows1252(unsigned char c) noexcept;

// The lower case of a Windows-1252 character: of the ASCII capitals and of the code page's
// accented ones; every other character is its own.
constexpr unsigned char Windows1252LowerCase(unsigned char c) noexcept {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    if (c == 0x8A || c == 0x8C || c == 0x8E)
        return static_cast<unsigned char>(c + 0x10);
    return c == 0x9F ? 0xFF : c;
}

// 8-bit text of a stored name: a character the code page cannot hold becomes "?" (a surrogate
// pair counts as one character) and the text ends at an embedded NUL, as the C string that the
// 8-bit API hands out would.
std::string Windows1252FromUtf16(std::u16string_view text);
// The same into out, whose memory is used again.
void Windows1252FromUtf16(std::u16string_view text, std::string& out);

// The UTF-16 form of 8-bit text, up to its first NUL.
std::u16string Utf16FromWindows1252(std::string_view text);

} // namespace vorlith
