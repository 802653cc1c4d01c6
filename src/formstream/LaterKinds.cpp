/*
 * Decodes wide and UTF-8 string values into UTF-16 units, writes integers and lines of such units
 * as form text, and walks whole streams to tell whether any later value kind occurs. TakeWideUnits
 * leaves spare room behind a string's units because PutWideStringLine may load a full line's worth
 * from wherever a line starts. The walk reads each value through the same cursor and the same
 * TakeWideUnits and TakeLaterValue, so a malformed string raises there instead of being passed
 * over. Its answer comes only once the root object has been read to its end.
 */
#include "formstream/LaterKinds.h"

#include "base/Compiler.h"
#include "formstream/FormStreamToText.h"
#include "formstream/NestingDepth.h"
#include "formstream/detail/CharacterCodes.h"
#include "formstream/detail/FormCursor.h"
#include "formstream/detail/IntegerText.h"
#include "formstream/detail/LaterValues.h"
#include "text/Utf8.h"

#include <bit>
#include <cstring>
#include <optional>

namespace vorlith {

namespace detail {

// An odd last byte is ignored: 5 bytes give 2 units, so out needs room for count / 2 of them.
void Utf16FromLittleEndian(const std::uint8_t* bytes, std::size_t count, char16_t* out) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, bytes, count / 2 * 2);
    } else {
        for (std::size_t i = 0; i < count / 2; ++i)
            out[i] = static_cast<char16_t>(LittleEndian16(bytes + 2 * i));
    }
}

std::u16string Utf16FromLittleEndian(const std::string& bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    Utf16FromLittleEndian(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                          units.data());
    return units;
}

std::u16string Utf16FromFormUtf8(const std::string& bytes) {
    std::optional<std::u16string> units = Utf16FromUtf8(bytes);
    if (!units)
        throw EReadError(SInvalidPropertyValue);
    return std::move(*units);
}

// Takes a string value, tag included, and returns its number of units. That result is the only
// length to go by: units grows when needed but is never shrunk, so it may still hold the tail of
// an earlier, longer string. held is filled only when the cursor cannot show the bytes in place.
std::size_t TakeWideUnits(FormCursor& reader, std::string& held, std::u16string& units) {
    const bool wide = reader.TakeTag() == TagWideString;
    const auto count = static_cast<std::int32_t>(TakeLittleEndian(reader, 4));
    if (count < 0)
        throw EReadError(SReadError); // no input holds a negative count of bytes
    // A wide string's count is in units, a UTF-8 string's in bytes: a count of 5 means 10 bytes
    // for the first and 5 for the second.
    const std::size_t size = static_cast<std::size_t>(count) * (wide ? 2 : 1);
    const std::uint8_t* bytes = reader.TakeInPlace(size);
    if (bytes == nullptr) {
        held.clear();
        reader.AppendBytes(held, size);
        bytes = reinterpret_cast<const std::uint8_t*>(held.data());
    }
    // UTF-8 never yields more units than it has bytes (four bytes make at most a surrogate pair),
    // so size units are enough before the spare line is added.
    const std::size_t room = (wide ? size / 2 : size) + WideStringLineLength;
    if (units.size() < room)
        units.resize(room);
    if (wide) {
        Utf16FromLittleEndian(bytes, size, units.data());
        return size / 2;
    }
    const char16_t* end = Utf16FromUtf8({reinterpret_cast<const char*>(bytes), size}, units.data());
    if (end == nullptr)
        throw EReadError(SInvalidPropertyValue);
    return static_cast<std::size_t>(end - units.data());
}

// Returns the end of the text, which gets no terminating zero. Negating as unsigned gives the
// lowest value its magnitude of 2^63, which a signed negation could not hold.
char* WriteInt64(std::int64_t value, char* out) noexcept {
    std::uint64_t magnitude =
        value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (value < 0)
        *out++ = '-';
    char digits[MaxInt64Text];
    char* first = digits + sizeof digits;
    // Digits come out last first, so they fill the array from its end: 120 stores 0, then 2, then
    // 1. Testing after the step makes zero write one digit.
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(out, first, count);
    return out + count;
}

// Writes count units, at most WideStringLineLength, and returns the end of the text. For A, an
// apostrophe and B, codes is binary 010: the piece from 0 to 1 goes out, then the apostrophe's
// code, then the piece from 2 to 3.
char* PutWideStringLine(const char16_t* units, std::size_t count, char* out) noexcept {
    // The units' low bytes, which are the characters of the quoted pieces, and room beyond them
    // for copying a whole line's worth from any of them.
    char narrow[2 * WideStringLineLength];
    std::uint64_t codes = 0; // bit i set for each unit that takes a "#" form
#if VORLITH_SSE2
    const __m128i lastControl = _mm_set1_epi8(31);
    const __m128i firstBeyond = _mm_set1_epi8(127);
    const __m128i apostrophe = _mm_set1_epi8('\'');
    for (std::size_t i = 0; i < WideStringLineLength; i += 16) {
        // Units past 255 saturate to 0 or 255, both of which take a "#" form as they should.
        const __m128i c =
            _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(narrow + i), c);
        // A byte equals its minimum with 31 when it is 31 or less, and its maximum with 127 when
        // it is 127 or more. This compares unsigned, where a signed byte comparison would take 200
        // for a negative number.
        const __m128i code =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(c, lastControl), c),
                                      _mm_cmpeq_epi8(_mm_max_epu8(c, firstBeyond), c)),
                         _mm_cmpeq_epi8(c, apostrophe));
        codes |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(code)))
                 << i;
    }
    // Bits of units beyond count come from whatever lies behind the line and must go. The test
    // also keeps the shift below 64, the width of the mask.
    if (count < WideStringLineLength)
        codes &= (std::uint64_t{1} << count) - 1;
