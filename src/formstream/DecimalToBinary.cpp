/*
 * Converts decimal numbers to extended, double, single and 64-bit integer values, rounding to
 * nearest with ties to even. The floating-point conversions rest on RoundDecimal: Scale turns the
 * decimal into a big integer with a binary exponent, and RoundDecimal cuts that to the format's
 * precision, letting the bits and the remainder below the cut decide the rounding. The callers
 * then pack significand, exponent and sign. Short extended inputs skip this for a single
 * multiplication or division, and the integer conversion divides big numbers itself. An empty
 * optional means that the number is too large for the target.
 */
#include "formstream/detail/DecimalToBinary.h"

#include "formstream/detail/DecimalConversion.h"
#include "formstream/detail/ExtendedArithmetic.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace vorlith::detail {

namespace {

// An unsigned integer of any size, least significant 32-bit limb first, without leading zero
// limbs.
class BigNumber {
public:
    BigNumber() = default;
    explicit BigNumber(std::uint64_t value) {
        for (; value != 0; value >>= 32)
            FLimbs.push_back(static_cast<std::uint32_t>(value));
    }

    // Zero is the empty vector; this holds because the operations that can clear the top limb trim
    // afterwards.
    bool IsZero() const noexcept { return FLimbs.empty(); }

    std::size_t BitLength() const noexcept {
        if (FLimbs.empty())
            return 0;
        // Relies on the top limb not being zero: the number 5 has one limb with 29 leading zeros,
        // so its length is 3.
        return 32 * (FLimbs.size() - 1) + (32 - std::countl_zero(FLimbs.back()));
    }

    bool Bit(std::size_t i) const noexcept {
        const std::size_t limb = i / 32;
        // Positions past the top limb read as 0, so a caller may ask for more bits than the number
        // has, as DecimalToInt64 does.
        return limb < FLimbs.size() && ((FLimbs[limb] >> (i % 32)) & 1) != 0;
    }

    // Whether a bit below bit i is set.
    bool AnyBelow(std::size_t i) const noexcept {
        // Clamped so that a position past the end checks the limbs that exist and then skips the
        // partial limb below.
        const std::size_t limb = std::min(i / 32, FLimbs.size());
        for (std::size_t k = 0; k < limb; ++k)
            if (FLimbs[k] != 0)
                return true;
        return limb < FLimbs.size() && i % 32 != 0 &&
               (FLimbs[limb] & ((std::uint32_t{1} << (i % 32)) - 1)) != 0;
    }

    // The count bits (at most 64) from bit first on.
    std::uint64_t Bits(std::size_t first, int count) const noexcept {
        std::uint64_t value = 0;
        for (int k = count - 1; k >= 0; --k)
            value =
                (value << 1) | static_cast<std::uint64_t>(Bit(first + static_cast<std::size_t>(k)));
        return value;
    }

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : FLimbs) {
            // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 is still below 2^64.
            carry += static_cast<std::uint64_t>(limb) * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        // For a number that is zero the loop does not run, and the addend becomes its first limb;
        // FromDigits starts from nothing this way.
        if (carry != 0)
            FLimbs.push_back(static_cast<std::uint32_t>(carry));
        Trim();
    }

    void Add(std::uint64_t value) {
        for (std::size_t k = 0; value != 0; ++k, value >>= 32) {
            if (k == FLimbs.size())
                FLimbs.push_back(0);
            std::uint64_t sum =
                static_cast<std::uint64_t>(FLimbs[k]) + static_cast<std::uint32_t>(value);
            FLimbs[k] = static_cast<std::uint32_t>(sum);
            // The carry ripples upwards and may add a limb: 0xFFFFFFFF + 1 becomes the limbs 0 and
            // 1.
            for (std::size_t c = k + 1; (sum >> 32) != 0; ++c) {
                if (c == FLimbs.size())
                    FLimbs.push_back(0);
                sum = static_cast<std::uint64_t>(FLimbs[c]) + 1;
                FLimbs[c] = static_cast<std::uint32_t>(sum);
            }
        }
    }

    void MultiplyByPowerOfTen(std::int64_t n) {
        // 10^9 is the largest power of ten that fits a limb, so n = 20 costs three passes: twice
        // 10^9, then 100.
        for (; n >= 9; n -= 9)
            MultiplyAdd(1000000000, 0);
        static constexpr std::uint32_t small[] = {1,      10,      100,      1000,     10000,
                                                  100000, 1000000, 10000000, 100000000};
        if (n > 0)
            MultiplyAdd(small[n], 0);
    }

