#include "formstream/FormReader.h"

#include "base/Exceptions.h"

#include <algorithm>
#include <string_view>

namespace vorlith {

namespace {

[[noreturn]] void Fail(const char* message) {
    throw EReadError(message);
}

} // namespace

FormReader::FormReader(TStream& input, std::size_t readAheadSize)
    : FInput(input), FReadAheadSize(std::max<std::size_t>(readAheadSize, 1)),
      // The room beyond the read-ahead lets a name be copied out in whole blocks.
      FBuffer(new std::uint8_t[FReadAheadSize + detail::CopyBlockSize]()), FNext(FBuffer.get()),
      FLimit(FBuffer.get()) {}

FormReader::~FormReader() {
    const std::size_t unconsumed = Buffered();
    if (unconsumed == 0)
        return;
    try {
        FInput.Seek(-static_cast<std::int64_t>(unconsumed), TSeekOrigin::Current);
    } catch (...) {
        // A pipe cannot step back; what was read ahead from it is gone either way.
    }
}

void FormReader::Refill() {
    const std::size_t count = FInput.Read(FBuffer.get(), FReadAheadSize);
    if (count == 0)
        Fail(SReadError);
    FNext = FBuffer.get();
    FLimit = FNext + count;
}

void FormReader::TakeBytesSlow(std::uint8_t* buffer, std::size_t count) {
    // A negative 32-bit count, passed on as unsigned, asks for more than any input holds; it
    // fails before anything lands in the caller's buffer.
    if (count > 0x7FFFFFFF)
        Fail(SReadError);
    while (count > 0) {
        if (FNext == FLimit)
            Refill();
        const std::size_t n = std::min(count, Buffered());
        std::memcpy(buffer, FNext, n);
        FNext += n;
        buffer += n;
        count -= n;
    }
}

void FormReader::AppendBytes(std::string& text, std::size_t count) {
    while (count > 0) {
        if (FNext == FLimit)
            Refill();
        const std::size_t n = std::min(count, Buffered());
        text.append(reinterpret_cast<const char*>(FNext), n);
        FNext += n;
        count -= n;
    }
}

bool FormReader::KnownToHold(std::uint64_t count) {
    if (count <= Buffered())
        return true;
    try {
        const std::int64_t position = FInput.Position();
        const std::int64_t end = FInput.Seek(0, TSeekOrigin::End);
        FInput.SetPosition(position);
        return end >= position && static_cast<std::uint64_t>(end - position) >= count - Buffered();
    } catch (const EStreamError&) {
        return false;
    }
}

void FormReader::CheckSignature() {
    std::uint8_t bytes[4];
    TakeBytes(bytes, 4);
    if (detail::LittleEndian32(bytes) != 0x30465054)
        Fail(SInvalidImage);
}

TObjectPrefix FormReader::TakeObjectPrefix() {
    TObjectPrefix prefix;
    const std::uint8_t first = PeekTag();
    if ((first & 0xF0) != 0xF0)
        return prefix;
    ++FNext;
    prefix.Flags = first & 0x0F;
    if (prefix.Flags & PrefixChildPos)
        prefix.ChildPosition = TakeInteger();
    return prefix;
}

std::string FormReader::TakeName() {
    char buffer[NameBufferSize];
    return std::string(buffer, TakeName(buffer));
}

void FormReader::ExpectTag(std::uint8_t tag) {
    if (TakeTag() != tag)
        Fail(SInvalidPropertyValue);
}

std::int32_t FormReader::TakeIntegerAfterTag(std::uint8_t tag) {
    std::uint8_t bytes[4];
    switch (tag) {
    case TagInt8:
        return static_cast<std::int8_t>(TakeTag());
    case TagInt16:
        TakeBytes(bytes, 2);
        return static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
    case TagInt32:
        TakeBytes(bytes, 4);
        return static_cast<std::int32_t>(detail::LittleEndian32(bytes));
    default:
        Fail(SInvalidPropertyValue);
    }
}

std::int32_t FormReader::TakeInteger() {
    return TakeIntegerAfterTag(TakeTag());
}

Extended FormReader::TakeFloat() {
    const std::uint8_t tag = TakeTag();
    if (tag != TagExtended)
        return Extended::FromInteger(TakeIntegerAfterTag(tag));
    std::uint8_t bytes[10];
    TakeBytes(bytes, 10);
    return Extended::FromBytes(bytes);
}

std::size_t FormReader::TakeIdent(char* buffer) {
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
        Fail(SInvalidPropertyValue);
    }
}

std::string FormReader::TakeIdent() {
    char buffer[NameBufferSize];
    return std::string(buffer, TakeIdent(buffer));
}

std::uint32_t FormReader::TakeStringLength() {
    switch (TakeTag()) {
    case TagString:
        return TakeTag();
    case TagLongString: {
        std::uint8_t bytes[4];
        TakeBytes(bytes, 4);
        const std::uint32_t length = detail::LittleEndian32(bytes);
        if (length > 0x7FFFFFFF)
            Fail(SReadError); // no input holds a negative count of bytes
        return length;
    }
    default:
        Fail(SInvalidPropertyValue);
    }
}

std::string FormReader::TakeString() {
    const std::uint32_t length = TakeStringLength();
    std::string text;
    AppendBytes(text, length);
    return text;
}

} // namespace vorlith
