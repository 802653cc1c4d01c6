// The soft-float conversion against the same steps run in the processor's own 80-bit
// arithmetic, on the machines that have it (32-bit x86 and x86-64).
#include "NumberTextCases.h"
#include "base/Exceptions.h"
#include "formstream/detail/DecimalConversion.h"
#include "formstream/detail/ExtendedArithmetic.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace vorlith::detail {
namespace {

// Random bit patterns of every kind that matters to the conversion.
class PatternSource {
public:
    explicit PatternSource(std::uint64_t seed) : FRandom(seed) {}

    // Any exponent field, mostly normal significands, a few unnormal ones.
    Extended Uniform() {
        std::uint64_t significand = FRandom();
        if (FRandom() % 1024 != 0)
            significand |= std::uint64_t{1} << 63;
        return {significand, static_cast<std::uint16_t>(FRandom())};
    }

    // A few units in the last place from the extended value nearest to 10^k.
    Extended NearPowerOfTen() {
        int k = static_cast<int>(FRandom() % 9864) - 4931;
        return Nudge(ScaleByPowerOfTen(FromUnsigned(1), k), 64);
    }

    // Close to a value whose 18 digits end in 500 or in 499.5: ties at the 16th digit, and
    // values that reach one only by the rounding to 18 digits.
    Extended NearDigitTie() {
        std::uint64_t digits15 = 100000000000000ULL + FRandom() % 900000000000000ULL;
        int exponent = static_cast<int>(FRandom() % 9800) - 4900;
        Extended scaled;
        if (FRandom() % 2 == 0) {
            scaled = FromUnsigned(digits15 * 1000 + 500);
        } else {
            scaled = FromUnsigned((digits15 * 1000 + 499) * 2 + 1);
            scaled.SignExponent = static_cast<std::uint16_t>(scaled.SignExponent - 1);
        }
        return WithRandomSign(Nudge(ScaleByPowerOfTen(scaled, exponent - 18), 4));
    }

    // Whole numbers of up to 64 bits, as integer values stored as floats are.
    Extended Integer() {
        std::uint64_t value = FRandom() >> (FRandom() % 64);
        return WithRandomSign(FromUnsigned(value == 0 ? 1 : value));
    }

private:
    Extended Nudge(Extended x, int units) {
        auto delta = static_cast<std::int64_t>(FRandom() % (2 * units + 1)) - units;
        std::uint64_t significand = x.Significand + static_cast<std::uint64_t>(delta);
        if ((significand >> 63) != 0)
            x.Significand = significand;
        return x;
    }

    Extended WithRandomSign(Extended x) {
        if (FRandom() % 2 != 0)
            x.SignExponent |= 0x8000;
        return x;
    }

    std::mt19937_64 FRandom;
};

#if defined(__x86_64__) || defined(__i386__)

// Four kinds of 2^18 patterns each: over a million in all, well under a second even with the
// sanitizers.
constexpr int RandomPatternsPerKind = 1 << 18;

constexpr int Precision = 15;
constexpr int FractionLimit = 9999;

long double ToLongDouble(const Extended& x) {
    long double value = 0;
    std::memcpy(&value, &x.Significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &x.SignExponent, 2);
    return value;
}

Extended FromLongDouble(long double value) {
    Extended x;
    std::memcpy(&x.Significand, &value, 8);
    std::memcpy(&x.SignExponent, reinterpret_cast<unsigned char*>(&value) + 8, 2);
    return x;
}

// 64-bit precision, round to nearest, whatever the run time set up.
void SetExtendedPrecision() {
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>((control | 0x0300) & ~0x0C00);
    __asm__ volatile("fldcw %0" : : "m"(control));
}

struct PowerTables {
    long double Low[32], Mid[16], High[10];
    PowerTables() {
        for (int i = 0; i < 32; ++i)
            Low[i] = ToLongDouble(PowersOfTenLow[i]);
        for (int i = 0; i < 16; ++i)
            Mid[i] = ToLongDouble(PowersOfTenMid[i]);
        for (int i = 0; i < 10; ++i)
            High[i] = ToLongDouble(PowersOfTenHigh[i]);
    }
};

const PowerTables& Tables() {
    static const PowerTables tables;
    return tables;
}

long double HardwareScale(long double x, int n) {
    const PowerTables& t = Tables();
    bool multiply = n > 0;
    auto apply = [&](long double power) { x = multiply ? x * power : x / power; };
    int k = n < 0 ? -n : n;
    if (k % 32 != 0)
        apply(t.Low[k % 32]);
    k /= 32;
    if (k == 0)
        return x;
    if (k % 16 != 0)
        apply(t.Mid[k % 16]);
    k /= 16;
    if (k != 0)
        apply(t.High[k]);
    return x;
}

// What the decimal conversion gives when its arithmetic runs on the x87 unit: either a record
// or the invalid-operation flag.
struct HardwareResult {
    bool Invalid = false;
    DecimalRecord Record;
};

HardwareResult HardwareToDecimal(const Extended& value) {
    HardwareResult result;
    int field = value.ExponentField();
    if (field == 0)
        return result;
    if (field == 0x7FFF) {
        bool infinity = (value.Significand >> 48) == 0x8000;
        result.Record.PointPosition = infinity ? 0x7FFF : -0x8000;
        result.Record.SignMinus = infinity && value.Negative();
        return result;
    }
    int exponent = (((field - 16383) * 19728) >> 16) + 1;
    std::feclearexcept(FE_ALL_EXCEPT);
    long double x = std::fabs(ToLongDouble(value));
    x = std::rint(HardwareScale(x, 18 - exponent));
    if (std::fetestexcept(FE_INVALID)) {
        result.Invalid = true;
        return result;
    }
    if (x >= 1e18L) {
        x = x / 10.0L;
        ++exponent;
    }
    x = std::rint(x);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%018llu", static_cast<unsigned long long>(x));
    EXPECT_EQ(std::strlen(digits), 18u) << digits;

    // The digit steps, written out plainly on a string.
    std::string kept(digits, Precision);
    if (digits[Precision] >= '5') {
        while (!kept.empty() && kept.back() == '9')
            kept.pop_back();
        if (kept.empty()) {
            kept.push_back('1');
            ++exponent;
        } else {
            ++kept.back();
        }
    } else {
        while (!kept.empty() && kept.back() == '0')
            kept.pop_back();
    }
    std::strcpy(result.Record.DigitString, kept.c_str());
    result.Record.PointPosition = static_cast<std::int16_t>(exponent);
    result.Record.SignMinus = value.Negative();
    return result;
}

std::string Describe(const Extended& x) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X %016llX", x.SignExponent,
                  static_cast<unsigned long long>(x.Significand));
    return text;
}

