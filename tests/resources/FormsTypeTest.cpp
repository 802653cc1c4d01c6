/*
 * Checks which resource type of a module counts as the one holding forms, how other data is told
 * from a form by its first bytes, and how a form is looked up by name. The tests on whole modules
 * build a small PE image in memory with PeWriter, load it through ResourceModule and compare what
 * the finders report. The name lookup also runs over a ResourceWriter on the same bytes, because
 * both sides must agree on each row. The last test patches directory entries after the build, so
 * it relies on the offsets that Build hands back.
 */
#include "resources/FormsType.h"

#include "ModuleProbe.h"
#include "resources/ResourceWriter.h"
#include "resources/detail/FileSource.h"
#include "writers/PeWriter.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

using test::Bytes;
using test::PeWriter;

TEST(IsFormsType, TextsThatReadAsTen) {
    for (const char* text : {"10", "  10", "+10", "010", "$A", "$a"})
        EXPECT_TRUE(IsFormsType(text)) << text;
    // Leading spaces are accepted but a trailing one is not, and hexadecimal needs its "$": "$A"
    // is ten, a bare "A" is no number, and "$10" is sixteen.
    for (const char* text : {"10 ", "A", "266", "RCDATA", "", "0", "-10", "$10"})
        EXPECT_FALSE(IsFormsType(text)) << text;
}

// The module is gone when this returns, so the id handed back must keep its name alive on its own.
std::optional<ResourceId> FormsTypeOf(PeWriter& w) {
    std::uint32_t code = 0;
    auto module = ResourceModule::LoadFromMemory(w.Bytes(), code);
    EXPECT_TRUE(module);
    return FindFormsType(*module);
}

TEST(WhatIsNoForm, TellsTheKindsOfDataByTheirFirstBytes) {
    // A null second field means the data passes as a form. The rows starting with zero bytes give
    // their length, since a plain literal would end at the first zero and turn the icon row into
    // the "no data" case.
    const std::pair<std::string, const char*> rows[] = {
        {"TPF0", nullptr},
        {"TPF0\x0A", nullptr},
        {"", "no data"},
        {"TPF", "not a form stream"},
        {"BM6\0\0\0", "a bitmap"},
        {"\x89PNG\r\n", "a PNG picture"},
        {"\xFF\xD8\xFF\xE0", "a JPEG picture"},
        {"GIF89a", "a GIF picture"},
        {std::string("\0\0\1\0\1\0", 6), "an icon"},
        {std::string("\0\0\2\0", 4), "not a form stream"},
        {"\x01\x02\x03\x04", "not a form stream"},
    };
    for (const auto& [head, expected] : rows) {
        const std::vector<std::uint8_t> bytes(head.begin(), head.end());
        const char* what = WhatIsNoForm(bytes);
        EXPECT_EQ(what ? std::string(what) : "<form>", expected ? expected : "<form>") << head;
    }
}

