#include "formstream/detail/FormTextWriter.h"

#include <algorithm>

namespace vorlith::detail {

namespace {

// The room made at once in a memory stream written in place.
constexpr std::size_t InPlaceRoom = 64 * 1024;

} // namespace

FormTextWriter::FormTextWriter(TStream& output, TOutputAccess access) : FOutput(output) {
    if (access == TOutputAccess::InPlaceWhereMemory)
        if (auto* memory = dynamic_cast<TMemoryStream*>(&output))
            if (memory->Position() == static_cast<std::int64_t>(memory->Size()))
                FInPlace = memory;
    FStart = FNext = FEnd = FBuffer;
    if (!FInPlace)
        FEnd = FBuffer + sizeof FBuffer;
}

FormTextWriter::~FormTextWriter() {
    try {
        Flush();
    } catch (...) {
        // Released while the output stream itself failed, or while another failure passes.
    }
}

void FormTextWriter::Flush() {
    if (FInPlace) {
        FInPlace->Append(static_cast<std::size_t>(FNext - FStart));
        FStart = FNext;
        return;
    }
    while (FNext > FStart) {
        const std::size_t count = std::min<std::size_t>(FNext - FStart, BufferSize);
        const char* text = FStart;
        // Moved on first, so that a failing output stream is not handed the same bytes twice.
        FStart += count;
        FOutput.Write(text, count);
    }
    FStart = FNext = FBuffer;
}

void FormTextWriter::MakeRoom(std::size_t count) {
    if (FInPlace) {
        Flush();
        const std::size_t room = std::max(count, InPlaceRoom);
        FStart = FNext = reinterpret_cast<char*>(FInPlace->AppendRoom(room));
        FEnd = FStart + room;
        return;
    }
    // Only whole buffers go out here; the rest moves to the front.
    while (static_cast<std::size_t>(FNext - FStart) >= BufferSize) {
        const char* text = FStart;
        FStart += BufferSize;
        FOutput.Write(text, BufferSize);
    }
    const std::size_t rest = static_cast<std::size_t>(FNext - FStart);
    std::memmove(FBuffer, FStart, rest);
    FStart = FBuffer;
    FNext = FBuffer + rest;
}

void FormTextWriter::WriteSlow(const char* text, std::size_t count) {
    while (count > 0) {
        const std::size_t n = std::min(count, MaxReserve);
        std::memcpy(Reserve(n), text, n);
        FNext += n;
        text += n;
        count -= n;
    }
}

} // namespace vorlith::detail
