// The float text cases: every kind of value, as its sign-and-exponent word and significand,
// with its text in the general layout.
#pragma once

#include <cstdint>

namespace vorlith {

// Holds the rows shared by several float text tests: the full conversion checks every row, the
// short path checks the rows it writes, and the x87 comparison takes the bits and ignores the
// expected text. A row gives the sign and exponent before the significand, while Extended takes
// the significand first, so the tests pass the two fields the other way round. A new row therefore
// reaches all of these tests.
struct FloatCase {
    // Becomes part of a test name, so it must be unique and hold only letters, digits and
    // underscores: 12345.678 is named Decimal12345_678.
    const char* Name;
    // Bit 15 is the sign, the low 15 bits the exponent plus 16383: 0xBFFF is negative with
    // exponent 0, 0x4005 positive with exponent 6.
    std::uint16_t Word;
    // Bit 63 is the integer bit, stored and not implied: 0xC800000000000000 is 1.5625, and with
    // the word 0x4005 it is 1.5625 x 2^6 = 100.
    std::uint64_t Significand;
    // Expected with '.' as the decimal point and at most 15 significant digits. FifteenNines stays
    // in plain digits, but a half more rounds up to a sixteenth digit and becomes 1E15. Negative
    // zero and minus infinity show no sign.
    const char* Text;
};

// Exact values, the extended value nearest to a decimal number, or a double widened.
inline constexpr FloatCase FloatCases[] = {
    FloatCase{"Zero", 0x0000, 0x0000000000000000, "0"},
    FloatCase{"NegativeZero", 0x8000, 0x0000000000000000, "0"},
    FloatCase{"One", 0x3FFF, 0x8000000000000000, "1"},
    FloatCase{"MinusOneAndHalf", 0xBFFF, 0xC000000000000000, "-1.5"},
    FloatCase{"Tenth", 0x3FFB, 0xCCCCCCCCCCCCCCCD, "0.1"},
    FloatCase{"TenthDoubleWidened", 0x3FFB, 0xCCCCCCCCCCCCD000, "0.1"},
    FloatCase{"Third", 0x3FFD, 0xAAAAAAAAAAAAAAAB, "0.333333333333333"},
    FloatCase{"TwoThirds", 0x3FFE, 0xAAAAAAAAAAAAAAAB, "0.666666666666667"},
    FloatCase{"Hundred", 0x4005, 0xC800000000000000, "100"},
    FloatCase{"Decimal12345_678", 0x400C, 0xC0E6B645A1CAC083, "12345.678"},
    FloatCase{"TenTo14", 0x402D, 0xB5E620F480000000, "100000000000000"},
    FloatCase{"FifteenNines", 0x4030, 0xE35FA9319FFFC000, "999999999999999"},
    FloatCase{"FifteenNinesAndHalf", 0x4030, 0xE35FA9319FFFE000, "1E15"},
    FloatCase{"TenTo15", 0x4030, 0xE35FA931A0000000, "1E15"},
    FloatCase{"EighteenDigits", 0x4037, 0xDB4DA5D31879A700, "1.23456789012346E17"},
    FloatCase{"TwoTo63", 0x403E, 0x8000000000000000, "9.22337203685478E18"},
    FloatCase{"TenToMinus4", 0x3FF1, 0xD1B71758E219652C, "0.0001"},
    FloatCase{"Decimal0_00012345", 0x3FF2, 0x81725B672EE3425A, "0.00012345"},
    FloatCase{"TenToMinus5", 0x3FEE, 0xA7C5AC471B478423, "1E-5"},
    FloatCase{"OneAndHalfTimesTenToMinus7", 0x3FE8, 0xA10FAFA06C1BB20D, "1.5E-7"},
    FloatCase{"TenToMinus10", 0x3FDD, 0xDBE6FECEBDEDD5BF, "1E-10"},
    FloatCase{"TenTo100", 0x414B, 0x924D692CA61BE758, "1E100"},
    FloatCase{"MinusTwoAndHalfTimesTenToMinus300", 0xBC1B, 0xD64D3D9DB981787D, "-2.5E-300"},
    FloatCase{"SixteenthDigitFive", 0x3FFF, 0x800000000000B425, "1.00000000000001"},
    FloatCase{"SixteenthDigitFiveAfterTwo", 0x3FFF, 0x80000000000384B8, "1.00000000000003"},
    FloatCase{"RoundedTwiceUp", 0x3FFF, 0x800000000000B41C, "1.00000000000001"},
    FloatCase{"CarryIntoFixed", 0x3FF1, 0xD1B71758E2196495, "0.0001"},
    FloatCase{"Pi", 0x4000, 0xC90FDAA22168C235, "3.14159265358979"},
    FloatCase{"LargestFinite", 0x7FFE, 0xFFFFFFFFFFFFFFFF, "1.18973149535723E4932"},
    FloatCase{"SmallestNormal", 0x0001, 0x8000000000000000, "3.36210314311209E-4932"},
    FloatCase{"TwoToMinus681", 0x3D56, 0x8000000000000000, "0.99671949510976E-205"},
    FloatCase{"Decimal9_99TimesTenToMinus206", 0x3D56, 0x804AF9399BE376C7, "0.999E-205"},
    FloatCase{"TenToMinus205", 0x3D56, 0x806BD9714632DFF6, "1E-205"},
    FloatCase{"SmallestDenormal", 0x0000, 0x0000000000000001, "0"},
    FloatCase{"PlusInfinity", 0x7FFF, 0x8000000000000000, "INF"},
    FloatCase{"MinusInfinity", 0xFFFF, 0x8000000000000000, "INF"},
    FloatCase{"IndefiniteNaN", 0xFFFF, 0xC000000000000000, "NAN"},
    FloatCase{"NaNWithLowBitSet", 0x7FFF, 0x8000000000000001, "INF"},
    FloatCase{"NaNWithZeroSignificand", 0x7FFF, 0x0000000000000000, "NAN"},
};

} // namespace vorlith
