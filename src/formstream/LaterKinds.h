// The value kinds that later versions of the class library write after the fifteen of the
// form stream (tags 15 to 21): 64-bit integers, single, double, currency and date values, and
// strings of UTF-16 code units or UTF-8 bytes. Read only where a caller asks for them; the
// form stream proper ends its tags at TagCollection.
#pragma once

#include "base/Streams.h"
#include "formstream/Extended.h"
#include "formstream/FormReader.h"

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

// Reads one value of a later kind, its tag included. Raises EReadError: "Invalid property value"
// for another tag and for malformed UTF-8, "Stream read error" for a negative count and for a
// value cut short by the input's end.
TLaterValue TakeLaterValue(FormReader& reader);

// Whether the form stream read from input's current position holds a value of a later kind:
// the whole stream is walked with those kinds read, and no text is made. Raises what the
// conversion with the later kinds would raise for a stream that is no readable form (but
// never EInvalidOp, since no float becomes text).
bool FormStreamUsesLaterKinds(TStream& input);

} // namespace vorlith
