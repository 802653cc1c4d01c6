/*
 * Checks the conversion of decimal numbers to binary ones against fixed bit patterns and against a
 * second method. Decimal turns a text into digits and a point position, and the conversions to
 * extended, double, single and 64-bit integer each start from that, not from one another's result.
 * A missing extended stands for a number too large, while one too small still gives a value.
 * Random numbers then compare DecimalToExtended with RoundDecimal.
 */
#include "formstream/detail/DecimalToBinary.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace vorlith::detail {
namespace {

// The decimal number of text such as "-1.5E-7" (digits, a point, an exponent).
DecimalNumber Decimal(std::string_view text) {
    DecimalNumber number;
    std::size_t i = 0;
    if (text[i] == '-') {
        number.Negative = true;
        ++i;
    }
    // Becomes the number of digits before the point, so that the value is 0.DIGITS x 10^point.
    // 12345.678 gives 12345678 with 5, and 1.5E-7 gives 15 with 1 - 7 = -6.
    std::int64_t point = 0;
    bool seenPoint = false;
    for (; i < text.size() && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            seenPoint = true;
            continue;
        }
        // Leading zeros are not stored, but those behind the point still move it: 0.0001 gives the
        // digit 1 with -3. A number that is zero ends with no digits and keeps its sign.
        if (number.Digits.empty() && text[i] == '0') {
            point -= seenPoint ? 1 : 0;
            continue;
        }
        number.AppendDigit(text[i]);
        point += seenPoint ? 0 : 1;
    }
    if (i < text.size())
        point += std::stoll(std::string(text.substr(i + 1)));
    number.PointPosition = point;
    return number;
}

// An expected 80-bit value: Word has the sign and the biased exponent, Significand all 64 bits
// with the leading one stored. For 123 = 1.921875 x 2^6 that is 0x3FFF + 6 = 0x4005, and 0xF6 in
// the top byte.
struct NearestCase {
    const char* Text;
    std::uint16_t Word;
    std::uint64_t Significand;
};

// Decimal numbers and the extended values nearest to them, ties to even: from the number text
// table, the edges of the range, and ties beyond 64 bits.
constexpr NearestCase NearestCases[] = {
    {"0.1", 0x3FFB, 0xCCCCCCCCCCCCCCCD},
    {"0.10000000000000000000000000", 0x3FFB, 0xCCCCCCCCCCCCCCCD},
    {"12345.678", 0x400C, 0xC0E6B645A1CAC083},
    {"0.0001", 0x3FF1, 0xD1B71758E219652C},
    {"0.00012345", 0x3FF2, 0x81725B672EE3425A},
    {"1E-5", 0x3FEE, 0xA7C5AC471B478423},
    {"1.5E-7", 0x3FE8, 0xA10FAFA06C1BB20D},
    {"1E-10", 0x3FDD, 0xDBE6FECEBDEDD5BF},
    {"1E100", 0x414B, 0x924D692CA61BE758},
    {"-2.5E-300", 0xBC1B, 0xD64D3D9DB981787D},
    {"1.000000000000005", 0x3FFF, 0x800000000000B425},
    {"1.000000000000025", 0x3FFF, 0x80000000000384B8},
    {"1.000000000000004999", 0x3FFF, 0x800000000000B41C},
    {"0.000099999999999999999", 0x3FF1, 0xD1B71758E2196495},
    {"3.14159265358979323846264338327950288", 0x4000, 0xC90FDAA22168C235},
    {"9.99E-206", 0x3D56, 0x804AF9399BE376C7},
    {"1E-205", 0x3D56, 0x806BD9714632DFF6},
    {"1.18973149535723176502E4932", 0x7FFE, 0xFFFFFFFFFFFFFFFF},
    {"3.36210314311209350626E-4932", 0x0001, 0x8000000000000000},
    {"3.6451995318824746025E-4951", 0x0000, 0x0000000000000001},
    {"1.5E-4951", 0x0000, 0x0000000000000000},
    {"18446744073709551617", 0x403F, 0x8000000000000000},
    {"18446744073709551619", 0x403F, 0x8000000000000002},
    {"18446744073709551618.0000000000000000000001", 0x403F, 0x8000000000000001},
    {"123", 0x4005, 0xF600000000000000},
    {"-0.0", 0x8000, 0x0000000000000000},
};

TEST(DecimalToBinary, DecimalTextGivesTheNearestExtended) {
    for (const NearestCase& c : NearestCases) {
        SCOPED_TRACE(c.Text);
        const std::optional<Extended> x = DecimalToExtended(Decimal(c.Text));
        ASSERT_TRUE(x.has_value());
        EXPECT_EQ(x->SignExponent, c.Word);
        EXPECT_EQ(x->Significand, c.Significand);
    }
    // Half an unit beyond the largest finite value rounds to infinity.
    EXPECT_FALSE(DecimalToExtended(Decimal("1.18973149535723176508E4932")).has_value());
    EXPECT_FALSE(DecimalToExtended(Decimal("1E5000")).has_value());
    EXPECT_TRUE(DecimalToExtended(Decimal("1E-100000")).has_value());
}

