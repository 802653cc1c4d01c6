/*
 * Turns stored identifiers into numbers by their position in a name table: a linear,
 * case-sensitive search gives the value, and the set functions collect one bit for each member
 * found.
 */
#include "formdocument/FormEnums.h"

#include <algorithm>

namespace vorlith {

std::optional<int> EnumValue(TEnumNames names, std::string_view ident) noexcept {
    const auto found = std::find(names.begin(), names.end(), ident);
    if (found == names.end())
        return std::nullopt;
    return static_cast<int>(found - names.begin());
}

std::optional<unsigned> SetValue(TEnumNames names,
                                 const std::vector<std::string>& members) noexcept {
    unsigned bits = 0;
    for (const std::string& member : members) {
        const std::optional<int> value = EnumValue(names, member);
        if (!value)
            return std::nullopt;
        // A repeated member sets the same bit again, so duplicates change nothing: fsBold and
        // fsUnderline give 1 | 4 = 5.
        bits |= 1u << *value;
    }
    return bits;
}

unsigned KnownSetBits(TEnumNames names, const std::vector<std::string>& members) noexcept {
    unsigned bits = 0;
    for (const std::string& member : members)
        if (const std::optional<int> value = EnumValue(names, member))
            bits |= 1u << *value;
    return bits;
}

} // namespace vorlith
