// UTF-8 read and written: the encoding of terminals, of file names on Linux, of JSON and of the
// strings that later versions of the class library store in forms. 8-bit names and form text are
// re-encoded into it, and names typed in it are read back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlith {

// Appends the UTF-8 bytes of c, a code point up to U+10FFFF.
void AppendUtf8(char32_t c, std::string& out);

// The UTF-16 form of text, or nothing when text is not well-formed UTF-8: a byte that begins no
// sequence, a sequence cut short, an overlong form, a surrogate, a code point above U+10FFFF.
std::optional<std::u16string> Utf16FromUtf8(std::string_view text);
// The same written into out, which has room for text.size() code units; returns the end of the
// units written, or nullptr when text is not well-formed UTF-8.
char16_t* Utf16FromUtf8(std::string_view text, char16_t* out) noexcept;

// The UTF-8 form of UTF-16 code units; a surrogate that is not one of a pair becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view units);

// 8-bit (Windows-1252) text, every byte of it including NUL, as UTF-8.
std::string Utf8FromWindows1252(std::string_view text);

} // namespace vorlith
