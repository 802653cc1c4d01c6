#include "resources/ResourceId.h"

namespace vorlith {

std::string ResourceIdToText(const ResourceId& id) {
    return id.IsNumber() ? std::to_string(id.Number()) : id.Name();
}

} // namespace vorlith
