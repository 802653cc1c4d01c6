/*
 * Builds 80-bit extended values from integers and IEEE bit patterns, and multiplies, divides and
 * rounds them using integer arithmetic alone, so no host floating point setting affects a result.
 * The arithmetic splits each operand into a normalised significand and an unbiased exponent, works
 * on 128-bit products or dividends, and passes through one rounding step that packs the result
 * again. Operands are checked and zeros are dealt with before unpacking, because the later shifts
 * and divisions rely on bit 63 of the significand being set. The wide multiply and divide use the
 * compiler's 128-bit type where it exists and the portable 32-bit digit versions elsewhere.
 */
#include "formstream/Extended.h"

#include "base/Exceptions.h"
#include "formstream/detail/ExtendedArithmetic.h"

#include <bit>

namespace vorlith {

namespace {

constexpr int ExponentBias = 16383;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

// A nonzero value as significand x 2^(Exponent - 63), the significand normalised.
struct Unpacked {
    std::uint64_t Significand;
    int Exponent;
    bool Negative;
};

Unpacked Unpack(const Extended& x) noexcept {
    return {x.Significand, x.ExponentField() - ExponentBias, x.Negative()};
}

// An exponent from -16382 to 16383 becomes a field from 1 to 32766, that of a finite normal value.
// The mask keeps the exponent out of the sign bit.
Extended Pack(std::uint64_t significand, int exponent, bool negative) noexcept {
    auto word =
        static_cast<std::uint16_t>(((exponent + ExponentBias) & 0x7FFF) | (negative ? 0x8000 : 0));
    return {significand, word};
}

Extended Zero(bool negative) noexcept {
    return {0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
}

// Goes by the exponent field alone, so a denormal extended value counts as zero as well, whatever
// its significand holds.
bool IsZero(const Extended& x) noexcept {
    return x.ExponentField() == 0;
}

void CheckOperand(const Extended& x) {
    if (detail::IsUnnormal(x))
        throw EInvalidOp("Invalid floating point operation");
}

// Rounds significand plus the bits below it (given as the first of them and whether any other
// is set) to nearest, ties to even.
Extended RoundAndPack(std::uint64_t significand, bool roundBit, bool sticky, int exponent,
                      bool negative) noexcept {
    if (roundBit && (sticky || (significand & 1) != 0)) {
        // Only an all-ones significand wraps to 0 here. The value is then 2^64 in significand
        // units, which is the integer bit alone with the exponent one higher.
        if (++significand == 0) {
            significand = IntegerBit;
            ++exponent;
        }
    }
    return Pack(significand, exponent, negative);
}

} // namespace

Extended Extended::FromInteger(std::int32_t value) noexcept {
    // Negating in unsigned arithmetic keeps the lowest value defined: -2^31 gives the magnitude
    // 2^31, which a signed negation could not hold.
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    Extended x = detail::FromUnsigned(magnitude);
    if (value < 0)
        x.SignExponent |= 0x8000;
    return x;
}

Extended Extended::FromInt64(std::int64_t value) noexcept {
    const std::uint64_t magnitude =
        value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The conversion is exact because any 64-bit magnitude fits the 64-bit significand. Zero never
    // takes the sign branch below, so it stays positive.
    Extended x = detail::FromUnsigned(magnitude);
    if (value < 0)
        x.SignExponent |= 0x8000;
    return x;
}

namespace {

// A binary interchange format's bit pattern of fractionBits and exponentBits bits after its
// sign, as an extended value: the fraction moves to the top of the significand below the
// integer bit, and the exponent is re-biased.
Extended FromBinary(std::uint64_t bits, int fractionBits, int exponentBits) noexcept {
    const bool negative = (bits >> (fractionBits + exponentBits)) != 0;
    const int maxField = (1 << exponentBits) - 1;
    const int field = static_cast<int>(bits >> fractionBits) & maxField;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << fractionBits) - 1);
    // Half the largest field, rounded down: 255 gives 127 for binary32 and 2047 gives 1023 for
    // binary64.
    const int bias = maxField >> 1;
    const std::uint64_t aligned = fraction << (63 - fractionBits);
    if (field == maxField) {
        // A NaN keeps its payload and is made quiet, as loading it into the x87 unit does.
        const std::uint64_t quiet = fraction != 0 ? std::uint64_t{1} << 62 : 0;
        return {IntegerBit | quiet | aligned,
                static_cast<std::uint16_t>(0x7FFF | (negative ? 0x8000 : 0))};
    }
    if (field == 0) {
        if (fraction == 0)
            return Zero(negative);
        // Subnormal: fraction x 2^(1 - bias - fractionBits), normalised.
        const int leadingZeros = std::countl_zero(fraction);
        // The smallest binary32 subnormal has fraction 1 and so 63 leading zeros; its exponent is
        // 63 - 63 + 1 - 127 - 23 = -149, and its significand is the integer bit alone.
        return Pack(fraction << leadingZeros, 63 - leadingZeros + 1 - bias - fractionBits,
                    negative);
    }
    // The integer bit is implied in the source format and has to be added. Binary32 1.5 has field
    // 127 and fraction 2^22, which moves to bit 62, giving significand 0xC000000000000000 and
    // exponent 0.
    return Pack(IntegerBit | aligned, field - bias, negative);
}

} // namespace

