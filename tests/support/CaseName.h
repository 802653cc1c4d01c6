// Readable names for the cases of a parameterised test that are texts: GoogleTest takes only
// letters, digits and underscores, and CTest needs the same name on every build.
#pragma once

#include <string>
#include <string_view>

namespace vorlith::test {

inline std::string CaseName(std::string_view text) {
    if (text.empty())
        return "Empty";
    std::string name;
    for (const char c : text) {
        const bool alphanumeric =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (alphanumeric)
            name += c;
        else if (c == ' ')
            name += "Space";
        else if (c == '\t')
            name += "Tab";
        else if (c == '+')
            name += "Plus";
        else if (c == '-')
            name += "Minus";
        else if (c == '$')
            name += "Dollar";
        else
            name.append("_").append(std::to_string(static_cast<unsigned char>(c))).append("_");
    }
    return name;
}

} // namespace vorlith::test
