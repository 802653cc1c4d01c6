// The one checked read of the resource reader: every byte taken from a file passes through
// Read, which refuses any range that does not lie wholly inside the file. Small reads are
// served from cached blocks, so that walking or searching a directory of many thousand entries
// costs a handful of system calls rather than one per entry. The cache is four-way
// set-associative with the least recently used block of a set replaced: a lookup's binary
// search keeps returning to the same few entries near the top of its range, and those stay
// cached however far apart the rest of its probes land; and the few blocks that a walk uses in
// turn (the root table, a table of names, a table of languages and a name one cache span
// apart, say) never push each other out.
#pragma once

#include "resources/detail/FileSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    bool Read(std::uint64_t offset, void* out, std::size_t count) {
        // A walk reads one entry, name and table after another out of the same block: the block
        // fetched last serves them at once. It is the most recently used of its set already.
        if (FLast && count != 0) {
            const std::uint64_t within = offset - FLast->Index * BlockSize;
            if (within < FLast->Length && count <= FLast->Length - within) {
                std::memcpy(out, FLast->Bytes.get() + within, count);
                return true;
            }
        }
        return ReadThroughCache(offset, out, count);
    }

    // The same, straight from the file.
    bool ReadUncached(std::uint64_t offset, void* out, std::size_t count) {
        return Contains(offset, count) && FSource->ReadAt(offset, out, count) == count;
    }
    // The same for resource data, which is read once and would only push the directory's
    // blocks out of the cache. Each read goes straight to the file, except that reads that
    // follow one another through the file are served from a read-ahead window, which grows
    // while they go on: going through the resources of a file in their stored order costs a
    // system read per window rather than one per resource, and any other order reads no byte
    // more than it asks for.
    bool ReadData(std::uint64_t offset, void* out, std::size_t count);

    template <typename T> std::optional<T> Get(std::uint64_t offset) {
        T value;
        if (!Read(offset, &value, sizeof value))
            return std::nullopt;
        return value;
    }

    static constexpr std::size_t BlockSize = 4 * 1024;
    static constexpr std::size_t BlockCount = 256; // at most 1 MiB, made as blocks are used
    static constexpr std::size_t MinReadAhead = 64 * 1024;
    static constexpr std::size_t MaxReadAhead = 1024 * 1024;
    // How far past the end of the previous read a read may begin and still count as following
    // it: room for the padding between resources.
    static constexpr std::size_t MaxGap = 64 * 1024;

private:
    struct Block {
        std::uint64_t Index = UINT64_MAX;
        std::size_t Length = 0; // bytes that arrived
        std::uint64_t Used = 0; // when it was last fetched
        std::unique_ptr<std::uint8_t[]> Bytes;
    };
    bool ReadThroughCache(std::uint64_t offset, void* out, std::size_t count);
    const Block* Fetch(std::uint64_t index);

    std::unique_ptr<ByteSource> FSource;
    std::uint64_t FSize;
    static constexpr std::size_t Ways = 4;
    static constexpr std::size_t SetCount = BlockCount / Ways;
    std::array<Block, BlockCount> FBlocks; // set s is FBlocks[Ways * s] and the Ways - 1 after
    std::uint64_t FClock = 0;              // counts fetches, for Block::Used
    const Block* FLast = nullptr;          // the block fetched last, or none

    std::unique_ptr<std::uint8_t[]> FWindow; // MaxReadAhead bytes, made when first needed
    std::uint64_t FWindowStart = 0;
    std::size_t FWindowLength = 0;
    std::size_t FReadAhead = 0;
    std::optional<std::uint64_t> FDataEnd; // where the previous data read ended
};

} // namespace vorlith::detail
