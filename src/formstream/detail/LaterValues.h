// The reading and writing of the later value kinds that the room's readers and the conversion
// share.
#pragma once

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "formstream/FormReader.h"
#include "formstream/LaterKinds.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlith::detail {

// The longest text of a 64-bit integer.
inline constexpr std::size_t MaxInt64Text = 20;
// The code units of one line of a wide string's text.
inline constexpr std::size_t WideStringLineLength = 64;
// The most that PutWideStringLine writes: every code unit a "#" form of six, and the copy of a
// whole line's worth for a quoted piece.
inline constexpr std::size_t MaxWideStringLineText =
    6 * WideStringLineLength + 1 + WideStringLineLength;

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

// The code units of a wide string's count bytes (an even count) in out, which has room for
// count / 2 of them.
void Utf16FromLittleEndian(const std::uint8_t* bytes, std::size_t count, char16_t* out) noexcept;

class FormCursor;

// Reads a wide or UTF-8 string value, its tag included, as TakeLaterValue does, and puts its
// code units at the start of units, with room for WideStringLineLength more after them; returns
// their count. The string's bytes are read where the cursor holds them, else into held; both
// buffers keep their memory for the next string, and grow only by bytes that are there.
std::size_t TakeWideUnits(FormCursor& reader, std::string& held, std::u16string& units);

// Writes value in decimal, "-" before a negative one; returns the end of the text.
char* WriteInt64(std::int64_t value, char* out) noexcept;
// One line of a wide string (1 to WideStringLineLength code units) as form text writes a
// string's line: quoted pieces for runs of the units 32 to 126 other than the apostrophe, a "#"
// form for every other unit. Reads WideStringLineLength units, whatever count is, and writes up
// to MaxWideStringLineText characters.
char* PutWideStringLine(const char16_t* units, std::size_t count, char* out) noexcept;

// Reads one value of a later kind, its tag included, through the reader's TakeTag, TakeBytes
// and AppendBytes, as TakeLaterValue(FormReader&) does, for the form stream's readers of any
// kind. Raises EReadError: "Invalid property value" for another tag and for malformed
// UTF-8, "Stream read error" for a negative count and for a value cut short by the input's end.
template <typename Reader> TLaterValue TakeLaterValue(Reader& reader) {
    TLaterValue value;
    value.Tag = reader.TakeTag();
    switch (value.Tag) {
    case TagSingle:
        value.Float = Extended::FromSingle(static_cast<std::uint32_t>(TakeLittleEndian(reader, 4)));
        break;
    case TagCurrency:
    case TagInt64:
        value.Integer = static_cast<std::int64_t>(TakeLittleEndian(reader, 8));
        value.Float = Extended::FromInt64(value.Integer);
        break;
    case TagDate:
    case TagDouble:
        value.Float = Extended::FromDouble(TakeLittleEndian(reader, 8));
        break;
    case TagWideString:
    case TagUtf8String: {
        const auto count = static_cast<std::int32_t>(TakeLittleEndian(reader, 4));
        if (count < 0)
            throw EReadError(SReadError); // no input holds a negative count of bytes
        std::string bytes;
        reader.AppendBytes(bytes,
                           static_cast<std::size_t>(count) * (value.Tag == TagWideString ? 2 : 1));
        value.Text =
            value.Tag == TagWideString ? Utf16FromLittleEndian(bytes) : Utf16FromFormUtf8(bytes);
        break;
    }
    default:
        throw EReadError(SInvalidPropertyValue);
    }
    return value;
}

} // namespace vorlith::detail
