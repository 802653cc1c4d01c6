#include "resources/detail/PagedReader.h"

#include <algorithm>
#include <cstring>

namespace vorlith::detail {
namespace {

// Room for bytes that are read over at once, left uninitialised (std::make_unique_for_overwrite,
// which not every standard library has yet).
std::unique_ptr<std::uint8_t[]> UninitialisedBytes(std::size_t count) {
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[count]);
}

} // namespace

PagedReader::PagedReader(std::unique_ptr<ByteSource> source)
    : FSource(std::move(source)), FSize(FSource->Size()) {}

bool PagedReader::ReadThroughCache(std::uint64_t offset, void* out, std::size_t count) {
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

bool PagedReader::ReadData(std::uint64_t offset, void* out, std::size_t count) {
    if (!Contains(offset, count))
        return false;
    if (count == 0)
        return true;
    if (offset >= FWindowStart && offset - FWindowStart <= FWindowLength &&
        count <= FWindowLength - (offset - FWindowStart)) {
        std::memcpy(out, FWindow.get() + (offset - FWindowStart), count);
        FDataEnd = offset + count;
        return true;
    }
    const bool following = FDataEnd && offset >= *FDataEnd && offset - *FDataEnd <= MaxGap;
    FDataEnd = offset + count;
    FReadAhead = following ? std::clamp(2 * FReadAhead, MinReadAhead, MaxReadAhead) : 0;
    if (count >= FReadAhead)
        return FSource->ReadAt(offset, out, count) == count;
    if (!FWindow)
        FWindow = UninitialisedBytes(MaxReadAhead);
    FWindowStart = offset;
    FWindowLength = FSource->ReadAt(
        offset, FWindow.get(),
        static_cast<std::size_t>(std::min<std::uint64_t>(FReadAhead, FSize - offset)));
    if (FWindowLength < count)
        return false;
    std::memcpy(out, FWindow.get(), count);
    return true;
}

const PagedReader::Block* PagedReader::Fetch(std::uint64_t index) {
    Block* const set = &FBlocks[Ways * static_cast<std::size_t>(index % SetCount)];
    Block* oldest = set;
    for (Block* way = set; way != set + Ways; ++way) {
        if (way->Index == index) {
            way->Used = ++FClock;
            FLast = way;
            return way;
        }
        if (way->Used < oldest->Used)
            oldest = way;
    }
    Block& block = *oldest;
    block.Used = ++FClock;
    if (!block.Bytes)
        block.Bytes = UninitialisedBytes(BlockSize);
    const std::uint64_t start = index * BlockSize;
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(BlockSize, FSize - start));
    block.Index = index;
    block.Length = FSource->ReadAt(start, block.Bytes.get(), wanted);
    FLast = &block;
    return &block;
}

} // namespace vorlith::detail
