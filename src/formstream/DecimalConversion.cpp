#include "formstream/detail/DecimalConversion.h"

#include "formstream/NumberText.h"
#include "formstream/detail/ExtendedArithmetic.h"
#include "formstream/detail/IntegerText.h"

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

} // namespace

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