std::string TextOf(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// The reading and the writing programs take a name given on a command line for the same form:
// the name itself (without regard to case, "#" and a number for that number), else the number a
// listing writes, with no leading zero.
TEST(FindFormNamed, TheReaderAndTheWriterTakeANameForTheSameForm) {
    PeWriter w;
    w.Add(10, "TMAINFORM", 0, Bytes("main")).Add(10, "lower", 0, Bytes("lower"));
    w.Add(10, 12, 0, Bytes("twelve")).Add(10, "0", 0, Bytes("zero")).Add(3, 7, 0, Bytes("icon"));
    const std::vector<std::uint8_t> bytes = w.Bytes();
    std::uint32_t code = 0;
    const auto module = ResourceModule::LoadFromMemory(bytes, code);
    ASSERT_TRUE(module);
    const auto source = detail::MemorySource(bytes);
    const ResourceWriter writer(*source);
    const ResourceId type = ResourceId::FromNumber(10);
    ASSERT_EQ(FindFormsType(writer), type);
    // "lower" is found only as spelled, while "tmainform" reaches the upper-case name. 65548 is
    // 65536 + 12, so a number cut to 16 bits would wrongly find "twelve". Number 7 exists only
    // under type 3, so neither "7" nor "#7" may find it here.
    const std::pair<const char*, const char*> cases[] = {
        {"TMAINFORM", "main"}, {"tmainform", "main"}, {"lower", "lower"}, {"LOWER", nullptr},
        {"12", "twelve"},      {"#12", "twelve"},     {"#012", "twelve"}, {"# 12", "twelve"},
        {"012", nullptr},      {"12 ", nullptr},      {"+12", nullptr},   {"0", "zero"},
        {"7", nullptr},        {"#7", nullptr},       {"65548", nullptr}, {"", nullptr},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        ResourceInfo info;
        const bool read = FindFormNamed(*module, type, name, info);
        EXPECT_EQ(read ? TextOf(module->LoadResource(info)) : "<none>", data ? data : "<none>");
        const std::optional<ResourceId> written = FindFormNamed(writer, type, name);
        // Stops the test on a mismatch, so data is not null when it is compared below.
        ASSERT_EQ(written.has_value(), data != nullptr);
        if (written) {
            EXPECT_EQ(TextOf(writer.Read(type, *written, 0)), data);
        }
    }
    EXPECT_EQ(ListedNumber("65535"), 65535);
    EXPECT_EQ(ListedNumber("65536"), std::nullopt);
}

TEST(FindFormsType, TheNumberTen) {
    PeWriter w;
    // 266 is 256 + 10, so a comparison of the low byte alone would take it for ten.
    w.Add(3, 1, 0, Bytes("icon")).Add(10, "TMAINFORM", 0, Bytes("TPF0")).Add(266, 1, 0, {});
    EXPECT_EQ(FormsTypeOf(w), ResourceId::FromNumber(10));
}

TEST(FindFormsType, NoneWithoutAQualifyingType) {
    PeWriter w;
    w.Add(3, 1, 0, Bytes("icon")).Add(266, 1, 0, {}).Add("10 ", "X", 0, {}).Add("A", "X", 0, {});
    EXPECT_EQ(FormsTypeOf(w), std::nullopt);
    PeWriter empty;
    EXPECT_EQ(FormsTypeOf(empty), std::nullopt);
}

TEST(FindFormsType, TheLastQualifyingTypeWins) {
    // Named types are stored first, so the number 10 is reported after the string "10".
    PeWriter w;
    w.Add(10, "TMAINFORM", 0, Bytes("TPF0")).Add("10", "OTHER", 0, Bytes("TPF0"));
    EXPECT_EQ(FormsTypeOf(w), ResourceId::FromNumber(10));

    PeWriter strings;
    // "$" sorts before "+", so "+10" is the later of the two qualifying names. Type 3 is stored
    // after both but does not qualify, so it must not displace the result.
    strings.Add("$A", "X", 0, {}).Add("+10", "Y", 0, {}).Add(3, 1, 0, {});
    EXPECT_EQ(FormsTypeOf(strings), ResourceId::FromName("+10"));
}

TEST(FindFormsType, AStringTypeIsKeptAsItsTextAndListsItsNames) {
    PeWriter w;
    w.Add("010", "TMAINFORM", 0, Bytes("TPF0")).Add(3, 1, 0, {});
    std::uint32_t code = 0;
    auto module = ResourceModule::LoadFromMemory(w.Bytes(), code);
    ASSERT_TRUE(module);
    const std::optional<ResourceId> type = FindFormsType(*module);
    // The id stays the text "010" and is not turned into the number 10, because the lookups below
    // must match the type as it is stored.
    ASSERT_EQ(type, ResourceId::FromName("010"));
    EXPECT_EQ(test::NameTexts(*module, *type), (std::vector<std::string>{"TMAINFORM"}));
    EXPECT_EQ(test::DataText(*module, *type, "TMAINFORM"), "TPF0");
}

// Every type entry names one long string that reads as 10 (or, the second time, as 11): each
// identifier holds that one string, and the last entry is the forms type or none is.
TEST(FindFormsType, ManyTypesNamingOneLongStringShareIt) {
    for (const char* digits : {"10", "11"}) {
        const std::string text = std::string(300, ' ') + digits;
        PeWriter w;
        w.Add(std::u16string(text.begin(), text.end()), "TMAINFORM", 0, Bytes("TPF0"));
        // With the named type this makes 201 types of one resource each, so an index into
        // Resources also serves as an index into the root table.
        for (int i = 1; i <= 200; ++i)
            w.Add(i, 1, 0, Bytes("x"));
        test::PeImage image = w.Build();
        const std::uint32_t string = image.Resources[0].TypeString - image.Root;
        // Entries are 8 bytes each and follow the 16-byte table header. Only the first half, the
        // name field, is overwritten: its top bit marks a string, and the rest is the string's
        // offset from the root. The link to the names below stays intact.
        for (std::size_t i = 0; i < image.Resources.size(); ++i)
            image.Patch32(image.Root + 16 + 8 * static_cast<std::uint32_t>(i),
                          0x80000000u | string);
        // The header counts named entries at offset 12 and numbered ones at 14. They go from 1 and
        // 200 to 201 and 0, to agree with the patched entries.
        image.Patch16(image.Root + 12, 201);
        image.Patch16(image.Root + 14, 0);
        std::uint32_t code = 0;
        auto module = ResourceModule::LoadFromMemory(image.Bytes, code);
        ASSERT_TRUE(module);
        std::vector<ResourceId> types;
        module->EnumTypes(
            [](const ResourceModule&, const ResourceId& type, void* context) {
                static_cast<std::vector<ResourceId>*>(context)->push_back(type);
                return true;
            },
            &types);
        ASSERT_EQ(types.size(), 201u);
        EXPECT_EQ(types.front(), ResourceId::FromName(text));
        EXPECT_TRUE(std::all_of(types.begin(), types.end(), [&](const ResourceId& type) {
            return type.SharesName(types.front());
        }));
        // Equal text is not enough to share: this id is built separately from the same characters.
        EXPECT_FALSE(ResourceId::FromName(text).SharesName(types.front()));
        const bool ten = digits == std::string("10");
        EXPECT_EQ(FindFormsType(*module), ten ? std::optional(types.back()) : std::nullopt);
        EXPECT_EQ(IsFormsType(types[7]), ten);
    }
}

} // namespace
} // namespace vorlith
