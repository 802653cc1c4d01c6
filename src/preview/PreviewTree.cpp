#include "preview/PreviewTree.h"

namespace vorlith {

bool KeepsPictureBytes(std::string_view propertyName) {
    return propertyName.ends_with(".Data") || propertyName == "Bitmap";
}

TFormLimits PreviewFormLimits() {
    TFormLimits limits;
    limits.MaxObjects = MaxPreviewObjects;
    limits.MaxValues = MaxPreviewValues;
    limits.Tags = AllFormTags | LaterFormTags;
    limits.ListsKeepOnlyStrings = true;
    limits.KeepsBytes = KeepsPictureBytes;
    return limits;
}

TFormDocument ReadPreviewTree(std::span<const std::uint8_t> stream) {
    return ReadFormDocument(stream, PreviewFormLimits());
}

} // namespace vorlith
