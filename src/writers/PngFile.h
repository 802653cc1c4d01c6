// PNG files written byte by byte, without a toolkit: the pictures that the tests and benchmarks
// of the Windows preview store in their forms.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith::test {

inline void AppendBigEndian32(std::vector<std::uint8_t>& to, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG file of width by height pixels of 8-bit red, green, blue and alpha whose rows (each a
// filter byte and its pixels) are the zlib stream given.
inline std::vector<std::uint8_t> RgbaPngFile(std::uint32_t width, std::uint32_t height,
                                             const std::vector<std::uint8_t>& zlib) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        AppendBigEndian32(png, static_cast<std::uint32_t>(data.size()));
        const std::size_t from = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        std::uint32_t crc = 0xFFFFFFFF;
        for (std::size_t i = from; i < png.size(); ++i) {
            crc ^= png[i];
            for (int k = 0; k < 8; ++k)
                crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        AppendBigEndian32(png, crc ^ 0xFFFFFFFF);
    };
    std::vector<std::uint8_t> header;
    AppendBigEndian32(header, width);
    AppendBigEndian32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", zlib);
    chunk("IEND", {});
    return png;
}

// The zlib stream of the bytes stored uncompressed.
inline std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 0xFFFF);
        const auto length = static_cast<std::uint16_t>(n);
        z.insert(z.end(),
                 {static_cast<std::uint8_t>(at + n == raw.size()),
                  static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                  static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    AppendBigEndian32(z, b << 16 | a);
    return z;
}

} // namespace vorlith::test