std::string Describe(const DecimalRecord& r) {
    char text[48];
    std::snprintf(text, sizeof text, "%c0.%sE%d", r.SignMinus ? '-' : '+', r.DigitString,
                  r.PointPosition);
    return text;
}

// Returns whether both agree; reports the first few disagreements.
bool Agree(const Extended& value) {
    HardwareResult expected = HardwareToDecimal(value);
    bool invalid = false;
    DecimalRecord actual;
    try {
        actual = ExtendedToDecimal(value, Precision, FractionLimit);
    } catch (const EInvalidOp&) {
        invalid = true;
    }
    bool same = invalid == expected.Invalid && (invalid || actual == expected.Record);
    if (!same)
        ADD_FAILURE() << Describe(value) << ": x87 "
                      << (expected.Invalid ? "invalid" : Describe(expected.Record)) << ", soft "
                      << (invalid ? "invalid" : Describe(actual));
    return same;
}

class X87CrossCheckTest : public testing::Test {
protected:
    void SetUp() override { SetExtendedPrecision(); }
};

TEST_F(X87CrossCheckTest, DecimalRecordsAgreeOnRandomPatterns) {
    PatternSource source(0x5EED2026);
    long checked = 0, mismatches = 0;
    auto check = [&](const Extended& value) {
        ++checked;
        if (!Agree(value) && ++mismatches > 20)
            FAIL() << "too many mismatches";
    };
    for (const FloatCase& c : FloatCases)
        check({c.Significand, c.Word});
    for (int i = 0; i < RandomPatternsPerKind; ++i) {
        check(source.Uniform());
        check(source.NearPowerOfTen());
        check(source.NearDigitTie());
        check(source.Integer());
    }
    EXPECT_EQ(mismatches, 0);
    RecordProperty("checked", std::to_string(checked));
    std::printf("checked %ld bit patterns, %ld mismatches\n", checked, mismatches);
}

// The three operations alone, on operands whose results stay normal.
TEST_F(X87CrossCheckTest, ArithmeticAgrees) {
    std::mt19937_64 random(0xA817);
    auto operand = [&] {
        std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        auto field = static_cast<std::uint16_t>(16383 - 4000 + random() % 8000);
        return Extended{significand, static_cast<std::uint16_t>(field | (random() % 2) << 15)};
    };
    for (int i = 0; i < RandomPatternsPerKind; ++i) {
        Extended a = operand(), b = operand();
        long double x = ToLongDouble(a), y = ToLongDouble(b);
        ASSERT_EQ(Multiply(a, b), FromLongDouble(x * y)) << Describe(a) << " * " << Describe(b);
        ASSERT_EQ(Divide(a, b), FromLongDouble(x / y)) << Describe(a) << " / " << Describe(b);
        // Values around 2^-2 to 2^70, where rounding drops anything from all to none of the bits.
        Extended c{a.Significand, static_cast<std::uint16_t>(16381 + random() % 72)};
        ASSERT_EQ(RoundToInteger(c), FromLongDouble(std::rint(ToLongDouble(c)))) << Describe(c);
    }
}

#else

TEST(X87CrossCheckTest, DecimalRecordsAgreeOnRandomPatterns) {
    GTEST_SKIP() << "no x87 unit on this machine";
}

#endif

} // namespace
} // namespace vorlith::detail
