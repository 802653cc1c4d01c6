// Any bytes as a form stream: the conversion either writes its text or fails with one of the
// system's exceptions; it never crashes, hangs or runs out of memory or stack. Memory streams
// are read and written in place and other streams through buffers, and a stream that gives a
// byte at a time takes the reader's slow steps: all three must give the same text and failure.
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "writers/TrickleStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace vorlith;

// The bytes as a stream that can seek but is no memory stream, so that it is read ahead.
class ByteStream final : public TStream {
public:
    explicit ByteStream(const std::vector<std::uint8_t>& bytes) : FBytes(bytes) {}

    std::size_t Read(void* buffer, std::size_t count) override {
        const std::size_t n =
            FPosition < FBytes.size() ? std::min(count, FBytes.size() - FPosition) : 0;
        if (n > 0)
            std::memcpy(buffer, FBytes.data() + FPosition, n);
        FPosition += n;
        return n;
    }
    void Write(const void* buffer, std::size_t count) override {
        Text.append(static_cast<const char*>(buffer), count);
    }
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
        const std::int64_t base = origin == TSeekOrigin::Beginning ? 0
                                  : origin == TSeekOrigin::Current
                                      ? static_cast<std::int64_t>(FPosition)
                                      : static_cast<std::int64_t>(FBytes.size());
        if (base + offset < 0)
            throw EStreamError("Stream seek error");
        FPosition = static_cast<std::size_t>(base + offset);
        return base + offset;
    }

    std::string Text; // what was written

private:
    const std::vector<std::uint8_t>& FBytes;
    std::size_t FPosition = 0;
};

// The failure's message, or nothing.
std::string Convert(TStream& input, TStream& output) {
    try {
        FormStreamToText(input, output);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);

    TMemoryStream memoryInput(bytes), memoryOutput;
    const std::string memoryFailure = Convert(memoryInput, memoryOutput);
    const std::string memoryText(memoryOutput.Bytes().begin(), memoryOutput.Bytes().end());

    ByteStream streamInput(bytes), streamOutput(bytes);
    const std::string streamFailure = Convert(streamInput, streamOutput);

    // A byte at a time takes a step per byte; long inputs are left to the two above.
    if (size <= 4096) {
        test::TrickleStream trickleInput(bytes);
        TMemoryStream trickleOutput;
        const std::string trickleFailure = Convert(trickleInput, trickleOutput);
        const std::string trickleText(trickleOutput.Bytes().begin(), trickleOutput.Bytes().end());
        if (trickleFailure != memoryFailure || trickleText != memoryText)
            __builtin_trap();
    }
    if (streamFailure != memoryFailure || streamOutput.Text != memoryText)
        __builtin_trap();
    return 0;
}
