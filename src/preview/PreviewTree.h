// A form's layout as its preview draws it: the objects of a form stream with their properties,
// read with bounds on what a hostile stream can make the preview hold.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

struct TPreviewProperty;
using TPreviewProperties = std::vector<TPreviewProperty>;

// One property value, as far as a preview uses it. Strings of every kind, the elements of lists
// included, are held as UTF-8: 8-bit ones decoded from Windows-1252, wide and UTF-8 ones (the
// kinds of later class-library versions) as the characters they are. Identifiers and set
// members stay the bytes they are.
struct TPreviewValue {
    enum TKind : std::uint8_t {
        Integer,    // Int; a 64-bit integer is clamped to 32 bits
        Boolean,    // Int: 0 or 1
        Ident,      // Text
        String,     // Text
        Set,        // Strings: the members
        List,       // Strings: the string elements, in order; other elements are left out
        Binary,     // Bytes; kept only for the pictures of KeepsPictureBytes
        Collection, // Items
        Other,      // a float, nil, or a binary value that is not kept
    };
    TKind Kind = Other;
    std::int32_t Int = 0;
    std::string Text;
    std::vector<std::string> Strings;
    std::vector<std::uint8_t> Bytes;
    std::vector<TPreviewProperties> Items;
};

struct TPreviewProperty {
    std::string Name;
    TPreviewValue Value;
};

// Whether the binary value of a property holds pictures that the preview draws: a picture's
// data (a name ending in ".Data") or an image list's bitmap.
bool KeepsPictureBytes(std::string_view propertyName);

// The value that a property list gives name last; null when it gives none.
const TPreviewValue* FindProperty(const TPreviewProperties& properties, std::string_view name);

struct TPreviewObject {
    std::string ClassName;
    std::string Name;
    bool Inherited = false;
    TPreviewProperties Properties;
    std::vector<TPreviewObject> Children;

    const TPreviewValue* Find(std::string_view name) const {
        return FindProperty(Properties, name);
    }
};

// Objects kept with their properties; the objects beyond them are read and only counted.
inline constexpr int MaxPreviewObjects = 3000;
// Values kept in the whole tree, the elements of lists and sets and the items of collections
// included; the values beyond them are read and left out.
inline constexpr int MaxPreviewValues = 200000;

struct TPreviewTree {
    TPreviewObject Root;
    // Objects read but left out of the tree (beyond MaxPreviewObjects), with their children.
    int ObjectsLeftOut = 0;
};

// Reads a whole form stream. Raises what the conversion to form text raises for a stream that
// is not a readable form: EReadError with the reader's message, or SNestingTooDeep when objects,
// lists and collections nest deeper than the conversion goes.
TPreviewTree ReadPreviewTree(std::span<const std::uint8_t> stream);

} // namespace vorlith
