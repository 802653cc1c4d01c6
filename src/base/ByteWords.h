// Text scanned eight bytes at a time: a word of eight bytes, the bytes in it that match, and how
// many come before the first match. Long runs of ordinary bytes are passed over a word at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace vorlith {

inline constexpr std::uint64_t ByteOnes = 0x0101010101010101u;
inline constexpr std::uint64_t ByteHighBits = 0x8080808080808080u;

inline std::uint64_t LoadEightBytes(const void* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The bytes of word equal to byte, each marked by its high bit. The lowest mark is exact; marks
// above it may be wrong, so only BytesBeforeMark may be asked of them.
constexpr std::uint64_t BytesEqualTo(std::uint64_t word, unsigned char byte) noexcept {
    const std::uint64_t zeroed = word ^ (ByteOnes * byte);
    return (zeroed - ByteOnes) & ~zeroed & ByteHighBits;
}

// The bytes of word equal to byte, each marked by its high bit; every mark is exact, at a few
// more steps than BytesEqualTo.
constexpr std::uint64_t EveryByteEqualTo(std::uint64_t word, unsigned char byte) noexcept {
    constexpr std::uint64_t Low7 = ~ByteHighBits;
    const std::uint64_t zeroed = word ^ (ByteOnes * byte);
    return ~(((zeroed & Low7) + Low7) | zeroed | Low7);
}

// The bytes of 0x80 and above, each marked by its high bit.
constexpr std::uint64_t BytesAboveAscii(std::uint64_t word) noexcept {
    return word & ByteHighBits;
}

// How many of the eight bytes, from the first in memory, come before the first marked one: 8
// when none is marked. Where the first in memory is not the lowest byte, the answer is 0 for any
// mark, which is slower but still right.
constexpr int BytesBeforeMark(std::uint64_t marks) noexcept {
    if (marks == 0)
        return 8;
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(marks) / 8;
    return 0;
}

} // namespace vorlith
