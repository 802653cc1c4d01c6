// The short path of float text against the full decimal conversion: wherever it writes a value,
// it writes what the full conversion writes.
#include "NumberTextCases.h"
#include "formstream/detail/DecimalConversion.h"
#include "formstream/detail/DecimalToBinary.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

namespace vorlith::detail {
namespace {

constexpr int Precision = 15;
constexpr int FractionLimit = 9999;

std::string FullText(const Extended& value, char decimalPoint = '.') {
    char text[32];
    const DecimalRecord record = ExtendedToDecimal(value, Precision, FractionLimit);
    return std::string(text, GeneralLayout(record, Precision, decimalPoint, text));
}

std::optional<std::string> ShortText(const Extended& value, char decimalPoint = '.') {
    char text[32];
    const std::size_t length =
        ShortGeneralText(value, Precision, FractionLimit, decimalPoint, text);
    if (length == 0)
        return std::nullopt;
    return std::string(text, length);
}

std::string Describe(const Extended& value) {
    char text[48];
    std::snprintf(text, sizeof text, "%04X %016llX", value.SignExponent,
                  static_cast<unsigned long long>(value.Significand));
    return text;
}

// The extended value nearest to 0.digits x 10^point.
Extended Nearest(std::string digits, std::int64_t point, bool negative = false) {
    DecimalNumber number;
    for (char c : digits)
        number.AppendDigit(c);
    number.PointPosition = point;
    number.Negative = negative;
    return *DecimalToExtended(number);
}

struct ShortCase {
    const char* Name;
    Extended Value;
    bool Short; // whether the short path writes it
};

TEST(ShortFloatText, WritesWhatTheFullConversionWritesAndLeavesTheRestToIt) {
    const ShortCase cases[] = {
        {"one", Extended::FromInteger(1), true},
        {"minus one", Extended::FromInteger(-1), true},
        {"the largest integer of fifteen digits", Extended::FromInt64(999999999999999), true},
        {"the smallest of sixteen digits", Extended::FromInt64(1000000000000000), true},
        {"2^49 + 1", Extended::FromInt64((std::int64_t{1} << 49) + 1), true},
        {"2^62, an integer beyond the digits", Extended::FromInt64(std::int64_t{1} << 62), false},
        {"the smallest 64-bit integer", Extended::FromInt64(INT64_MIN), false},
        {"one and a half", {0xC000000000000000, 0x3FFF}, true},
        {"the double 0.1", Extended::FromDouble(0x3FB999999999999A), true},
        {"the single 0.1", Extended::FromSingle(0x3DCCCCCD), true},
        {"the double 3.14", Extended::FromDouble(0x40091EB851EB851F), true},
        {"the double -72.25", Extended::FromDouble(0xC052100000000000), true},
        {"a third", {0xAAAAAAAAAAAAAAAB, 0x3FFD}, true},
        {"fifteen nines and a half, rounding to 1E15", Nearest("9999999999999995", 15), true},
        {"nines rounding up to one", Nearest("99999999999999995", 0), true},
        {"a sixteenth digit of five", Nearest("1000000000000005", 1), true},
        {"a sixteenth digit of four and nines", Nearest("100000000000000499", 1), true},
        {"1E-9", Nearest("1", -8), true},
        {"1E-10, scaled by more than one product", Nearest("1", -9), false},
        {"1E17", Nearest("1", 18), true},
        {"1E18, whose estimated exponent is one too low", Nearest("1", 19), true},
        {"1E19, scaled by a division", Nearest("1", 20), false},
        {"1E-5, written with an exponent", Nearest("1", -4), true},
        {"0.0001, written without", Nearest("1", -3), true},
        {"zero", {0, 0}, false},
        {"minus zero", {0, 0x8000}, false},
        {"a denormal", {1, 0}, false},
        {"an unnormal, which the full conversion refuses", {0x4000000000000000, 0x3FFF}, false},
        {"infinity", {0x8000000000000000, 0x7FFF}, false},
        {"a NaN", {0xC000000000000000, 0xFFFF}, false},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<std::string> text = ShortText(c.Value);
        EXPECT_EQ(text.has_value(), c.Short);
        if (text) {
            EXPECT_EQ(*text, FullText(c.Value)) << Describe(c.Value);
        }
    }
    for (const FloatCase& c : FloatCases)
        if (const std::optional<std::string> text = ShortText({c.Significand, c.Word})) {
            EXPECT_EQ(*text, c.Text) << c.Name;
        }
    EXPECT_EQ(ShortText(Extended::FromDouble(0xC052100000000000), ','), "-72,25");
}

// Values of the kinds that forms hold, and values made to sit on the edges of the short path's
// steps: decimal numbers of few and of many digits, ties at the sixteenth digit, neighbours of
// powers of ten, integers, and bit patterns of every significand around the exponents it takes.
TEST(ShortFloatText, AgreesWithTheFullConversionOnRandomValues) {
    std::mt19937_64 random(0x5107F10A7);
    const auto below = [&random](std::uint64_t n) { return random() % n; };
    const auto digitsOf = [&](int count) {
        std::string digits(static_cast<std::size_t>(count), '0');
        for (char& d : digits)
            d = static_cast<char>('0' + below(10));
        digits[0] = static_cast<char>('1' + below(9));
        return digits;
    };
    const auto nudged = [&](Extended x) {
        // One to three steps of the last significand bit either way, staying normal.
        const auto steps = static_cast<std::uint64_t>(1 + below(3));
        if (below(2) == 0 && x.Significand <= ~steps)
            x.Significand += steps;
        else if (x.Significand - steps >= (std::uint64_t{1} << 63))
            x.Significand -= steps;
        return x;
    };
    long checked = 0, short_ = 0;
    const auto check = [&](const Extended& value) {
        ++checked;
        if (const std::optional<std::string> text = ShortText(value)) {
            ++short_;
            ASSERT_EQ(*text, FullText(value)) << Describe(value);
        }
    };
    for (int i = 0; i < 100000; ++i) {
        const auto point = static_cast<std::int64_t>(below(30)) - 11;
        const bool negative = below(2) == 0;
        const Extended few = Nearest(digitsOf(1 + static_cast<int>(below(5))), point, negative);
        check(few);
        check(nudged(few));
        const Extended many = Nearest(digitsOf(15 + static_cast<int>(below(4))), point, negative);
        check(many);
        check(nudged(many));
        check(Nearest(digitsOf(15) + "5", point, negative));
        check(Nearest(digitsOf(15) + "4" + std::string(1 + below(3), '9'), point, negative));
        check(nudged(Nearest("1", point)));
        // Just above a power of ten, where the estimate of the exponent can be one too low.
        std::string aboveAPower(1 + below(3), '0');
        aboveAPower[0] = '1';
        check(Nearest(aboveAPower + digitsOf(17), point, negative));
        const double d =
            std::ldexp(static_cast<double>(below(1u << 30)), -static_cast<int>(below(60)));
        std::uint64_t bits = 0; // std::bit_cast is not in every standard library yet
        std::memcpy(&bits, &d, sizeof bits);
        check(Extended::FromDouble(bits));
        check(Extended::FromSingle(static_cast<std::uint32_t>(random()) & 0x7FFFFFFF));
        check(Extended::FromInt64(static_cast<std::int64_t>(random()) >> below(64)));
        check({random() | (std::uint64_t{1} << 63),
               static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (16383 - 40 + below(110)))});
    }
    // The short path takes most of them, so the comparison is of the short path indeed.
    EXPECT_GT(short_, checked / 2);
    std::printf("checked %ld values, %ld of them on the short path\n", checked, short_);
}

} // namespace
} // namespace vorlith::detail
