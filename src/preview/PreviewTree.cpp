/*
 * Reads a form stream into a tree under the preview's limits, with KeepsPictureBytes handed over
 * as the callback that chooses the binary values to keep, and then collects views of the kept
 * bytes from the finished tree.
 */
#include "preview/PreviewTree.h"

#include "preview/PreviewScene.h"

namespace vorlith {

// The dot is part of the match: "Picture.Data" passes, plain "Data" does not, and "Bitmap" has to
// be the whole name.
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

// Explicit stacks replace recursion, so deep nesting uses heap instead of call stack. The spans
// point at bytes held by the tree and must not outlive it.
std::vector<std::span<const std::uint8_t>> PicturesOf(const TFormDocument& tree) {
    std::vector<std::span<const std::uint8_t>> pictures;
    std::vector<const TFormObject*> objects{&tree.Root};
    std::vector<const TFormProperties*> lists;
    while (!objects.empty()) {
        const TFormObject* object = objects.back();
        objects.pop_back();
        // Pushed in reverse so that the first child is popped first: with children A and B, A and
        // its descendants are visited before B.
        for (auto child = object->Children.rbegin(); child != object->Children.rend(); ++child)
            objects.push_back(&*child);
        lists.push_back(&object->Properties);
        while (!lists.empty()) {
            const TFormProperties* properties = lists.back();
            lists.pop_back();
            for (const TFormProperty& property : *properties) {
                const TFormValue& value = property.Value;
                for (auto item = value.Items.rbegin(); item != value.Items.rend(); ++item)
                    lists.push_back(&item->Properties);
                if (value.Kind == TFormValue::Binary && !value.Bytes.empty())
                    pictures.emplace_back(value.Bytes);
            }
        }
    }
    return pictures;
}

} // namespace vorlith
