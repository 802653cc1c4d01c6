// FormReader: the forward-only cursor over a binary form stream.
#pragma once

#include "base/LittleEndian.h"
#include "base/Streams.h"
#include "formstream/BlockCopy.h"
#include "formstream/Extended.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The longest short string: a name, an identifier, a set member.
inline constexpr std::size_t MaxNameLength = 255;
// The room that the fast variants of TakeName and TakeIdent need: a name, copied in whole
// blocks (detail::CopyInBlocks).
inline constexpr std::size_t NameBufferSize = MaxNameLength + 1;

class FormReader {
public:
    FormReader(TStream& input, std::size_t readAheadSize);
    // Leaves the input just after the last byte consumed (where the input can seek).
    ~FormReader();
    FormReader(const FormReader&) = delete;
    FormReader& operator=(const FormReader&) = delete;

    void CheckSignature();
    TObjectPrefix TakeObjectPrefix();
    std::string TakeName();
    std::uint8_t PeekTag() {
        if (FNext == FLimit)
            Refill();
        return *FNext;
    }
    std::uint8_t TakeTag() {
        if (FNext == FLimit)
            Refill();
        return *FNext++;
    }
    bool AtListEnd() { return PeekTag() == TagEnd; }
    void TakeListEnd() { ExpectTag(TagEnd); }
    void ExpectTag(std::uint8_t tag);
    std::int32_t TakeInteger();
    Extended TakeFloat();
    std::string TakeIdent();
    std::string TakeString();
    void TakeBytes(void* buffer, std::size_t count) {
        if (count <= Buffered()) {
            std::memcpy(buffer, FNext, count);
            FNext += count;
        } else {
            TakeBytesSlow(static_cast<std::uint8_t*>(buffer), count);
        }
    }

    // The same as TakeName, into a buffer of the caller's with room for NameBufferSize bytes;
    // returns the length. Bytes of the buffer beyond the length may be overwritten.
    std::size_t TakeName(char* buffer) {
        if (FNext != FLimit && *FNext < Buffered()) {
            const std::size_t length = *FNext;
            detail::CopyInBlocks(buffer, FNext + 1, length);
            FNext += length + 1;
            return length;
        }
        const std::size_t length = TakeTag();
        TakeBytes(buffer, length);
        return length;
    }
    // The tag and length of a string value, as TakeString reads them, leaving its text to be
    // taken with TakeBytes. Fails as TakeString does for a wrong tag or a negative length.
    std::uint32_t TakeStringLength();
    // The same as TakeIdent, into a buffer of the caller's with room for NameBufferSize bytes;
    // returns the length.
    std::size_t TakeIdent(char* buffer);
    // Appends count bytes to text as they arrive, so that a length larger than the input
    // costs no more room than the input holds.
    void AppendBytes(std::string& text, std::size_t count);
    // The next count bytes where they are already read ahead, consumed; else nullptr and
    // nothing consumed. Up to detail::CopyBlockSize bytes beyond them may be read.
    const std::uint8_t* TakeInPlace(std::size_t count) noexcept {
        if (count > Buffered())
            return nullptr;
        const std::uint8_t* bytes = FNext;
        FNext += count;
        return bytes;
    }
    // The bytes read ahead and not yet consumed.
    std::size_t Buffered() const noexcept { return static_cast<std::size_t>(FLimit - FNext); }
    // Whether the input is known to hold at least count more bytes: always for bytes already
    // read ahead; beyond them only where the input can tell its size.
    bool KnownToHold(std::uint64_t count);

private:
    // Reads ahead once more, after everything read ahead so far has been consumed; fails at
    // the end of the input.
    void Refill();
    void TakeBytesSlow(std::uint8_t* buffer, std::size_t count);
    std::int32_t TakeIntegerAfterTag(std::uint8_t tag);

    TStream& FInput;
    std::size_t FReadAheadSize;
    std::unique_ptr<std::uint8_t[]> FBuffer;
    const std::uint8_t* FNext;
    const std::uint8_t* FLimit;
};

} // namespace vorlith
