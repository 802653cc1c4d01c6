// Crafted directories whose tables share their parts: listing every name reads the file a few
// times at most, and looking every name up costs a few blocks per lookup, however large the
// product of the shared tables.
#include "ModuleProbe.h"
#include "resources/ResourceModule.h"
#include "resources/detail/PagedReader.h"
#include "writers/SharedTablesImage.h"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using test::CountingSource;
using test::SharedTablesImage;
using test::SharedTablesShape;

const ResourceId Forms = ResourceId::FromNumber(10);

// The shared table lies one cache span (and two blocks, to stay clear of the root's) after
// the table of names, so that both fall on the same cached blocks: a reader that walked the
// shared table again for each name would read it from the file again each time.
constexpr std::uint32_t CacheSpan =
    detail::PagedReader::BlockSize * detail::PagedReader::BlockCount;

struct Counted {
    int Reads = 0;
    std::uint64_t Bytes = 0;
    std::uint64_t FileSize = 0;
    std::unique_ptr<ResourceModule> Module;
};

Counted Open(SharedTablesShape shape) {
    shape.Gap = CacheSpan + 2 * detail::PagedReader::BlockSize - 16 - 8u * shape.Names;
    Counted counted;
    std::vector<std::uint8_t> image = SharedTablesImage(shape);
    counted.FileSize = image.size();
    std::uint32_t code = 0;
    counted.Module = ResourceModule::LoadFromSource(
        std::make_unique<CountingSource>(std::move(image), &counted.Reads, &counted.Bytes), code);
    EXPECT_TRUE(counted.Module) << code;
    return counted;
}

// The bound on the reads of the file: three for each block of it, and four for each lookup,
// which may find the blocks of its table of languages and its data entry, and of two probes
// of its search, pushed out of the cache by each other.
int Linear(const Counted& counted, int lookups) {
    return static_cast<int>(3 * counted.FileSize / detail::PagedReader::BlockSize) + 4 * lookups;
}

struct Tally {
    std::vector<std::string> Names;
    int WithData = 0;
    std::uint64_t DataBytes = 0;
};

Tally ListEverything(const ResourceModule& module) {
    Tally tally;
    tally.Names = test::NameTexts(module, Forms);
    module.EnumEntries(
        Forms,
        [](const ResourceModule& m, const ResourceId&, const ResourceEntry& entry, void* context) {
            auto& t = *static_cast<Tally*>(context);
            if (entry.HasData) {
                ++t.WithData;
                t.DataBytes += m.ReadResource(entry.Info).size();
            }
            return true;
        },
        &tally);
    return tally;
}

TEST(BoundedWork, NamesSharingOneTableOfDirectoriesAreListedAndLookedUpInOneReadOfIt) {
    SharedTablesShape shape;
    shape.Name = u"TFORM";
    Counted counted = Open(shape);
    const Tally tally = ListEverything(*counted.Module);
    ASSERT_EQ(tally.Names.size(), 65535u);
    EXPECT_EQ(tally.WithData, 0);
    EXPECT_LE(counted.Bytes, 3 * counted.FileSize);
    // What a caller that looks each listed name up again does: every lookup meets the shared
    // table, which holds no data.
    for (const std::string& name : tally.Names)
        ASSERT_EQ(test::DataText(*counted.Module, Forms, name), "<none>");
    EXPECT_LE(counted.Bytes, 3 * counted.FileSize);
    EXPECT_LE(counted.Reads,
              static_cast<int>(3 * counted.FileSize / detail::PagedReader::BlockSize));
}

TEST(BoundedWork, NumberedNamesSharingOneTableFindItsOneDataEntry) {
    SharedTablesShape shape;
    shape.Data = test::Bytes("TPF0 shared");
    Counted counted = Open(shape);
    const Tally tally = ListEverything(*counted.Module);
    ASSERT_EQ(tally.Names.size(), 65535u);
    EXPECT_EQ(tally.WithData, 65535);
    EXPECT_EQ(tally.DataBytes, 65535u * 11);
    EXPECT_LE(counted.Bytes, 3 * counted.FileSize);
    for (const std::string& name : tally.Names)
        ASSERT_EQ(test::DataText(*counted.Module, Forms, "#" + name), "TPF0 shared");
    EXPECT_LE(counted.Reads, Linear(counted, 65535));
}

// One string of 30,000 characters named by every entry is read once for a listing; a lookup
// reads of it only what the given name can reach.
TEST(BoundedWork, OneLongNameSharedByEveryEntryIsReadOnce) {
    SharedTablesShape shape;
    shape.Name.assign(30000, u'N');
    shape.Languages = 16;
    Counted counted = Open(shape);
    struct Seen {
        int Names = 0;
        int Entries = 0;
        bool AllLong = true;
    } seen;
    counted.Module->EnumNames(
        Forms,
        [](const ResourceModule&, const ResourceId&, const ResourceId& name, void* context) {
            auto& s = *static_cast<Seen*>(context);
            ++s.Names;
            s.AllLong = s.AllLong && name.Name() == std::string(30000, 'N');
            return true;
        },
        &seen);
    counted.Module->EnumEntries(
        Forms,
        [](const ResourceModule&, const ResourceId&, const ResourceEntry& entry, void* context) {
            auto& s = *static_cast<Seen*>(context);
            ++s.Entries;
            s.AllLong = s.AllLong && entry.Name.Name().size() == 30000 && !entry.HasData;
            return true;
        },
        &seen);
    EXPECT_EQ(seen.Names, 65535);
    EXPECT_EQ(seen.Entries, 65535);
    EXPECT_TRUE(seen.AllLong);
    const std::uint64_t listed = counted.Bytes;
    EXPECT_EQ(test::DataText(*counted.Module, Forms, std::string(30000, 'n')), "<none>");
    EXPECT_EQ(test::DataText(*counted.Module, Forms, std::string(30000, 'N') + "X"), "<none>");
    // Each listing reads the string once, and so does each lookup's search, with a few blocks
    // of the tables around it.
    EXPECT_LE(counted.Bytes, 3 * counted.FileSize + 2 * 2 * 30000);
    EXPECT_LE(counted.Bytes - listed, 2 * (2 * 30001 + 8 * detail::PagedReader::BlockSize));
}

// Lookups one after another under one type search the types once, however long its name.
TEST(BoundedWork, LookupsUnderOneTypeCompareItsLongNameOnce) {
    SharedTablesShape shape;
    shape.Names = 1000;
    shape.Languages = 1;
    shape.Data = test::Bytes("TPF0 shared");
    shape.TypeName.assign(30000, u'T');
    Counted counted = Open(shape);
    const ResourceId type = ResourceId::FromName(std::string(30000, 'T'));
    const std::vector<std::string> names = test::NameTexts(*counted.Module, type);
    ASSERT_EQ(names.size(), 1000u);
    for (const std::string& name : names)
        ASSERT_EQ(test::DataText(*counted.Module, type, "#" + name), "TPF0 shared");
    EXPECT_LE(counted.Bytes, counted.FileSize + 2 * 30000);
}

} // namespace
} // namespace vorlith
