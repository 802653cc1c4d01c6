#include "formstream/detail/DecimalConversion.h"

#include "formstream/NumberText.h"
#include "formstream/detail/ExtendedArithmetic.h"
#include "formstream/detail/IntegerText.h"

#include <bit>
#include <cstring>

namespace vorlith::detail {

const Extended PowersOfTenLow[32] = {
    {0x8000000000000000ULL, 0x3FFF}, {0xA000000000000000ULL, 0x4002},
    {0xC800000000000000ULL, 0x4005}, {0xFA00000000000000ULL, 0x4008},
    {0x9C40000000000000ULL, 0x400C}, {0xC350000000000000ULL, 0x400F},
    {0xF424000000000000ULL, 0x4012}, {0x9896800000000000ULL, 0x4016},
    {0xBEBC200000000000ULL, 0x4019}, {0xEE6B280000000000ULL, 0x401C},
    {0x9502F90000000000ULL, 0x4020}, {0xBA43B74000000000ULL, 0x4023},
    {0xE8D4A51000000000ULL, 0x4026}, {0x9184E72A00000000ULL, 0x402A},
    {0xB5E620F480000000ULL, 0x402D}, {0xE35FA931A0000000ULL, 0x4030},
    {0x8E1BC9BF04000000ULL, 0x4034}, {0xB1A2BC2EC5000000ULL, 0x4037},
    {0xDE0B6B3A76400000ULL, 0x403A}, {0x8AC7230489E80000ULL, 0x403E},
    {0xAD78EBC5AC620000ULL, 0x4041}, {0xD8D726B7177A8000ULL, 0x4044},
    {0x878678326EAC9000ULL, 0x4048}, {0xA968163F0A57B400ULL, 0x404B},
    {0xD3C21BCECCEDA100ULL, 0x404E}, {0x84595161401484A0ULL, 0x4052},
    {0xA56FA5B99019A5C8ULL, 0x4055}, {0xCECB8F27F4200F3AULL, 0x4058},
    {0x813F3978F8940984ULL, 0x405C}, {0xA18F07D736B90BE5ULL, 0x405F},
    {0xC9F2C9CD04674EDFULL, 0x4062}, {0xFC6F7C4045812296ULL, 0x4065},
};

const Extended PowersOfTenMid[16] = {
    {0x8000000000000000ULL, 0x3FFF}, {0x9DC5ADA82B70B59EULL, 0x4069},
    {0xC2781F49FFCFA6D5ULL, 0x40D3}, {0xEFB3AB16C59B14A3ULL, 0x413D},
    {0x93BA47C980E98CE0ULL, 0x41A8}, {0xB616A12B7FE617AAULL, 0x4212},
    {0xE070F78D3927556BULL, 0x427C}, {0x8A5296FFE33CC930ULL, 0x42E7},
    {0xAA7EEBFB9DF9DE8EULL, 0x4351}, {0xD226FC195C6A2F8CULL, 0x43BB},
    {0x81842F29F2CCE376ULL, 0x4426}, {0x9FA42700DB900AD2ULL, 0x4490},
    {0xC4C5E310AEF8AA17ULL, 0x44FA}, {0xF28A9C07E9B09C59ULL, 0x4564},
    {0x957A4AE1EBF7F3D4ULL, 0x45CF}, {0xB83ED8DC0795A262ULL, 0x4639},
};

const Extended PowersOfTenHigh[10] = {
    {0x8000000000000000ULL, 0x3FFF}, {0xE319A0AEA60E91C7ULL, 0x46A3},
    {0xC976758681750C17ULL, 0x4D48}, {0xB2B8353B3993A7E4ULL, 0x53ED},
    {0x9E8B3B5DC53D5DE5ULL, 0x5A92}, {0x8CA554C020A1F0A6ULL, 0x6137},
    {0xF9895D25D88B5A8BULL, 0x67DB}, {0xDD5DC8A2BF27F3F8ULL, 0x6E80},
    {0xC46052028A20979BULL, 0x7525}, {0xAE3511626ED559F0ULL, 0x7BCA},
};

namespace {

constexpr int DigitsBeforeRounding = 18;
constexpr std::uint64_t TenToThe18 = 1000000000000000000ULL;

char* Copy(const char* digits, std::size_t count, char* out) noexcept {
    std::memcpy(out, digits, count);
    return out + count;
}

char* Fill(char c, std::size_t count, char* out) noexcept {
    std::memset(out, c, count);
    return out + count;
}

// The powers of ten that fit 64 bits.
constexpr std::uint64_t PowersOfTen[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         TenToThe18};

// Writes the low count decimal digits of value, with leading zeros, into out (count <= 18).
void WriteDigits64(std::uint64_t value, int count, char* out) noexcept {
    constexpr std::uint64_t nineDigits = 1000000000;
    if (count > 9) {
        WriteDigits(static_cast<std::uint32_t>(value / nineDigits), count - 9, out);
        WriteDigits(static_cast<std::uint32_t>(value % nineDigits), 9, out + count - 9);
    } else {
        WriteDigits(static_cast<std::uint32_t>(value), count, out);
    }
}

// Divides the trailing decimal zeros out of value, which is not 0 and below 10^16; returns their
// count.
int StripDecimalZeros(std::uint64_t& value) noexcept {
    int count = 0;
    for (int step : {8, 4, 2, 1}) {
        if (value % PowersOfTen[step] == 0) {
            value /= PowersOfTen[step];
            count += step;
        }
    }
    return count;
}

} // namespace

std::size_t ShortGeneralText(const Extended& value, int precision, int fractionLimit,
                             char decimalPoint, char* out) noexcept {
    const int field = value.ExponentField();
    if (field == 0 || field == 0x7FFF || (value.Significand >> 63) == 0 || precision > 17 ||
        precision < 1 || fractionLimit < DigitsBeforeRounding)
        return 0;
    const int binaryExponent = field - 16383;
    const bool negative = value.Negative();

    // An integer of up to precision digits is its digits: the scaling to 18 digits and back
    // is exact for it.
    if (binaryExponent >= 0 && binaryExponent < 63 &&
        (value.Significand << (binaryExponent + 1)) == 0) {
        const std::uint64_t integer = value.Significand >> (63 - binaryExponent);
        if (integer < PowersOfTen[precision]) {
            char* end = out;
            *end++ = '-';
            end -= !negative;
            const int estimate = (static_cast<int>(std::bit_width(integer)) * 1233) >> 12;
            const int digits = estimate + (integer >= PowersOfTen[estimate]);
            WriteDigits64(integer, digits, end);
            return static_cast<std::size_t>(end + digits - out);
        }
    }

    // The steps of ExtendedToDecimal where the scaling is one product: the estimate of the
    // decimal exponent, the product rounded to 64 bits, then to an integer.
    int exponent = ((binaryExponent * 19728) >> 16) + 1;
    const int scale = DigitsBeforeRounding - exponent;
    if (scale < 0 || scale >= 28)
        return 0;
    const Extended& power = PowersOfTenLow[scale];
    const Wide128 product = MultiplyWide(value.Significand, power.Significand);
    int productExponent = binaryExponent + power.ExponentField() - 16383;
    std::uint64_t significand;
    bool roundBit, sticky;
    if ((product.High >> 63) != 0) {
        significand = product.High;
        roundBit = (product.Low >> 63) != 0;
        sticky = (product.Low << 1) != 0;
        ++productExponent;
    } else {
        significand = (product.High << 1) | (product.Low >> 63);
        roundBit = ((product.Low >> 62) & 1) != 0;
        sticky = (product.Low << 2) != 0;
    }
    if (roundBit && (sticky || (significand & 1) != 0)) {
        if (++significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++productExponent;
        }
    }
    if (productExponent < 0 || productExponent >= 63)
        return 0; // an integer part of 0, or of 2^63 and more: the full conversion's
    const int shift = 63 - productExponent; // 1 to 63 fraction bits
    std::uint64_t integer = significand >> shift;
    const std::uint64_t fraction = significand << (64 - shift);
    if ((fraction >> 63) != 0 && ((fraction << 1) != 0 || (integer & 1) != 0))
        ++integer;
    if (integer >= TenToThe18) {
        // The estimate was one too low: a tenth, rounded to 64 bits and then to an integer.
        // Below 2^60, the tenth keeps at least four bits of fraction, which decide the
        // rounding to an integer as the exact tenth does: to nearest, ties to even.
        const std::uint64_t remainder = integer % 10;
        integer /= 10;
        integer += remainder > 5 || (remainder == 5 && (integer & 1) != 0);
        ++exponent;
    }

    // The 18 digits rounded at precision digits, carries from the right, trailing zeros
    // dropped, as ExtendedToDecimal does to the digits' text.
    const std::uint64_t unit = PowersOfTen[DigitsBeforeRounding - precision];
    std::uint64_t kept = integer / unit;
    int length = precision;
    if (integer / (unit / 10) % 10 >= 5) {
        if (++kept == PowersOfTen[precision]) {
            kept = 1;
            length = 1;
            ++exponent;
        }
    }
    if (kept == 0)
        length = 0;
    else
        length -= StripDecimalZeros(kept);

    DecimalRecord record;
    WriteDigits64(kept, length, record.DigitString);
    record.DigitString[length] = '\0';
    record.PointPosition = static_cast<std::int16_t>(exponent);
    record.SignMinus = negative;
    return GeneralLayout(record, precision, decimalPoint, out);
}

Extended ScaleByPowerOfTen(Extended x, int n) {
    if (n == 0)
        return x;
    auto apply = [&](const Extended& power) { x = n > 0 ? Multiply(x, power) : Divide(x, power); };
    unsigned k = n > 0 ? static_cast<unsigned>(n) : 0u - static_cast<unsigned>(n);
    if (k % 32 != 0)
        apply(PowersOfTenLow[k % 32]);
    k /= 32;
    if (k == 0)
        return x;
    if (k % 16 != 0)
        apply(PowersOfTenMid[k % 16]);
    k /= 16;
    if (k == 0)
        return x;
    // The conversion never gets here with k above 9: 10^5120 is far outside the extended range.
    apply(PowersOfTenHigh[k < 10 ? k : 9]);
    return x;
}

DecimalRecord ExtendedToDecimal(const Extended& value, int precision, int fractionLimit) {
    DecimalRecord record;
    int field = value.ExponentField();
    if (field == 0)
        return record;
    if (field == 0x7FFF) {
        if ((value.Significand >> 48) == 0x8000) {
            record.PointPosition = DecimalRecord::Infinity;
            record.SignMinus = value.Negative();
        } else {
            record.PointPosition = DecimalRecord::NotANumber;
        }
        return record;
    }

    // A slightly low multiplier for log10(2), so the estimate of the decimal exponent can be
    // one too low for large magnitudes (corrected below) and one too high for some tiny ones
    // (kept: the digits then start with a 0).
    int binaryExponent = field - 16383;
    int exponent = ((binaryExponent * 19728) >> 16) + 1;
    Extended magnitude{value.Significand, static_cast<std::uint16_t>(field)};
    Extended x = RoundToInteger(ScaleByPowerOfTen(magnitude, DigitsBeforeRounding - exponent));
    if (IntegerMagnitude(x) >= TenToThe18) {
        x = Divide(x, PowersOfTenLow[1]);
        ++exponent;
    }
    // Below 10^18 by the choice of the exponent; the remainder only keeps the digits in bounds.
    std::uint64_t integer = IntegerMagnitude(RoundToInteger(x)) % TenToThe18;

    char digits[DigitsBeforeRounding];
    constexpr std::uint64_t nineDigits = 1000000000;
    WriteDigits(static_cast<std::uint32_t>(integer / nineDigits), 9, digits);
    WriteDigits(static_cast<std::uint32_t>(integer % nineDigits), 9, digits + 9);

    int cut = exponent + fractionLimit;
    if (cut < 0)
        return record;
    if (cut > precision)
        cut = precision;
    if (cut >= DigitsBeforeRounding)
        cut = DigitsBeforeRounding;
    int length = cut;
    if (cut < DigitsBeforeRounding && digits[cut] >= '5') {
        // Carry from the right; nines that overflow are dropped, not kept as zeros.
        int last = cut - 1;
        while (last >= 0 && digits[last] == '9')
            --last;
        if (last < 0) {
            digits[0] = '1';
            length = 1;
            ++exponent;
        } else {
            ++digits[last];
            length = last + 1;
        }
    } else {
        while (length > 0 && digits[length - 1] == '0')
            --length;
    }
    std::memcpy(record.DigitString, digits, static_cast<std::size_t>(length));
    record.DigitString[length] = '\0';
    record.PointPosition = static_cast<std::int16_t>(exponent);
    record.SignMinus = value.Negative();
    return record;
}

std::size_t GeneralLayout(const DecimalRecord& record, int precision, char decimalPoint,
                          char* out) noexcept {
    int point = record.PointPosition;
    if (point == DecimalRecord::Infinity)
        return static_cast<std::size_t>(Copy("INF", 3, out) - out);
    if (point == DecimalRecord::NotANumber)
        return static_cast<std::size_t>(Copy("NAN", 3, out) - out);

    char* end = out;
    if (record.SignMinus)
        *end++ = '-';
    const char* digits = record.DigitString;
    std::size_t count = std::strlen(digits);
    if (point > precision || point < -3) {
        *end++ = count != 0 ? digits[0] : '0';
        if (count > 1) {
            *end++ = decimalPoint;
            end = Copy(digits + 1, count - 1, end);
        }
        *end++ = 'E';
        int exponent = point - 1;
        if (exponent < 0) {
            *end++ = '-';
            exponent = -exponent;
        }
        end += IntegerToText(exponent, end);
    } else if (point >= 1) {
        auto integerDigits = static_cast<std::size_t>(point);
        if (count <= integerDigits) {
            end = Fill('0', integerDigits - count, Copy(digits, count, end));
        } else {
            end = Copy(digits, integerDigits, end);
            *end++ = decimalPoint;
            end = Copy(digits + integerDigits, count - integerDigits, end);
        }
    } else {
        *end++ = '0';
        if (count != 0) {
            *end++ = decimalPoint;
            end = Copy(digits, count, Fill('0', static_cast<std::size_t>(-point), end));
        }
    }
    return static_cast<std::size_t>(end - out);
}

} // namespace vorlith::detail
