// The pictures that a form stores in its binary property values: found by their own signature
// (a bitmap, an icon, a PNG or a JPEG picture), checked against the bytes that are there and
// only then decoded.
#pragma once

#include "preview/PreviewLayout.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <span>
#include <vector>

namespace vorlith {

// Pictures larger than this on either side are not decoded.
inline constexpr int MaxPictureSide = 4096;

// The picture of a Picture.Data, Glyph.Data or Icon.Data value: the graphic's class name as a
// short string, a 4-byte size, or neither, before the picture file itself. A null image when
// none is found or it cannot be read (silently: a damaged picture is only left out), or when
// the budget, where one is given, has no room for its pixels.
QImage ReadPicture(std::span<const std::uint8_t> data, TPreviewBudget* budget = nullptr);

// The images of an image list's bitmap: an image list stream ("IL", its header and a bitmap of
// the images in rows of four, with their mask after it) or a picture of images of the given
// size side by side. None when neither can be read.
std::vector<QImage> ReadImageList(std::span<const std::uint8_t> data, QSize imageSize,
                                  TPreviewBudget& budget);

// A glyph's picture with the colour of its bottom left pixel made transparent, as a button draws
// its glyph.
QImage TransparentGlyph(const QImage& glyph);

} // namespace vorlith
