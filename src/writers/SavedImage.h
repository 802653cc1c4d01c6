// A picture file's bytes, as Qt writes a picture in a format: the pictures that the preview's
// tests and benchmarks store in their forms. For the users of Qt alone.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

namespace vorlith::test {

inline std::vector<std::uint8_t> SavedImage(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {bytes.begin(), bytes.end()};
}

// A picture of the largest size that the preview decodes, of one bit a pixel: a file of a few
// kilobytes that decodes to 16 million pixels.
inline std::vector<std::uint8_t> LargeOneBitPng(int side) {
    QImage image(side, side, QImage::Format_Mono);
    image.fill(1);
    return SavedImage(image, "PNG");
}

} // namespace vorlith::test
