// FormTextWriter: collects form text in a buffer of 4096 bytes and hands it to the output
// stream whenever the buffer is full, and once more when released; over a memory stream at
// its end it writes the text there in place.
#pragma once

#include "base/Streams.h"
#include "formstream/detail/BlockCopy.h"

#include <cstddef>
#include <cstring>

namespace vorlith::detail {

// Whether a writer to a memory stream writes the text there in place.
enum class TOutputAccess { Buffered, InPlaceWhereMemory };

class FormTextWriter {
public:
    static constexpr std::size_t BufferSize = 4096;
    // The most that one Reserve makes room for.
    static constexpr std::size_t MaxReserve = 1024;

    FormTextWriter(TStream& output, TOutputAccess access);
    // Hands over what is still buffered, also while a failure passes; a failure of the output
    // stream at that point has nowhere to go and is dropped.
    ~FormTextWriter();
    FormTextWriter(const FormTextWriter&) = delete;
    FormTextWriter& operator=(const FormTextWriter&) = delete;

    // Room for count bytes (at most MaxReserve) at the returned place; the caller writes what
    // it will there and hands its end to Commit before anything else is written.
    char* Reserve(std::size_t count) {
        if (count > static_cast<std::size_t>(FEnd - FNext))
            MakeRoom(count);
        return FNext;
    }
    void Commit(char* end) noexcept { FNext = end; }
    // The end of the room made so far: a caller that has reserved may write up to here.
    char* RoomEnd() const noexcept { return FEnd; }

    void Write(const char* text, std::size_t count) {
        if (count <= static_cast<std::size_t>(FEnd - FNext)) {
            std::memcpy(FNext, text, count);
            FNext += count;
        } else {
            WriteSlow(text, count);
        }
    }
    void Write(char c) {
        char* at = Reserve(1);
        *at = c;
        FNext = at + 1;
    }
    template <std::size_t N> void WriteLiteral(const char (&text)[N]) { Write(text, N - 1); }

    // Hands over what is buffered; failures of the output stream pass out.
    void Flush();

private:
    void MakeRoom(std::size_t count);
    void WriteSlow(const char* text, std::size_t count);

    TStream& FOutput;
    TMemoryStream* FInPlace = nullptr; // the stream written in place, or none
    char* FStart;                      // the first byte not yet handed over
    char* FNext;
    char* FEnd;
    // The buffer holds up to MaxReserve bytes beyond BufferSize, so that a reservation never
    // waits for a hand-over; the output still receives the text BufferSize bytes at a time.
    char FBuffer[BufferSize + MaxReserve];
};

} // namespace vorlith::detail
