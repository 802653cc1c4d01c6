#include "resources/FormsType.h"

#include "base/StrToInt.h"

namespace vorlith {

bool IsFormsType(std::string_view typeText) noexcept {
    return TryStrToInt(typeText).value_or(0) == FormsTypeNumber;
}

std::optional<ResourceId> FindFormsType(const ResourceModule& module) {
    std::optional<ResourceId> found;
    module.EnumTypes(
        [](const ResourceModule&, const ResourceId& type, void* context) {
            if (IsFormsType(ResourceIdToText(type)))
                *static_cast<std::optional<ResourceId>*>(context) = type;
            return true;
        },
        &found);
    return found;
}

} // namespace vorlith
