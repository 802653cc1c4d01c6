// Exact soft-float for the 80-bit extended format at 64-bit precision: every result is the
// operation's exact value rounded once to a 64-bit significand, to nearest, ties to even, the
// way the x87 unit rounds with precision control set to 64 bits.
#pragma once

#include "formstream/Extended.h"

#include <cstdint>

namespace vorlith::detail {

struct Wide128 {
    std::uint64_t High = 0;
    std::uint64_t Low = 0;

    friend bool operator==(const Wide128&, const Wide128&) = default;
};

// The full 128-bit product of two 64-bit numbers.
Wide128 MultiplyWide(std::uint64_t a, std::uint64_t b) noexcept;
// Divides high:low by divisor, which must be greater than high, so the quotient fits 64 bits.
std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& remainder) noexcept;

// The same without the compiler's 128-bit integers, as used where the target has none; kept
// callable everywhere so that both can be checked against each other.
Wide128 MultiplyWidePortable(std::uint64_t a, std::uint64_t b) noexcept;
std::uint64_t DivideWidePortable(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                 std::uint64_t& remainder) noexcept;

// An exponent field of 1 to 0x7FFE with the integer bit clear: no valid operand.
inline bool IsUnnormal(const Extended& x) noexcept {
    int field = x.ExponentField();
    return field != 0 && field != 0x7FFF && (x.Significand >> 63) == 0;
}

// Operands are zero or normal, and results stay within the normal range: the conversion's
// steps never leave it. An unnormal operand raises EInvalidOp. The divisor is not zero.
Extended Multiply(const Extended& a, const Extended& b);
Extended Divide(const Extended& a, const Extended& b);
Extended RoundToInteger(const Extended& x);

// The magnitude of an integral value below 2^64.
std::uint64_t IntegerMagnitude(const Extended& x) noexcept;
// The exact extended value of an unsigned 64-bit integer.
Extended FromUnsigned(std::uint64_t value) noexcept;

} // namespace vorlith::detail
