// The value kinds that later versions of the class library write after the fifteen of the
// form stream (tags 15 to 21): 64-bit integers, single, double, currency and date values, and
// strings of UTF-16 code units or UTF-8 bytes. Read only where a caller asks for them; the
// form stream proper ends its tags at TagCollection.
#pragma once

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "base/Streams.h"
#include "formstream/Extended.h"
#include "formstream/FormReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlith {

enum TLaterValueTag : std::uint8_t {
    TagSingle = 15,     // 4 bytes: IEEE 754 binary32
    TagCurrency = 16,   // 8 bytes: a signed 64-bit integer, the amount times 10,000
    TagDate = 17,       // 8 bytes: IEEE 754 binary64, days since 1899-12-30
    TagWideString = 18, // a signed 32-bit count of UTF-16 code units, then 2 bytes each
    TagInt64 = 19,      // 8 bytes: a signed 64-bit integer
    TagUtf8String = 20, // a signed 32-bit count of bytes, then that many bytes of UTF-8
    TagDouble = 21,     // 8 bytes: IEEE 754 binary64
};

inline bool IsLaterKindTag(std::uint8_t tag) noexcept {
    return tag >= TagSingle && tag <= TagDouble;
}

// One value of a later kind, as read.
struct TLaterValue {
    std::uint8_t Tag = 0;
    Extended Float;           // every kind but the strings, converted exactly
    std::int64_t Integer = 0; // currency (the amount times 10,000) and 64-bit integers
    std::u16string Text;      // both kinds of string, as UTF-16 code units
};

// The longest text of a 64-bit integer.
inline constexpr std::size_t MaxInt64Text = 20;
// The longest text of one line of a wide string: every code unit a "#" form of six.
inline constexpr std::size_t MaxWideStringLineText = 6 * 64;

namespace detail {

// A number of width bytes (at most 8), least significant first.
template <typename Reader> std::uint64_t TakeLittleEndian(Reader& reader, int width) {
    std::uint8_t bytes[8] = {};
    reader.TakeBytes(bytes, static_cast<std::size_t>(width));
    return LittleEndian64(bytes);
}

// The code units of a wide string's bytes, or of UTF-8 bytes; raises "Invalid property value"
// for malformed UTF-8.
std::u16string Utf16FromLittleEndian(const std::string& bytes);
std::u16string Utf16FromFormUtf8(const std::string& bytes);

// Writes value in decimal, "-" before a negative one; returns the end of the text.
char* WriteInt64(std::int64_t value, char* out) noexcept;
// One line of a wide string (1 to 64 code units) as form text writes a string's line: quoted
// pieces of the units 32 to 126 other than the apostrophe, a "#" form for every other unit.
char* PutWideStringLine(const char16_t* units, std::size_t count, char* out) noexcept;

} // namespace detail

// Reads one value of a later kind, its tag included, through the reader's TakeTag, TakeBytes
// and AppendBytes. Raises EReadError: "Invalid property value" for another tag and for malformed
// UTF-8, "Stream read error" for a negative count and for a value cut short by the input's end.
template <typename Reader> TLaterValue TakeLaterValue(Reader& reader) {
    TLaterValue value;
    value.Tag = reader.TakeTag();
    switch (value.Tag) {
    case TagSingle:
        value.Float =
            Extended::FromSingle(static_cast<std::uint32_t>(detail::TakeLittleEndian(reader, 4)));
        break;
    case TagCurrency:
    case TagInt64:
        value.Integer = static_cast<std::int64_t>(detail::TakeLittleEndian(reader, 8));
        value.Float = Extended::FromInt64(value.Integer);
        break;
    case TagDate:
    case TagDouble:
        value.Float = Extended::FromDouble(detail::TakeLittleEndian(reader, 8));
        break;
    case TagWideString:
    case TagUtf8String: {
        const auto count = static_cast<std::int32_t>(detail::TakeLittleEndian(reader, 4));
        if (count < 0)
            throw EReadError(SReadError); // no input holds a negative count of bytes
        std::string bytes;
        reader.AppendBytes(bytes,
                           static_cast<std::size_t>(count) * (value.Tag == TagWideString ? 2 : 1));
        value.Text = value.Tag == TagWideString ? detail::Utf16FromLittleEndian(bytes)
                                                : detail::Utf16FromFormUtf8(bytes);
        break;
    }
    default:
        throw EReadError(SInvalidPropertyValue);
    }
    return value;
}

// Whether the form stream read from input's current position holds a value of a later kind:
// the whole stream is walked with those kinds read, and no text is made. Raises what the
// conversion with the later kinds would raise for a stream that is no readable form (but
// never EInvalidOp, since no float becomes text).
bool FormStreamUsesLaterKinds(TStream& input);

} // namespace vorlith
