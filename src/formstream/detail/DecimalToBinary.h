// Decimal text to the nearest binary float, correctly rounded (to nearest, ties to even), in
// integer arithmetic alone: the extended format of the form stream, and the binary32 and binary64
// formats of the later value kinds.
#pragma once

#include "formstream/Extended.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vorlith::detail {

// A decimal number as its text gives it: the magnitude is 0.d1d2d3... x 10^PointPosition, with the
// digits d1... in Digits (no leading zero; empty for zero). Digits beyond what decides the
// rounding are not kept: Sticky says that one of them was not zero.
struct DecimalNumber {
    // Digits that decide the rounding to every format here, subnormals included: no midpoint
    // of two neighbouring values has more significant digits.
    static constexpr std::size_t MaxDigits = 11800;

    std::string Digits;
    std::int64_t PointPosition = 0;
    bool Sticky = false;
    bool Negative = false;

    // Appends one digit of the text, from the first significant one on.
    void AppendDigit(char digit) {
        if (Digits.size() < MaxDigits)
            Digits.push_back(digit);
        else if (digit != '0')
            Sticky = true;
    }
};

// A binary format: significand bits (the integer bit counted), the weight of the lowest bit of
// the smallest subnormal, and the weight of the highest bit of the largest finite value.
struct BinaryFormat {
    int Precision;
    int LowestBit;
    int HighestBit;
};
inline constexpr BinaryFormat ExtendedFormat{64, -16445, 16383};
inline constexpr BinaryFormat DoubleFormat{53, -1074, 1023};
inline constexpr BinaryFormat SingleFormat{24, -149, 127};

// The magnitude rounded to format: significand x 2^Exponent, with a significand below
// 2^Precision (below 2^(Precision-1) for a subnormal, 0 for zero); nothing when it rounds to
// infinity.
struct BinaryValue {
    std::uint64_t Significand = 0;
    int Exponent = 0;
};
std::optional<BinaryValue> RoundDecimal(const DecimalNumber& number, const BinaryFormat& format);

// The nearest value of each format, or nothing when the number rounds beyond the largest finite
// one. A zero keeps the number's sign.
std::optional<Extended> DecimalToExtended(const DecimalNumber& number);
std::optional<std::uint64_t> DecimalToDouble(const DecimalNumber& number);
std::optional<std::uint32_t> DecimalToSingle(const DecimalNumber& number);

// The number rounded to the nearest integer, ties to even, when that lies within 64 bits.
std::optional<std::int64_t> DecimalToInt64(const DecimalNumber& number);

} // namespace vorlith::detail
