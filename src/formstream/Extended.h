// The 80-bit extended float of the form stream, held as its bit pattern.
#pragma once

#include "base/LittleEndian.h"

#include <cstdint>

namespace vorlith {

struct Extended {
    std::uint64_t Significand = 0;  // bit 63 is the explicit integer bit
    std::uint16_t SignExponent = 0; // bit 15 the sign, bits 0-14 the exponent biased by 16383

    // The ten bytes of a TagExtended value: the significand, then the word, least significant
    // byte first.
    static Extended FromBytes(const std::uint8_t bytes[10]) noexcept {
        return {LittleEndian64(bytes), LittleEndian16(bytes + 8)};
    }
    // The exact extended value of a 32-bit integer.
    static Extended FromInteger(std::int32_t value) noexcept;
    // The exact extended value of a 64-bit integer.
    static Extended FromInt64(std::int64_t value) noexcept;
    // The exact extended value of an IEEE 754 binary32 or binary64 bit pattern, subnormals
    // made normal; infinities stay infinities and NaNs become quiet NaNs of the same sign
    // and payload, as the x87 unit loads them.
    static Extended FromSingle(std::uint32_t bits) noexcept;
    static Extended FromDouble(std::uint64_t bits) noexcept;

    bool Negative() const noexcept { return (SignExponent & 0x8000) != 0; }
    int ExponentField() const noexcept { return SignExponent & 0x7FFF; }

    friend bool operator==(const Extended&, const Extended&) = default;
};

} // namespace vorlith
