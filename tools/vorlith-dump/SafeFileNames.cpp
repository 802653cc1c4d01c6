#include "SafeFileNames.h"

#include <algorithm>
#include <array>

namespace vorlith::dump {

namespace {

bool IsKept(unsigned char c, bool first) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || (c == '.' && !first);
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Whether Windows takes the name for a device: CON, PRN, AUX, NUL, COM0-9 and LPT0-9 in any case,
// with or without an extension.
bool IsDeviceName(std::string_view stem) {
    const std::string base = LowerCase(std::string(stem.substr(0, stem.find('.'))));
    static constexpr std::array<std::string_view, 4> Devices = {"con", "prn", "aux", "nul"};
    if (std::find(Devices.begin(), Devices.end(), base) != Devices.end())
        return true;
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
           base[3] >= '0' && base[3] <= '9';
}

std::string Escaped(std::string_view name) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string stem;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const std::size_t room = SafeFileNames::MaxStemLength - stem.size();
        if (IsKept(c, i == 0)) {
            if (room < 1)
                break;
            stem.push_back(static_cast<char>(c));
        } else {
            if (room < 3)
                break;
            stem.push_back('%');
            stem.push_back(Hex[c >> 4]);
            stem.push_back(Hex[c & 15]);
        }
    }
    if (stem.empty() || IsDeviceName(stem))
        stem.insert(stem.begin(), '_');
    return stem;
}

} // namespace

std::string SafeFileNames::Take(std::string_view name, std::string_view suffix) {
    const std::string stem = Escaped(name);
    std::string candidate = stem + std::string(suffix);
    for (unsigned n = 2; !FTaken.insert(LowerCase(candidate)).second; ++n)
        candidate = stem + "~" + std::to_string(n) + std::string(suffix);
    return candidate;
}

} // namespace vorlith::dump