    void ShiftLeft(std::size_t bits) {
        if (FLimbs.empty() || bits == 0)
            return;
        const std::size_t limbs = bits / 32;
        const unsigned rest = bits % 32;
        FLimbs.insert(FLimbs.begin(), limbs, 0);
        // A whole-limb shift ends here, because limb >> (32 - rest) would shift by 32, which is
        // undefined for a 32-bit value.
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (std::size_t k = limbs; k < FLimbs.size(); ++k) {
                const std::uint32_t limb = FLimbs[k];
                FLimbs[k] = (limb << rest) | carry;
                carry = limb >> (32 - rest);
            }
            if (carry != 0)
                FLimbs.push_back(carry);
        }
    }

    void ShiftRightOne() noexcept {
        // Works from the lowest limb up, so limb k + 1 is still unshifted when its low bit moves
        // into limb k.
        for (std::size_t k = 0; k < FLimbs.size(); ++k)
            FLimbs[k] =
                (FLimbs[k] >> 1) |
                (k + 1 < FLimbs.size() ? static_cast<std::uint32_t>(FLimbs[k + 1] << 31) : 0);
        Trim();
    }

    friend int Compare(const BigNumber& a, const BigNumber& b) noexcept {
        // Without leading zero limbs the longer number is the greater; equal lengths are decided
        // by the highest limb that differs.
        if (a.FLimbs.size() != b.FLimbs.size())
            return a.FLimbs.size() < b.FLimbs.size() ? -1 : 1;
        for (std::size_t k = a.FLimbs.size(); k-- > 0;)
            if (a.FLimbs[k] != b.FLimbs[k])
                return a.FLimbs[k] < b.FLimbs[k] ? -1 : 1;
        return 0;
    }

    // this -= other, which is not greater.
    void Subtract(const BigNumber& other) noexcept {
        std::int64_t borrow = 0;
        for (std::size_t k = 0; k < FLimbs.size(); ++k) {
            std::int64_t d = static_cast<std::int64_t>(FLimbs[k]) - borrow -
                             (k < other.FLimbs.size() ? other.FLimbs[k] : 0);
            // A negative difference borrows 2^32 from the next limb. No borrow is left after the
            // top limb, given that other is not greater.
            borrow = d < 0;
            FLimbs[k] = static_cast<std::uint32_t>(d + (borrow << 32));
        }
        Trim();
    }

private:
    void Trim() noexcept {
        while (!FLimbs.empty() && FLimbs.back() == 0)
            FLimbs.pop_back();
    }

    std::vector<std::uint32_t> FLimbs;
};

BigNumber FromDigits(const std::string& digits, bool sticky) {
    BigNumber number;
    std::size_t i = 0;
    // Nine digits at a time, since 999,999,999 fits 32 bits; the digits left over follow one by
    // one.
    for (; i + 9 <= digits.size(); i += 9) {
        std::uint32_t chunk = 0;
        for (std::size_t k = i; k < i + 9; ++k)
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[k] - '0');
        number.MultiplyAdd(1000000000, chunk);
    }
    for (; i < digits.size(); ++i)
        number.MultiplyAdd(10, static_cast<std::uint32_t>(digits[i] - '0'));
    // Dropped digits that are not all zero: a last digit 1 stands for them, which lies strictly
    // between the kept digits and the next number of as many digits, as the dropped ones do.
    if (sticky)
        number.MultiplyAdd(10, 1);
    return number;
}

// quotient = floor(dividend / divisor) for a quotient below 2^bits (at most 128); the dividend
// keeps the remainder.
BigNumber DivideSmallQuotient(BigNumber& dividend, const BigNumber& divisor, int bits) {
    // Binary long division: step starts at divisor x 2^(bits - 1) and is halved each round, and
    // each subtraction that fits gives a quotient bit of 1. For 7 / 2 with 3 bits the steps are 8,
    // 4 and 2, giving 011 = 3 and leaving 1 in the dividend.
    BigNumber step = divisor;
    step.ShiftLeft(static_cast<std::size_t>(bits - 1));
    std::uint64_t high = 0, low = 0;
    for (int i = bits - 1; i >= 0; --i) {
        high = (high << 1) | (low >> 63);
        low <<= 1;
        if (Compare(dividend, step) >= 0) {
            dividend.Subtract(step);
            low |= 1;
        }
        step.ShiftRightOne();
    }
    BigNumber quotient(high);
    quotient.ShiftLeft(64);
    quotient.Add(low);
    return quotient;
}

// The number as an integer q and a binary exponent b, number = (q + r) x 2^b with 0 <= r < 1
// and inexact saying r > 0; q holds at least precision + 2 bits when b is not 0.
struct Scaled {
    BigNumber Quotient;
    std::int64_t Exponent = 0;
    bool Inexact = false;
};

