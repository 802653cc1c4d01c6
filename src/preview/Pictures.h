// The pictures that a form stores in its binary property values: found by their own signature
// (a bitmap, an icon, a PNG or a JPEG picture), checked against the bytes that are there and
// only then decoded.
#pragma once

#include <QImage>
#include <cstdint>
#include <span>

namespace vorlith {

// Pictures larger than this on either side are not decoded.
inline constexpr int MaxPictureSide = 4096;

// The picture of a Picture.Data, Glyph.Data or Icon.Data value: the graphic's class name as a
// short string, a 4-byte size, or neither, before the picture file itself. A null image when
// none is found or it cannot be read.
QImage ReadPicture(std::span<const std::uint8_t> data);

// A glyph's picture with the colour of its bottom left pixel made transparent, as a button draws
// its glyph.
QImage TransparentGlyph(const QImage& glyph);

} // namespace vorlith
