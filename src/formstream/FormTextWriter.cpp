#include "formstream/FormTextWriter.h"

namespace vorlith {

FormTextWriter::~FormTextWriter() {
    try {
        Flush();
    } catch (...) {
        // Released while the output stream itself failed, or while another failure passes.
    }
}

void FormTextWriter::HandOver() {
    const std::size_t count = FCount;
    // Emptied first, so that a failing output stream is not handed the same bytes twice.
    FCount = 0;
    FOutput.Write(FBuffer, count);
}

void FormTextWriter::Flush() {
    if (FCount > 0)
        HandOver();
}

void FormTextWriter::WriteSlow(const char* text, std::size_t count) {
    while (count > 0) {
        if (FCount == BufferSize)
            HandOver();
        const std::size_t n = count < BufferSize - FCount ? count : BufferSize - FCount;
        std::memcpy(FBuffer + FCount, text, n);
        FCount += n;
        text += n;
        count -= n;
    }
}

} // namespace vorlith
