#include "text/Utf8.h"

#include "text/Windows1252.h"

#include <cstdint>
#include <cstring>

namespace vorlith {

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::optional<std::u16string> Utf16FromUtf8(std::string_view text) {
    std::u16string units(text.size(), u'\0');
    const char16_t* end = Utf16FromUtf8(text, units.data());
    if (end == nullptr)
        return std::nullopt;
    units.resize(static_cast<std::size_t>(end - units.data()));
    return units;
}

char16_t* Utf16FromUtf8(std::string_view text, char16_t* out) noexcept {
    // The smallest code point that a sequence of each length may carry: anything below is an
    // overlong form of a shorter one.
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        // Eight ASCII characters at a time, the common case of most texts.
        if (std::uint64_t word; size - i >= 8) {
            std::memcpy(&word, bytes + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                for (int k = 0; k < 8; ++k)
                    out[k] = bytes[i + k];
                out += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char lead = bytes[i];
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        if (length == 0 || length > size - i)
            return nullptr;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next >> 6) != 2)
                return nullptr;
            c = c << 6 | (next & 0x3F);
        }
        if (c < Smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return nullptr;
        if (c < 0x10000) {
            *out++ = static_cast<char16_t>(c);
        } else {
            *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        i += length;
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view units) {
    std::string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00), text);
        } else {
            AppendUtf8(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit, text);
        }
    }
    return text;
}

std::string Utf8FromWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        AppendUtf8(Utf16FromWindows1252(static_cast<unsigned char>(c)), out);
    return out;
}

} // namespace vorlith
