/*
 * Reads a form from a stream into a tree of objects, properties and values, and gives checked
 * access to the values. ReadFormDocument runs TDocumentReader, which walks the nested object
 * records and hands their property lists to TFormValueReader, which recurses through lists and
 * collections. Both take from one FormReader, so a step must consume exactly its own bytes before
 * the next one starts. What a limit leaves out is still read through, with a null target or keep
 * false, to stay in step with the stream. A value's Kind says which field holds it; its Tag tells
 * how a string is stored.
 */
#include "formdocument/FormDocument.h"

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace vorlith {

namespace {

[[noreturn]] void InvalidValue() {
    throw EReadError(SInvalidPropertyValue);
}

bool IsIntegerTag(std::uint8_t tag) {
    return tag == TagInt8 || tag == TagInt16 || tag == TagInt32;
}

bool IsStringTag(std::uint8_t tag) {
    return tag == TagString || tag == TagLongString || tag == TagWideString || tag == TagUtf8String;
}

class TDocumentReader {
public:
    TDocumentReader(TStream& input, const TFormLimits& limits)
        : FReader(input, FormReadAheadSize), FValues(FReader, limits), FLimits(limits) {}

    TFormDocument Read() {
        TFormDocument document;
        FReader.CheckSignature();
        ReadObject(document.Root, true);
        document.ObjectsLeftOut = FObjectsLeftOut;
        return document;
    }

private:
    // One object record; keep false reads it and its children without keeping anything.
    void ReadObject(TFormObject& object, bool keep) {
        const TNestingLevel level(FValues.Nesting());
        const TObjectPrefix prefix = FReader.TakeObjectPrefix();
        object.Flags = prefix.Flags;
        object.ChildPosition = prefix.ChildPosition;
        object.ClassName = FReader.TakeName();
        object.Name = FReader.TakeName();
        FValues.ReadProperties(keep ? &object.Properties : nullptr);
        while (!FReader.AtListEnd()) {
            // The root is not counted. Once the limit is reached, a child is read with keep false
            // and so are its descendants, each adding one to FObjectsLeftOut. With MaxObjects 2
            // and a root holding A (with A1) and B (with B1), A and A1 are kept and two objects
            // are left out.
            if (keep && FObjects < FLimits.MaxObjects) {
                ++FObjects;
                ReadObject(object.Children.emplace_back(), true);
            } else {
                ++FObjectsLeftOut;
                TFormObject ignored;
                ReadObject(ignored, false);
            }
        }
        FReader.TakeListEnd();
    }

    // Must stay declared before FValues, which is constructed with a reference to it.
    FormReader FReader;
    TFormValueReader FValues;
    // A reference, so the caller's limits must outlive the reader.
    const TFormLimits& FLimits;
    int FObjects = 0;
    int FObjectsLeftOut = 0;
};

} // namespace

std::int32_t TFormValue::AsInteger() const {
    // Int can also hold a 64-bit integer from the stream, so a value outside the 32-bit range is
    // refused here instead of being cut.
    if (Kind != Integer || Int < std::numeric_limits<std::int32_t>::min() ||
        Int > std::numeric_limits<std::int32_t>::max())
        InvalidValue();
    return static_cast<std::int32_t>(Int);
}

bool TFormValue::AsBoolean() const {
    if (Kind != Boolean)
        InvalidValue();
    return Int != 0;
}

const std::string& TFormValue::AsIdent() const {
    if (Kind != Ident)
        InvalidValue();
    return Text;
}

// Gives the bytes as stored: for TagWideString that is two bytes a character unit, low byte first.
// Utf8TextOf gives one encoding for every string tag.
const std::string& TFormValue::AsString() const {
    if (Kind != String)
        InvalidValue();
    return Text;
}

const std::vector<std::string>& TFormValue::AsSet() const {
    if (Kind != Set)
        InvalidValue();
    return Strings;
}

std::string Utf8TextOf(const TFormValue& value) {
    if (value.Kind != TFormValue::String)
        return {};
    switch (value.Tag) {
    case TagWideString: {
        // The bytes 0x41 0x04 become the unit 0x0441. The halved size drops an odd last byte, so
        // the loop never reads past the text.
        std::u16string units(value.Text.size() / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] =
                static_cast<char16_t>(static_cast<unsigned char>(value.Text[2 * i]) |
                                      static_cast<unsigned char>(value.Text[2 * i + 1]) << 8);
        return Utf8FromUtf16(units);
    }
    case TagUtf8String:
        return value.Text;
    default:
        return Utf8FromWindows1252(value.Text);
    }
}

const TFormValue* FindProperty(const TFormProperties& properties, std::string_view name) {
    // Searched from the back, so the last of several properties with the same name wins. The name
    // must match in case, and the pointer is good only while the list is unchanged.
    for (auto it = properties.rbegin(); it != properties.rend(); ++it)
        if (it->Name == name)
            return &it->Value;
    return nullptr;
}

TFormValue TFormValueReader::Take(std::string_view propertyName) {
    TFormValue value;
    if (!Read(&value, propertyName))
        InvalidValue();
    return value;
}

void TFormValueReader::ReadProperties(TFormProperties* properties) {
    while (!FReader.AtListEnd()) {
        std::string name = FReader.TakeName();
        TFormValue value;
        const bool keep = properties && TakeValueRoom();
        if (Read(keep ? &value : nullptr, name) && keep)
            properties->push_back({std::move(name), std::move(value)});
    }
    FReader.TakeListEnd();
}

// Returns false at an end tag and leaves it in the stream for the caller to take. With a null
// value everything is parsed and checked the same way, but nothing is handed back.
bool TFormValueReader::Read(TFormValue* value, std::string_view propertyName) {
    const std::uint8_t tag = FReader.PeekTag();
    if (tag == TagEnd)
        return false;
    // Tags from 32 up are refused first, so the mask test only meets 0 to 31.
    if (tag >= 32 || (FLimits.Tags & FormTag(tag)) == 0)
        InvalidValue();
    TFormValue ignored;
    TFormValue& v = value ? *value : ignored;
    v.Tag = tag;
    switch (tag) {
    case TagList:
        v.Kind = TFormValue::List;
        ReadList(value);
        break;
    case TagInt8:
    case TagInt16:
    case TagInt32:
        v.Kind = TFormValue::Integer;
        v.Int = FReader.TakeInteger();
        break;
    case TagExtended:
        v.Kind = TFormValue::Float;
        v.Real = FReader.TakeFloat();
        break;
    case TagString:
    case TagLongString:
        v.Kind = TFormValue::String;
        v.Text = FReader.TakeString();
        break;
    case TagFalse:
    case TagTrue:
        v.Kind = TFormValue::Boolean;
        v.Int = FReader.TakeTag() == TagTrue;
        break;
    case TagNil:
        FReader.TakeTag();
        v.Kind = TFormValue::Nil;
        break;
    case TagIdent:
        v.Kind = TFormValue::Ident;
        v.Text = FReader.TakeIdent();
        break;
    case TagBinary:
        FReader.TakeTag();
        v.Kind = TFormValue::Binary;
        // Without a KeepsBytes function the data is kept. Where it declines, the value is still
        // Binary, with Bytes left empty.
        TakeBinaryData(FReader, value && (!FLimits.KeepsBytes || FLimits.KeepsBytes(propertyName))
                                    ? &v.Bytes
                                    : nullptr);
        break;
    case TagSet:
        FReader.TakeTag();
        v.Kind = TFormValue::Set;
        // An empty name ends the set. Members beyond the value room are still taken from the
        // stream, then dropped.
        for (std::string member = FReader.TakeName(); !member.empty(); member = FReader.TakeName())
            if (value && TakeValueRoom())
                v.Strings.push_back(std::move(member));
        break;
    case TagCollection:
        v.Kind = TFormValue::Collection;
        ReadCollection(value);
        break;
    case TagSingle:
    case TagCurrency:
    case TagDate:
    case TagWideString:
    case TagInt64:
    case TagUtf8String:
    case TagDouble:
        ReadLaterValue(v);
        break;
    default:
        InvalidValue();
    }
    return true;
}

void TFormValueReader::ReadList(TFormValue* value) {
    const TNestingLevel level(FDepth);
    FReader.TakeTag();
    while (!FReader.AtListEnd()) {
        // Peeked before Read consumes the tag. An element that is not kept is read through and
        // uses up no value room.
        const bool kept = !FLimits.ListsKeepOnlyStrings || IsStringTag(FReader.PeekTag());
        Read(value && kept && TakeValueRoom() ? &value->Elements.emplace_back() : nullptr, {});
    }
    FReader.TakeListEnd();
}

void TFormValueReader::ReadCollection(TFormValue* value) {
    const TNestingLevel level(FDepth);
    FReader.TakeTag();
    while (!FReader.AtListEnd()) {
        std::optional<std::int32_t> index;
        if (IsIntegerTag(FReader.PeekTag()))
            index = FReader.TakeInteger();
        // An item is an optional integer index, then TagList, then properties whose end
        // ReadProperties takes.
        FReader.ExpectTag(TagList);
        const bool keep = value && TakeValueRoom();
        TFormItem item{index, {}};
        ReadProperties(keep ? &item.Properties : nullptr);
        if (keep)
            value->Items.push_back(std::move(item));
    }
    FReader.TakeListEnd();
}

void TFormValueReader::ReadLaterValue(TFormValue& value) {
    TLaterValue later = TakeLaterValue(FReader);
    value.Int = later.Integer;
    value.Real = later.Float;
    if (later.Tag == TagInt64) {
        value.Kind = TFormValue::Integer;
    } else if (later.Tag == TagWideString) {
        value.Kind = TFormValue::String;
        value.Text.resize(later.Text.size() * 2);
        for (std::size_t i = 0; i < later.Text.size(); ++i) {
            // Low byte first, the order Utf8TextOf expects when it joins the pairs again.
            value.Text[2 * i] = static_cast<char>(later.Text[i] & 0xFF);
            value.Text[2 * i + 1] = static_cast<char>(later.Text[i] >> 8);
        }
    } else if (later.Tag == TagUtf8String) {
        // Read as UTF-16 and written back: the same bytes, since malformed UTF-8 is refused.
        value.Kind = TFormValue::String;
        value.Text = Utf8FromUtf16(later.Text);
    } else {
        // The remaining tags all become Float; value.Tag still tells them apart.
        value.Kind = TFormValue::Float;
    }
}

void TakeBinaryData(FormReader& reader, std::vector<std::uint8_t>* bytes) {
    std::uint8_t countBytes[4];
    reader.TakeBytes(countBytes, 4);
    // The count is signed, and a negative one is treated as zero, so no data bytes are taken.
    const auto count = static_cast<std::int32_t>(LittleEndian32(countBytes));
    std::size_t left = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (!bytes) {
        reader.SkipBytes(left);
        return;
    }
    // The buffer grows a piece at a time, so a huge count in a short stream does not allocate it
    // all up front. 150,000 bytes are taken as 65,536, 65,536 and 18,928.
    constexpr std::size_t Chunk = 64 * 1024;
    while (left > 0) {
        const std::size_t piece = std::min(left, Chunk);
        const std::size_t at = bytes->size();
        bytes->resize(at + piece);
        reader.TakeBytes(bytes->data() + at, piece);
        left -= piece;
    }
}

TFormDocument ReadFormDocument(TStream& input, const TFormLimits& limits) {
    return TDocumentReader(input, limits).Read();
}

TFormDocument ReadFormDocument(std::span<const std::uint8_t> stream, const TFormLimits& limits) {
    TMemoryStream input(std::vector<std::uint8_t>(stream.begin(), stream.end()));
    return ReadFormDocument(input, limits);
}

} // namespace vorlith
