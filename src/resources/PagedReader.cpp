#include "resources/PagedReader.h"

#include <algorithm>
#include <cstring>

namespace vorlith::detail {

PagedReader::PagedReader(std::unique_ptr<ByteSource> source)
    : FSource(std::move(source)), FSize(FSource->Size()) {}

bool PagedReader::Read(std::uint64_t offset, void* out, std::size_t count) {
    if (!Contains(offset, count))
        return false;
    if (count >= BlockSize)
        return ReadUncached(offset, out, count);
    auto* to = static_cast<std::uint8_t*>(out);
    while (count > 0) {
        const Block* block = Fetch(offset / BlockSize);
        const std::size_t within = static_cast<std::size_t>(offset % BlockSize);
        if (block->Length <= within)
            return false;
        const std::size_t n = std::min(count, block->Length - within);
        std::memcpy(to, block->Bytes.get() + within, n);
        to += n;
        offset += n;
        count -= n;
    }
    return true;
}

const PagedReader::Block* PagedReader::Fetch(std::uint64_t index) {
    Block& block = FBlocks[index % BlockCount];
    if (block.Index == index)
        return &block;
    if (!block.Bytes)
        block.Bytes = std::make_unique_for_overwrite<std::uint8_t[]>(BlockSize);
    const std::uint64_t start = index * BlockSize;
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(BlockSize, FSize - start));
    block.Index = index;
    block.Length = FSource->ReadAt(start, block.Bytes.get(), wanted);
    return &block;
}

} // namespace vorlith::detail
