// The form document: a form stream read into a tree of objects, their properties and typed
// values, within bounds on what a hostile stream can make a reader hold. Built on FormReader's
// operations alone; no toolkit here.
#pragma once

#include "base/Streams.h"
#include "formstream/Extended.h"
#include "formstream/FormReader.h"
#include "formstream/FormStreamToText.h"
#include "formstream/LaterKinds.h"
#include "formstream/NestingDepth.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

struct TFormProperty;
using TFormProperties = std::vector<TFormProperty>;

// One item of a collection value.
struct TFormItem {
    std::optional<std::int32_t> Index; // the index stored before the item, where there is one
    TFormProperties Properties;
};

// One property value, typed by its tag.
struct TFormValue {
    enum TKind : std::uint8_t {
        Integer,    // Int; of the later kinds, a 64-bit integer
        Float,      // Real; of the later kinds, single, double, currency and date values
        String,     // Text: the stored bytes, read as the tag says (Utf8TextOf gives UTF-8)
        Ident,      // Text
        Boolean,    // Int: 0 or 1, by the tag
        Nil,        // nothing
        Binary,     // Bytes, where the reading keeps them (TFormLimits::KeepsBytes)
        Set,        // Strings: the members
        List,       // Elements, in order
        Collection, // Items
    };
    TKind Kind = Nil;
    std::uint8_t Tag = TagNil; // the tag the value was stored with
    std::int64_t Int = 0;      // a currency value's amount times 10,000 too
    Extended Real;
    std::string Text;
    std::vector<std::uint8_t> Bytes;
    std::vector<std::string> Strings;
    std::vector<TFormValue> Elements;
    std::vector<TFormItem> Items;

    // The value as the given kind; EReadError "Invalid property value" when it is another.
    std::int32_t AsInteger() const;
    bool AsBoolean() const;
    const std::string& AsIdent() const;
    const std::string& AsString() const;
    const std::vector<std::string>& AsSet() const;
};

struct TFormProperty {
    std::string Name;
    TFormValue Value;
};

// The text of a string value as UTF-8: the stored bytes of an 8-bit string read as
// Windows-1252, of a wide string as UTF-16 (little-endian), of a UTF-8 string as they are. Empty
// for a value of another kind.
std::string Utf8TextOf(const TFormValue& value);

// The value that a property list gives name last; null when it gives none.
const TFormValue* FindProperty(const TFormProperties& properties, std::string_view name);

struct TFormObject {
    std::string ClassName;
    std::string Name;
    std::uint8_t Flags = 0;         // the prefix's flags: PrefixInherited, PrefixChildPos
    std::int32_t ChildPosition = 0; // meaningful only with PrefixChildPos
    TFormProperties Properties;
    std::vector<TFormObject> Children;

    bool Inherited() const noexcept { return (Flags & PrefixInherited) != 0; }
    const TFormValue* Find(std::string_view name) const { return FindProperty(Properties, name); }
};

// A set of value tags, tag t being bit t.
using TFormTags = std::uint32_t;
inline constexpr TFormTags FormTag(std::uint8_t tag) {
    return TFormTags{1} << tag;
}
// Every value tag of the form stream.
inline constexpr TFormTags AllFormTags =
    ((TFormTags{1} << (TagCollection + 1)) - 1) & ~FormTag(TagEnd);
// The tags of the value kinds that later versions of the class library write (TLaterValueTag).
inline constexpr TFormTags LaterFormTags =
    ((TFormTags{1} << (TagDouble + 1)) - 1) & ~((TFormTags{1} << TagSingle) - 1);

// What a reading keeps and how deep it goes. What is not kept is read and passed over, so the
// stream's faults are found wherever they are.
struct TFormLimits {
    // Objects, lists and collections open at once; one more fails with DepthFailure.
    int MaxDepth = MaxNestingDepth;
    const char* DepthFailure = SNestingTooDeep;
    // Objects kept below the root; the objects beyond them are read and only counted.
    int MaxObjects = 3000;
    // Values kept in the whole document, the elements of lists and sets and the items of
    // collections included; the values beyond them are read and left out.
    int MaxValues = 200000;
    // The tags a value may have; any other fails with "Invalid property value" before it is
    // consumed. The later kinds only where they are asked for, as the conversion reads them.
    TFormTags Tags = AllFormTags;
    // Whether a list keeps only its string elements; the others are read and left out.
    bool ListsKeepOnlyStrings = false;
    // Whether the data of a binary value of the named property is kept; null keeps every one.
    bool (*KeepsBytes)(std::string_view propertyName) = nullptr;
};

struct TFormDocument {
    TFormObject Root;
    // Objects read but left out (beyond TFormLimits::MaxObjects), with their children.
    int ObjectsLeftOut = 0;
};

// Reads values one by one at a reader's position, within limits that count across all the
// values it reads.
class TFormValueReader {
public:
    TFormValueReader(FormReader& reader, const TFormLimits& limits)
        : FReader(reader), FLimits(limits), FDepth(limits.MaxDepth, limits.DepthFailure) {}

    // One value into value, or read and passed over where value is null; false for the end
    // marker, which starts no value and stays unread.
    bool Read(TFormValue* value, std::string_view propertyName);
    // One value; the end marker fails as a tag out of TFormLimits::Tags does.
    TFormValue Take(std::string_view propertyName);
    // Properties up to and including the end marker of their list, into properties or
    // nowhere.
    void ReadProperties(TFormProperties* properties);

    // The levels open, failing beyond TFormLimits::MaxDepth with TFormLimits::DepthFailure.
    TNestingDepth& Nesting() noexcept { return FDepth; }

private:
    bool TakeValueRoom() { return FValues < FLimits.MaxValues && ++FValues; }
    void ReadList(TFormValue* value);
    void ReadCollection(TFormValue* value);
    void ReadLaterValue(TFormValue& value);

    FormReader& FReader;
    const TFormLimits& FLimits;
    TNestingDepth FDepth;
    int FValues = 0;
};

// The count and data of a binary value, its tag taken already, appended to bytes (or passed
// over where bytes is null) as they arrive, so that a count larger than the input costs no more
// room than the input holds.
void TakeBinaryData(FormReader& reader, std::vector<std::uint8_t>* bytes);

// Reads a whole form stream from input's position. Raises EReadError with the reader's
// message for a stream that is not a readable form, or with TFormLimits::DepthFailure.
TFormDocument ReadFormDocument(TStream& input, const TFormLimits& limits = {});
TFormDocument ReadFormDocument(std::span<const std::uint8_t> stream,
                               const TFormLimits& limits = {});

} // namespace vorlith
