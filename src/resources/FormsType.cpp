#include "resources/FormsType.h"

#include "base/StrToInt.h"

namespace vorlith {

bool IsFormsType(std::string_view typeText) noexcept {
    return TryStrToInt(typeText).value_or(0) == FormsTypeNumber;
}

bool IsFormsType(const ResourceId& type) {
    if (type.IsNumber())
        return type.Number() == FormsTypeNumber;
    // Shorter names cost no more to read again than to compare.
    constexpr std::size_t LongName = 256;
    if (type.Name().size() < LongName)
        return IsFormsType(type.Name());
    thread_local ResourceId last;
    thread_local bool lastIsForms = false;
    if (!last.SharesName(type)) {
        lastIsForms = IsFormsType(type.Name());
        last = type;
    }
    return lastIsForms;
}

std::optional<ResourceId> FindFormsType(const ResourceModule& module) {
    std::optional<ResourceId> found;
    module.EnumTypes(
        [](const ResourceModule&, const ResourceId& type, void* context) {
            if (IsFormsType(type))
                *static_cast<std::optional<ResourceId>*>(context) = type;
            return true;
        },
        &found);
    return found;
}

} // namespace vorlith