Extended Extended::FromSingle(std::uint32_t bits) noexcept {
    return FromBinary(bits, 23, 8);
}

Extended Extended::FromDouble(std::uint64_t bits) noexcept {
    return FromBinary(bits, 52, 11);
}

namespace detail {

Wide128 MultiplyWidePortable(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t mask = 0xFFFFFFFFu;
    std::uint64_t aLow = a & mask, aHigh = a >> 32;
    std::uint64_t bLow = b & mask, bHigh = b >> 32;
    std::uint64_t lowLow = aLow * bLow;
    std::uint64_t highLow = aHigh * bLow;
    std::uint64_t lowHigh = aLow * bHigh;
    std::uint64_t highHigh = aHigh * bHigh;
    // Sums three values below 2^32, so it cannot overflow 64 bits; what exceeds its low 32 bits is
    // carried into the high half.
    std::uint64_t middle = (lowLow >> 32) + (highLow & mask) + (lowHigh & mask);
    return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & mask)};
}

// Long division in 32-bit digits with a normalised divisor, each quotient digit estimated
// from the top digits and corrected at most twice.
std::uint64_t DivideWidePortable(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                 std::uint64_t& remainder) noexcept {
    // The divisor must be nonzero and greater than high. Otherwise the quotient would not fit 64
    // bits, and for a zero divisor the normalising shift would be 64, which is undefined.
    const std::uint64_t base = std::uint64_t{1} << 32;
    int shift = std::countl_zero(divisor);
    divisor <<= shift;
    std::uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & 0xFFFFFFFFu;
    // A shift of 0 is kept apart because low >> 64 would be undefined.
    std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
    std::uint64_t rest = low << shift;
    std::uint64_t restHigh = rest >> 32, restLow = rest & 0xFFFFFFFFu;

    auto digit = [&](std::uint64_t dividend, std::uint64_t next) {
        std::uint64_t q = dividend / divisorHigh;
        std::uint64_t r = dividend - q * divisorHigh;
        // The estimate uses only the divisor's upper half, so it can be too large but never too
        // small. Once r reaches 2^32 the product can no longer exceed the remainder, and r << 32
        // would overflow, hence the break.
        while (q >= base || q * divisorLow > ((r << 32) | next)) {
            --q;
            r += divisorHigh;
            if (r >= base)
                break;
        }
        return q;
    };
    std::uint64_t q1 = digit(top, restHigh);
    // The terms may wrap, but the true difference is below the divisor, so the low 64 bits are
    // exact.
    std::uint64_t middle = (top << 32) + restHigh - q1 * divisor;
    std::uint64_t q0 = digit(middle, restLow);
    remainder = ((middle << 32) + restLow - q0 * divisor) >> shift;
    return (q1 << 32) + q0;
}

#ifdef __SIZEOF_INT128__

Wide128 MultiplyWide(std::uint64_t a, std::uint64_t b) noexcept {
    unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& remainder) noexcept {
    unsigned __int128 dividend = (static_cast<unsigned __int128>(high) << 64) | low;
    auto quotient = static_cast<std::uint64_t>(dividend / divisor);
    // The remainder is below the divisor and so fits 64 bits, which lets it be computed from the
    // low halves alone, wrapping included.
    remainder = low - quotient * divisor;
    return quotient;
}

#else

Wide128 MultiplyWide(std::uint64_t a, std::uint64_t b) noexcept {
    return MultiplyWidePortable(a, b);
}

std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& remainder) noexcept {
    return DivideWidePortable(high, low, divisor, remainder);
}

#endif

