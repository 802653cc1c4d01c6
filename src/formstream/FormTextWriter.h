// FormTextWriter: collects form text in a fixed buffer and hands it to the output stream
// whenever the buffer is full, and once more when released.
#pragma once

#include "base/Streams.h"
#include "formstream/BlockCopy.h"

#include <cstddef>
#include <cstring>

namespace vorlith {

class FormTextWriter {
public:
    static constexpr std::size_t BufferSize = 4096;

    explicit FormTextWriter(TStream& output) noexcept : FOutput(output) {}
    // Hands over what is still buffered, also while a failure passes; a failure of the output
    // stream at that point has nowhere to go and is dropped.
    ~FormTextWriter();
    FormTextWriter(const FormTextWriter&) = delete;
    FormTextWriter& operator=(const FormTextWriter&) = delete;

    void Write(const char* text, std::size_t count) {
        if (count <= BufferSize - FCount) {
            std::memcpy(FBuffer + FCount, text, count);
            FCount += count;
        } else {
            WriteSlow(text, count);
        }
    }
    void Write(char c) {
        if (FCount == BufferSize)
            HandOver();
        FBuffer[FCount++] = c;
    }
    // The same as Write, for a text that may be read up to detail::CopyBlockSize bytes beyond
    // its end.
    void WriteBlocks(const char* text, std::size_t count) {
        if (count + detail::CopyBlockSize <= BufferSize - FCount) {
            detail::CopyInBlocks(FBuffer + FCount, text, count);
            FCount += count;
        } else {
            WriteSlow(text, count);
        }
    }
    template <std::size_t N> void WriteLiteral(const char (&text)[N]) { Write(text, N - 1); }

    // Room for count bytes straight in the buffer, or nullptr when fewer are free; a caller
    // that gets room fills it and then calls Commit.
    char* Room(std::size_t count) noexcept {
        return count <= BufferSize - FCount ? FBuffer + FCount : nullptr;
    }
    void Commit(std::size_t count) noexcept { FCount += count; }

    // Hands over what is buffered; failures of the output stream pass out.
    void Flush();

private:
    void WriteSlow(const char* text, std::size_t count);
    void HandOver();

    TStream& FOutput;
    std::size_t FCount = 0;
    char FBuffer[BufferSize];
};

} // namespace vorlith