// The short route (an integer and a power of ten, both exact, and one rounding) against the
// long one of big integers, on random numbers where both apply.
TEST(DecimalToBinary, TheShortRouteAgreesWithBigIntegers) {
    std::mt19937_64 random(20270104);
    for (int i = 0; i < 20000; ++i) {
        DecimalNumber number;
        // Up to 19 digits fit in 64 bits, since 10^19 is below 2^64.
        const int digits = 1 + static_cast<int>(random() % 19);
        number.Digits.push_back(static_cast<char>('1' + random() % 9));
        for (int k = 1; k < digits; ++k)
            number.Digits.push_back(static_cast<char>('0' + random() % 10));
        // Makes the number an integer times 10^-27 to 10^27. As 10^27 is 2^27 x 5^27 and 5^27 is
        // below 2^64, the power is exact in a 64-bit significand.
        number.PointPosition = digits + static_cast<int>(random() % 55) - 27;
        const Extended quick = *DecimalToExtended(number);
        const BinaryValue slow = *RoundDecimal(number, ExtendedFormat);
        ASSERT_EQ(quick.Significand, slow.Significand)
            << number.Digits << " " << number.PointPosition;
        // The exponent of a BinaryValue belongs to the significand taken as an integer, the field
        // to one with the point behind its first bit. Hence the bias 16383 plus 63.
        ASSERT_EQ(quick.ExponentField(), slow.Exponent + 16446);
    }
}

struct InterchangeCase {
    const char* Text;
    std::uint64_t Double;
    std::uint32_t Single;
};

constexpr InterchangeCase InterchangeCases[] = {
    {"0.1", 0x3FB999999999999A, 0x3DCCCCCD},
    {"1.5", 0x3FF8000000000000, 0x3FC00000},
    {"-2", 0xC000000000000000, 0xC0000000},
    {"4.94065645841247E-324", 0x0000000000000001, 0},
    {"2.2250738585072014E-308", 0x0010000000000000, 0},
    {"1.79769313486232E308", 0, 0},
    {"1.4012984643248171E-45", 0x36A0000000000000, 0x00000001},
    {"3.40282346638529E38", 0x47EFFFFFE0000004, 0x7F7FFFFF},
    {"45291.5", 0x40E61D7000000000, 0x4730EB80},
};

TEST(DecimalToBinary, DoublesAndSinglesAreTheNearestToo) {
    for (const InterchangeCase& c : InterchangeCases) {
        SCOPED_TRACE(c.Text);
        const std::optional<std::uint64_t> d = DecimalToDouble(Decimal(c.Text));
        // A zero in this column marks a number beyond the largest double, not a result of zero.
        if (c.Double == 0) {
            EXPECT_FALSE(d.has_value());
        } else {
            EXPECT_EQ(d, c.Double);
        }
        const std::optional<std::uint32_t> s = DecimalToSingle(Decimal(c.Text));
        // Here zero covers both ends: numbers too large for a single, and ones so small that they
        // may give zero or nothing.
        if (c.Single == 0) {
            EXPECT_TRUE(!s.has_value() || *s == 0);
        } else {
            EXPECT_EQ(s, c.Single);
        }
    }
}

// Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The range is lopsided:
// 9223372036854775808 fits only with a minus sign.
TEST(DecimalToBinary, IntegersRoundHalfToEvenWithin64Bits) {
    EXPECT_EQ(DecimalToInt64(Decimal("15000")), 15000);
    EXPECT_EQ(DecimalToInt64(Decimal("2.5")), 2);
    EXPECT_EQ(DecimalToInt64(Decimal("3.5")), 4);
    EXPECT_EQ(DecimalToInt64(Decimal("-3.5")), -4);
    EXPECT_EQ(DecimalToInt64(Decimal("0.5")), 0);
    EXPECT_EQ(DecimalToInt64(Decimal("0.51")), 1);
    EXPECT_EQ(DecimalToInt64(Decimal("9223372036854775807")), INT64_MAX);
    EXPECT_EQ(DecimalToInt64(Decimal("-9223372036854775808")), INT64_MIN);
    EXPECT_FALSE(DecimalToInt64(Decimal("9223372036854775808")).has_value());
    EXPECT_FALSE(DecimalToInt64(Decimal("1E30")).has_value());
}

} // namespace
} // namespace vorlith::detail
