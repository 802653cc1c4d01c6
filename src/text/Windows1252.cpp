#include "text/Windows1252.h"

#include <array>

namespace vorlith {

namespace {

// 0x80-0x9F; the five bytes the code page leaves undefined stand for the C1 control of the same
// value, both ways, as Windows' own table has it.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for c, or 0 when the code page has none (c itself is never 0 here).
unsigned char Windows1252Byte(char16_t c) noexcept {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    // The rest of the code page lies between U+0080 and U+2122; most characters do not.
    if (c > 0x2122)
        return 0;
    for (std::size_t i = 0; i < High.size(); ++i)
        if (High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

bool IsHighSurrogate(char16_t c) noexcept {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) noexcept {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

char16_t Utf16FromWindows1252(unsigned char c) noexcept {
    return c >= 0x80 && c < 0xA0 ? High[c - 0x80] : c;
}

std::string Windows1252FromUtf16(std::u16string_view text) {
    std::string out;
    Windows1252FromUtf16(text, out);
    return out;
}

void Windows1252FromUtf16(std::u16string_view text, std::string& out) {
    // One byte at most for each code unit, written in place; the text is cut to what was
    // written at the end.
    out.resize(text.size());
    char* const begin = out.data();
    char* to = begin;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c - 1u < 0x7Fu) { // ASCII other than NUL, the usual case
            *to++ = static_cast<char>(c);
            continue;
        }
        if (c == 0)
            break;
        if (const unsigned char b = Windows1252Byte(c)) {
            *to++ = static_cast<char>(b);
            continue;
        }
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;
        *to++ = '?';
    }
    out.resize(static_cast<std::size_t>(to - begin));
}

std::u16string Utf16FromWindows1252(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\0')
            break;
        out.push_back(Utf16FromWindows1252(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace vorlith
