// Any bytes as a form stream: the conversion either writes its text or fails with one of the
// system's exceptions; it never crashes, hangs or runs out of memory or stack. Memory streams
// are read and written in place and other streams through buffers, and a stream that gives a
// byte at a time takes the reader's slow steps: all three must give the same text and failure.
#include "FormStreamMutatorEntries.h"
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "writers/ByteStream.h"
#include "writers/TrickleStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace vorlith;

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

    test::ByteStream streamInput(bytes), streamOutput;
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
