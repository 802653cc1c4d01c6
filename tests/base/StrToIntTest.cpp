/*
 * Holds the conversion of text to a 32-bit integer to a table of texts, each with its value or
 * with none where it must be refused. One parameterised test runs once per row: a row with a value
 * is compared and done, and a row without one must raise EConvertError with the exact message and
 * must also fail in TryStrToInt.
 */
#include "base/StrToInt.h"

#include "base/Exceptions.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <string>

namespace vorlith {
namespace {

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
    // Caught by hand because the message, which quotes the text blanks and all, is compared too.
    try {
        StrToInt(c.Text);
        ADD_FAILURE() << "no EConvertError";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + std::string(c.Text) + "' is not a valid integer value");
    }
    EXPECT_FALSE(TryStrToInt(c.Text));
}

// Hexadecimal digits fill 32 bits, so $FFFFFFFF is -1 while $100000000 needs a 33rd bit and is
// refused. Leading zeros do not count towards that: $000000000A has ten digits and is 10. Decimal
// texts must fit the signed range.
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
                             // GoogleTest needs names that are unique and hold no blanks or signs,
                             // which the raw texts, such as "10" and "10 ", do not offer.
                             return test::CaseName(info.param.Text);
                         });

} // namespace
} // namespace vorlith