#else
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        // Narrowing can produce a wrong character, such as 0x0141 becoming 0x41, but that unit's
        // bit is set, so each quoted piece stops before it.
        narrow[i] = static_cast<char>(unit);
        codes |= static_cast<std::uint64_t>(unit < 32 || unit > 126 || unit == u'\'') << i;
    }
#endif
    std::size_t first = 0;
    // Each round clears the lowest set bit, so the units that need a code are met from left to
    // right.
    for (; codes != 0; codes &= codes - 1) {
        const auto at = static_cast<std::size_t>(std::countr_zero(codes));
        out = PutQuotedPiece(narrow, WideStringLineLength, first, at, out);
        if (const char16_t unit = units[at]; unit < CharacterCodes.size()) {
            out = PutCharacterCode(unit, out);
        } else {
            *out++ = '#';
            out = WriteInteger(unit, out);
        }
        first = at + 1;
    }
    return PutQuotedPiece(narrow, WideStringLineLength, first, count, out);
}

} // namespace detail

TLaterValue TakeLaterValue(FormReader& reader) {
    return detail::TakeLaterValue(reader);
}

namespace {

using detail::FormCursor;

// A walk of a whole form stream that reads every value and writes nothing.
class TLaterKindsScan {
public:
    explicit TLaterKindsScan(TStream& input)
        : FReader(input, FormReadAheadSize, detail::TInputAccess::InPlaceWhereMemory) {}

    // Goes on after the first later kind is found, so damage further along still raises.
    bool Run() {
        FReader.CheckSignature();
        ScanObject();
        return FFound;
    }

private:
    std::size_t SkipName() { return FReader.TakeName(FName); }

    // Two names, the properties up to their end tag, then child objects up to a second end tag.
    // The nesting level is held for the whole call, and objects, lists and collections all count
    // against the same FDepth.
    void ScanObject() {
        const TNestingLevel level(FDepth);
        FReader.TakeObjectPrefix();
        SkipName();
        SkipName();
        ScanProperties();
        while (!FReader.AtListEnd())
            ScanObject();
        FReader.ExpectTag(TagEnd);
    }

    void ScanProperties() {
        while (!FReader.AtListEnd()) {
            SkipName();
            ScanValue();
        }
        FReader.ExpectTag(TagEnd);
    }

    void ScanValue() {
        // The tag is only peeked at, because the calls for most kinds take it themselves; the
        // cases that read the content piece by piece take it first.
        switch (const std::uint8_t tag = FReader.PeekTag()) {
        case TagEnd:
            // The end tag stays unread, so the property loop that called sees it as the end of its
            // own list.
            return;
        case TagList: {
            const TNestingLevel level(FDepth);
            FReader.TakeTag();
            while (!FReader.AtListEnd())
                ScanValue();
            FReader.ExpectTag(TagEnd);
            return;
        }
        case TagInt8:
        case TagInt16:
        case TagInt32:
            FReader.TakeInteger();
            return;
        case TagExtended:
            FReader.TakeFloat();
            return;
        case TagString:
        case TagLongString:
            FReader.SkipBytes(FReader.TakeStringLength());
            return;
        case TagIdent:
        case TagFalse:
        case TagTrue:
        case TagNil:
            FReader.TakeIdent(FName);
            return;
        case TagBinary: {
            FReader.TakeTag();
            const auto count = static_cast<std::int32_t>(detail::TakeLittleEndian(FReader, 4));
            // A negative count skips nothing here, whereas TakeWideUnits raises for one.
            FReader.SkipBytes(count > 0 ? static_cast<std::size_t>(count) : 0);
            return;
        }
        case TagSet:
            FReader.TakeTag();
            // An empty name ends the set.
            while (SkipName() != 0) {
            }
            return;
        case TagCollection: {
            const TNestingLevel level(FDepth);
            FReader.TakeTag();
            while (!FReader.AtListEnd()) {
                // The index before an item is optional. ScanProperties then takes the item's own
                // end tag, and the one expected after the loop closes the collection.
                if (const std::uint8_t first = FReader.PeekTag();
                    first >= TagInt8 && first <= TagInt32)
                    FReader.TakeInteger();
                FReader.ExpectTag(TagList);
                ScanProperties();
            }
            FReader.ExpectTag(TagEnd);
            return;
        }
        case TagWideString:
        case TagUtf8String:
            detail::TakeWideUnits(FReader, FHeld, FUnits);
            FFound = true;
            return;
        default:
            if (!IsLaterKindTag(tag))
                throw EReadError(SInvalidPropertyValue);
            TakeLaterValue(FReader);
            FFound = true;
            return;
        }
    }

    FormCursor FReader;
    TNestingDepth FDepth;
    bool FFound = false;
    // Scratch room that each name or identifier overwrites.
    char FName[detail::NameBufferSize];
    // A string's bytes and code units, kept from string to string.
    std::string FHeld;
    std::u16string FUnits;
};

} // namespace

bool FormStreamUsesLaterKinds(TStream& input) {
    return TLaterKindsScan(input).Run();
}

} // namespace vorlith