Scaled Scale(const DecimalNumber& number, int precision) {
    Scaled result;
    BigNumber m = FromDigits(number.Digits, number.Sticky);
    // The digits read as an integer, times 10^e, are the number: "125" with PointPosition 1 is 125
    // x 10^-2 = 1.25. The digit appended for Sticky lowers e by one more.
    const std::int64_t e = number.PointPosition - static_cast<std::int64_t>(number.Digits.size()) -
                           (number.Sticky ? 1 : 0);
    if (e >= 0) {
        m.MultiplyByPowerOfTen(e);
        result.Quotient = std::move(m);
        return result;
    }
    BigNumber d(1);
    d.MultiplyByPowerOfTen(-e);
    // Chosen so that the scaled dividend is precision + 3 bits longer than the divisor. The
    // quotient then has precision + 3 or precision + 4 bits, enough for the significand and a
    // round bit, and fits the precision + 5 bits asked for below.
    const std::int64_t k = static_cast<std::int64_t>(m.BitLength()) -
                           static_cast<std::int64_t>(d.BitLength()) - (precision + 3);
    // Whichever side needs it is shifted left, so no bits are lost and the remainder stays exact.
    if (k < 0)
        m.ShiftLeft(static_cast<std::size_t>(-k));
    else
        d.ShiftLeft(static_cast<std::size_t>(k));
    result.Quotient = DivideSmallQuotient(m, d, precision + 5);
    result.Exponent = k;
    result.Inexact = !m.IsZero();
    return result;
}

// Beyond these decimal magnitudes every format's result is infinity or zero.
constexpr std::int64_t OverflowPoint = 4934;
// Checked before Scale, which would otherwise build a power of ten as large as the input's
// exponent demands.
constexpr std::int64_t UnderflowPoint = -4952;

} // namespace

std::optional<BinaryValue> RoundDecimal(const DecimalNumber& number, const BinaryFormat& format) {
    if (number.Digits.empty() || number.PointPosition < UnderflowPoint)
        return BinaryValue{};
    if (number.PointPosition > OverflowPoint)
        return std::nullopt;
    const Scaled scaled = Scale(number, format.Precision);
    const BigNumber& q = scaled.Quotient;
    const auto length = static_cast<std::int64_t>(q.BitLength());
    const std::int64_t top = length - 1 + scaled.Exponent;
    // The lowest bit kept: precision bits down from the top bit, but not below the format's lowest
    // bit, so tiny numbers keep fewer bits and become subnormal.
    const std::int64_t low = std::max<std::int64_t>(top - (format.Precision - 1), format.LowestBit);
    const std::int64_t shift = low - scaled.Exponent;
    BinaryValue value;
    value.Exponent = static_cast<int>(low);
    if (shift <= 0) {
        // An integer of at most precision bits: exact.
        value.Significand = q.Bits(0, static_cast<int>(length)) << -shift;
    } else {
        const auto first = static_cast<std::size_t>(shift);
        // Zero or negative when the whole number lies below the lowest bit; rounding can still
        // lift it to 1 there.
        const int count =
            static_cast<int>(std::min<std::int64_t>(length - shift, format.Precision));
        value.Significand = count > 0 ? q.Bits(first, count) : 0;
        // For 0.1 as a double, q is 57646075230342348 with exponent -59, and shift is 3. The three
        // bits cut off are 100, so the round bit is set, and the division's remainder makes it
        // more than half: 7205759403792793 becomes 7205759403792794.
        const bool roundBit = q.Bit(first - 1);
        const bool sticky = scaled.Inexact || q.AnyBelow(first - 1);
        if (roundBit && (sticky || (value.Significand & 1) != 0)) {
            ++value.Significand;
            // Rounding up all ones needs one bit more than the precision. With 64 bits that wraps
            // to 0; either way the result is the top bit alone, one exponent higher.
            const bool carried = format.Precision == 64
                                     ? value.Significand == 0
                                     : value.Significand == std::uint64_t{1} << format.Precision;
            if (carried) {
                value.Significand = std::uint64_t{1} << (format.Precision - 1);
                ++value.Exponent;
            }
        }
    }
    // Tested after rounding, since a carry can push a number past the format's largest value.
    if (value.Significand != 0 &&
        value.Exponent + (63 - std::countl_zero(value.Significand)) > format.HighestBit)
        return std::nullopt;
    return value;
}

