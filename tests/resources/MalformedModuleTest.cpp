// Damaged resource directories, one row per fault: each must give a clean, bounded answer.
#include "ModuleProbe.h"
#include "resources/ResourceModule.h"
#include "writers/PeWriter.h"

#include <functional>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

using test::Bytes;
using test::PeImage;
using test::PeWriter;

const ResourceId Forms = ResourceId::FromNumber(10);
enum { MainForm, PackageInfo, TwoHundred, Icon };

PeImage Intact(bool pe32Plus) {
    return PeWriter()
        .Pe32Plus(pe32Plus)
        .Add(10, "TMAINFORM", 0, Bytes("TPF0 main"))
        .Add(10, "PACKAGEINFO", 0, Bytes("package"))
        .Add(10, 200, 0, Bytes("two hundred"))
        .Add(3, 1, 0, Bytes("icon"))
        .Build();
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i)
        joined += (i ? separator : "") + parts[i];
    return joined;
}

// "T:<types> N:<names of type 10> D:<PACKAGEINFO>|<TMAINFORM>|<#200>".
std::string Summary(const ResourceModule& module) {
    std::vector<std::string> data;
    for (const char* name : {"PACKAGEINFO", "TMAINFORM", "#200"})
        data.push_back(test::DataText(module, Forms, name));
    return "T:" + Join(test::TypeTexts(module), ",") +
           " N:" + Join(test::NameTexts(module, Forms), ",") + " D:" + Join(data, "|");
}

struct Damage {
    const char* Name;
    std::function<void(PeImage&)> Apply;
    const char* Expected;
};

// Directory offsets count from the root.
std::uint32_t FromRoot(const PeImage& image, std::uint32_t fileOffset) {
    return fileOffset - image.Root;
}
constexpr std::uint32_t SubDir = 0x80000000u;
constexpr std::uint32_t NameBit = 0x80000000u;

