// Unsigned integers stored least significant byte first, as every number in a PE image and a
// form stream is, read from bytes at any alignment in one load: the one decoder of them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vorlith {

template <typename T> T LoadLittleEndian(const std::uint8_t* bytes) noexcept {
    static_assert(std::is_unsigned_v<T>);
    T value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        T swapped = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            swapped = static_cast<T>(swapped << 8 | ((value >> (8 * i)) & 0xFF));
        value = swapped;
    }
    return value;
}

inline std::uint16_t LittleEndian16(const std::uint8_t bytes[2]) noexcept {
    return LoadLittleEndian<std::uint16_t>(bytes);
}

inline std::uint32_t LittleEndian32(const std::uint8_t bytes[4]) noexcept {
    return LoadLittleEndian<std::uint32_t>(bytes);
}

inline std::uint64_t LittleEndian64(const std::uint8_t bytes[8]) noexcept {
    return LoadLittleEndian<std::uint64_t>(bytes);
}

// An unaligned little-endian integer as a file stores it, for the fields of records that are
// copied straight out of a file's bytes.
template <typename T> class LittleEndian {
public:
    T Value() const noexcept { return LoadLittleEndian<T>(FBytes); }
    operator T() const noexcept { return Value(); }

private:
    std::uint8_t FBytes[sizeof(T)];
};

using ulittle16_t = LittleEndian<std::uint16_t>;
using ulittle32_t = LittleEndian<std::uint32_t>;
using ulittle64_t = LittleEndian<std::uint64_t>;

} // namespace vorlith
