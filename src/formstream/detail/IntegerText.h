// Decimal digits of unsigned and signed 32-bit integers, written straight into a buffer; the
// inline core of IntegerToText and of the digits of float text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vorlith::detail {

inline constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The count of decimal digits of value, 1 to 10: the bit width gives the count or one less.
inline int DigitCount(std::uint32_t value) noexcept {
    static constexpr std::uint32_t firstOfNextCount[] = {
        0, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    const int estimate = (static_cast<int>(std::bit_width(value)) * 1233) >> 12;
    return estimate + (value >= firstOfNextCount[estimate]);
}

// Writes the low count decimal digits of value, with leading zeros, into out (count <= 10).
inline void WriteDigits(std::uint32_t value, int count, char* out) noexcept {
    // Two digits per division shortens the chain of dependent divisions.
    while (count >= 2) {
        const std::uint32_t pair = value % 100;
        value /= 100;
        count -= 2;
        std::memcpy(out + count, DigitPairs + 2 * pair, 2);
    }
    if (count == 1)
        out[0] = static_cast<char>('0' + value % 10);
}

// Writes value as IntegerToText does (room for 11 characters); returns the end of the text.
inline char* WriteInteger(std::int32_t value, char* out) noexcept {
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    *out = '-';
    out += value < 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (magnitude < 10000) {
            // Up to four digits as one word less its leading zeros, so that counts that vary
            // cost no mispredicted branches.
            std::uint16_t high, low;
            std::memcpy(&high, DigitPairs + 2 * (magnitude / 100), 2);
            std::memcpy(&low, DigitPairs + 2 * (magnitude % 100), 2);
            const int count = 1 + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000);
            const std::uint32_t word =
                (high | static_cast<std::uint32_t>(low) << 16) >> (8 * (4 - count));
            std::memcpy(out, &word, 4);
            return out + count;
        }
    }
    const int count = DigitCount(magnitude);
    WriteDigits(magnitude, count, out);
    return out + count;
}

} // namespace vorlith::detail
