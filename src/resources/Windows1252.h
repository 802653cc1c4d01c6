// The ANSI code page through which the 8-bit resource API turns UTF-16 names into text and
// back: Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace vorlith::detail {

char16_t Utf16FromWindows1252(unsigned char c) noexcept;

// 8-bit text of a stored name: a character the code page cannot hold becomes "?" (a surrogate
// pair counts as one character) and the text ends at an embedded NUL, as the C string that the
// 8-bit API hands out would.
std::string Windows1252FromUtf16(std::u16string_view text);
// The same into out, whose memory is used again.
void Windows1252FromUtf16(std::u16string_view text, std::string& out);

// The UTF-16 form of 8-bit text, up to its first NUL.
std::u16string Utf16FromWindows1252(std::string_view text);

// Upper case as the resource lookup applies it to a name it is given. Only characters that
// 8-bit text can produce matter: ASCII a-z, the Latin-1 letters U+00E0-U+00FE (not U+00F7),
// U+00FF and the 1252 letters U+0161, U+0153, U+017E, U+0192. U+00B5 and U+00DF stay as they
// are: their upper cases lie outside the code page.
char16_t UpperCase(char16_t c) noexcept;

} // namespace vorlith::detail
