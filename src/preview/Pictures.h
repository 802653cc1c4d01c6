// The pictures that a form stores in its binary property values: found by their own signature
// (a bitmap, an icon, a PNG or a JPEG picture), checked against the bytes that are there and
// only then decoded.
#pragma once

#include "preview/PictureFormat.h"
#include "preview/PreviewLayout.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace vorlith {

// The picture of a Picture.Data, Glyph.Data or Icon.Data value: the graphic's class name as a
// short string, a 4-byte size, or neither, before the picture file itself. A null image when
// none is found or it cannot be read (silently: a damaged picture is only left out), or when
// the budget, where one is given, has no room for its pixels.
QImage ReadPicture(std::span<const std::uint8_t> data, TPreviewBudget* budget = nullptr);

// The pictures of a layout's values (PicturesOf its tree, in that order) decoded ahead, as
// ReadPicture decodes them within a budget of their own, up to the pixels of one preview's
// budget. A preview made from the same tree whose budget uses them takes each picture found here
// and the room that its decoding took, so it draws what it draws without them; the decoding may
// run on another thread than the preview's.
class TDecodedPictures {
public:
    struct TPicture {
        std::size_t Size = 0;
        // The room in a budget that its decoding took.
        std::int64_t Pixels = 0;
        QImage Image;
    };

    explicit TDecodedPictures(std::span<const std::span<const std::uint8_t>> pictures);
    // The picture decoded from these very bytes of the tree; null when it was not decoded ahead.
    const TPicture* Find(std::span<const std::uint8_t> data) const;

private:
    std::unordered_map<const std::uint8_t*, TPicture> FPictures;
};

// The images of an image list's bitmap: an image list stream ("IL", its header and a bitmap of
// the images in rows of four, with their mask after it) or a picture of images of the given
// size side by side. None when neither can be read.
std::vector<QImage> ReadImageList(std::span<const std::uint8_t> data, QSize imageSize,
                                  TPreviewBudget& budget);

// A glyph's picture with the colour of its bottom left pixel made transparent, as a button draws
// its glyph.
QImage TransparentGlyph(const QImage& glyph);

} // namespace vorlith
