/*
 * Checks the conversions of integers and floats to text in both forms, one filling a caller's
 * buffer and returning the length, the other returning the text itself. The decimal point is
 * either passed in or taken from the global DecimalPointChar, which RefreshDecimalPointChar sets
 * from the user's locale. Tests that change this global or the environment save the old state and
 * put it back, since later tests in the process share it.
 */
#include "formstream/NumberText.h"

#include "NumberTextCases.h"
#include "base/Exceptions.h"
#include "support/CaseName.h"
#include "support/HostSystem.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>
#ifndef _WIN32
#include <locale.h>
#endif
#include <gtest/gtest.h>

namespace vorlith {
namespace {

struct IntegerCase {
    std::int32_t Value;
    const char* Text;
};

class IntegerToTextTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerToTextTest, WritesDecimal) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(IntegerToText(c.Value), c.Text);
    char buffer[MaxIntegerText];
    std::size_t length = IntegerToText(c.Value, buffer);
    // Built from the returned length, so nothing here relies on a terminating zero.
    EXPECT_EQ(std::string(buffer, length), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Values, IntegerToTextTest,
                         testing::Values(IntegerCase{0, "0"}, IntegerCase{7, "7"},
                                         IntegerCase{-42, "-42"}, IntegerCase{255, "255"},
                                         IntegerCase{INT32_MAX, "2147483647"},
                                         IntegerCase{INT32_MIN, "-2147483648"}),
                         [](const testing::TestParamInfo<IntegerCase>& info) {
                             // A test name may hold only letters, digits and underscores, so a
                             // text such as "-42" cannot serve as it stands.
                             return test::CaseName(info.param.Text);
                         });

// Every digit count, at both ends, and random values read as "%d" reads them.
TEST(IntegerToTextTest, MatchesPrintfAtEveryDigitCount) {
    std::vector<std::int32_t> values;
    // Counted in 64 bits because power reaches 10^10 before the loop ends. The values pushed stay
    // within 10^9 + 1 either way and fit 32 bits.
    for (std::int64_t power = 1; power <= 1000000000; power *= 10)
        for (std::int64_t v : {power - 1, power, power + 1, -power + 1, -power, -power - 1})
            values.push_back(static_cast<std::int32_t>(v));
    std::mt19937 random(3);
    // The shift by 0 to 31 spreads the values over all lengths; unshifted, nearly all would have
    // nine or ten digits. A shift of 28 leaves -8 to 7.
    for (int i = 0; i < 100000; ++i)
        values.push_back(static_cast<std::int32_t>(random()) >> (random() % 32));
    for (std::int32_t v : values) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%d", static_cast<int>(v));
        ASSERT_EQ(IntegerToText(v), expected);
    }
}

class ExtendedToTextTest : public testing::TestWithParam<FloatCase> {};

TEST_P(ExtendedToTextTest, WritesGeneralLayout) {
    const FloatCase& c = GetParam();
    Extended value{c.Significand, c.Word};
    char buffer[MaxExtendedText];
    std::size_t length = ExtendedToText(value, '.', buffer);
    EXPECT_EQ(std::string(buffer, length), c.Text);
    EXPECT_EQ(ExtendedToText(value, '.'), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Values, ExtendedToTextTest, testing::ValuesIn(FloatCases),
                         [](const testing::TestParamInfo<FloatCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(ExtendedToTextTest, UnnormalRaisesInvalidOperation) {
    // The exponent field is not zero, yet bit 63 of the significand is clear, a pattern the x87
    // unit treats as an invalid operand.
    Extended unnormal{0x4000000000000000, 0x3FFF};
    char buffer[MaxExtendedText];
    try {
        ExtendedToText(unnormal, '.', buffer);
        FAIL() << "no exception";
    } catch (const EInvalidOp& e) {
        EXPECT_EQ(e.Message(), "Invalid floating point operation");
    }
}

TEST(ExtendedToTextTest, WritesTheGivenDecimalPoint) {
    Extended value{0xC000000000000000, 0xBFFF}; // -1.5
    EXPECT_EQ(ExtendedToText(value, ','), "-1,5");
    Extended small{0xA10FAFA06C1BB20D, 0x3FE8}; // 1.5E-7
    EXPECT_EQ(ExtendedToText(small, ','), "1,5E-7");

    char saved = DecimalPointChar;
    DecimalPointChar = ',';
    EXPECT_EQ(ExtendedToText(value), "-1,5");
    DecimalPointChar = '.';
    EXPECT_EQ(ExtendedToText(value), "-1.5");
    // A failed EXPECT does not leave the test, so this line is still reached after a mismatch
    // above.
    DecimalPointChar = saved;
}

#ifndef _WIN32
// The user's separator is read without switching the process locale, so nothing else in the
// process starts writing commas.
TEST(DecimalPointCharTest, FollowsTheUserLocaleWithoutChangingTheProcessLocale) {
    VORLITH_SKIP_WITHOUT_HOST_SYSTEM("user locales");
    // Opened only to learn whether the locale is installed. The skip comes before any state is
    // changed, so it has nothing to restore.
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (german == static_cast<locale_t>(0))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    freelocale(german);
    // Kept as a copy, because a later setlocale call may overwrite the text behind the returned
    // pointer.
    std::string processLocale = std::setlocale(LC_NUMERIC, nullptr);
    char saved = DecimalPointChar;
    const char* before = std::getenv("LC_ALL");
    // Copied because setenv may invalidate what getenv returned. After this, before is only tested
    // for null, which tells an unset variable from an empty one.
    std::string previous = before != nullptr ? before : "";
    // LC_ALL outranks LC_NUMERIC and LANG, so the user's other settings cannot change the outcome.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    RefreshDecimalPointChar();
    EXPECT_EQ(DecimalPointChar, ',');
    EXPECT_EQ(ExtendedToText(Extended{0xC000000000000000, 0xBFFF}), "-1,5");
    setenv("LC_ALL", "C", 1);
    RefreshDecimalPointChar();
    EXPECT_EQ(DecimalPointChar, '.');
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), processLocale);
    if (before != nullptr)
        setenv("LC_ALL", previous.c_str(), 1);
    else
        unsetenv("LC_ALL");
    DecimalPointChar = saved;
}
#endif

TEST(ExtendedToTextTest, IntegersConvertExactly) {
    EXPECT_EQ(Extended::FromInteger(0), (Extended{0, 0}));
    EXPECT_EQ(Extended::FromInteger(-1), (Extended{0x8000000000000000, 0xBFFF}));
    EXPECT_EQ(Extended::FromInteger(100), (Extended{0xC800000000000000, 0x4005}));
    // The magnitude 2^31 does not fit a positive 32-bit integer. Its exponent field is 16383 + 31
    // = 0x401E, and the sign bit makes that 0xC01E.
    EXPECT_EQ(Extended::FromInteger(INT32_MIN), (Extended{0x8000000000000000, 0xC01E}));
    EXPECT_EQ(Extended::FromInteger(INT32_MAX), (Extended{0xFFFFFFFE00000000, 0x401D}));
    EXPECT_EQ(ExtendedToText(Extended::FromInteger(INT32_MIN), '.'), "-2147483648");
}

} // namespace
} // namespace vorlith
