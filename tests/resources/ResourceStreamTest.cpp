#include "resources/ResourceStream.h"

#include "ModuleProbe.h"
#include "base/Exceptions.h"
#include "writers/PeWriter.h"

#include <gtest/gtest.h>
#include <random>

namespace vorlith {
namespace {

using test::CountingSource;
using test::PeWriter;

const ResourceId Forms = ResourceId::FromNumber(10);

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
    return bytes;
}

struct Opened {
    std::unique_ptr<ResourceModule> Module;
    ResourceInfo Info;
    CountingSource* File = nullptr;
};

// A module holding data under TBIG (before a small resource) over a file that a test can shrink.
Opened Open(const std::vector<std::uint8_t>& data, int* reads) {
    PeWriter w;
    w.Add(10, "TBIG", 0, data).Add(10, "TSMALL", 0, {'T', 'P', 'F', '0'});
    auto source = std::make_unique<CountingSource>(w.Bytes(), reads);
    Opened opened;
    opened.File = source.get();
    std::uint32_t code = 0;
    opened.Module = ResourceModule::LoadFromSource(std::move(source), code);
    EXPECT_TRUE(opened.Module) << "code " << code;
    if (opened.Module) {
        EXPECT_TRUE(opened.Module->FindResource(Forms, "TBIG", 0, opened.Info));
    }
    return opened;
}

std::vector<std::uint8_t> ReadAll(TStream& stream, std::mt19937& random) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t piece[70000];
    for (;;) {
        const std::size_t asked = 1 + random() % sizeof piece;
        const std::size_t n = stream.Read(piece, asked);
        if (n == 0)
            return bytes;
        bytes.insert(bytes.end(), piece, piece + n);
    }
}

// Pieces of any size, in order and after seeking anywhere, give the resource's bytes exactly,
// and a resource read this way in pieces costs a few large system reads.
TEST(ResourceStream, GivesTheResourceBytesInPiecesOfAnySize) {
    const std::vector<std::uint8_t> data = Pattern(3 * 1024 * 1024 + 17);
    int reads = 0;
    Opened opened = Open(data, &reads);
    ASSERT_TRUE(opened.Module);
    ResourceStream stream(*opened.Module, opened.Info);
    EXPECT_EQ(stream.Size(), data.size());
    std::mt19937 random(3);
    const int before = reads;
    EXPECT_EQ(ReadAll(stream, random), data);
    EXPECT_LE(reads - before, 8);
    EXPECT_EQ(stream.Read(nullptr, 0), 0u);
    for (const std::int64_t at : {std::int64_t{0}, std::int64_t{4095}, std::int64_t{1} << 21}) {
        stream.SetPosition(at);
        const std::vector<std::uint8_t> rest = ReadAll(stream, random);
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), data.begin() + at, data.end())) << at;
        EXPECT_EQ(rest.size(), data.size() - static_cast<std::size_t>(at)) << at;
    }
    EXPECT_EQ(stream.Seek(-5, TSeekOrigin::End), static_cast<std::int64_t>(data.size() - 5));
    EXPECT_THROW(stream.Seek(-1, TSeekOrigin::Beginning), EStreamError);
    stream.SetPosition(static_cast<std::int64_t>(data.size()) + 10);
    std::uint8_t byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1), 0u);
    EXPECT_THROW(stream.Write(&byte, 1), EWriteError);
}

// What ReadResource gives as empty reads as empty; a file that shrinks under the stream ends it
// where its bytes stop.
TEST(ResourceStream, EndsWhereTheFileDoes) {
    const std::vector<std::uint8_t> data = Pattern(200000);
    int reads = 0;
    Opened opened = Open(data, &reads);
    ASSERT_TRUE(opened.Module);
    const std::uint64_t fileSize = opened.Module->FileSize();
    const ResourceInfo outside[] = {{fileSize - 10, 100}, {NoResourceOffset, 100}, {0, 0}};
    for (const ResourceInfo& info : outside) {
        ResourceStream stream(*opened.Module, info);
        std::uint8_t byte = 0;
        EXPECT_EQ(stream.Size(), 0u) << info.Offset;
        EXPECT_EQ(stream.Read(&byte, 1), 0u) << info.Offset;
    }
    ResourceStream stream(*opened.Module, opened.Info);
    std::vector<std::uint8_t> piece(1000);
    ASSERT_EQ(stream.Read(piece.data(), piece.size()), piece.size());
    opened.File->Shrink(static_cast<std::size_t>(opened.Info.Offset) + 100000);
    std::size_t total = piece.size();
    while (const std::size_t n = stream.Read(piece.data(), piece.size()))
        total += n;
    EXPECT_EQ(total, 100000u);
    EXPECT_EQ(stream.Read(piece.data(), piece.size()), 0u);
}

} // namespace
} // namespace vorlith
