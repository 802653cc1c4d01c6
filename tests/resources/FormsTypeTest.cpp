#include "resources/FormsType.h"

#include "ModuleProbe.h"
#include "writers/PeWriter.h"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using test::Bytes;
using test::PeWriter;

TEST(IsFormsType, TextsThatReadAsTen) {
    for (const char* text : {"10", "  10", "+10", "010", "$A", "$a"})
        EXPECT_TRUE(IsFormsType(text)) << text;
    for (const char* text : {"10 ", "A", "266", "RCDATA", "", "0", "-10", "$10"})
        EXPECT_FALSE(IsFormsType(text)) << text;
}

std::optional<ResourceId> FormsTypeOf(PeWriter& w) {
    std::uint32_t code = 0;
    auto module = ResourceModule::LoadFromMemory(w.Bytes(), code);
    EXPECT_TRUE(module);
    return FindFormsType(*module);
}

TEST(FindFormsType, TheNumberTen) {
    PeWriter w;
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
    ASSERT_EQ(type, ResourceId::FromName("010"));
    EXPECT_EQ(test::NameTexts(*module, *type), (std::vector<std::string>{"TMAINFORM"}));
    EXPECT_EQ(test::DataText(*module, *type, "TMAINFORM"), "TPF0");
}

} // namespace
} // namespace vorlith
