// The one checked read of the resource reader: every byte taken from a file passes through
// Read, which refuses any range that does not lie wholly inside the file. Small reads are
// served from a few cached blocks, so that walking a directory of many thousand entries costs
// a handful of system calls rather than one per entry.
#pragma once

#include "resources/FileSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace vorlith::detail {

class PagedReader {
public:
    explicit PagedReader(std::unique_ptr<ByteSource> source);

    std::uint64_t Size() const noexcept { return FSize; }
    // Whether [offset, offset + count) lies inside the file.
    bool Contains(std::uint64_t offset, std::uint64_t count) const noexcept {
        return count <= FSize && offset <= FSize - count;
    }
    // Copies count bytes at offset into out; false when any of them is outside the file or
    // cannot be read (the file shrank), and then out's content is unspecified.
    bool Read(std::uint64_t offset, void* out, std::size_t count);

    template <typename T> std::optional<T> Get(std::uint64_t offset) {
        T value;
        if (!Read(offset, &value, sizeof value))
            return std::nullopt;
        return value;
    }

    static constexpr std::size_t BlockSize = 64 * 1024;
    static constexpr std::size_t BlockCount = 8;

private:
    struct Block {
        std::uint64_t Index = UINT64_MAX;
        std::size_t Length = 0; // bytes that arrived
        std::uint64_t LastUse = 0;
        std::unique_ptr<std::uint8_t[]> Bytes;
    };
    const Block* Fetch(std::uint64_t index);

    std::unique_ptr<ByteSource> FSource;
    std::uint64_t FSize;
    std::uint64_t FClock = 0;
    std::array<Block, BlockCount> FBlocks;
};

} // namespace vorlith::detail
