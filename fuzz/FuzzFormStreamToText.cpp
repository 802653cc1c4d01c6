// Any bytes as a form stream: the conversion either writes its text or fails with one of the
// system's exceptions; it never crashes, hangs or runs out of memory or stack.
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorlith::TMemoryStream input(std::vector<std::uint8_t>(data, data + size));
    vorlith::TMemoryStream output;
    try {
        vorlith::FormStreamToText(input, output);
    } catch (const vorlith::Exception&) {
    }
    return 0;
}
