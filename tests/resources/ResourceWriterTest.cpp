#include "resources/ResourceWriter.h"

#include "ModuleProbe.h"
#include "ProgramCases.h"
#include "resources/ResourceModule.h"
#include "resources/detail/FileSource.h"
#include "writers/SharedTablesImage.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <tuple>

namespace vorlith {
namespace {

using test::LayoutOf;
using test::PatternBytes;
using test::PeImage;
using test::PeLayout;
using test::PeWriter;
using test::ProgramCase;

using Bytes = std::vector<std::uint8_t>;

const ResourceId Forms = ResourceId::FromNumber(10);
ResourceId Name(const char* text) {
    return ResourceId::FromName(text);
}

std::uint32_t Get32(const Bytes& b, std::uint64_t at) {
    return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
           static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}

// A resource as a test names it: type, name (text, or "#N"), language.
using Key = std::tuple<std::string, std::string, std::uint16_t>;

ResourceId TypeId(const std::string& text) {
    return text[0] == '#'
               ? ResourceId::FromNumber(static_cast<std::uint16_t>(std::stoi(text.substr(1))))
               : ResourceId::FromName(text);
}

std::unique_ptr<ResourceModule> LoadedModule(const Bytes& image) {
    std::uint32_t code = 0;
    std::unique_ptr<ResourceModule> module = ResourceModule::LoadFromMemory(image, code);
    EXPECT_TRUE(module) << "code " << code;
    return module;
}

// What a module gives for every resource the test expects, found as the platform finds it.
std::map<Key, Bytes> ReadBack(const Bytes& image, const std::map<Key, Bytes>& expected) {
    std::unique_ptr<ResourceModule> module = LoadedModule(image);
    std::map<Key, Bytes> found;
    if (!module)
        return found;
    for (const auto& [key, bytes] : expected) {
        ResourceInfo info;
        if (module->FindResource(TypeId(std::get<0>(key)), std::get<1>(key), std::get<2>(key),
                                 info))
            found[key] = module->ReadResource(info);
    }
    return found;
}

// The section whose bytes hold the resource directory's RVA, and where the sections end.
struct SectionPlace {
    std::uint32_t Index = 0;
    std::uint32_t Pointer = 0;
    std::uint32_t RawEnd = 0;
};
SectionPlace ResourceSection(const Bytes& b) {
    const PeLayout l = LayoutOf(b);
    const std::uint32_t rva = Get32(b, l.DataDirectory(2));
    for (std::uint32_t i = 0; i < l.Sections; ++i) {
        const std::uint32_t at = l.SectionHeader(i);
        if (Get32(b, at + 12) == rva)
            return {i, Get32(b, at + 20), Get32(b, at + 20) + Get32(b, at + 16)};
    }
    ADD_FAILURE() << "no section at the resource directory";
    return {};
}
std::uint32_t SectionsEnd(const Bytes& b) {
    const PeLayout l = LayoutOf(b);
    std::uint32_t end = 0;
    for (std::uint32_t i = 0; i < l.Sections; ++i)
        end = std::max(end, Get32(b, l.SectionHeader(i) + 20) + Get32(b, l.SectionHeader(i) + 16));
    return end;
}

// The first offset in [from, to) where the bytes differ outside the allowed ranges.
std::optional<std::uint64_t>
FirstDifference(const Bytes& a, std::uint64_t aFrom, const Bytes& b, std::uint64_t bFrom,
                std::uint64_t count,
                const std::vector<std::pair<std::uint64_t, std::uint64_t>>& allowed = {}) {
    if (aFrom + count > a.size() || bFrom + count > b.size())
        return aFrom + count;
    for (std::uint64_t i = 0; i < count; ++i) {
        bool named = false;
        for (const auto& [at, length] : allowed)
            named = named || (aFrom + i >= at && aFrom + i < at + length);
        if (!named && a[aFrom + i] != b[bFrom + i])
            return aFrom + i;
    }
    return std::nullopt;
}

// Every byte of the output outside the resource sections and the named header fields is the
// input's, and the bytes after the sections (less a certificate table at the end) follow the
// new resource section.
void ExpectOnlyResourcesChanged(const Bytes& in, const Bytes& out, bool inPlace) {
    const PeLayout l = LayoutOf(in);
    const SectionPlace oldSection = inPlace ? ResourceSection(in) : SectionPlace{};
    const SectionPlace newSection = ResourceSection(out);
    EXPECT_EQ(newSection.Index, inPlace ? oldSection.Index : l.Sections);
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> named = {
        {l.FileHeader + 2, 2},
        {l.FileHeader + 8, 4},
        {l.SizeOfInitializedData(), 4},
        {l.SizeOfImage(), 4},
        {l.CheckSum(), 4},
        {l.DataDirectory(2), 8},
        {l.DataDirectory(test::CertificateDirectory), 8},
        {l.SectionHeader(newSection.Index), 40}};
    const std::uint64_t kept = inPlace ? oldSection.Pointer : SectionsEnd(in);
    EXPECT_EQ(FirstDifference(in, 0, out, 0, kept, named), std::nullopt);
    if (!inPlace) {
        EXPECT_EQ(FirstDifference(Bytes(newSection.Pointer - kept, 0), 0, out, kept,
                                  newSection.Pointer - kept),
                  std::nullopt)
            << "the padding before the new section";
    }

    // The named fields say what the new section table holds.
    const PeLayout o = LayoutOf(out);
    EXPECT_EQ(o.Sections, l.Sections + (inPlace ? 0 : 1));
    std::uint32_t virtualEnd = 0;
    for (std::uint32_t i = 0; i < o.Sections; ++i) {
        const std::uint32_t at = o.SectionHeader(i);
        virtualEnd = std::max(virtualEnd, Get32(out, at + 12) +
                                              std::max(Get32(out, at + 8), Get32(out, at + 16)));
    }
    EXPECT_EQ(Get32(out, o.SizeOfImage()), test::AlignTo(virtualEnd, PeWriter::SectionAlignment));
    EXPECT_EQ(Get32(out, o.SizeOfInitializedData()) - Get32(in, l.SizeOfInitializedData()),
              (newSection.RawEnd - newSection.Pointer) - (oldSection.RawEnd - oldSection.Pointer));
    EXPECT_EQ(Get32(out, o.DataDirectory(2) + 4),
              Get32(out, o.SectionHeader(newSection.Index) + 8));

    const std::uint32_t certificate = Get32(in, l.DataDirectory(test::CertificateDirectory));
    const std::uint64_t inOverlay = inPlace ? oldSection.RawEnd : SectionsEnd(in);
    const std::uint64_t inEnd = certificate != 0 ? certificate : in.size();
    ASSERT_EQ(out.size() - newSection.RawEnd, inEnd - inOverlay);
    EXPECT_EQ(FirstDifference(in, inOverlay, out, newSection.RawEnd, inEnd - inOverlay),
              std::nullopt)
        << "the overlay";
    EXPECT_EQ(Get32(out, l.DataDirectory(test::CertificateDirectory)), 0u);
    EXPECT_EQ(Get32(out, l.DataDirectory(test::CertificateDirectory) + 4), 0u);
    // A symbol table in the overlay is pointed at in its new place.
    const std::uint32_t symbols = Get32(in, l.FileHeader + 8);
    EXPECT_EQ(Get32(out, l.FileHeader + 8),
              symbols >= inOverlay ? symbols - inOverlay + newSection.RawEnd : symbols);
}

// The change every shape gets, growing the resources or shrinking them.
struct Change {
    std::string Name;
    std::function<void(ResourceWriter&)> Apply;
    std::map<Key, Bytes> Expected; // what the copy holds; an empty value for what is gone
};

std::vector<Change> Changes() {
    const Bytes big = test::PictureForm(20000);
    const Bytes small = {'T', 'P', 'F', '0', 0};
    const Bytes added = PatternBytes(999, 3);
    std::map<Key, Bytes> kept = {{{"#10", "TMAINFORM", 0}, test::SmallForm()},
                                 {{"#10", "TABOUTBOX", 0x409}, test::PictureForm(3000)},
                                 {{"#10", "TABOUTBOX", 0x407}, test::PictureForm(200)},
                                 {{"#10", "#300", 0}, {1, 2, 3}},
                                 {{"#6", "#1", 0x409}, PatternBytes(77, 6)},
                                 {{"MYDATA", "ITEM", 0}, PatternBytes(10, 7)}};
    std::map<Key, Bytes> grown = kept;
    grown[{"#10", "TMAINFORM", 0}] = big;
    grown[{"#10", "AFORM", 0}] = added;
    grown[{"#10", "TNEWFORM", 0x409}] = small;
    std::map<Key, Bytes> shrunk = kept;
    shrunk[{"#10", "TABOUTBOX", 0x409}] = small;
    shrunk[{"#6", "#1", 0x409}] = {};
    shrunk[{"MYDATA", "ITEM", 0}] = {};
    return {{"Grow",
             [=](ResourceWriter& w) {
                 w.Replace(Forms, Name("tmainform"), 0, big);
                 w.Add(Forms, Name("TNEWFORM"), 0x409, small);
                 w.Add(Forms, Name("AFORM"), 0, added);
             },
             grown},
            {"Shrink",
             [=](ResourceWriter& w) {
                 w.Replace(Forms, Name("TABOUTBOX"), 0x409, small);
                 w.Remove(ResourceId::FromNumber(6), ResourceId::FromNumber(1), 0x409);
                 w.Remove(Name("MYDATA"), Name("ITEM"), 0);
             },
             shrunk}};
}

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.Name;
}

class WrittenCopy : public ::testing::TestWithParam<std::tuple<ProgramCase, Change>> {};

TEST_P(WrittenCopy, HoldsTheNewResourcesAndEveryOtherByteOfTheProgram) {
    const auto& [program, change] = GetParam();
    const Bytes in = program.Build().Bytes;
    auto source = detail::MemorySource(in);
    ResourceWriter writer(*source);
    change.Apply(writer);
    ResourceWriteResult result;
    const Bytes out = writer.WriteToMemory(&result);
    EXPECT_EQ(result.Size, out.size());
    EXPECT_EQ(result.SectionAdded, !program.InPlace);
    EXPECT_EQ(result.CertificateRemoved,
              Get32(in, LayoutOf(in).DataDirectory(test::CertificateDirectory)) != 0);

    std::map<Key, Bytes> present;
    for (const auto& [key, bytes] : change.Expected)
        if (!bytes.empty())
            present[key] = bytes;
    EXPECT_EQ(ReadBack(out, change.Expected), present);
    ExpectOnlyResourcesChanged(in, out, program.InPlace);
    // Named entries first in case-insensitive order, then numbers: the order lookups need.
    const std::vector<std::string> names = test::NameTexts(*LoadedModule(out), Forms);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end() - 1)) << ::testing::PrintToString(names);
    EXPECT_EQ(names.back(), "300");
    // The checksum, when there was one, is not the old one.
    const PeLayout l = LayoutOf(in);
    if (Get32(in, l.CheckSum()) != 0) {
        EXPECT_EQ(Get32(out, l.CheckSum()), PeChecksum(out, l.CheckSum()));
    } else {
        EXPECT_EQ(Get32(out, l.CheckSum()), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WrittenCopy,
                         ::testing::Combine(::testing::ValuesIn(test::ProgramCases()),
                                            ::testing::ValuesIn(Changes())),
                         [](const auto& info) {
                             return std::get<0>(info.param).Name + std::get<1>(info.param).Name;
                         });

TEST(ResourceWriter, AddsAResourceSectionToAProgramWithoutOne) {
    PeImage image = PeWriter().NoResources().Build();
    test::AppendSection(image, ".data", PatternBytes(100, 1), 0xC0000040);
    test::AppendOverlay(image, PatternBytes(300, 2));
    auto source = detail::MemorySource(image.Bytes);
    ResourceWriter writer(*source);
    EXPECT_TRUE(writer.Names(Forms).empty());
    writer.Add(Forms, Name("TNEWFORM"), 0, test::SmallForm());
    const Bytes out = writer.WriteToMemory();
    EXPECT_EQ(ReadBack(out, {{{"#10", "TNEWFORM", 0}, {}}}),
              (std::map<Key, Bytes>{{{"#10", "TNEWFORM", 0}, test::SmallForm()}}));
    ExpectOnlyResourcesChanged(image.Bytes, out, false);
}

TEST(ResourceWriter, WritesAnUnchangedProgramWithTheSameResources) {
    const Bytes in = test::ProgramImage().Bytes;
    auto source = detail::MemorySource(in);
    ResourceWriter writer(*source);
    EXPECT_EQ(writer.Languages(Forms, Name("TABOUTBOX")),
              (std::vector<std::uint16_t>{0x407, 0x409}));
    EXPECT_EQ(writer.Read(Forms, Name("TMAINFORM"), 0), test::SmallForm());
    // The directory is laid out as the linker that PeWriter stands for lays it out.
    EXPECT_EQ(writer.WriteToMemory(), in);
}

TEST(ResourceWriter, RefusesChangesThatDoNotApply) {
    const Bytes in = test::ProgramImage().Bytes;
    auto source = detail::MemorySource(in);
    ResourceWriter writer(*source);
    const auto messageOf = [](auto&& change) -> std::string {
        try {
            change();
        } catch (const EResourceWriteError& error) {
            return error.Message();
        }
        return "no failure";
    };
    EXPECT_EQ(messageOf([&] { writer.Replace(Forms, Name("TNONE"), 0, {}); }),
              "the file holds no resource TNONE of type 10 in language 0");
    EXPECT_EQ(messageOf([&] { writer.Replace(Forms, Name("TABOUTBOX"), 0, {}); }),
              "the file holds no resource TABOUTBOX of type 10 in language 0");
    EXPECT_EQ(messageOf([&] { writer.Add(Forms, Name("tmainform"), 0, {}); }),
              "the file already holds a resource tmainform of type 10 in language 0");
    EXPECT_EQ(messageOf([&] { writer.Remove(Forms, ResourceId::FromNumber(301), 0); }),
              "the file holds no resource 301 of type 10 in language 0");
}

// An image the writer must refuse, and why; nothing of it is ever handed on.
struct Refusal {
    std::string Name;
    std::function<Bytes()> Build;
    std::string Message;
};

PeImage Typical() {
    return test::ProgramImage();
}

std::vector<Refusal> Refusals() {
    return {
        {"NotAPeImage",
         [] {
             return Bytes{'M', 'Z', 0, 0};
         },
         "the file is not a PE image"},
        {"SharedTables",
         [] {
             test::SharedTablesShape shape;
             shape.Names = 3;
             shape.Languages = 1;
             shape.Data = {1, 2};
             return test::SharedTablesImage(shape);
         },
         "a table of the resource directory is reached from more than one entry"},
        {"DataOutsideTheFile",
         [] {
             PeImage image = Typical();
             image.Patch32(image.Resources[0].DataEntry + 4, 0xFFFFFFF0);
             return image.Bytes;
         },
         "the data of a resource lies outside the file"},
        {"DataAddressInNoSection",
         [] {
             PeImage image = Typical();
             image.Patch32(image.Resources[0].DataEntry, 0x7FFF0000);
             return image.Bytes;
         },
         "the data of a resource lies outside the file"},
        {"NameOutsideTheSection",
         [] {
             PeImage image = Typical();
             image.Patch32(image.Resources[0].NameEntry, 0x8000FFF0);
             return image.Bytes;
         },
         "a name in the resource directory lies outside its section"},
        {"TableOutsideTheSection",
         [] {
             PeImage image = Typical();
             image.Patch32(image.Resources[0].TypeEntry + 4, 0x80000000u | 0x7FFFFF00);
             return image.Bytes;
         },
         "a table of the resource directory lies outside its section"},
        {"LanguageLeadsToATable",
         [] {
             PeImage image = Typical();
             image.Patch32(image.Resources[0].LanguageEntry + 4, 0x80000000u);
             return image.Bytes;
         },
         "a language entry of the resource directory leads to a table, not to data"},
        {"NameLeadsToData",
         [] {
             PeImage image = Typical();
             image.Patch32(image.Resources[0].NameEntry + 4,
                           image.Resources[0].DataEntry - image.Root);
             return image.Bytes;
         },
         "a type or name entry of the resource directory leads to data, not to a table"},
        {"CountsDisagreeWithEntries",
         [] {
             PeImage image = Typical();
             image.Patch16(image.Resources[0].NameTable + 12, 0);
             image.Patch16(image.Resources[0].NameTable + 14, 4);
             return image.Bytes;
         },
         "an entry of the resource directory is named where its table counts numbers, or "
         "numbered where it counts names"},
        {"TwoEntriesForOneName",
         [] {
             PeImage image = Typical();
             image.Patch32(image.Resources[1].NameEntry, image.Get32(image.Resources[0].NameEntry));
             return image.Bytes;
         },
         "two entries of one table of the resource directory have the same identifier"},
        {"NoRoomForASectionHeader",
         [] {
             // Five section headers fill the headers' 0x200 bytes; the resource section is not
             // the last one in memory.
             PeWriter w;
             w.Add(10, "TMAINFORM", 0, test::SmallForm());
             for (std::uint32_t i = 0; i < 4; ++i)
                 w.SectionBefore({".data", 0x8000 + 0x1000 * i, 0x100, 0, 0});
             return w.Build().Bytes;
         },
         "the headers have no room for one more section header"},
        {"NoResourceDirectoryEntry",
         [] {
             PeWriter w;
             return w.NoResources().NumberOfRvaAndSizes(2).Build().Bytes;
         },
         "the optional header has no entry for a resource directory"},
    };
}

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.Name;
}

