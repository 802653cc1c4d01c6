// Scanning eight bytes at a time finds the first byte of a kind, or every one, as a byte-by-byte
// scan does, whatever the bytes around it.
#include "base/ByteWords.h"

#include <array>
#include <gtest/gtest.h>
#include <random>

namespace vorlith {
namespace {

int FirstByteByByte(const std::array<unsigned char, 8>& bytes, unsigned char wanted, bool high) {
    for (int i = 0; i < 8; ++i)
        if (bytes[i] == wanted || (high && bytes[i] >= 0x80))
            return i;
    return 8;
}

// The high bits of the bytes equal to wanted, as EveryByteEqualTo gives them.
std::uint64_t MarksByteByByte(const std::array<unsigned char, 8>& bytes, unsigned char wanted) {
    std::uint64_t marks = 0;
    for (int i = 0; i < 8; ++i)
        if (bytes[i] == wanted)
            marks |= std::uint64_t{0x80} << (8 * i);
    return marks;
}

TEST(ByteWords, FindTheMatchesAsAByteByByteScanDoes) {
    // Bytes next to the one looked for, where a borrow between bytes could mark the wrong one.
    const unsigned char near[] = {0x00, 0x01, '\n' - 1, '\n', '\n' + 1, '\r', 0x7F, 0x80, 0xFF};
    std::mt19937 random(1234);
    for (int round = 0; round < 20000; ++round) {
        std::array<unsigned char, 8> bytes;
        for (unsigned char& byte : bytes)
            byte = near[random() % std::size(near)];
        const std::uint64_t word = LoadEightBytes(bytes.data());
        ASSERT_EQ(BytesBeforeMark(BytesEqualTo(word, '\n')), FirstByteByByte(bytes, '\n', false));
        ASSERT_EQ(BytesBeforeMark(BytesEqualTo(word, 0x00)), FirstByteByByte(bytes, 0x00, false));
        ASSERT_EQ(BytesBeforeMark(BytesEqualTo(word, '\r') | BytesAboveAscii(word)),
                  FirstByteByByte(bytes, '\r', true));
        if constexpr (std::endian::native == std::endian::little) {
            for (const unsigned char wanted : {'\n', '\r', '\0'})
                ASSERT_EQ(EveryByteEqualTo(word, wanted), MarksByteByByte(bytes, wanted)) << round;
        }
    }
}

} // namespace
} // namespace vorlith
