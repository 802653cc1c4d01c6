/*
 * Checks the two steps that turn an extended-precision float into text: ExtendedToDecimal makes a
 * record of sign, digits and point position, and GeneralLayout writes such a record in fixed or
 * scientific notation. The first two tests feed bit patterns to the conversion, while the layout
 * test builds its records by hand, so each step is checked alone. The point position links them: a
 * finite record stands for 0.DIGITS times ten to that power.
 */
#include "base/Exceptions.h"
#include "formstream/detail/DecimalConversion.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace vorlith::detail {
namespace {

struct RecordCase {
    // Initialized as the significand first, then the word that holds sign and exponent.
    Extended Value;
    int PointPosition;
    bool SignMinus;
    const char* Digits;
};

// The decimal records behind the texts: the reserved point positions, which signs survive,
// and the digits before layout.
TEST(ExtendedToDecimalTest, RecordsKeepSignDigitsAndPoint) {
    // The fifth row has digits 15 at point 1, which is 0.15 * 10 = 1.5. The sixth is
    // 999999999999999.5: at 15 digits it rounds up to 10^15, so a single digit is left and the
    // point moves to 16.
    const RecordCase cases[] = {
        {{0, 0x8000}, 0, false, ""},                                    // negative zero
        {{1, 0x8000}, 0, false, ""},                                    // negative denormal
        {{0x8000000000000000, 0xFFFF}, 0x7FFF, true, ""},               // minus infinity
        {{0xC000000000000000, 0xFFFF}, -32768, false, ""},              // negative NaN
        {{0xC000000000000000, 0xBFFF}, 1, true, "15"},                  // -1.5
        {{0xE35FA9319FFFE000, 0x4030}, 16, false, "1"},                 // carry past the first
        {{0x8000000000000000, 0x3D56}, -204, false, "099671949510976"}, // 2^-681
        {{0x806BD9714632DFF6, 0x3D56}, -204, false, "1"},               // 10^-205
        {{0x800000000000B41C, 0x3FFF}, 1, false, "100000000000001"},    // rounded twice up
    };
    for (const RecordCase& c : cases) {
        DecimalRecord record = ExtendedToDecimal(c.Value, 15, 9999);
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.Value.SignExponent << " " << c.Value.Significand);
        EXPECT_EQ(record.PointPosition, c.PointPosition);
        EXPECT_EQ(record.SignMinus, c.SignMinus);
        EXPECT_STREQ(record.DigitString, c.Digits);
    }
}

// With the scaling skipped (values of 18 integer digits) the rounding meets the unnormal.
TEST(ExtendedToDecimalTest, UnnormalFailsWithoutScaling) {
    // The value is 2^57 = 144115188075855872, written with the top significand bit clear.
    Extended unnormal{0x4000000000000000, 16383 + 58};
    EXPECT_THROW(ExtendedToDecimal(unnormal, 15, 9999), EInvalidOp);
}

std::string Layout(const DecimalRecord& record, int precision, char point) {
    char text[64];
    // The call's result bounds the text, so the buffer needs no terminator.
    return std::string(text, GeneralLayout(record, precision, point, text));
}

TEST(ExtendedToDecimalTest, LayoutSwitchesToScientificOutsideTheFixedRange) {
    auto record = [](int point, const char* digits, bool minus = false) {
        DecimalRecord r;
        r.PointPosition = static_cast<std::int16_t>(point);
        r.SignMinus = minus;
        std::strcpy(r.DigitString, digits);
        return r;
    };
    // Zeros pad 123 up to point 15. Point 16 exceeds the precision, so the next line gets an
    // exponent, which is the point less one.
    EXPECT_EQ(Layout(record(15, "123"), 15, '.'), "123000000000000");
    EXPECT_EQ(Layout(record(16, "123"), 15, '.'), "1.23E15");
    EXPECT_EQ(Layout(record(-3, "5", true), 15, ','), "-0,0005");
    EXPECT_EQ(Layout(record(-4, "5"), 15, '.'), "5E-5");
    EXPECT_EQ(Layout(record(1, "5"), 15, '.'), "5");
    EXPECT_EQ(Layout(record(0, "5"), 15, '.'), "0.5");
    EXPECT_EQ(Layout(record(-4931, "123456789012345", true), 15, '.'), "-1.23456789012345E-4932");
    EXPECT_EQ(Layout(record(0x7FFF, "", true), 15, '.'), "INF");
    EXPECT_EQ(Layout(record(-32768, ""), 15, '.'), "NAN");
    // The precision sets the widest fixed layout.
    EXPECT_EQ(Layout(record(7, "1234"), 6, '.'), "1.234E6");
}

} // namespace
} // namespace vorlith::detail
