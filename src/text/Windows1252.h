// Windows-1252: the code page of form names, form text and the program's own texts, and the ANSI
// code page through which the 8-bit resource API turns UTF-16 names into text and back.
#pragma once

#include <string>
#include <string_view>

namespace vorlith {

char16_t Utf16FromWindows1252(unsigned char c) noexcept;

// 8-bit text of a stored name: a character the code page cannot hold becomes "?" (a surrogate
// pair counts as one character) and the text ends at an embedded NUL, as the C string that the
// 8-bit API hands out would.
std::string Windows1252FromUtf16(std::u16string_view text);
// The same into out, whose memory is used again.
void Windows1252FromUtf16(std::u16string_view text, std::string& out);

// The UTF-16 form of 8-bit text, up to its first NUL.
std::u16string Utf16FromWindows1252(std::string_view text);

} // namespace vorlith
