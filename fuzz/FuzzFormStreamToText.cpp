// Any bytes as a form stream: the conversion either writes its text or fails with one of the
// system's exceptions; it never crashes, hangs or runs out of memory or stack. Memory streams
// are read and written in place and other streams through buffers, and a stream that gives a
// byte at a time takes the reader's slow steps: all three must give the same text and failure,
// with the later value kinds read and without. A stream that converts without them converts
// to the same text with them, and the scan for later kinds finds none in it.
#include "FormStreamMutatorEntries.h"
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "formstream/LaterKinds.h"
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
std::string Convert(TStream& input, TStream& output, const TFormTextOptions& options) {
    try {
        FormStreamToText(input, output, options);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

// The text of one conversion, after checking that every way of reading gives the same.
std::string CheckedText(const std::vector<std::uint8_t>& bytes, const TFormTextOptions& options,
                        std::string& memoryFailure) {
    const std::size_t size = bytes.size();
    TMemoryStream memoryInput(bytes), memoryOutput;
    memoryFailure = Convert(memoryInput, memoryOutput, options);
    const std::string memoryText(memoryOutput.Bytes().begin(), memoryOutput.Bytes().end());

    test::ByteStream streamInput(bytes), streamOutput;
    const std::string streamFailure = Convert(streamInput, streamOutput, options);

    // A byte at a time takes a step per byte; long inputs are left to the two above.
    if (size <= 4096) {
        test::TrickleStream trickleInput(bytes);
        TMemoryStream trickleOutput;
        const std::string trickleFailure = Convert(trickleInput, trickleOutput, options);
        const std::string trickleText(trickleOutput.Bytes().begin(), trickleOutput.Bytes().end());
        if (trickleFailure != memoryFailure || trickleText != memoryText)
            __builtin_trap();
    }
    if (streamFailure != memoryFailure || streamOutput.Text != memoryText)
        __builtin_trap();
    return memoryText;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string failure, laterFailure;
    const std::string text = CheckedText(bytes, TFormTextOptions{}, failure);
    const std::string laterText =
        CheckedText(bytes, TFormTextOptions{.LaterKinds = true}, laterFailure);
    if (failure.empty() && (!laterFailure.empty() || laterText != text))
        __builtin_trap();
    TMemoryStream scanInput(bytes);
    bool usesLaterKinds = false;
    try {
        usesLaterKinds = FormStreamUsesLaterKinds(scanInput);
    } catch (const Exception&) {
    }
    if (failure.empty() && usesLaterKinds)
        __builtin_trap();
    return 0;
}
