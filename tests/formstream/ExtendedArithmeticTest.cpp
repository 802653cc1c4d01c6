/*
 * Checks the software arithmetic on 80-bit extended values bit by bit: products, quotients and
 * rounding to integers, and below them the 128-bit multiplication and division of 64-bit words.
 * The wide helpers come first, the portable ones compared with the others and quotients multiplied
 * back. The later tests build operands from integers with FromUnsigned or from raw bits with
 * Value, and ExpectBits compares both fields of the result. Inexact results are expected rounded
 * to nearest, with ties to even.
 */
#include "formstream/detail/ExtendedArithmetic.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>
#include <random>

namespace vorlith::detail {
namespace {

constexpr std::uint16_t One = 0x3FFF; // the exponent field of values in [1, 2)

Extended Value(std::uint64_t significand, std::uint16_t word) {
    return {significand, word};
}

// Compares the bits, not the numbers, so a zero of the wrong sign or a value that is not
// normalised does not pass for an equal one.
void ExpectBits(const Extended& actual, const Extended& expected) {
    EXPECT_EQ(actual.Significand, expected.Significand) << std::hex << actual.Significand;
    EXPECT_EQ(actual.SignExponent, expected.SignExponent) << std::hex << actual.SignExponent;
}

// The dividend is High x 2^64 + Low. High has to be below Divisor, or the quotient would need more
// than 64 bits; new cases must keep to this.
struct WideCase {
    std::uint64_t High, Low, Divisor;
};

// Both the compiler's 128-bit arithmetic (where it has one) and the fallback give the same
// results, including divisors that are not normalised and quotients close to 2^64.
TEST(ExtendedArithmeticTest, WideHelpersAgreeWithExactResults) {
    Wide128 square = MultiplyWidePortable(~0ULL, ~0ULL); // (2^64 - 1)^2 = 2^128 - 2^65 + 1
    EXPECT_EQ(square, (Wide128{0xFFFFFFFFFFFFFFFEULL, 1}));
    EXPECT_EQ(MultiplyWide(~0ULL, ~0ULL), square);
    EXPECT_EQ(MultiplyWidePortable(0x100000000ULL, 0x100000000ULL), (Wide128{1, 0}));

    // In the third case the dividend is 9 x 2^64 + (2^64 - 1) = 10 x 2^64 - 1, which gives the
    // largest possible quotient, 2^64 - 1, and the remainder 9.
    const WideCase cases[] = {
        {0, 1, 1},
        {0, ~0ULL, 10},
        {9, ~0ULL, 10},
        {0x7FFFFFFFFFFFFFFFULL, ~0ULL, 0x8000000000000000ULL},
        {0xFFFFFFFFFFFFFFFEULL, ~0ULL, ~0ULL},
        {0x00000000FFFFFFFFULL, 0x123456789ABCDEF0ULL, 0x0000000100000001ULL},
        {0x8000000000000000ULL, 0, 0x8000000000000001ULL},
    };
    for (const WideCase& c : cases) {
        std::uint64_t remainder = 0, portableRemainder = 0;
        std::uint64_t quotient = DivideWide(c.High, c.Low, c.Divisor, remainder);
        std::uint64_t portable = DivideWidePortable(c.High, c.Low, c.Divisor, portableRemainder);
        EXPECT_EQ(portable, quotient) << c.High << ":" << c.Low << " / " << c.Divisor;
        EXPECT_EQ(portableRemainder, remainder);
        // quotient * divisor + remainder gives the dividend back
        Wide128 back = MultiplyWidePortable(quotient, c.Divisor);
        // The sum can wrap round in 64 bits. It is then smaller than what it started from, and
        // that carry belongs to the high word.
        std::uint64_t low = back.Low + remainder;
        EXPECT_EQ(back.High + (low < back.Low ? 1 : 0), c.High);
        EXPECT_EQ(low, c.Low);
        EXPECT_LT(remainder, c.Divisor);
    }

    std::mt19937_64 random(20261231);
    for (int i = 0; i < 200000; ++i) {
        // The shift by 0 to 63 bits gives short divisors as well as long ones, which plain random
        // numbers would hardly do. It can also leave zero, which is multiplied but not divided by.
        std::uint64_t a = random(), b = random() >> (random() % 64);
        ASSERT_EQ(MultiplyWidePortable(a, b), MultiplyWide(a, b)) << a << " * " << b;
        if (b == 0)
            continue;
        // The remainder by b keeps the high word below the divisor, as the division needs.
        std::uint64_t high = random() % b, low = random();
        std::uint64_t r1 = 0, r2 = 0;
        ASSERT_EQ(DivideWidePortable(high, low, b, r1), DivideWide(high, low, b, r2))
            << high << ":" << low << " / " << b;
        ASSERT_EQ(r1, r2);
    }
}

TEST(ExtendedArithmeticTest, MultiplyRoundsToNearestEven) {
    Extended three = FromUnsigned(3);
    // 3 (2^63 + 1) = 2^64 + 2^63 + 3: one bit too many, a tie; the odd significand rounds up.
    ExpectBits(Multiply(FromUnsigned((1ULL << 63) + 1), three),
               Value(0xC000000000000002ULL, One + 64));
    // 3 (2^63 + 3): a tie with an even significand stays.
    ExpectBits(Multiply(FromUnsigned((1ULL << 63) + 3), three),
               Value(0xC000000000000004ULL, One + 64));
    // (1 + 2^-63)(2 - 2^-62) = 2 - 2^-63 - 2^-125: rounds up to 2, carrying into the exponent.
    ExpectBits(Multiply(Value(0x8000000000000001ULL, One), Value(0xFFFFFFFFFFFFFFFEULL, One)),
               Value(0x8000000000000000ULL, One + 1));
    // Exact products and signs.
    ExpectBits(Multiply(Value(0xC000000000000000ULL, 0xBFFF), Value(0xC000000000000000ULL, One)),
               Value(0x9000000000000000ULL, 0xC000)); // -1.5 x 1.5 = -2.25
    ExpectBits(Multiply(Extended{}, three), Extended{});
}

TEST(ExtendedArithmeticTest, DivideRoundsOnTheRemainder) {
    Extended one = FromUnsigned(1);
    // The bits cut off decide the rounding. One third goes on with 1010... after its 64 bits, more
    // than half, so the last digit becomes B; one seventh goes on with 001... and stays.
    ExpectBits(Divide(one, FromUnsigned(3)), Value(0xAAAAAAAAAAAAAAABULL, 0x3FFD));
    ExpectBits(Divide(FromUnsigned(2), FromUnsigned(3)), Value(0xAAAAAAAAAAAAAAABULL, 0x3FFE));
    ExpectBits(Divide(one, FromUnsigned(10)), Value(0xCCCCCCCCCCCCCCCDULL, 0x3FFB));
    ExpectBits(Divide(one, FromUnsigned(7)), Value(0x9249249249249249ULL, 0x3FFC)); // down
    ExpectBits(Divide(FromUnsigned(10), FromUnsigned(4)), Value(0xA000000000000000ULL, 0x4000));
    // A dividend significand above the divisor's and one below it.
    ExpectBits(Divide(FromUnsigned(~0ULL), FromUnsigned(1ULL << 63)),
               Value(0xFFFFFFFFFFFFFFFFULL, One));
    ExpectBits(Divide(FromUnsigned(1ULL << 63), FromUnsigned(~0ULL)),
               Value(0x8000000000000001ULL, One - 1)); // 2^63 / (2^64 - 1) just above 1/2
    ExpectBits(Divide(Extended{}, FromUnsigned(7)), Extended{});
}

struct RoundCase {
    Extended Input;
    Extended Expected;
};

TEST(ExtendedArithmeticTest, RoundToIntegerTiesToEven) {
    // At exponent One + 62 the last significand bit is worth one half; from One + 63 on all bits
    // are whole and the value comes back unchanged. 2^63 - 0.5 lies between 2^63 - 1 and 2^63 and
    // goes to the even one, which carries into the exponent.
    const RoundCase cases[] = {
        {Value(0x8000000000000000ULL, One - 1), Extended{}},      // 0.5
        {Value(0xFFFFFFFFFFFFFFFFULL, One - 2), Extended{}},      // just below 0.5
        {Value(0xC000000000000000ULL, One - 1), FromUnsigned(1)}, // 0.75
        {Value(0x8000000000000000ULL, One - 2), Extended{}},      // 0.25
        {Value(0xC000000000000000ULL, One), FromUnsigned(2)},     // 1.5
        {Value(0xA000000000000000ULL, One + 1), FromUnsigned(2)}, // 2.5
        {Value(0xA000000000000000ULL, 0x8000 | (One + 1)), Value(0x8000000000000000ULL, 0xC000)},
        {Value(0x8000000000000001ULL, One + 62), FromUnsigned(1ULL << 62)},       // 2^62 + 0.5
        {Value(0x8000000000000003ULL, One + 62), FromUnsigned((1ULL << 62) + 2)}, // + 1.5
        {Value(0xFFFFFFFFFFFFFFFFULL, One + 62), FromUnsigned(1ULL << 63)},       // 2^63 - 0.5
        {Value(0xFFFFFFFFFFFFFFFFULL, One + 63), Value(0xFFFFFFFFFFFFFFFFULL, One + 63)},
        {Value(0x8000000000000001ULL, One + 300), Value(0x8000000000000001ULL, One + 300)},
        {Value(0x8000000000000000ULL, 1), Extended{}}, // the smallest normal
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.Input.SignExponent << " " << c.Input.Significand);
        ExpectBits(RoundToInteger(c.Input), c.Expected);
    }
}

TEST(ExtendedArithmeticTest, UnnormalOperandsAreInvalid) {
    // The leading bit is clear although the exponent is neither 0 nor 0x7FFF. With either of those
    // two the same significand is a denormal or a NaN and does not count as unnormal.
    Extended unnormal = Value(0x4000000000000000ULL, One);
    Extended one = FromUnsigned(1);
    EXPECT_TRUE(IsUnnormal(unnormal));
    EXPECT_FALSE(IsUnnormal(Value(0x4000000000000000ULL, 0)));      // a denormal
    EXPECT_FALSE(IsUnnormal(Value(0x4000000000000000ULL, 0x7FFF))); // a NaN
    EXPECT_THROW(Multiply(unnormal, one), EInvalidOp);
    EXPECT_THROW(Multiply(one, unnormal), EInvalidOp);
    EXPECT_THROW(Divide(unnormal, one), EInvalidOp);
    EXPECT_THROW(Divide(one, unnormal), EInvalidOp);
    EXPECT_THROW(RoundToInteger(Value(0, 0x4005)), EInvalidOp); // unnormal zero
}

TEST(ExtendedArithmeticTest, IntegersConvertBothWays) {
    ExpectBits(FromUnsigned(1), Value(0x8000000000000000ULL, One));
    ExpectBits(FromUnsigned(~0ULL), Value(0xFFFFFFFFFFFFFFFFULL, One + 63));
    // Zero has no leading bit to shift up, so it has to come out as plain zero instead of a
    // normalised value.
    ExpectBits(FromUnsigned(0), Extended{});
    for (std::uint64_t v : {0ULL, 1ULL, 10ULL, 999999999999999999ULL, ~0ULL})
        EXPECT_EQ(IntegerMagnitude(FromUnsigned(v)), v);
}

} // namespace
} // namespace vorlith::detail
