// A stream for tests and fuzz targets over bytes that reads in full and can seek, as a file does,
// but is no memory stream, so that a reader takes it through its read-ahead; what is written to it
// is kept in Text.
#pragma once

#include "base/Exceptions.h"
#include "base/Streams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vorlith::test {

class ByteStream final : public TStream {
public:
    explicit ByteStream(std::vector<std::uint8_t> bytes = {}) : FBytes(std::move(bytes)) {}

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
    std::vector<std::uint8_t> FBytes;
    std::size_t FPosition = 0;
};

} // namespace vorlith::test
