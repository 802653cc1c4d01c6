#include "resources/FormsType.h"

#include "ModuleProbe.h"
#include "base/Exceptions.h"
#include "support/CaseName.h"
#include "writers/PeWriter.h"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using test::Bytes;
using test::PeWriter;

struct IntegerCase {
    const char* Text;
    std::optional<std::int32_t> Value; // none: EConvertError
};

class StrToIntTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(StrToIntTest, ConvertsAsTheRunTimeLibraryDoes) {
    const IntegerCase& c = GetParam();
    if (c.Value) {
        EXPECT_EQ(StrToInt(c.Text), *c.Value);
        return;
    }
    try {
        StrToInt(c.Text);
        ADD_FAILURE() << "no EConvertError";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + std::string(c.Text) + "' is not a valid integer value");
    }
    EXPECT_FALSE(TryStrToInt(c.Text));
}

const IntegerCase IntegerCases[] = {
    {"10", 10},
    {"  10", 10},
    {"+10", 10},
    {"010", 10},
    {"-0", 0},
    {"-10", -10},
    {"$A", 10},
    {"$a", 10},
    {"  $0a", 10},
    {"$7FFFFFFF", 2147483647},
    {"$FFFFFFFF", -1},
    {"$000000000A", 10},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"0000000000000000000010", 10},
    {"10 ", std::nullopt},
    {"A", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"$", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"+ 10", std::nullopt},
    {"$G", std::nullopt},
    {"$100000000", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999", std::nullopt},
    {"0x0A", std::nullopt},
    {"\t10", std::nullopt}, // only spaces count as leading blanks
    {"1 0", std::nullopt},
    {"+$A", std::nullopt}, // a sign belongs to decimal digits only
};

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntTest, ::testing::ValuesIn(IntegerCases),
                         [](const ::testing::TestParamInfo<IntegerCase>& info) {
                             return test::CaseName(info.param.Text);
                         });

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
