/*
 * Builds small PE images with PeWriter, opens them as a ResourceModule and compares what its
 * enumerations, lookups and entries give. ModuleTest runs on one typical module in both PE32 and
 * PE32+ form. The tests after it each build an image of their own, often patching fields after
 * Build, to check the choice of language, the mapping of RVAs to file offsets and odd directories.
 * OpenTest goes through real files and checks the codes and reasons of opens that fail; the tests
 * that need reduced rights or limits do so in a child process.
 */
#include "resources/ResourceModule.h"

#include "ModuleProbe.h"
#include "support/HostSystem.h"
#include "writers/PeWriter.h"

#include <filesystem>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vorlith {
namespace {

using test::Bytes;
using test::DataText;
using test::EntryTexts;
using test::NameTexts;
using test::PeImage;
using test::PeWriter;
using test::TempFolder;
using test::TypeTexts;

// The numeric type 10. The typical module also has a type named "10", which is a different one.
const ResourceId Forms = ResourceId::FromNumber(10);

// The check is an EXPECT because gtest's ASSERT macros return without a value and cannot stand in
// a function that returns one. The failure message carries the load's code.
std::unique_ptr<ResourceModule> FromImage(const PeImage& image) {
    std::uint32_t code = 0;
    auto module = ResourceModule::LoadFromMemory(image.Bytes, code);
    EXPECT_TRUE(module) << "code " << code;
    return module;
}

// A module as a class-library program stores it, plus the odd cases of naming.
PeWriter TypicalWriter(bool pe32Plus) {
    PeWriter w;
    // The numbers are added out of order (200, 4085, 1, 65535) and the tests expect them sorted,
    // since the writer sorts unless told to keep the order. The names cover lower case, a letter
    // of Latin-1 and one beyond it.
    w.Pe32Plus(pe32Plus)
        .Add(10, "TMAINFORM", 0, Bytes("TPF0 main"))
        .Add(10, "PACKAGEINFO", 0, Bytes("package"))
        .Add(10, 200, 0, Bytes("two hundred"))
        .Add(10, 4085, 0, Bytes("4085"))
        .Add(10, 1, 0, Bytes("one"))
        .Add(10, 65535, 0, Bytes("max"))
        .Add(10, "lower", 0, Bytes("stored in lower case"))
        .Add(10, u"\u00C9T\u00C9", 0, Bytes("summer"))
        .Add(10, u"\u0100X", 0, Bytes("outside"))
        .Add("10", "STRINGTYPED", 0, Bytes("under a string type"))
        .Add(3, 1, 0, Bytes("icon"))
        .Add(24, 1, 0x409, Bytes("manifest"));
    return w;
}

// The parameter chooses PE32+ when true. gtest makes a new fixture for each test, so no test sees
// what another one loaded.
class ModuleTest : public ::testing::TestWithParam<bool> {
protected:
    std::unique_ptr<ResourceModule> Module = FromImage(TypicalWriter(GetParam()).Build());
};

TEST_P(ModuleTest, TypesComeInStoredOrderNamedFirst) {
    // The first "10" is the type with that name and the second is the number 10: named entries
    // come before numbered ones, and the numbers ascend 3, 10, 24.
    EXPECT_EQ(TypeTexts(*Module), (std::vector<std::string>{"10", "3", "10", "24"}));
}

TEST_P(ModuleTest, NamesComeInStoredOrderAsEightBitText) {
    // Names sort by their UTF-16 units: "lower" follows the upper-case names because 'l' is 0x6C,
    // then come 0x00C9 and 0x0100. The last does not fit eight-bit text and shows as "?". The
    // numbers follow, sorted by value and not as text.
    EXPECT_EQ(NameTexts(*Module, Forms),
              (std::vector<std::string>{"PACKAGEINFO", "TMAINFORM", "lower", "\xC9T\xC9", "?X", "1",
                                        "200", "4085", "65535"}));
    EXPECT_EQ(NameTexts(*Module, ResourceId::FromName("10")),
              (std::vector<std::string>{"STRINGTYPED"}));
    // A type that is not there gives an empty list.
    EXPECT_EQ(NameTexts(*Module, ResourceId::FromNumber(5)), (std::vector<std::string>{}));
}

TEST_P(ModuleTest, IdentifiersThatTheCallbackKeepsKeepTheirNames) {
    // Every other one kept, so that names follow both kept and dropped ones.
    struct Kept {
        int Calls = 0;
        std::vector<ResourceId> Ids;
    } kept;
    Module->EnumNames(
        Forms,
        [](const ResourceModule&, const ResourceId&, const ResourceId& name, void* context) {
            auto& kept = *static_cast<Kept*>(context);
            // Of the nine names, calls 0, 2, 4, 6 and 8 are kept. The copies are read after the
            // enumeration has ended, so a name whose storage was reused for a later one would show
            // up here.
            if (kept.Calls++ % 2 == 0)
                kept.Ids.push_back(name);
            return true;
        },
        &kept);
    std::vector<std::string> texts;
    for (const ResourceId& id : kept.Ids)
        texts.push_back(ResourceIdToText(id));
    EXPECT_EQ(texts, (std::vector<std::string>{"PACKAGEINFO", "lower", "?X", "200", "65535"}));
}

TEST_P(ModuleTest, EnumerationStopsWhenTheCallbackSaysSo) {
    int calls = 0;
    // The callback returns true at the first call (1 < 2) and false at the second, so two of the
    // four types are seen. The call that stops the enumeration is counted too.
    Module->EnumTypes([](const ResourceModule&, const ResourceId&,
                         void* context) { return ++*static_cast<int*>(context) < 2; },
                      &calls);
    EXPECT_EQ(calls, 2);
    calls = 0;
    // The same for names: the third of nine ends it. The callback is also given the type that was
    // asked for.
    Module->EnumNames(
        Forms,
        [](const ResourceModule&, const ResourceId& type, const ResourceId&, void* context) {
            EXPECT_EQ(type, Forms);
            return ++*static_cast<int*>(context) < 3;
        },
        &calls);
    EXPECT_EQ(calls, 3);
}

TEST_P(ModuleTest, LookupUpperCasesTheGivenName) {
    EXPECT_EQ(DataText(*Module, Forms, "TMAINFORM"), "TPF0 main");
    EXPECT_EQ(DataText(*Module, Forms, "TMainForm"), "TPF0 main");
    EXPECT_EQ(DataText(*Module, Forms, "\xE9t\xE9"), "summer"); // Latin-1 letters too
    // The given name ends at its first NUL.
    EXPECT_EQ(DataText(*Module, Forms, std::string("TMAINFORM\0junk", 14)), "TPF0 main");
    EXPECT_EQ(DataText(*Module, Forms, {'#', '\0', '2', '0', '0', '\0'}), "<none>"); // "#" alone
    // One letter more or less than the stored name is no match, so a common prefix is not enough.
    EXPECT_EQ(DataText(*Module, Forms, "TMAINFORMS"), "<none>");
    EXPECT_EQ(DataText(*Module, Forms, "TMAINFOR"), "<none>");
}

TEST_P(ModuleTest, AStoredLowerCaseNameIsListedButNeverFound) {
    // The request becomes "LOWER" before the search, while the directory holds "lower" as it was
    // written. Neither spelling of the request can therefore match it.
    EXPECT_EQ(DataText(*Module, Forms, "lower"), "<none>");
    EXPECT_EQ(DataText(*Module, Forms, "LOWER"), "<none>");
    EXPECT_EQ(DataText(*Module, Forms, "?X"), "<none>"); // its text is not its name
}

TEST_P(ModuleTest, ANumericNameIsFoundByHashNumberOnly) {
    // Without the "#" the digits are a name to search for, and no entry under this type has the
    // name "200".
    EXPECT_EQ(DataText(*Module, Forms, "200"), "<none>");
    // After the "#", leading zeros, a space and a plus sign are accepted. Identifiers are 16 bits
    // wide, so 65536 is out of range. 4294967496 is 2^32 + 200, so it wraps to 200 and is found.
    const std::pair<const char*, const char*> cases[] = {
        {"#200", "two hundred"},
        {"#1", "one"},
        {"#4085", "4085"},
        {"#65535", "max"},
        {"#0200", "two hundred"},
        {"# 200", "two hundred"},
        {"#+200", "two hundred"},
        {"#200x", "two hundred"}, // digits up to the first other
        {"#65536", "<none>"},
        {"#-1", "<none>"},
        {"#", "<none>"},
        {"#4294967496", "two hundred"}, // the platform's parse wraps at 32 bits
    };
    for (const auto& [name, data] : cases)
        EXPECT_EQ(DataText(*Module, Forms, name), data) << name;
}

TEST_P(ModuleTest, TypesAreLookedUpByTheSameRules) {
    // The type named "10" and the number 10 stay apart: the plain name reaches the first, and
    // "#10" reaches the second.
    EXPECT_EQ(DataText(*Module, ResourceId::FromName("10"), "STRINGTYPED"), "under a string type");
    EXPECT_EQ(DataText(*Module, ResourceId::FromName("#10"), "TMAINFORM"), "TPF0 main");
    EXPECT_EQ(DataText(*Module, ResourceId::FromNumber(24), "#1"), "manifest"); // via English
    EXPECT_EQ(NameTexts(*Module, ResourceId::FromName("#3")), (std::vector<std::string>{"1"}));
}

TEST_P(ModuleTest, LoadedBytesStayPutUntilTheModuleGoes) {
    ResourceInfo info;
    ASSERT_TRUE(Module->FindResource(Forms, "TMAINFORM", 0, info));
    const std::span<const std::uint8_t> first = Module->LoadResource(info);
    // These loads come between two loads of the same resource, so that storage which moved as it
    // grew would change the address compared below.
    for (const char* name : {"PACKAGEINFO", "#200", "#1", "#65535"}) {
        ResourceInfo other;
        ASSERT_TRUE(Module->FindResource(Forms, name, 0, other));
        Module->LoadResource(other);
    }
    const std::span<const std::uint8_t> again = Module->LoadResource(info);
    // Comparing addresses, not just contents, shows that a repeated load returns the same bytes in
    // the same place.
    EXPECT_EQ(again.data(), first.data());
    EXPECT_EQ(std::string(first.begin(), first.end()), "TPF0 main");
    EXPECT_EQ(Module->ReadResource(info), Bytes("TPF0 main"));
}

TEST_P(ModuleTest, NothingFoundMeansNoBytes) {
    ResourceInfo info;
    EXPECT_FALSE(Module->FindResource(Forms, "MISSING", 0, info));
    // After a failed lookup info still leads to an empty span, as does one that was never filled
    // in.
    EXPECT_TRUE(Module->LoadResource(info).empty());
    EXPECT_TRUE(Module->LoadResource(ResourceInfo{}).empty());
}

// Entries come from each name's own entry, so that what a lookup cannot find is still there.
TEST_P(ModuleTest, EntriesGiveEveryNameWithItsData) {
    // Each text is name, language and data. Unlike a lookup, this reaches "lower" and "?X" as
    // well.
    EXPECT_EQ(EntryTexts(*Module, Forms),
              (std::vector<std::string>{"PACKAGEINFO:0:package", "TMAINFORM:0:TPF0 main",
                                        "lower:0:stored in lower case", "\xC9T\xC9:0:summer",
                                        "?X:0:outside", "1:0:one", "200:0:two hundred",
                                        "4085:0:4085", "65535:0:max"}));
    // 1033 is 0x409, the only language the manifest was stored with.
    EXPECT_EQ(EntryTexts(*Module, ResourceId::FromNumber(24)),
              (std::vector<std::string>{"1:1033:manifest"}));
    EXPECT_EQ(EntryTexts(*Module, ResourceId::FromNumber(5)), (std::vector<std::string>{}));
    int calls = 0;
    Module->EnumEntries(
        Forms,
        [](const ResourceModule&, const ResourceId&, const ResourceEntry&, void* context) {
            return ++*static_cast<int*>(context) < 2;
        },
        &calls);
    EXPECT_EQ(calls, 2);
}

// Runs every ModuleTest once per format, with the format's name as the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Formats, ModuleTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Pe32Plus" : "Pe32"; });

// Which copy of a name in several languages a request picks.
struct LanguageCase {
    const char* Name;
    // The order here is that of adding. The writer sorts the languages, so {0x40C, 0x407} is
    // stored with 0x407 first.
    std::vector<std::uint16_t> Stored;
    std::uint16_t Asked;
    const char* Found; // the stored language's number as text, or "<none>"
};

class LanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageTest, PicksTheCopyThePlatformPicks) {
    const LanguageCase& c = GetParam();
    PeWriter w;
    // Each copy holds its own language number in decimal, so the data read back tells which copy
    // was picked: 0x407 gives "1031".
    for (std::uint16_t language : c.Stored)
        w.Add(10, "TMAINFORM", language, Bytes(std::to_string(language)));
    auto module = FromImage(w.Build());
    EXPECT_EQ(DataText(*module, Forms, "TMAINFORM", c.Asked), c.Found);
}

