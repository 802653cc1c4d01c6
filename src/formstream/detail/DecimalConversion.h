// The steps of float text: the value to decimal digits, and the digits to the general layout.
#pragma once

#include "formstream/Extended.h"

#include <cstddef>
#include <cstdint>

namespace vorlith::detail {

// A value's magnitude, rounded to the digits kept, is 0.d1d2d3... x 10^PointPosition.
struct DecimalRecord {
    static constexpr std::int16_t Infinity = 0x7FFF;
    static constexpr std::int16_t NotANumber = -0x8000;

    std::int16_t PointPosition = 0;
    bool SignMinus = false;
    char DigitString[21] = {}; // at most 18 digits and the terminator

    friend bool operator==(const DecimalRecord&, const DecimalRecord&) = default;
};

// The extended values nearest to powers of ten, ties to even: PowersOfTenLow[i] is 10^i,
// PowersOfTenMid[i] is 10^(32 i) and PowersOfTenHigh[i] is 10^(512 i); entry 0 of each is 1.
extern const Extended PowersOfTenLow[32];
extern const Extended PowersOfTenMid[16];
extern const Extended PowersOfTenHigh[10];

// x times 10^n, with at most three roundings to a 64-bit significand.
Extended ScaleByPowerOfTen(Extended x, int n);

// The value's first 18 significant digits, rounded to precision digits but never past
// fractionLimit digits after the point. Raises EInvalidOp for an unnormal value.
DecimalRecord ExtendedToDecimal(const Extended& value, int precision, int fractionLimit);

// The text of GeneralLayout(ExtendedToDecimal(value, precision, fractionLimit), ...) by a short
// path, for the common values: an integer of at most precision digits, written as it is, and a
// value from about 10^-9 to 10^17, whose scaling to 18 digits takes one product with an exact
// power of ten (and at most a division by ten), done here without the general arithmetic. Returns
// the length written, or 0 for any other value (and where precision is above 17 or fractionLimit
// below 18), which the full conversion then writes.
std::size_t ShortGeneralText(const Extended& value, int precision, int fractionLimit,
                             char decimalPoint, char* out) noexcept;

// The text of record with precision significant digits at most; returns the length written
// to out, at most 23 characters for precision 15.
std::size_t GeneralLayout(const DecimalRecord& record, int precision, char decimalPoint,
                          char* out) noexcept;

} // namespace vorlith::detail