const Damage Damages[] = {
    {"Intact", [](PeImage&) {},
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package|TPF0 main|two hundred"},
    // The names of type 10 are the root again: its types are listed as names, and their
    // language level is a level of directories, which holds no data.
    {"NameTableLoopsBackToTheRoot",
     [](PeImage& i) { i.Patch32(i.Resources[MainForm].TypeEntry + 4, SubDir); },
     "T:3,10 N:3,10 D:<none>|<none>|<none>"},
    {"LanguageLevelNestsDeeper",
     [](PeImage& i) {
         const auto& r = i.Resources[MainForm];
         i.Patch32(r.LanguageEntry + 4, SubDir | FromRoot(i, r.LanguageTable));
     },
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package|<none>|two hundred"},
    {"LanguageEntryLoopsBackToTheRoot",
     [](PeImage& i) { i.Patch32(i.Resources[MainForm].LanguageEntry + 4, SubDir); },
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package|<none>|two hundred"},
    // Read as a data entry, the middle of the root entry gives an RVA with the top bit set,
    // which lies in no section: found, but no bytes.
    {"DataEntryInTheMiddleOfAnotherEntry",
     [](PeImage& i) {
         const auto& r = i.Resources[MainForm];
         i.Patch32(r.LanguageEntry + 4, FromRoot(i, r.TypeEntry) + 4);
     },
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package||two hundred"},
    {"NameTableOutsideTheFile",
     [](PeImage& i) { i.Patch32(i.Resources[MainForm].TypeEntry + 4, SubDir | 0x7FFFFFF0); },
     "T:3,10 N: D:<none>|<none>|<none>"},
    {"NameTableIsADataEntry",
     [](PeImage& i) {
         const auto& r = i.Resources[MainForm];
         i.Patch32(r.TypeEntry + 4, FromRoot(i, r.NameTable));
     },
     "T:3,10 N: D:<none>|<none>|<none>"},
    {"LanguageTableIsADataEntry",
     [](PeImage& i) {
         const auto& r = i.Resources[MainForm];
         i.Patch32(r.NameEntry + 4, FromRoot(i, r.DataEntry));
     },
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package|<none>|two hundred"},
    // A name that cannot be read is left out of the list, and a search that reaches it ends.
    {"NameOffsetOutsideTheFile",
     [](PeImage& i) { i.Patch32(i.Resources[MainForm].NameEntry, NameBit | 0x7FFFFFF0); },
     "T:3,10 N:PACKAGEINFO,200 D:package|<none>|two hundred"},
    {"NameRunsOffTheEnd", [](PeImage& i) { i.Patch16(i.Resources[MainForm].NameString, 0xFFFF); },
     "T:3,10 N:PACKAGEINFO,200 D:package|<none>|two hundred"},
    // Enumeration goes by each entry's own name bit, lookups by the counts.
    {"NumericEntryCountedAsNamed",
     [](PeImage& i) {
         const std::uint32_t table = i.Resources[MainForm].NameTable;
         i.Patch16(table + 12, 3);
         i.Patch16(table + 14, 0);
     },
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package|TPF0 main|<none>"},
    {"DataSizeNear4GiB",
     [](PeImage& i) { i.Patch32(i.Resources[MainForm].DataEntry + 4, 0xFFFFFFF0); },
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package||two hundred"},
    {"DataOneBytePastTheEnd",
     [](PeImage& i) {
         const auto& r = i.Resources[MainForm];
         i.Patch32(r.DataEntry + 4, static_cast<std::uint32_t>(i.Bytes.size() - r.Data + 1));
     },
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package||two hundred"},
    {"DataUpToTheVeryEnd",
     [](PeImage& i) {
         const auto& r = i.Resources[TwoHundred];
         i.Truncate(r.Data + 11);
     },
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package|TPF0 main|two hundred"},
    {"DataRvaInNoSection",
     [](PeImage& i) { i.Patch32(i.Resources[MainForm].DataEntry, 0x7FFF0000); },
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package||two hundred"},
    {"DataRvaAtTheTopOfTheAddressSpace",
     [](PeImage& i) { i.Patch32(i.Resources[MainForm].DataEntry, 0xFFFFFFFF); },
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package||two hundred"},
    {"FileCutInsideTheData", [](PeImage& i) { i.Truncate(i.Resources[MainForm].Data + 2); },
     "T:3,10 N:PACKAGEINFO,TMAINFORM,200 D:package||"},
    {"FileCutInsideANameTable",
     [](PeImage& i) { i.Truncate(i.Resources[MainForm].NameTable + 20); },
     "T:3,10 N: D:<none>|<none>|<none>"},
    {"RootOutsideTheFile", [](PeImage& i) { i.Patch32(i.SectionTable + 20, 0x7FFFFFF0); },
     "T: N: D:<none>|<none>|<none>"},
    {"SectionWithoutRawData", [](PeImage& i) { i.Patch32(i.SectionTable + 16, 0); },
     "T: N: D:<none>|<none>|<none>"},
};

class MalformedModuleTest : public ::testing::TestWithParam<std::tuple<Damage, bool>> {};

TEST_P(MalformedModuleTest, GivesACleanBoundedAnswer) {
    const auto& [damage, pe32Plus] = GetParam();
    PeImage image = Intact(pe32Plus);
    damage.Apply(image);
    std::uint32_t code = 0;
    auto module = ResourceModule::LoadFromMemory(image.Bytes, code);
    ASSERT_TRUE(module) << "code " << code;
    EXPECT_EQ(Summary(*module), damage.Expected);
}

INSTANTIATE_TEST_SUITE_P(Damages, MalformedModuleTest,
                         ::testing::Combine(::testing::ValuesIn(Damages), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) ? "Pe32Plus" : "Pe32");
                         });

// Entries claimed past the end of the file are never read: the list stops at the last whole
// entry, whatever the counts say.
TEST(MalformedModule, EntryCountsBeyondTheFileAreCutToWhatFits) {
    PeImage image = Intact(false);
    image.Patch16(image.Root + 12, 0xFFFF);
    image.Patch16(image.Root + 14, 0xFFFF);
    std::uint32_t code = 0;
    auto module = ResourceModule::LoadFromMemory(image.Bytes, code);
    ASSERT_TRUE(module);
    int entries = 0;
    module->EnumTypes(
        [](const ResourceModule&, const ResourceId&, void* context) {
            ++*static_cast<int*>(context);
            return true;
        },
        &entries);
    EXPECT_GT(entries, 2);
    EXPECT_LE(entries, static_cast<int>((image.Bytes.size() - image.Root - 16) / 8));
    ResourceInfo info;
    module->FindResource(Forms, "TMAINFORM", 0, info); // any answer, but an answer
    module->LoadResource(info);
}

// Every entry of every level points back at the root: listing and lookups still end at once.
TEST(MalformedModule, ADirectoryMadeOnlyOfLoops) {
    PeWriter w;
    for (int n = 0; n < 200; ++n)
        w.Add(10, n + 1, 0, Bytes("x"));
    PeImage image = w.Build();
    for (const auto& r : image.Resources) {
        image.Patch32(r.TypeEntry + 4, SubDir);
        image.Patch32(r.NameEntry + 4, SubDir);
        image.Patch32(r.LanguageEntry + 4, SubDir);
    }
    std::uint32_t code = 0;
    auto module = ResourceModule::LoadFromMemory(image.Bytes, code);
    ASSERT_TRUE(module);
    EXPECT_EQ(test::TypeTexts(*module), (std::vector<std::string>{"10"}));
    EXPECT_EQ(test::NameTexts(*module, Forms), (std::vector<std::string>{"10"}));
    EXPECT_EQ(test::DataText(*module, Forms, "#10"), "<none>");
}

// A search that meets a name running past the end of the file ends there, whatever its
// first characters, which lie in the file, would say.
TEST(MalformedModule, ASearchEndsAtANameThatRunsOffTheEnd) {
    PeWriter w;
    w.KeepOrder()
        .Add(10, "BBB", 0, Bytes("b"))
        .Add(10, "ZZZ", 0, Bytes("z"))
        .Add(10, "CCC", 0, Bytes("c"));
    PeImage image = w.Build();
    image.Patch16(image.Resources[1].NameString, 0xFFFF);
    std::uint32_t code = 0;
    auto module = ResourceModule::LoadFromMemory(image.Bytes, code);
    ASSERT_TRUE(module);
    EXPECT_EQ(test::NameTexts(*module, Forms), (std::vector<std::string>{"BBB", "CCC"}));
    EXPECT_EQ(test::DataText(*module, Forms, "BBB"), "<none>");
    EXPECT_EQ(test::DataText(*module, Forms, "CCC"), "<none>");
}

// Lookups binary-search as the platform does, so in a directory that is not sorted a name is
// listed yet not found when the search goes past it.
TEST(MalformedModule, AnUnsortedDirectoryFindsWhatTheSearchReaches) {
    PeWriter w;
    w.KeepOrder()
        .Add(10, "TMAINFORM", 0, Bytes("main"))
        .Add(10, "PACKAGEINFO", 0, Bytes("package"))
        .Add(10, "ABOUT", 0, Bytes("about"))
        .Add(10, 300, 0, Bytes("300"))
        .Add(10, 100, 0, Bytes("100"))
        .Add(10, 200, 0, Bytes("200"));
    std::uint32_t code = 0;
    auto module = ResourceModule::LoadFromMemory(w.Bytes(), code);
    ASSERT_TRUE(module);
    EXPECT_EQ(test::NameTexts(*module, Forms),
              (std::vector<std::string>{"TMAINFORM", "PACKAGEINFO", "ABOUT", "300", "100", "200"}));
    EXPECT_EQ(test::DataText(*module, Forms, "PACKAGEINFO"), "package"); // the middle
    EXPECT_EQ(test::DataText(*module, Forms, "TMAINFORM"), "<none>");
    EXPECT_EQ(test::DataText(*module, Forms, "ABOUT"), "<none>");
    EXPECT_EQ(test::DataText(*module, Forms, "#100"), "100");
    EXPECT_EQ(test::DataText(*module, Forms, "#300"), "<none>");
}

// What a file cut short tells of itself, one row per cut: the part of the directory that a
// listing of the forms needs first, the first name the listing leaves out, and the entries
// whose data (or the way to it) lies beyond the end. The listings themselves stay as above.
struct Cut {
    const char* Name;
    std::function<void(PeImage&)> Apply;
    // Each gives the expected text from the damaged image; empty for none.
    std::function<std::string(const PeImage&)> Directory;
    std::function<std::string(const PeImage&)> LeftOut;
    const char* CutEntries; // names of type 10, comma-separated
};

std::string Beyond(const char* what, std::uint64_t offset, std::uint64_t fileSize,
                   const char* how) {
    return std::string(what) + " at offset " + GroupedNumber(offset) + " " + how +
           " the end of the file (" + GroupedNumber(fileSize) + " bytes): the file is cut short";
}

const auto None = [](const PeImage&) { return std::string(); };

std::string Text(std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

const Cut Cuts[] = {
    {"Intact", [](PeImage&) {}, None, None, ""},
    {"BeforeTheDirectory", [](PeImage& i) { i.Truncate(i.Root); },
     [](const PeImage& i) {
         return Beyond("the resource directory", i.Root, i.Bytes.size(), "lies beyond");
     },
     None, ""},
    {"InsideTheRootTable", [](PeImage& i) { i.Truncate(i.Root + 20); },
     [](const PeImage& i) {
         return Beyond("the resource directory", i.Root, i.Bytes.size(), "runs past");
     },
     None, ""},
    {"InsideTheFormsNames", [](PeImage& i) { i.Truncate(i.Resources[MainForm].NameTable + 20); },
     [](const PeImage& i) {
         return Beyond("the table of the forms' names", i.Resources[MainForm].NameTable,
                       i.Bytes.size(), "runs past");
     },
     None, ""},
    // The icon's table comes after the forms' tables; a listing of forms does not need it.
    {"InsideTheIconsNames",
     [](PeImage& i) { i.Patch32(i.Resources[Icon].TypeEntry + 4, SubDir | 0x7FFFFFF0); }, None,
     None, ""},
    {"InsideAName", [](PeImage& i) { i.Truncate(i.Resources[PackageInfo].NameString + 4); }, None,
     [](const PeImage& i) {
         return Beyond("the name", i.Resources[PackageInfo].NameString, i.Bytes.size(),
                       "runs past");
     },
     "200"},
    {"NameOffsetOutsideTheFile",
     [](PeImage& i) { i.Patch32(i.Resources[MainForm].NameEntry, NameBit | 0x7FFFFFF0); }, None,
     [](const PeImage& i) {
         return Beyond("the name", i.Root + 0x7FFFFFF0ull, i.Bytes.size(), "lies beyond");
     },
     ""},
    {"InsideTheData", [](PeImage& i) { i.Truncate(i.Resources[MainForm].Data + 2); }, None, None,
     "TMAINFORM,200"},
    {"DataOneBytePastTheEnd",
     [](PeImage& i) {
         const auto& r = i.Resources[MainForm];
         i.Patch32(r.DataEntry + 4, static_cast<std::uint32_t>(i.Bytes.size() - r.Data + 1));
     },
     None, None, "TMAINFORM"},
    {"DataEntryOutsideTheFile",
     [](PeImage& i) {
         const auto& r = i.Resources[TwoHundred];
         i.Patch32(r.LanguageEntry + 4, 0x7FFFFFF0);
     },
     None, None, "200"},
    {"DataUpToTheVeryEnd", [](PeImage& i) { i.Truncate(i.Resources[TwoHundred].Data + 11); }, None,
     None, ""},
};

class CutShortModuleTest : public ::testing::TestWithParam<Cut> {};

TEST_P(CutShortModuleTest, TellsWhatLiesBeyondTheEnd) {
    const Cut& cut = GetParam();
    PeImage image = Intact(false);
    cut.Apply(image);
    std::uint32_t code = 0;
    auto module = ResourceModule::LoadFromMemory(image.Bytes, code);
    ASSERT_TRUE(module) << "code " << code;
    EXPECT_EQ(module->FileSize(), image.Bytes.size());
    const std::optional<CutShortPart> directory = module->DirectoryCutShort(Forms);
    EXPECT_EQ(directory ? CutShortText(*directory) : "", cut.Directory(image));
    std::vector<std::string> cutEntries;
    module->EnumEntries(
        Forms,
        [](const ResourceModule&, const ResourceId&, const ResourceEntry& entry, void* context) {
            if (entry.CutShort)
                static_cast<std::vector<std::string>*>(context)->push_back(
                    ResourceIdToText(entry.Name));
            return true;
        },
        &cutEntries);
    EXPECT_EQ(Join(cutEntries, ","), cut.CutEntries);
    const std::optional<CutShortPart> name = module->NameCutShort();
    EXPECT_EQ(name ? CutShortText(*name) : "", cut.LeftOut(image));
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutShortModuleTest, ::testing::ValuesIn(Cuts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CutShortModule, NumbersHaveTheirThousandsGrouped) {
    const std::pair<std::uint64_t, const char*> rows[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {600000, "600,000"},
        {2617856, "2,617,856"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"}};
    for (const auto& [value, text] : rows)
        EXPECT_EQ(GroupedNumber(value), text);
}

// A stored name with lower-case letters, which the folded search cannot find, is found by its
// exact spelling, in the language the platform would pick; a spelling that differs finds
// nothing.
TEST(StoredName, FindsTheNameAsItIsStored) {
    PeWriter w;
    w.Add(10, "TMAINFORM", 0, Bytes("main"))
        .Add(10, "-rf", 0x409, Bytes("english"))
        .Add(10, "-rf", 0, Bytes("neutral"))
        .Add(10, "con", 0, Bytes("con"));
    std::uint32_t code = 0;
    auto module = ResourceModule::LoadFromMemory(w.Bytes(), code);
    ASSERT_TRUE(module);
    EXPECT_EQ(test::DataText(*module, Forms, "con"), "<none>");
    const std::pair<const char*, const char*> rows[] = {
        {"-rf", "neutral"}, {"con", "con"}, {"TMAINFORM", "main"}, {"CON", ""}, {"co", ""},
        {"-RF", ""},        {"", ""}};
    for (const auto& [name, data] : rows) {
        ResourceInfo info;
        const bool found = module->FindStoredName(Forms, name, 0, info);
        EXPECT_EQ(found ? Text(module->LoadResource(info)) : "", data) << name;
    }
}

} // namespace
} // namespace vorlith
