#include "resources/ResourceId.h"

namespace vorlith {

std::string ResourceIdToText(const ResourceId& id) {
    return id.IsNumber() ? std::to_string(id.Number()) : id.Name();
}

std::optional<std::uint16_t> NumberAfterHash(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (negative)
        value = 0 - value;
    if (value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

} // namespace vorlith
