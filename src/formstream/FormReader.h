// FormReader: the forward-only cursor over a binary form stream.
#pragma once

#include "base/Streams.h"
#include "formstream/Extended.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vorlith {

// The value tags of a form stream.
enum TValueTag : std::uint8_t {
    TagEnd = 0,
    TagList = 1,
    TagInt8 = 2,
    TagInt16 = 3,
    TagInt32 = 4,
    TagExtended = 5,
    TagString = 6,
    TagIdent = 7,
    TagFalse = 8,
    TagTrue = 9,
    TagBinary = 10,
    TagSet = 11,
    TagLongString = 12,
    TagNil = 13,
    TagCollection = 14,
};

// The flags of an object record's prefix.
inline constexpr std::uint8_t PrefixInherited = 1;
inline constexpr std::uint8_t PrefixChildPos = 2;

struct TObjectPrefix {
    std::uint8_t Flags = 0;         // low four bits of the prefix byte; 0 without a prefix
    std::int32_t ChildPosition = 0; // meaningful only with PrefixChildPos
};

// The reader's three failure messages.
inline constexpr const char* SInvalidImage = "Invalid stream format";
inline constexpr const char* SInvalidPropertyValue = "Invalid property value";
inline constexpr const char* SReadError = "Stream read error";

namespace detail {
class FormCursor;
}

class FormReader {
public:
    FormReader(TStream& input, std::size_t readAheadSize);
    // Reads a memory stream's bytes where they lie, from its position on, with no read-ahead
    // buffer: for the many small reads of a listing.
    explicit FormReader(TMemoryStream& input);
    // Leaves the input just after the last byte consumed (where the input can seek).
    ~FormReader();
    FormReader(const FormReader&) = delete;
    FormReader& operator=(const FormReader&) = delete;

    void CheckSignature();
    TObjectPrefix TakeObjectPrefix();
    std::string TakeName();
    std::uint8_t PeekTag();
    std::uint8_t TakeTag();
    bool AtListEnd();
    void TakeListEnd();
    void ExpectTag(std::uint8_t tag);
    std::int32_t TakeInteger();
    Extended TakeFloat();
    std::string TakeIdent();
    std::string TakeString();
    void TakeBytes(void* buffer, std::size_t count);
    // Appends count bytes to text as they arrive, so that a count larger than the input costs
    // no more room than the input holds.
    void AppendBytes(std::string& text, std::size_t count);
    // Passes over count bytes; fails as TakeBytes does where the input ends first.
    void SkipBytes(std::size_t count);

private:
    std::unique_ptr<detail::FormCursor> FCursor;
};

} // namespace vorlith
