// An input stream for tests and fuzz targets that hands out its bytes one at a time and cannot
// seek, so that every item a reader takes crosses the end of what it has read ahead, and nothing
// can be known to be there before it is read (as from a pipe).
#pragma once

#include "base/Exceptions.h"
#include "base/Streams.h"

#include <cstdint>
#include <vector>

namespace vorlith::test {

class TrickleStream final : public TStream {
public:
    explicit TrickleStream(std::vector<std::uint8_t> bytes) : FBytes(std::move(bytes)) {}

    std::size_t Read(void* buffer, std::size_t count) override {
        if (count == 0 || FPosition == FBytes.size())
            return 0;
        *static_cast<std::uint8_t*>(buffer) = FBytes[FPosition++];
        return 1;
    }
    void Write(const void*, std::size_t) override { throw EWriteError("Stream write error"); }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override {
        throw EStreamError("Stream seek error");
    }

private:
    std::vector<std::uint8_t> FBytes;
    std::size_t FPosition = 0;
};

} // namespace vorlith::test
