/*
 * Recomputes the entries of the three power-of-ten tables in exact integer arithmetic and compares
 * them bit for bit. PowerOfTen builds the whole number, Nearest rounds it to 64 significant bits,
 * and ExpectTable does this for each index times the table's step. The last test checks the
 * reference rounding by itself, on values small enough to work out by hand.
 */
#include "formstream/detail/DecimalConversion.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace vorlith::detail {
namespace {

// An unsigned integer as 32-bit limbs, least significant first: just enough for 10^k.
class BigInteger {
public:
    explicit BigInteger(std::vector<std::uint32_t> limbs) : FLimbs(std::move(limbs)) {}

    void MultiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : FLimbs) {
            // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is still below 2^64.
            std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        // Appending only a nonzero carry keeps the top limb nonzero, which BitLength relies on.
        if (carry != 0)
            FLimbs.push_back(static_cast<std::uint32_t>(carry));
    }

    int BitLength() const {
        std::uint32_t top = FLimbs.back();
        int bits = 0;
        while (top != 0) {
            ++bits;
            top >>= 1;
        }
        return static_cast<int>(FLimbs.size() - 1) * 32 + bits;
    }

    bool Bit(int index) const {
        // Nearest asks for bit -1 when it drops no bits; reading that as zero means no rounding.
        if (index < 0)
            return false;
        return ((FLimbs[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1) != 0;
    }

    bool AnyBitBelow(int index) const {
        for (int i = 0; i < index; ++i)
            if (Bit(i))
                return true;
        return false;
    }

private:
    std::vector<std::uint32_t> FLimbs;
};

BigInteger PowerOfTen(int k) {
    BigInteger power({1});
    for (int i = 0; i < k; ++i)
        power.MultiplyBy(10);
    return power;
}

// The extended value nearest to the integer, ties to even, bit by bit.
Extended Nearest(const BigInteger& value) {
    int length = value.BitLength();
    int dropped = length > 64 ? length - 64 : 0;
    std::uint64_t significand = 0;
    for (int i = length - 1; i >= dropped; --i)
        significand = (significand << 1) | (value.Bit(i) ? 1 : 0);
    // Moves the leading bit of a short value up to bit 63; for 1 the shift is 63. Zero would need
    // a shift by 64, which is undefined, so the value must not be zero.
    significand <<= 64 - (length - dropped);
    int exponent = length - 1;
    bool half = value.Bit(dropped - 1);
    bool rest = value.AnyBitBelow(dropped - 1);
    if (half && (rest || (significand & 1) != 0)) {
        // A significand of all ones wraps to zero: the value has reached the next power of two.
        if (++significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return {significand, static_cast<std::uint16_t>(exponent + 16383)};
}

void ExpectTable(const Extended* table, int count, int step) {
    for (int i = 0; i < count; ++i) {
        Extended expected = Nearest(PowerOfTen(i * step));
        EXPECT_EQ(table[i].Significand, expected.Significand) << "10^" << i * step;
        EXPECT_EQ(table[i].SignExponent, expected.SignExponent) << "10^" << i * step;
    }
}

TEST(PowersOfTenTest, LowTableHoldsTenToTheIndex) {
    ExpectTable(PowersOfTenLow, 32, 1);
}
TEST(PowersOfTenTest, MidTableHoldsTenToThirtyTwoTimesTheIndex) {
    ExpectTable(PowersOfTenMid, 16, 32);
}
TEST(PowersOfTenTest, HighTableHoldsTenToFiveHundredTwelveTimesTheIndex) {
    ExpectTable(PowersOfTenHigh, 10, 512);
}

// The reference rounding itself on 65-bit integers whose last bit is a tie.
TEST(PowersOfTenTest, ReferenceRoundsTiesToEven) {
    // Keeps 64 ones and drops a single one, an exact half above an odd significand, so it rounds
    // up and carries to 2^65.
    Extended up = Nearest(BigInteger({0xFFFFFFFF, 0xFFFFFFFF, 1})); // 2^65 - 1
    EXPECT_EQ(up.Significand, 0x8000000000000000ULL);
    EXPECT_EQ(up.SignExponent, 16383 + 65);
    // Keeps 2^63 + 2, which is even, so the dropped half is discarded.
    Extended down = Nearest(BigInteger({5, 0, 1})); // 2^64 + 5
    EXPECT_EQ(down.Significand, 0x8000000000000002ULL);
    EXPECT_EQ(down.SignExponent, 16383 + 64);
}

} // namespace
} // namespace vorlith::detail
