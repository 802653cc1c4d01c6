#include "translation/Pseudo.h"

#include <cstddef>

namespace vorlith {

namespace {

// The accented letter for each ASCII letter that has one in Windows-1252.
const char* Accented(char c) {
    switch (c) {
    case 'a':
        return "á";
    case 'c':
        return "ç";
    case 'e':
        return "é";
    case 'i':
        return "î";
    case 'n':
        return "ñ";
    case 'o':
        return "ö";
    case 'u':
        return "ü";
    case 'y':
        return "ý";
    case 'A':
        return "Å";
    case 'C':
        return "Ç";
    case 'E':
        return "É";
    case 'I':
        return "Î";
    case 'N':
        return "Ñ";
    case 'O':
        return "Ô";
    case 'U':
        return "Ü";
    case 'Y':
        return "Ý";
    default:
        return nullptr;
    }
}

bool Holds(const TCodePage* codePage, std::string_view character) {
    return !codePage || codePage->FromUtf8(character).has_value();
}

// The length of the format specifier at text[i] ('%'), 0 where none starts there.
std::size_t SpecifierLength(std::string_view text, std::size_t i) {
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == '%')
        return 2;
    while (j < text.size() && (text[j] == '-' || text[j] == '.' || text[j] == ':' ||
                               text[j] == '*' || (text[j] >= '0' && text[j] <= '9')))
        ++j;
    if (j < text.size() && ((text[j] | 0x20) >= 'a' && (text[j] | 0x20) <= 'z'))
        return j + 1 - i;
    return 0;
}

} // namespace

std::string PseudoTranslation(std::string_view text, const TCodePage* codePage) {
    std::string out = "[";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '&' && i + 1 < text.size()) {
            // The accelerator and its letter, whatever its length in UTF-8.
            std::size_t end = i + 2;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
            out.append(text.substr(i, end - i));
            characters += 2;
            i = end;
            continue;
        }
        if (c == '%') {
            if (const std::size_t length = SpecifierLength(text, i)) {
                out.append(text.substr(i, length));
                characters += length;
                i += length;
                continue;
            }
        }
        const char* accented = Accented(c);
        if (accented && Holds(codePage, accented))
            out.append(accented);
        else
            out += c;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
        ++i;
    }
    const char* dot = Holds(codePage, "·") ? "·" : ".";
    for (std::size_t padding = (characters + 2) / 3; padding > 0; --padding)
        out.append(dot);
    out += ']';
    return out;
}

} // namespace vorlith