Extended Multiply(const Extended& a, const Extended& b) {
    CheckOperand(a);
    CheckOperand(b);
    bool negative = a.Negative() != b.Negative();
    if (IsZero(a) || IsZero(b))
        return Zero(negative);
    Unpacked x = Unpack(a), y = Unpack(b);
    // The product of two normalised significands lies in [2^126, 2^128).
    Wide128 product = MultiplyWide(x.Significand, y.Significand);
    int exponent = x.Exponent + y.Exponent;
    // With the top bit set the product is already normalised, and the exponent grows by one. 1.5 x
    // 1.5 gives a high half of 0x9000000000000000 with exponent 1, which is 2.25. Otherwise, as in
    // 1 x 1, everything moves up one bit and the exponent stays.
    if ((product.High >> 63) != 0)
        return RoundAndPack(product.High, (product.Low >> 63) != 0, (product.Low << 1) != 0,
                            exponent + 1, negative);
    return RoundAndPack((product.High << 1) | (product.Low >> 63), ((product.Low >> 62) & 1) != 0,
                        (product.Low << 2) != 0, exponent, negative);
}

Extended Divide(const Extended& a, const Extended& b) {
    CheckOperand(a);
    CheckOperand(b);
    bool negative = a.Negative() != b.Negative();
    if (IsZero(a))
        return Zero(negative);
    Unpacked x = Unpack(a), y = Unpack(b);
    // Scale the dividend so that the quotient has exactly 64 bits: a / b * 2^63 when the
    // dividend's significand is the larger, a / b * 2^64 otherwise.
    int exponent = x.Exponent - y.Exponent;
    std::uint64_t high, low;
    // Both branches keep high below the divisor, as DivideWide requires. For 1 / 3 the dividend's
    // significand is the smaller, so the exponent drops from -1 to -2 and the quotient is
    // 0xAAAAAAAAAAAAAAAA.
    if (x.Significand >= y.Significand) {
        high = x.Significand >> 1;
        low = x.Significand << 63;
    } else {
        high = x.Significand;
        low = 0;
        --exponent;
    }
    std::uint64_t remainder;
    std::uint64_t quotient = DivideWide(high, low, y.Significand, remainder);
    // The remainder against half the divisor gives the first dropped bit and the sticky rest.
    std::uint64_t complement = y.Significand - remainder;
    // Comparing with the complement avoids doubling the remainder, which could overflow. Equality
    // is an exact tie. In 1 / 3 the remainder 2^63 exceeds the complement 2^62, so the last digit
    // rounds up to B.
    bool roundBit = remainder >= complement;
    bool sticky = remainder != complement;
    return RoundAndPack(quotient, roundBit, sticky, exponent, negative);
}

Extended RoundToInteger(const Extended& x) {
    CheckOperand(x);
    if (IsZero(x))
        return x;
    Unpacked v = Unpack(x);
    // No fraction bits are left from this exponent on. Infinities and NaNs also return here
    // unchanged, their exponent being 16384.
    if (v.Exponent >= 63)
        return x;
    // The magnitude is below one half, so it rounds to zero and keeps its sign.
    if (v.Exponent < -1)
        return Zero(v.Negative);
    int shift = 63 - v.Exponent; // 1 to 64 fraction bits
    // A shift of 64 means a magnitude from 0.5 up to 1: the integer part is 0 and the whole
    // significand is fraction. It is handled apart because shifting by 64 is undefined.
    std::uint64_t integer = shift == 64 ? 0 : v.Significand >> shift;
    std::uint64_t fraction = shift == 64 ? v.Significand : v.Significand << (64 - shift);
    // fraction now holds the dropped bits left-aligned.
    bool roundBit = (fraction >> 63) != 0;
    bool sticky = (fraction << 1) != 0;
    // Ties go to the even integer: 2.5 stays 2 and 3.5 becomes 4. At least one bit was shifted
    // out, so integer is below 2^63 and the increment cannot overflow.
    if (roundBit && (sticky || (integer & 1) != 0))
        ++integer;
    Extended rounded = FromUnsigned(integer);
    // Set even when the integer is 0, so -0.5 gives negative zero.
    if (v.Negative)
        rounded.SignExponent |= 0x8000;
    return rounded;
}

// Drops the fraction and the sign, so -2.75 gives 2. Magnitudes of 2^64 and more, infinities and
// NaNs among them, give the largest 64-bit value.
std::uint64_t IntegerMagnitude(const Extended& x) noexcept {
    if (IsZero(x))
        return 0;
    Unpacked v = Unpack(x);
    if (v.Exponent < 0)
        return 0;
    if (v.Exponent > 63)
        return ~std::uint64_t{0};
    return v.Significand >> (63 - v.Exponent);
}

Extended FromUnsigned(std::uint64_t value) noexcept {
    if (value == 0)
        return {};
    // Zero has returned by now; its 64 leading zeros would make the shift undefined. For 5 there
    // are 61, so the significand is 0xA000000000000000 and the exponent 2.
    int leadingZeros = std::countl_zero(value);
    return Pack(value << leadingZeros, 63 - leadingZeros, false);
}

} // namespace detail

} // namespace vorlith
