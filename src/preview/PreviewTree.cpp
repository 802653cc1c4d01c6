#include "preview/PreviewTree.h"

#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formdocument/FormDocument.h"
#include "formstream/FormReader.h"
#include "formstream/FormStreamToText.h"
#include "formstream/LaterKinds.h"
#include "formstream/NestingDepth.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <limits>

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

bool IsStringTag(std::uint8_t tag) {
    return tag == TagString || tag == TagLongString || tag == TagWideString || tag == TagUtf8String;
}

// A string value of any kind, as the tree holds texts: in UTF-8.
std::string TakeText(FormReader& reader) {
    const std::uint8_t tag = reader.PeekTag();
    if (tag == TagString || tag == TagLongString)
        return Utf8FromWindows1252(reader.TakeString());
    return Utf8FromUtf16(TakeLaterValue(reader).Text);
}

class TPreviewReader {
public:
    explicit TPreviewReader(TStream& input) : FReader(input, FormReadAheadSize) {}

    TPreviewTree Read() {
        TPreviewTree tree;
        FReader.CheckSignature();
        ReadObject(tree.Root, true);
        tree.ObjectsLeftOut = FObjectsLeftOut;
        return tree;
    }

private:
    bool TakeValueRoom() { return FValues < MaxPreviewValues && ++FValues; }

    // One object record; keep false reads it and its children without keeping anything.
    void ReadObject(TPreviewObject& object, bool keep) {
        const TNestingLevel level(FDepth);
        const TObjectPrefix prefix = FReader.TakeObjectPrefix();
        object.ClassName = FReader.TakeName();
        object.Name = FReader.TakeName();
        object.Inherited = (prefix.Flags & PrefixInherited) != 0;
        ReadProperties(keep ? &object.Properties : nullptr);
        while (!FReader.AtListEnd()) {
            if (keep && FObjects < MaxPreviewObjects) {
                ++FObjects;
                ReadObject(object.Children.emplace_back(), true);
            } else {
                ++FObjectsLeftOut;
                TPreviewObject ignored;
                ReadObject(ignored, false);
            }
        }
        FReader.TakeListEnd();
    }

    void ReadProperties(TPreviewProperties* properties) {
        while (!FReader.AtListEnd()) {
            std::string name = FReader.TakeName();
            TPreviewValue value;
            const bool keep = properties && TakeValueRoom();
            if (ReadValue(keep ? &value : nullptr, name) && keep)
                properties->push_back({std::move(name), std::move(value)});
        }
        FReader.TakeListEnd();
    }

    // Reads one value into value (or nowhere); false for the end marker, which starts no value
    // and stays unread.
    bool ReadValue(TPreviewValue* value, std::string_view propertyName) {
        TPreviewValue ignored;
        TPreviewValue& v = value ? *value : ignored;
        switch (FReader.PeekTag()) {
        case TagEnd:
            return false;
        case TagList:
            ReadList(v, value != nullptr);
            return true;
        case TagInt8:
        case TagInt16:
        case TagInt32:
            v.Kind = TPreviewValue::Integer;
            v.Int = FReader.TakeInteger();
            return true;
        case TagExtended:
            FReader.TakeFloat();
            v.Kind = TPreviewValue::Other;
            return true;
        case TagString:
        case TagLongString:
        case TagWideString:
        case TagUtf8String:
            v.Kind = TPreviewValue::String;
            v.Text = TakeText(FReader);
            return true;
        case TagInt64:
        case TagSingle:
        case TagCurrency:
        case TagDate:
        case TagDouble:
            ReadLaterNumber(v);
            return true;
        case TagFalse:
        case TagTrue:
            v.Kind = TPreviewValue::Boolean;
            v.Int = FReader.TakeIdent() == "True";
            return true;
        case TagNil:
            FReader.TakeIdent();
            v.Kind = TPreviewValue::Other;
            return true;
        case TagIdent:
            v.Kind = TPreviewValue::Ident;
            v.Text = FReader.TakeIdent();
            return true;
        case TagBinary:
            FReader.TakeTag();
            v.Kind = TPreviewValue::Binary;
            TakeBinaryData(FReader, value && KeepsPictureBytes(propertyName) ? &v.Bytes : nullptr);
            if (v.Bytes.empty())
                v.Kind = TPreviewValue::Other;
            return true;
        case TagSet:
            FReader.TakeTag();
            v.Kind = TPreviewValue::Set;
            for (std::string member = FReader.TakeName(); !member.empty();
                 member = FReader.TakeName())
                if (value && TakeValueRoom())
                    v.Strings.push_back(std::move(member));
            return true;
        case TagCollection:
            ReadCollection(v, value != nullptr);
            return true;
        default:
            throw EReadError(SInvalidPropertyValue);
        }
    }

    // A list keeps its strings where it is kept (value room allowing); its other elements are
    // read and left out.
    void ReadList(TPreviewValue& v, bool keep) {
        const TNestingLevel level(FDepth);
        FReader.TakeTag();
        v.Kind = TPreviewValue::List;
        while (!FReader.AtListEnd()) {
            const std::uint8_t tag = FReader.PeekTag();
            if (IsStringTag(tag) && keep && TakeValueRoom())
                v.Strings.push_back(TakeText(FReader));
            else
                ReadValue(nullptr, {});
        }
        FReader.TakeListEnd();
    }

    // A collection keeps the properties of its items, not their indexes.
    void ReadCollection(TPreviewValue& v, bool keep) {
        const TNestingLevel level(FDepth);
        FReader.TakeTag();
        v.Kind = TPreviewValue::Collection;
        while (!FReader.AtListEnd()) {
            const std::uint8_t tag = FReader.PeekTag();
            if (tag == TagInt8 || tag == TagInt16 || tag == TagInt32)
                FReader.TakeInteger();
            FReader.ExpectTag(TagList);
            const bool keepItem = keep && TakeValueRoom();
            TPreviewProperties item;
            ReadProperties(keepItem ? &item : nullptr);
            if (keepItem)
                v.Items.push_back(std::move(item));
        }
        FReader.TakeListEnd();
    }

    // A number of a later kind: a 64-bit integer as the preview reads numbers, kept within the
    // 32 bits it reads; the floats as the floats of old.
    void ReadLaterNumber(TPreviewValue& v) {
        const TLaterValue later = TakeLaterValue(FReader);
        if (later.Tag != TagInt64) {
            v.Kind = TPreviewValue::Other;
            return;
        }
        v.Kind = TPreviewValue::Integer;
        v.Int = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(later.Integer, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
    }

    FormReader FReader;
    TNestingDepth FDepth;
    int FObjects = 0;
    int FObjectsLeftOut = 0;
    int FValues = 0;
};

} // namespace

TPreviewTree ReadPreviewTree(std::span<const std::uint8_t> stream) {
    TMemoryStream input(std::vector<std::uint8_t>(stream.begin(), stream.end()));
    return TPreviewReader(input).Read();
}

} // namespace vorlith
