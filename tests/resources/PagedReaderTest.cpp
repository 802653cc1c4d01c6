#include "resources/detail/PagedReader.h"

#include "ModuleProbe.h"

#include <bit>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace vorlith::detail {
namespace {

using test::CountingSource;

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    return bytes;
}

constexpr std::size_t Block = PagedReader::BlockSize;

TEST(PagedReader, ReadsAnyRangeInsideTheFileExactly) {
    const std::vector<std::uint8_t> bytes = Pattern(20 * Block + 123);
    int reads = 0;
    PagedReader reader(std::make_unique<CountingSource>(bytes, &reads));
    std::mt19937 random(7);
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 20000; ++i) {
        const std::size_t count = random() % 3 == 0 ? random() % (2 * Block) : random() % 64;
        const std::size_t offset = random() % (bytes.size() - count + 1);
        out.assign(count, 0);
        ASSERT_TRUE(reader.Read(offset, out.data(), count));
        ASSERT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + offset))
            << offset << "+" << count;
    }
    // Straddling a block boundary and ending exactly at the end of the file.
    out.assign(8, 0);
    EXPECT_TRUE(reader.Read(Block - 4, out.data(), 8));
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + Block - 4));
    EXPECT_TRUE(reader.Read(bytes.size() - 8, out.data(), 8));
    EXPECT_TRUE(reader.Read(bytes.size(), out.data(), 0));
}

TEST(PagedReader, RefusesEveryRangeThatLeavesTheFile) {
    int reads = 0;
    PagedReader reader(std::make_unique<CountingSource>(Pattern(1000), &reads));
    std::uint8_t out[16];
    const std::pair<std::uint64_t, std::size_t> outside[] = {
        {993, 8},  {1000, 1},    {1001, 0}, {UINT64_MAX, 1}, {UINT64_MAX - 3, 8},
        {0, 1001}, {8, SIZE_MAX}};
    for (const auto& [offset, count] : outside) {
        EXPECT_FALSE(reader.Contains(offset, count)) << offset << "+" << count;
        if (count <= sizeof out) {
            EXPECT_FALSE(reader.Read(offset, out, count)) << offset << "+" << count;
        }
    }
    EXPECT_EQ(reads, 0); // refused before the file is touched
}

TEST(PagedReader, SmallReadsNearbyShareOneSystemRead) {
    int reads = 0;
    PagedReader reader(std::make_unique<CountingSource>(Pattern(4 * Block), &reads));
    std::uint8_t out[8];
    for (std::size_t offset = 0; offset + 8 <= 4 * Block; offset += 8)
        ASSERT_TRUE(reader.Read(offset, out, 8));
    EXPECT_EQ(reads, 4);
    // Two streams of reads far apart, interleaved, still stay in the cache.
    reads = 0;
    for (std::size_t i = 0; i < 1000; ++i) {
        const std::size_t within = (i * 8) % (Block - 8);
        ASSERT_TRUE(reader.Read(within, out, 8));
        ASSERT_TRUE(reader.Read(3 * Block + within, out, 8));
    }
    EXPECT_EQ(reads, 0);
}

TEST(PagedReader, AFileThatShrankReadsShortInsteadOfFailingHard) {
    int reads = 0;
    auto source = std::make_unique<CountingSource>(Pattern(3 * Block), &reads);
    CountingSource& file = *source;
    PagedReader reader(std::move(source));
    file.Shrink(Block / 2);
    std::vector<std::uint8_t> out(2 * Block);
    EXPECT_TRUE(reader.Read(0, out.data(), 16));
    EXPECT_FALSE(reader.Read(Block / 2 - 8, out.data(), 16));
    EXPECT_FALSE(reader.Read(2 * Block, out.data(), 16));
    EXPECT_FALSE(reader.Read(0, out.data(), out.size()));
}

