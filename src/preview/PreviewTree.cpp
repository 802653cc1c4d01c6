#include "preview/PreviewTree.h"

#include "formdocument/FormDocument.h"
#include "resources/Utf8.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vorlith {

const TPreviewValue* FindProperty(const TPreviewProperties& properties, std::string_view name) {
    for (auto it = properties.rbegin(); it != properties.rend(); ++it)
        if (it->Name == name)
            return &it->Value;
    return nullptr;
}

bool KeepsPictureBytes(std::string_view propertyName) {
    return propertyName.ends_with(".Data") || propertyName == "Bitmap";
}

namespace {

// The preview keeps the values it shows: the strings of lists, and the bytes of pictures.
TFormLimits PreviewLimits() {
    TFormLimits limits;
    limits.MaxObjects = MaxPreviewObjects;
    limits.MaxValues = MaxPreviewValues;
    limits.Tags = AllFormTags | LaterFormTags;
    limits.ListsKeepOnlyStrings = true;
    limits.KeepsBytes = KeepsPictureBytes;
    return limits;
}

// A string value of any kind, as the tree holds texts: in UTF-8.
std::string TextOf(TFormValue& value) {
    if (value.Tag == TagString || value.Tag == TagLongString)
        return detail::Utf8FromWindows1252(value.Text);
    return std::move(value.Text);
}

TPreviewProperties PropertiesOf(TFormProperties& properties);

TPreviewValue ValueOf(TFormValue& value) {
    TPreviewValue v;
    switch (value.Kind) {
    case TFormValue::Integer:
        // A number as the preview reads numbers, kept within the 32 bits it reads.
        v.Kind = TPreviewValue::Integer;
        v.Int = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(value.Int, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
        break;
    case TFormValue::Boolean:
        v.Kind = TPreviewValue::Boolean;
        v.Int = static_cast<std::int32_t>(value.Int);
        break;
    case TFormValue::Ident:
        v.Kind = TPreviewValue::Ident;
        v.Text = std::move(value.Text);
        break;
    case TFormValue::String:
        v.Kind = TPreviewValue::String;
        v.Text = TextOf(value);
        break;
    case TFormValue::Set:
        v.Kind = TPreviewValue::Set;
        v.Strings = std::move(value.Strings);
        break;
    case TFormValue::List:
        v.Kind = TPreviewValue::List;
        v.Strings.reserve(value.Elements.size());
        for (TFormValue& element : value.Elements)
            v.Strings.push_back(TextOf(element));
        break;
    case TFormValue::Binary:
        v.Kind = value.Bytes.empty() ? TPreviewValue::Other : TPreviewValue::Binary;
        v.Bytes = std::move(value.Bytes);
        break;
    case TFormValue::Collection:
        v.Kind = TPreviewValue::Collection;
        v.Items.reserve(value.Items.size());
        for (TFormItem& item : value.Items)
            v.Items.push_back(PropertiesOf(item.Properties));
        break;
    case TFormValue::Float:
    case TFormValue::Nil:
        v.Kind = TPreviewValue::Other;
        break;
    }
    return v;
}

TPreviewProperties PropertiesOf(TFormProperties& properties) {
    TPreviewProperties result;
    result.reserve(properties.size());
    for (TFormProperty& property : properties)
        result.push_back({std::move(property.Name), ValueOf(property.Value)});
    return result;
}

void MoveObject(TFormObject& from, TPreviewObject& to) {
    to.ClassName = std::move(from.ClassName);
    to.Name = std::move(from.Name);
    to.Inherited = from.Inherited();
    to.Properties = PropertiesOf(from.Properties);
    to.Children.resize(from.Children.size());
    for (std::size_t i = 0; i < from.Children.size(); ++i)
        MoveObject(from.Children[i], to.Children[i]);
}

} // namespace

TPreviewTree ReadPreviewTree(std::span<const std::uint8_t> stream) {
    TFormDocument document = ReadFormDocument(stream, PreviewLimits());
    TPreviewTree tree;
    MoveObject(document.Root, tree.Root);
    tree.ObjectsLeftOut = document.ObjectsLeftOut;
    return tree;
}

} // namespace vorlith
