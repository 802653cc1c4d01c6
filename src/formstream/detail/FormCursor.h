// The cursor under FormReader and the form text conversion: the reader's operations, over a
// read-ahead buffer or over a memory stream's bytes in place, and the fast paths with which
// the conversion takes several items after one look at the bytes available.
#pragma once

#include "base/LittleEndian.h"
#include "base/Streams.h"
#include "formstream/Extended.h"
#include "formstream/FormReader.h"
#include "formstream/detail/BlockCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace vorlith::detail {

// The longest short string: a name, an identifier, a set member.
inline constexpr std::size_t MaxNameLength = 255;
// The room that TakeName and TakeIdent into a buffer need: a name, copied in whole blocks.
inline constexpr std::size_t NameBufferSize = MaxNameLength + 1;

// Whether a cursor over a memory stream reads its bytes where they are.
enum class TInputAccess { ReadAhead, InPlaceWhereMemory };

class FormCursor {
public:
    // The most bytes that Need and Prefetch make available at once.
    static constexpr std::size_t MaxContiguous = 1024;

    FormCursor(TStream& input, std::size_t readAheadSize, TInputAccess access);
    // Leaves the input just after the last byte consumed (where the input can seek).
    ~FormCursor();
    FormCursor(const FormCursor&) = delete;
    FormCursor& operator=(const FormCursor&) = delete;

    void CheckSignature();
    TObjectPrefix TakeObjectPrefix() {
        if ((PeekTag() & 0xF0) != 0xF0)
            return {};
        return TakePrefixByte();
    }
    std::uint8_t PeekTag() {
        Need(1);
        return *FNext;
    }
    std::uint8_t TakeTag() {
        Need(1);
        return *FNext++;
    }
    bool AtListEnd() { return PeekTag() == TagEnd; }
    void ExpectTag(std::uint8_t tag) {
        if (TakeTag() != tag)
            FailWithInvalidValue();
    }
    std::int32_t TakeInteger();
    Extended TakeFloat();
    void TakeBytes(void* buffer, std::size_t count) {
        if (count <= Available()) {
            std::memcpy(buffer, FNext, count);
            FNext += count;
        } else {
            TakeBytesSlow(static_cast<std::uint8_t*>(buffer), count);
        }
    }
    // A name or an identifier into a buffer with room for NameBufferSize bytes, of which
    // those beyond the length may be overwritten; returns the length.
    std::size_t TakeName(char* buffer) {
        Need(1);
        const std::size_t length = *FNext;
        if (length + CopyBlockSize < Available()) {
            CopyInBlocks(buffer, FNext + 1, length);
            FNext += length + 1;
            return length;
        }
        ++FNext;
        TakeBytes(buffer, length);
        return length;
    }
    std::size_t TakeIdent(char* buffer);
    // The tag and length of a string value, leaving its text to be taken. Fails as TakeString
    // does for a wrong tag or a negative length.
    std::uint32_t TakeStringLength();
    // Appends count bytes to text as they arrive, so that a length larger than the input
    // costs no more room than the input holds.
    void AppendBytes(std::string& text, std::size_t count);
    // Passes over count bytes where they lie; fails as TakeBytes does where the input ends
    // first.
    void SkipBytes(std::size_t count);
    // Whether the input is known to hold at least count more bytes: always for bytes already
    // available; beyond them only where the input can tell its size.
    bool KnownToHold(std::uint64_t count);

    // The bytes available to read without reading the input: [Next(), Limit()).
    const std::uint8_t* Next() const noexcept { return FNext; }
    const std::uint8_t* Limit() const noexcept { return FLimit; }
    std::size_t Available() const noexcept { return static_cast<std::size_t>(FLimit - FNext); }
    // Consumes the available bytes up to next.
    void MoveTo(const std::uint8_t* next) noexcept { FNext = next; }
    // Makes count bytes (at most MaxContiguous) available, reading the input as far as needed;
    // fails with "Stream read error" where the input ends first. Moves what is available.
    void Need(std::size_t count) {
        if (count > Available())
            NeedSlow(count);
    }
    // Whether count bytes (at most MaxContiguous) are available, after reading ahead where
    // the input has been giving all that was asked. Never fails; moves what is available.
    bool Prefetch(std::size_t count) { return count <= Available() || PrefetchSlow(count); }
    // The next count bytes where they are available, consumed; else nullptr and nothing
    // consumed.
    const std::uint8_t* TakeInPlace(std::size_t count) noexcept {
        if (count > Available())
            return nullptr;
        const std::uint8_t* bytes = FNext;
        FNext += count;
        return bytes;
    }

private:
    TObjectPrefix TakePrefixByte();
    [[noreturn]] static void FailWithInvalidValue();
    void NeedSlow(std::size_t count);
    bool PrefetchSlow(std::size_t count);
    // Moves what is available to the front of the read-ahead buffer.
    void Compact() noexcept;
    // Reads once after what is available; returns the count read, 0 at the end.
    std::size_t ReadAhead();
    void TakeBytesSlow(std::uint8_t* buffer, std::size_t count);
    std::int32_t TakeIntegerAfterTag(std::uint8_t tag);

    TStream& FInput;
    TMemoryStream* FInPlace = nullptr; // the stream read in place, or none
    std::int64_t FStartPosition = 0;   // where reading in place began, for the release
    const std::uint8_t* FStart = nullptr;
    std::size_t FReadAheadSize;
    std::unique_ptr<std::uint8_t[]> FBuffer; // FReadAheadSize + MaxContiguous bytes
    const std::uint8_t* FNext = nullptr;
    const std::uint8_t* FLimit = nullptr;
    // The last read gave all it was asked for, so reading ahead before it is needed is
    // unlikely to wait on a pipe.
    bool FReadsFill = true;
};

} // namespace vorlith::detail