// Resources read in stored order share a few large reads, the read-ahead doubling up to its
// largest; in any other order each costs one read of its own bytes and no more. Each file ends
// where its last resource ends.
TEST(PagedReader, DataReadInStoredOrderComesInLargeReads) {
    constexpr std::size_t Size = 8 * PagedReader::MaxReadAhead;
    struct Order {
        const char* Name;
        bool Forward;
        std::size_t Step; // distance from one resource to the next; each is 100 bytes
    };
    for (const Order& order : {Order{"contiguous", true, 100}, Order{"padded", true, 4196},
                               Order{"the largest gap", true, PagedReader::MaxGap + 100},
                               Order{"backwards", false, 100}, Order{"far apart", true, 200000}}) {
        const std::size_t count = (Size - 100) / order.Step;
        const std::vector<std::uint8_t> bytes = Pattern((count - 1) * order.Step + 100);
        int reads = 0;
        std::uint64_t read = 0;
        PagedReader reader(std::make_unique<CountingSource>(bytes, &reads, &read));
        std::vector<std::uint8_t> out(100);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t offset = (order.Forward ? i : count - 1 - i) * order.Step;
            ASSERT_TRUE(reader.ReadData(offset, out.data(), out.size())) << order.Name;
            ASSERT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + offset)) << order.Name;
        }
        const bool following = order.Forward && order.Step <= PagedReader::MaxGap + 100;
        if (following) {
            // The first resource alone, a window of each size up to the largest, then the
            // largest windows.
            const int growing =
                std::countr_zero(PagedReader::MaxReadAhead / PagedReader::MinReadAhead);
            EXPECT_LE(reads, 1 + growing + static_cast<int>(Size / PagedReader::MaxReadAhead) + 1)
                << order.Name;
            EXPECT_LE(read, Size + PagedReader::MaxReadAhead) << order.Name;
        } else {
            EXPECT_EQ(reads, static_cast<int>(count)) << order.Name;
            EXPECT_EQ(read, 100 * count) << order.Name;
        }
    }
}

// Resources of 1 KiB one after another, the last ending at the end of the file: the first is
// read alone, the next 64 fill the first window exactly, the last has a window of its own cut
// by the end of the file. No byte is read twice.
TEST(PagedReader, DataReadsEndingWhereTheWindowOrTheFileEndsTakeNoMoreReads) {
    constexpr std::size_t Size = 1024, Count = 2 + PagedReader::MinReadAhead / Size;
    const std::vector<std::uint8_t> bytes = Pattern(Count * Size);
    int reads = 0;
    std::uint64_t read = 0;
    PagedReader reader(std::make_unique<CountingSource>(bytes, &reads, &read));
    std::vector<std::uint8_t> out(Size);
    for (std::size_t offset = 0; offset < bytes.size(); offset += Size) {
        ASSERT_TRUE(reader.ReadData(offset, out.data(), Size)) << offset;
        ASSERT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + offset)) << offset;
    }
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(read, bytes.size());
}

// Five blocks of one set of the four-way cache (blocks a cache span apart share a set): the one
// replaced is the one used least recently, not the one fetched first.
TEST(PagedReader, TheCacheReplacesTheBlockUsedLeastRecently) {
    constexpr std::size_t Ways = 4, Span = PagedReader::BlockCount / Ways * Block;
    int reads = 0;
    PagedReader reader(std::make_unique<CountingSource>(Pattern(5 * Span), &reads));
    const auto readsFor = [&](std::size_t block) {
        const int before = reads;
        std::uint8_t out[8];
        EXPECT_TRUE(reader.Read(block * Span, out, sizeof out)) << block;
        return reads - before;
    };
    for (std::size_t block = 0; block < 4; ++block)
        EXPECT_EQ(readsFor(block), 1) << block;
    EXPECT_EQ(readsFor(0), 0);
    EXPECT_EQ(readsFor(4), 1); // in place of block 1
    for (std::size_t block : {0, 2, 3, 4})
        EXPECT_EQ(readsFor(block), 0) << block;
    EXPECT_EQ(readsFor(1), 1);
}

} // namespace
} // namespace vorlith::detail
