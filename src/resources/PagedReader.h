// The one checked read of the resource reader: every byte taken from a file passes through
// Read, which refuses any range that does not lie wholly inside the file. Small reads are
// served from cached blocks, so that walking or searching a directory of many thousand entries
// costs a handful of system calls rather than one per entry. The cache is direct-mapped: a
// lookup's binary search keeps returning to the same few entries near the top of its range,
// and those stay cached however far apart the rest of its probes land.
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

    // The same, straight from the file: for resource data, which is read once and would only
    // push the directory's blocks out of the cache.
    bool ReadUncached(std::uint64_t offset, void* out, std::size_t count) {
        return Contains(offset, count) && FSource->ReadAt(offset, out, count) == count;
    }

    template <typename T> std::optional<T> Get(std::uint64_t offset) {
        T value;
        if (!Read(offset, &value, sizeof value))
            return std::nullopt;
        return value;
    }

    static constexpr std::size_t BlockSize = 4 * 1024;
    static constexpr std::size_t BlockCount = 256; // at most 1 MiB, made as blocks are used

private:
    struct Block {
        std::uint64_t Index = UINT64_MAX;
        std::size_t Length = 0; // bytes that arrived
        std::unique_ptr<std::uint8_t[]> Bytes;
    };
    const Block* Fetch(std::uint64_t index);

    std::unique_ptr<ByteSource> FSource;
    std::uint64_t FSize;
    std::array<Block, BlockCount> FBlocks;
};

} // namespace vorlith::detail
