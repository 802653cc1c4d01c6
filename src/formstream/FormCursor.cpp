/*
 * Reads tagged form stream values through a window of bytes from FNext to FLimit, which lies
 * either directly over a memory stream's data or in a buffer filled by reading ahead. When the
 * window runs short, the slow paths move its unread bytes to the front of the buffer and read
 * more, or fail at once when working in place. The typed readers take a tag first and let it
 * decide how many bytes follow. The input's own position does not follow the cursor while it
 * lives; the destructor moves it to the first unconsumed byte where the input can seek.
 */
#include "formstream/detail/FormCursor.h"

#include "base/Exceptions.h"

#include <algorithm>
#include <string_view>

namespace vorlith::detail {

namespace {

[[noreturn]] void Fail(const char* message) {
    throw EReadError(message);
}

} // namespace

// A read-ahead size of 0 becomes 1, since a read of no bytes would be taken for the end of the
// input.
FormCursor::FormCursor(TStream& input, std::size_t readAheadSize, TInputAccess access)
    : FInput(input), FReadAheadSize(std::max<std::size_t>(readAheadSize, 1)) {
    if (access == TInputAccess::InPlaceWhereMemory)
        FInPlace = dynamic_cast<TMemoryStream*>(&input);
    if (FInPlace) {
        FStartPosition = FInPlace->Position();
        const std::uint8_t* end = FInPlace->Memory() + FInPlace->Size();
        const auto size = static_cast<std::int64_t>(FInPlace->Size());
        // A position beyond the end gives an empty window, and the original position is kept so
        // that the destructor puts it back unchanged.
        FStart = FStartPosition < size ? FInPlace->Memory() + FStartPosition : end;
        FNext = FStart;
        FLimit = end;
    } else {
        // The extra room lets up to MaxContiguous unread bytes stay in front of a full read.
        FBuffer.reset(new std::uint8_t[FReadAheadSize + MaxContiguous]);
        FNext = FLimit = FBuffer.get();
    }
}

FormCursor::~FormCursor() {
    if (FInPlace) {
        FInPlace->SetPosition(FStartPosition + (FNext - FStart));
        return;
    }
    const std::size_t unconsumed = Available();
    if (unconsumed == 0)
        return;
    try {
        FInput.Seek(-static_cast<std::int64_t>(unconsumed), TSeekOrigin::Current);
    } catch (...) {
        // A pipe cannot step back; what was read ahead from it is gone either way.
    }
}

void FormCursor::Compact() noexcept {
    const std::size_t available = Available();
    // The old and new places may overlap, hence memmove.
    if (FNext != FBuffer.get() && available > 0)
        std::memmove(FBuffer.get(), FNext, available);
    FNext = FBuffer.get();
    FLimit = FNext + available;
}

std::size_t FormCursor::ReadAhead() {
    std::uint8_t* end = FBuffer.get() + (FLimit - FBuffer.get());
    const std::size_t room =
        FReadAheadSize + MaxContiguous - static_cast<std::size_t>(FLimit - FBuffer.get());
    const std::size_t asked = std::min(FReadAheadSize, room);
    const std::size_t count = FInput.Read(end, asked);
    // A short read clears this, and PrefetchSlow then stops asking for more, while NeedSlow still
    // reads until a read returns nothing.
    FReadsFill = count == asked;
    FLimit += count;
    return count;
}

// Makes count bytes available in one piece or raises. The count must fit in the buffer: with no
// room left, ReadAhead asks for 0 bytes and its result looks like the end of the input.
void FormCursor::NeedSlow(std::size_t count) {
    if (!FBuffer)
        Fail(SReadError); // in place, everything the input holds is available
    Compact();
    while (Available() < count)
        if (ReadAhead() == 0)
            Fail(SReadError);
}

// Makes at most one read and returns false instead of raising when count bytes are still not
// there.
bool FormCursor::PrefetchSlow(std::size_t count) {
    if (!FBuffer || !FReadsFill)
        return false;
    Compact();
    ReadAhead();
    return count <= Available();
}

void FormCursor::TakeBytesSlow(std::uint8_t* buffer, std::size_t count) {
    // A negative 32-bit count, passed on as unsigned, asks for more than any input holds; it
    // fails before anything lands in the caller's buffer.
    if (count > 0x7FFFFFFF)
        Fail(SReadError);
    // Copies piece by piece, so count may exceed the buffer: with 4 bytes available, a request for
    // 10 copies 4, refills, then copies the rest as it arrives. If the input ends early, the
    // pieces already copied stay in the caller's buffer.
    for (;;) {
        const std::size_t n = std::min(count, Available());
        if (n > 0) // where nothing is available, there may be no memory at all
            std::memcpy(buffer, FNext, n);
        FNext += n;
        buffer += n;
        count -= n;
        if (count == 0)
            return;
        Need(1);
    }
}

// The text grows only by bytes that were really read, so a huge stored length in a short input
// raises without first allocating that much.
void FormCursor::AppendBytes(std::string& text, std::size_t count) {
    while (count > 0) {
        Need(1);
        const std::size_t n = std::min(count, Available());
        text.append(reinterpret_cast<const char*>(FNext), n);
        FNext += n;
        count -= n;
    }
}

void FormCursor::SkipBytes(std::size_t count) {
    // Each pass drops the whole window before refilling, so nothing dropped is kept in the buffer.
    while (count > Available()) {
        count -= Available();
        FNext = FLimit;
        Need(1);
    }
    FNext += count;
}

// False means only that the bytes could not be confirmed, as with an input that cannot seek.
bool FormCursor::KnownToHold(std::uint64_t count) {
    if (count <= Available())
        return true;
    if (FInPlace)
        return false;
    try {
        const std::int64_t position = FInput.Position();
        const std::int64_t end = FInput.Seek(0, TSeekOrigin::End);
        FInput.SetPosition(position);
        // The input already stands after the bytes read ahead, so only the rest must lie beyond
        // it: for 100 bytes with 30 available, 70 are enough.
        return end >= position && static_cast<std::uint64_t>(end - position) >= count - Available();
    } catch (const EStreamError&) {
        return false;
    }
}

void FormCursor::CheckSignature() {
    std::uint8_t bytes[4];
    TakeBytes(bytes, 4);
    if (LittleEndian32(bytes) != 0x30465054)
        Fail(SInvalidImage);
}

// Takes one byte unconditionally, so the caller must already know that a prefix is next. The child
// position follows as a tagged integer only when its flag is set.
TObjectPrefix FormCursor::TakePrefixByte() {
    TObjectPrefix prefix;
    prefix.Flags = TakeTag() & 0x0F;
    if (prefix.Flags & PrefixChildPos)
        prefix.ChildPosition = TakeInteger();
    return prefix;
}

void FormCursor::FailWithInvalidValue() {
    Fail(SInvalidPropertyValue);
}

// The narrow kinds are signed and widened with their sign: a TagInt8 byte of 0xFF gives -1, not
// 255.
std::int32_t FormCursor::TakeIntegerAfterTag(std::uint8_t tag) {
    std::uint8_t bytes[4];
    switch (tag) {
    case TagInt8:
        return static_cast<std::int8_t>(TakeTag());
    case TagInt16:
        TakeBytes(bytes, 2);
        return static_cast<std::int16_t>(LittleEndian16(bytes));
    case TagInt32:
        TakeBytes(bytes, 4);
        return static_cast<std::int32_t>(LittleEndian32(bytes));
    default:
        FailWithInvalidValue();
    }
}

std::int32_t FormCursor::TakeInteger() {
    return TakeIntegerAfterTag(TakeTag());
}

Extended FormCursor::TakeFloat() {
    const std::uint8_t tag = TakeTag();
    // A float may also be stored under an integer tag; the tag is already taken, so it is passed
    // on.
    if (tag != TagExtended)
        return Extended::FromInteger(TakeIntegerAfterTag(tag));
    std::uint8_t bytes[10];
    TakeBytes(bytes, 10);
    return Extended::FromBytes(bytes);
}

std::size_t FormCursor::TakeIdent(char* buffer) {
    // The keyword tags carry no text, so the spelling is supplied here. No terminating zero is
    // written; the caller goes by the returned length.
    const auto keyword = [buffer](std::string_view text) {
        std::memcpy(buffer, text.data(), text.size());
        return text.size();
    };
    switch (TakeTag()) {
    case TagIdent:
        return TakeName(buffer);
    case TagFalse:
        return keyword("False");
    case TagTrue:
        return keyword("True");
    case TagNil:
        return keyword("nil");
    default:
        FailWithInvalidValue();
    }
}

std::uint32_t FormCursor::TakeStringLength() {
    switch (TakeTag()) {
    case TagString:
        // TakeTag serves here as a plain byte read: the byte is the length, 0 to 255. The text
        // itself is left for the caller to take.
        return TakeTag();
    case TagLongString: {
        std::uint8_t bytes[4];
        TakeBytes(bytes, 4);
        const std::uint32_t length = LittleEndian32(bytes);
        if (length > 0x7FFFFFFF)
            Fail(SReadError); // no input holds a negative count of bytes
        return length;
    }
    default:
        FailWithInvalidValue();
    }
}

} // namespace vorlith::detail