// A request for language 0 takes the neutral copy, then English (0x409), then the first stored. A
// request for a given language tries that one, its primary language, neutral and English, but does
// not settle for just any copy. The primary language is the low ten bits: 0x807 & 0x3FF is 7.
INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageTest,
    ::testing::Values(LanguageCase{"NeutralFirst", {0x407, 0, 0x409}, 0, "0"},
                      LanguageCase{"ThenEnglish", {0x407, 0x409, 0x40C}, 0, "1033"},
                      LanguageCase{"ThenTheFirstStored", {0x40C, 0x407}, 0, "1031"},
                      LanguageCase{"OnlyOne", {0x411}, 0, "1041"},
                      LanguageCase{"AskedLanguage", {0, 0x407, 0x409}, 0x407, "1031"},
                      LanguageCase{"AskedPrimaryLanguage", {0x7, 0x409}, 0x807, "7"},
                      LanguageCase{"AskedFallsToNeutral", {0x40C, 0}, 0x407, "0"},
                      LanguageCase{"AskedFallsToEnglish", {0x40C, 0x409}, 0x407, "1033"},
                      LanguageCase{"AskedNeverTakesTheFirst", {0x40C}, 0x407, "<none>"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The first language in stored order that holds data, whatever a lookup would pick.
TEST(ModuleEntries, TakeTheFirstLanguageThatHoldsData) {
    PeWriter w;
    // KeepOrder leaves the languages as added, so French (0x40C) is stored ahead of the smaller
    // 0x409 and 0. Taking the first one is then distinct from preferring neutral or English.
    w.KeepOrder()
        .Add(10, "TMAINFORM", 0x40C, Bytes("french"))
        .Add(10, "TMAINFORM", 0x409, Bytes("english"))
        .Add(10, "TMAINFORM", 0, Bytes("neutral"))
        .Add(10, "NESTED", 0x407, Bytes("german"))
        .Add(10, "NESTED", 0x409, Bytes("english"))
        .Add(10, "BARE", 0, Bytes("bare"))
        .Add(10, "EMPTY", 0, Bytes("gone"))
        .Add(10, "OUTSIDE", 0x407, Bytes("outside"))
        .Add(10, 300, 0x407, Bytes("300"))
        .Add(10, 100, 0x407, Bytes("100"));
    PeImage image = w.Build();
    // Resources is indexed in the order of the Add calls, one element per language: 0 to 2 are
    // TMAINFORM, and 3 is the German copy of NESTED.
    const auto& nested = image.Resources[3];
    // The high bit of an entry's second field says that it leads to a table, not to data. The
    // German entry thus holds no data and the English one after it is taken.
    image.Patch32(nested.LanguageEntry + 4, 0x80000000u | (nested.LanguageTable - image.Root));
    // A name whose entry is the data entry itself, and one whose only language is a table.
    const auto& bare = image.Resources[5];
    // With the high bit clear the name's entry leads straight to data and skips the language
    // level.
    image.Patch32(bare.NameEntry + 4, bare.DataEntry - image.Root);
    const auto& empty = image.Resources[6];
    image.Patch32(empty.LanguageEntry + 4, 0x80000000u | (empty.LanguageTable - image.Root));
    // One whose data entry lies outside the file: no data, and so no language either.
    image.Patch32(image.Resources[7].LanguageEntry + 4, 0x7FFFFFF0);
    auto module = FromImage(image);
    // A "-" marks a name that is still listed but has neither language nor data.
    EXPECT_EQ(EntryTexts(*module, Forms),
              (std::vector<std::string>{"TMAINFORM:1036:french", "NESTED:1033:english", "BARE:-",
                                        "EMPTY:-", "OUTSIDE:-", "300:1031:300", "100:1031:100"}));
    EXPECT_EQ(DataText(*module, Forms, "TMAINFORM"), "<none>"); // the unsorted search misses it
}

// An RVA below SizeOfHeaders is the file offset itself; from SizeOfHeaders on, RVAs map
// through the sections.
TEST(ModuleLayout, AnRvaBelowSizeOfHeadersIsTheFileOffset) {
    // The resources have RVA 0x400 in both cases. Below SizeOfHeaders 0x1000 it is file offset
    // 0x400. When SizeOfHeaders is 0x400 itself, the RVA is no longer below it, so the section
    // maps it to 0x600.
    const struct {
        std::uint32_t SizeOfHeaders;
        std::uint32_t FileOffset;        // where the resource bytes are
        std::uint32_t SectionRawPointer; // where the section says they are
        const char* Found;
    } cases[] = {
        {0x1000, 0x400, 0x10, "in the headers"}, // the section would be wrong
        {0x400, 0x600, 0x600, "in the section"}, // the headers' offset would be wrong
    };
    for (const auto& c : cases) {
        PeWriter w;
        w.Add(10, "TMAINFORM", 0, Bytes(c.Found))
            .SizeOfHeaders(c.SizeOfHeaders)
            .ResourceFileOffset(c.FileOffset)
            .SectionRva(0x400)
            .SectionPointerToRawData(c.SectionRawPointer);
        EXPECT_EQ(DataText(*FromImage(w.Build()), Forms, "TMAINFORM"), c.Found);
    }
}

TEST(ModuleLayout, TheFirstSectionInHeaderOrderWinsAndVirtualSizeIsIgnored) {
    PeWriter w;
    // The decoy has raw data for RVA 0x3000 and a raw pointer of 0, so the directory is looked for
    // at the start of the file, where the DOS header lies. The real section, later in the table,
    // is not tried.
    w.Add(10, "TMAINFORM", 0, Bytes("found"))
        .SectionRva(0x3000)
        // Covers the RVA by its virtual size alone: not taken.
        .SectionBefore({".big", 0x3000, 0x10000, 0, 0})
        // Overlaps the resource section and comes first: taken, and leads nowhere useful.
        .SectionBefore({".decoy", 0x3000, 0x200, 0x200, 0});
    auto module = FromImage(w.Build());
    EXPECT_EQ(TypeTexts(*module), (std::vector<std::string>{}));

    // Without the decoy the same image works: .big has a raw size of 0, so it does not hold the
    // RVA and the search goes on to the resource section.
    PeWriter good;
    good.Add(10, "TMAINFORM", 0, Bytes("found"))
        .SectionRva(0x3000)
        .SectionBefore({".big", 0x3000, 0x10000, 0, 0});
    EXPECT_EQ(DataText(*FromImage(good.Build()), Forms, "TMAINFORM"), "found");
}

TEST(ModuleLayout, NoAlignmentRoundingOfRawPointers) {
    PeWriter w;
    // 0x411 is not a multiple of 0x200. Rounding it down would give 0x400 and read the directory
    // 0x11 bytes too early.
    w.Add(10, "TMAINFORM", 0, Bytes("odd place")).ResourceFileOffset(0x411);
    EXPECT_EQ(DataText(*FromImage(w.Build()), Forms, "TMAINFORM"), "odd place");
}

// Pairs of file offset and 16-bit value. In a resource directory the count of named entries is at
// offset 12, which is where 0xFFFF goes.
const std::pair<std::uint32_t, std::uint16_t> DosHeaderFields[] = {
    {2, 0x90}, {4, 3}, {8, 4}, {12, 0xFFFF}, {16, 0xB8}, {24, 0x40}};

TEST(ModuleLayout, ModulesWithoutResourcesOpenAndListNothing) {
    // Resources can be absent in several ways: none written, a count of data directories that
    // stops short of the third, a directory RVA of 0, or an RVA that no section covers.
    const PeWriter writers[] = {
        PeWriter().NoResources(),          PeWriter().Pe32Plus().NoResources(),
        PeWriter().NumberOfRvaAndSizes(2), PeWriter().NumberOfRvaAndSizes(0),
        PeWriter().DirectoryRva(0),        PeWriter().DirectoryRva(0x7FFF0000)};
    for (PeWriter w : writers) {
        PeImage image = w.Add(10, "TMAINFORM", 0, Bytes("x")).Build();
        // The DOS header of a linked program, whose bytes read as a table with 65535 entries
        // where a resource directory at offset 0 would be.
        for (const auto& [offset, value] : DosHeaderFields)
            image.Patch16(offset, value);
        // FromImage expects the load to succeed: having no resources is not an error, and it shows
        // as empty lists and failed lookups.
        auto module = FromImage(image);
        EXPECT_EQ(TypeTexts(*module), (std::vector<std::string>{}));
        EXPECT_EQ(DataText(*module, Forms, "TMAINFORM"), "<none>");
        EXPECT_EQ(NameTexts(*module, Forms), (std::vector<std::string>{}));
    }
}

// The resource directory is the third data directory: read when the header counts three or
// more, never when it counts two, whatever lies where the third would be.
TEST(ModuleLayout, TheResourceDirectoryIsReadOnlyWhenTheHeaderCountsIt) {
    for (bool pe32Plus : {false, true}) {
        for (const auto& [count, found] : {std::pair{2u, "<none>"}, std::pair{3u, "x"}}) {
            PeImage image =
                PeWriter().Pe32Plus(pe32Plus).Add(10, "TMAINFORM", 0, Bytes("x")).Build();
            // The count of data directories is at offset 92 of a PE32 optional header and at 108
            // in PE32+, whose wider fields push it back. The directory itself stays intact, so the
            // count alone decides.
            image.Patch32(image.OptionalHeader + (pe32Plus ? 108 : 92), count);
            EXPECT_EQ(DataText(*FromImage(image), Forms, "TMAINFORM"), found) << count;
        }
    }
}

// A stored name ends at its length, not at a NUL inside it: one with a NUL right after the
// given text is another name, which sorts after it, and the search goes on to its right.
TEST(ModuleLookup, AStoredNameWithANulAfterTheGivenTextIsAnotherName) {
    PeWriter w;
    // KeepOrder puts the name with the NUL in the middle of five, where a halving search begins,
    // and the exact name right after it. The length 11 is passed because the literal would
    // otherwise end at its NUL.
    w.KeepOrder()
        .Add(10, "A", 0, Bytes("a"))
        .Add(10, "B", 0, Bytes("b"))
        .Add(10, std::u16string(u"TMAINFORM\0X", 11), 0, Bytes("nul"))
        .Add(10, "TMAINFORM", 0, Bytes("exact"))
        .Add(10, "Z", 0, Bytes("z"));
    auto module = FromImage(w.Build());
    EXPECT_EQ(DataText(*module, Forms, "TMAINFORM"), "exact");
    // Nor is the NUL skipped to join the two parts into one name.
    EXPECT_EQ(DataText(*module, Forms, "TMAINFORMX"), "<none>");
}

TEST(ModuleLayout, ALargeDirectoryListsAndFindsEveryName) {
    PeWriter w;
    // The names are added in numeric order but stored in text order, where FORM10 comes before
    // FORM2. 50000 entries still fit the directory's 16-bit count.
    for (int i = 0; i < 50000; ++i)
        w.Add(10, ("FORM" + std::to_string(i)).c_str(), 0, Bytes(std::to_string(i)));
    auto module = FromImage(w.Build());
    const std::vector<std::string> names = NameTexts(*module, Forms);
    ASSERT_EQ(names.size(), 50000u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Samples from both ends and between, asked for in lower case, so each search also depends on
    // the upper-casing.
    for (int i : {0, 1, 4999, 25000, 49999})
        EXPECT_EQ(DataText(*module, Forms, "form" + std::to_string(i)), std::to_string(i));
}

// Opening files from disk, and the codes of failed opens.
class OpenTest : public ::testing::Test {
protected:
    TempFolder Folder;

    // Gives 0 when the file opens, otherwise the code that Load reported.
    std::uint32_t OpenCode(const std::string& path) {
        std::uint32_t code = 0;
        auto module = ResourceModule::Load(path, code);
        return module ? 0 : code;
    }
    // Saves raw bytes, valid image or not, and returns the path. PeImage serves here just for its
    // SaveTo.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        PeImage image;
        image.Bytes = bytes;
        image.SaveTo(Folder.File(name));
        return Folder.File(name);
    }
};

TEST_F(OpenTest, APeFileOpensFromDisk) {
    const std::string path = Folder.File("forms.dll");
    TypicalWriter(false).Build().SaveTo(path);
    std::uint32_t code = 1234;
    auto module = ResourceModule::Load(path, code);
    ASSERT_TRUE(module);
    EXPECT_EQ(code, 1234u); // untouched on success
    EXPECT_EQ(DataText(*module, Forms, "TMAINFORM"), "TPF0 main");
}

TEST_F(OpenTest, MissingFilesAndFolders) {
    VORLITH_SKIP_WITHOUT_HOST_SYSTEM("system error codes");
    const std::string plain = Write("plain.txt", Bytes("text"));
    // A missing last part is "file not found". A missing folder before it, or a plain file used as
    // a folder, is "path not found". The 300-letter name is longer than common file systems allow
    // and has its own code.
    EXPECT_EQ(OpenCode(Folder.File("missing.dll")), ErrorFileNotFound);
    EXPECT_EQ(OpenCode(Folder.File("missing/forms.dll")), ErrorPathNotFound);
    EXPECT_EQ(OpenCode(plain + "/forms.dll"), ErrorPathNotFound);
    EXPECT_EQ(OpenCode(Folder.File(std::string(300, 'a'))), 206u);
}

TEST_F(OpenTest, AFolderIsAccessDenied) {
    // An empty name gives the path of the folder itself.
    EXPECT_EQ(OpenCode(Folder.File("")), ErrorAccessDenied);
}

// Each fault of the headers gives code 11 and says what is wrong.
TEST_F(OpenTest, AnythingThatIsNotAPeImageIsBadFormatWithItsReason) {
    const PeImage good = PeWriter().Add(10, "TMAINFORM", 0, Bytes("x")).Build();
    const std::uint32_t pe = 0x40;
    // 64 bytes is exactly a DOS header. Its PE header offset is left 0, which lies inside the file
    // but points back at "MZ", so the signature is what fails.
    std::vector<std::uint8_t> mzOnly(64, 0);
    mzOnly[0] = 'M';
    mzOnly[1] = 'Z';
    std::vector<std::uint8_t> farHeader = mzOnly;
    farHeader[0x3C] = 0xF0; // the PE header would lie past the end
    // Both helpers work on a copy, so each case has one fault and good stays whole for the check
    // at the end.
    auto patched = [&](std::uint32_t offset, std::uint32_t value) {
        PeImage copy = good;
        copy.Patch32(offset, value);
        return copy.Bytes;
    };
    auto cut = [&](std::size_t size) {
        PeImage copy = good;
        copy.Truncate(size);
        return copy.Bytes;
    };
    const char* const noMz = "the file does not begin with \"MZ\"";
    const char* const sectionsOutside = "the section table lies outside the file";
    const char* const optionalCut = "the optional header is cut short";
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Reason;
    };
    // The order of checks shows in the reasons: a cut among the data directories is reported as a
    // section table outside the file, since that table follows them. In "sections-past-end" the
    // upper half of the value sets 0x0100 sections, and 256 headers of 40 bytes need 10240 bytes.
    const Case cases[] = {
        {"empty", {}, "the file is empty"},
        {"text", Bytes("This is plain text, not a program.\r\n"), noMz},
        {"mz-cut", Bytes("MZ and no more"), "the DOS header is cut short"},
        {"mz-only", mzOnly, "there is no PE signature at the PE header offset"},
        {"pe-header-past-end", farHeader, "the PE header offset lies outside the file"},
        {"no-pe-signature", patched(pe, 0x00004C45),
         "there is no PE signature at the PE header offset"},
        {"unknown-optional-magic", patched(good.OptionalHeader, 0x0107),
         "the optional header's magic number is neither PE32 nor PE32+"},
        {"cut-in-file-header", cut(pe + 10), "the file header is cut short"},
        {"cut-before-optional-magic", cut(good.OptionalHeader + 1), optionalCut},
        {"cut-in-optional-header", cut(good.OptionalHeader + 50), optionalCut},
        {"cut-in-data-directories", cut(good.OptionalHeader + 96 + 20), sectionsOutside},
        {"cut-in-section-table", cut(good.SectionTable + 20), sectionsOutside},
        {"sections-past-end", patched(0x44, 0x01000000 | 0x014C), sectionsOutside},
        // No sections, and an optional header that claims no room for its data directories:
        // the empty section table lies inside the file and the directory of resources past it.
        {"data-directories-past-end",
         [&] {
             PeImage copy = good;
             // The file header starts at 0x44: its section count, at +2, becomes 0 and the
             // optional header's size, at +16, becomes 96. The empty section table then starts at
             // the 96th byte of the optional header, and the file ends four bytes later, before
             // the third directory.
             copy.Patch16(0x44 + 2, 0);
             copy.Patch16(0x44 + 16, 96);
             copy.Truncate(good.OptionalHeader + 96 + 4);
             return copy.Bytes;
         }(),
         "the data directories are cut short"},
    };
    for (const Case& c : cases) {
        std::uint32_t code = 0;
        std::string reason;
        EXPECT_FALSE(ResourceModule::Load(Write(c.Name, c.Bytes), code, &reason)) << c.Name;
        EXPECT_EQ(code, ErrorBadFormat) << c.Name;
        EXPECT_EQ(reason, c.Reason) << c.Name;
        // Cleared so that the reason left by Load cannot pass for the one from LoadFromMemory.
        reason.clear();
        EXPECT_FALSE(ResourceModule::LoadFromMemory(c.Bytes, code, &reason)) << c.Name;
        EXPECT_EQ(reason, c.Reason) << c.Name;
    }
    // The unpatched image opens, so the failures above come from the changes made to it.
    EXPECT_EQ(OpenCode(Write("good", good.Bytes)), 0u);
#ifndef _WIN32
    std::uint32_t code = 0;
    std::string reason;
    // The device can be opened and has no bytes, yet the reason must differ from that of an empty
    // file.
    EXPECT_FALSE(ResourceModule::Load("/dev/null", code, &reason));
    EXPECT_EQ(code, ErrorBadFormat);
    EXPECT_EQ(reason, "the file is not a regular file");
#endif
}

#ifndef _WIN32
// Runs probe in a child process with the rights of an ordinary user: root may read anything,
// so a test of refused access proves nothing as root.
int InChildAsOrdinaryUser(int (*probe)(const std::string&), const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, the process may not change it.
        // The exit code 250 keeps a failed change of rights apart from the codes the tests expect.
        // _exit leaves without running the exit handlers and buffer flushes that the child
        // inherited from the test program.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(250);
        ::_exit(probe(path));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status carries eight bits, so a probe can report codes up to 255. A child ended by a
    // signal gives -1, which matches no expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(OpenTest, AFileTheUserMayNotReadIsAccessDenied) {
    VORLITH_SKIP_WITHOUT_HOST_SYSTEM("file permissions");
    const std::string path = Folder.File("secret.dll");
    TypicalWriter(false).Build().SaveTo(path);
    ::chmod(path.c_str(), 0);
    // The folder must let the user reach the file, or the refusal would be the folder's.
    ::chmod(Folder.File("").c_str(), 0755);
    // Captures nothing, so that it converts to the plain function pointer the helper takes; the
    // path comes as an argument.
    auto probe = [](const std::string& p) {
        std::uint32_t code = 0;
        return ResourceModule::Load(p, code) ? 0 : static_cast<int>(code);
    };
    EXPECT_EQ(InChildAsOrdinaryUser(probe, path), static_cast<int>(ErrorAccessDenied));
    ::chmod(path.c_str(), 0644);
    // With the mode restored the same user can open the file, so the refusal above was due to the
    // mode.
    EXPECT_EQ(InChildAsOrdinaryUser(probe, path), 0);
}

TEST_F(OpenTest, TooManyOpenFilesIsItsOwnCode) {
    VORLITH_SKIP_WITHOUT_HOST_SYSTEM("limit on open files");
    const std::string path = Folder.File("forms.dll");
    TypicalWriter(false).Build().SaveTo(path);
    auto probe = [](const std::string& p) {
        // A limit of 0 lets the process open no further descriptor. It is set inside the probe so
        // that it ends with the child and leaves the test program's own limit alone.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_NOFILE, &none);
        std::uint32_t code = 0;
        return ResourceModule::Load(p, code) ? 0 : static_cast<int>(code);
    };
    EXPECT_EQ(InChildAsOrdinaryUser(probe, path), 4);
}
#endif

TEST_F(OpenTest, AFileThatShrinksWhileOpenGivesEmptyDataNotACrash) {
    const std::string path = Folder.File("shrinks.dll");
    // BIG alone is far larger than the 0x600 (1536) bytes that the file is cut to below.
    std::vector<std::uint8_t> big(300000, 'b');
    PeWriter().Add(10, "BIG", 0, big).Add(10, "SMALL", 0, Bytes("small")).Build().SaveTo(path);
    std::uint32_t code = 0;
    auto module = ResourceModule::Load(path, code);
    ASSERT_TRUE(module);
    // The cut comes after a successful load, so the module already relies on a length that the
    // file no longer has.
    std::filesystem::resize_file(path, 0x600);
    EXPECT_EQ(NameTexts(*module, Forms), (std::vector<std::string>{"BIG", "SMALL"}));
    EXPECT_EQ(DataText(*module, Forms, "BIG"), "");
    EXPECT_EQ(DataText(*module, Forms, "SMALL"), ""); // stored after BIG: gone with it
}

} // namespace
} // namespace vorlith