std::optional<Extended> DecimalToExtended(const DecimalNumber& number) {
    const std::uint16_t sign = number.Negative ? 0x8000 : 0;
    const auto n = static_cast<std::int64_t>(number.Digits.size());
    const std::int64_t e = number.PointPosition - n;
    // Nineteen digits stay below 2^64, and 10^27 = 5^27 x 2^27 is exact because 5^27 fits 64 bits;
    // 5^28 no longer does.
    if (!number.Sticky && n > 0 && n <= 19 && e >= -27 && e <= 27) {
        // An integer below 10^19 and a power of ten that are both exact: one rounding.
        std::uint64_t m = 0;
        for (char digit : number.Digits)
            m = m * 10 + static_cast<std::uint64_t>(digit - '0');
        Extended x = FromUnsigned(m);
        if (e > 0)
            x = Multiply(x, PowersOfTenLow[e]);
        else if (e < 0)
            x = Divide(x, PowersOfTenLow[-e]);
        // Set last, so the arithmetic above works on the magnitude alone.
        x.SignExponent |= sign;
        return x;
    }
    const std::optional<BinaryValue> value = RoundDecimal(number, ExtendedFormat);
    if (!value)
        return std::nullopt;
    // Zero keeps its sign, also when a negative number underflows to it.
    if (value->Significand == 0)
        return Extended{0, sign};
    const bool normal = (value->Significand >> 63) != 0;
    // The exponent counts from the significand's lowest bit: 1.0 is 2^63 x 2^-63, giving field -63
    // + 16446 = 16383. Without the top bit the number is subnormal and its field is 0.
    const auto field = static_cast<std::uint16_t>(normal ? value->Exponent + 16446 : 0);
    return Extended{value->Significand, static_cast<std::uint16_t>(field | sign)};
}

namespace {

// A binary interchange format's bit pattern: fractionBits below the exponent field.
std::optional<std::uint64_t> Interchange(const DecimalNumber& number, const BinaryFormat& format) {
    const std::optional<BinaryValue> value = RoundDecimal(number, format);
    if (!value)
        return std::nullopt;
    const int fractionBits = format.Precision - 1;
    // The sign sits above the exponent field: bit 52 + 11 = 63 for a double, bit 23 + 8 = 31 for a
    // single.
    const std::uint64_t sign =
        number.Negative ? std::uint64_t{1} << (fractionBits + (format.Precision == 53 ? 11 : 8))
                        : 0;
    const std::uint64_t integerBit = std::uint64_t{1} << fractionBits;
    if ((value->Significand & integerBit) == 0)
        return sign | value->Significand; // zero or subnormal
    // A normal number whose lowest bit is at LowestBit gets field 1, as 0 is kept for zero and
    // subnormals. The integer bit is implied by a nonzero field and masked out below.
    const auto field = static_cast<std::uint64_t>(value->Exponent - format.LowestBit + 1);
    return sign | (field << fractionBits) | (value->Significand & (integerBit - 1));
}

} // namespace

std::optional<std::uint64_t> DecimalToDouble(const DecimalNumber& number) {
    return Interchange(number, DoubleFormat);
}

std::optional<std::uint32_t> DecimalToSingle(const DecimalNumber& number) {
    // Rounded straight from the decimal; going through a double would round twice and could miss
    // the nearest single.
    const std::optional<std::uint64_t> bits = Interchange(number, SingleFormat);
    if (!bits)
        return std::nullopt;
    return static_cast<std::uint32_t>(*bits);
}

std::optional<std::int64_t> DecimalToInt64(const DecimalNumber& number) {
    // PointPosition 0 is not caught here, since numbers from 0.1 up to 1 may still round to 1.
    if (number.Digits.empty() || number.PointPosition < 0)
        return 0; // below 0.1
    if (number.PointPosition > 19)
        return std::nullopt;
    BigNumber m = FromDigits(number.Digits, number.Sticky);
    const std::int64_t e = number.PointPosition - static_cast<std::int64_t>(number.Digits.size()) -
                           (number.Sticky ? 1 : 0);
    std::uint64_t magnitude;
    if (e >= 0) {
        m.MultiplyByPowerOfTen(e);
        if (m.BitLength() > 64)
            return std::nullopt;
        magnitude = m.Bits(0, 64);
    } else {
        BigNumber d(1);
        d.MultiplyByPowerOfTen(-e);
        // The quotient is the integer part, and m keeps the remainder that the rounding needs.
        magnitude = DivideSmallQuotient(m, d, 65).Bits(0, 64);
        // Round half to even on the remainder.
        m.ShiftLeft(1);
        // Twice the remainder against the divisor tells below, at or above one half: 2.5 leaves 5
        // of 10, a tie, and stays at the even 2, while 3.5 goes to 4.
        const int half = Compare(m, d);
        if (half > 0 || (half == 0 && (magnitude & 1) != 0)) {
            if (++magnitude == 0)
                return std::nullopt;
        }
    }
    // The negative range reaches one further: -2^63 is accepted, +2^63 is not.
    const std::uint64_t limit = std::uint64_t{1} << 63;
    if (magnitude > limit || (magnitude == limit && !number.Negative))
        return std::nullopt;
    // Negated while unsigned, because 2^63 has no positive signed counterpart to negate.
    return number.Negative ? static_cast<std::int64_t>(0 - magnitude)
                           : static_cast<std::int64_t>(magnitude);
}

} // namespace vorlith::detail