class RefusedImage : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedImage, IsRefusedWithItsReasonBeforeAnythingIsWritten) {
    const Bytes in = GetParam().Build();
    std::size_t handedOn = 0;
    std::string message = "no failure";
    try {
        auto source = detail::MemorySource(in);
        ResourceWriter writer(*source);
        writer.Add(Forms, Name("TADDED"), 0, {1});
        writer.Write([&](std::span<const std::uint8_t> chunk) { handedOn += chunk.size(); });
    } catch (const EResourceWriteError& error) {
        message = error.Message();
    }
    EXPECT_EQ(message, GetParam().Message);
    EXPECT_EQ(handedOn, 0u);
}

INSTANTIATE_TEST_SUITE_P(Damaged, RefusedImage, ::testing::ValuesIn(Refusals()),
                         [](const auto& info) { return info.param.Name; });

TEST(PeChecksum, IsTheLoadersSumOfWordsPlusTheLength) {
    // Words 0x0102 and 0xFFFF fold to 0x0102; the field's bytes count as 0; an odd last byte
    // is a word of its own.
    EXPECT_EQ(PeChecksum(Bytes{0x02, 0x01, 0xFF, 0xFF}, 100), 0x0102u + 4);
    EXPECT_EQ(PeChecksum(Bytes{0x02, 0x01, 9, 9, 9, 9, 0x05}, 2), 0x0107u + 7);
}

} // namespace
} // namespace vorlith
