#include "preview/Pictures.h"

#include "preview/PictureFormat.h"

#include <QBuffer>
#include <QImageReader>
#include <mutex>
#include <png.h>

namespace vorlith {

namespace {

// Decoders tell of damaged pictures on the log; the preview only leaves them out. Pictures may
// be decoded on several threads at once: the log's own handler is back when the last is done.
class TQuietDecoders {
public:
    TQuietDecoders() {
        const std::lock_guard lock(FLock);
        if (FDecoding++ == 0)
            FPrevious = qInstallMessageHandler(Ignore);
    }
    ~TQuietDecoders() {
        const std::lock_guard lock(FLock);
        if (--FDecoding == 0)
            qInstallMessageHandler(FPrevious);
    }
    TQuietDecoders(const TQuietDecoders&) = delete;
    TQuietDecoders& operator=(const TQuietDecoders&) = delete;

private:
    static void Ignore(QtMsgType, const QMessageLogContext&, const QString&) {}
    static inline std::mutex FLock;
    static inline int FDecoding = 0;
    static inline QtMessageHandler FPrevious = nullptr;
};

// A PNG picture decoded with the library's own error handling, which keeps the reason for a
// damaged picture to itself (where the toolkit's decoder lets the library print it).
QImage DecodePng(std::span<const std::uint8_t> bytes, TPreviewBudget* budget) {
    struct TPngImage : png_image {
        TPngImage() : png_image{} { version = PNG_IMAGE_VERSION; }
        ~TPngImage() { png_image_free(this); }
        TPngImage(const TPngImage&) = delete;
        TPngImage& operator=(const TPngImage&) = delete;
    } png;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) ||
        !PictureSideFits(png.width) || !PictureSideFits(png.height) ||
        (budget && !budget->TakePicture(std::int64_t{png.width} * png.height)))
        return {};
    // A byte a pixel where the picture has a palette or only greys; otherwise four, in the
    // order that the image's 32-bit words hold them.
    const png_uint_32 colours = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage::Format format = QImage::Format_ARGB32;
    if (png.format & PNG_FORMAT_FLAG_COLORMAP) {
        png.format = PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP;
        format = QImage::Format_Indexed8;
    } else if (!(png.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA))) {
        png.format = PNG_FORMAT_GRAY;
        format = QImage::Format_Grayscale8;
    } else {
        png.format = colours;
    }
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), format);
    std::uint8_t colourMap[256 * 4] = {};
    if (image.isNull() ||
        !png_image_finish_read(&png, nullptr, image.bits(),
                               static_cast<png_int_32>(image.bytesPerLine()), colourMap))
        return {};
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> table;
        for (png_uint_32 i = 0; i < png.colormap_entries && i < 256; ++i)
            table << qRgba(colourMap[4 * i], colourMap[4 * i + 1], colourMap[4 * i + 2],
                           colourMap[4 * i + 3]);
        table.resize(256);
        image.setColorTable(table);
    }
    return image;
}

// The name of the toolkit's decoder of a kind of picture.
const char* FormatName(TPictureKind kind) {
    switch (kind) {
    case TPictureKind::Bitmap:
        return "BMP";
    case TPictureKind::Png:
        return "PNG";
    case TPictureKind::Jpeg:
        return "JPEG";
    case TPictureKind::Icon:
    case TPictureKind::None:
        break;
    }
    return "ICO";
}

QImage Decode(const TPictureFile& file, TPreviewBudget* budget) {
    if (file.Kind == TPictureKind::Png)
        return DecodePng(file.Bytes, budget);
    // The toolkit's icon decoder hands an icon whose first image is a PNG picture to its PNG
    // decoder, which tells the library's reasons for a damaged one.
    if (file.Kind == TPictureKind::Icon)
        if (const std::optional<TPictureFile> png = IconFirstPng(file))
            return *png ? DecodePng(png->Bytes, budget) : QImage();
    const TQuietDecoders quiet;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.Bytes.data()),
                                               static_cast<qsizetype>(file.Bytes.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatName(file.Kind));
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid() && (!PictureSideFits(size.width()) || !PictureSideFits(size.height())))
        return {};
    // Pixels are counted before they are decoded: a picture whose size its header does not
    // tell is not decoded within a budget.
    if (budget &&
        (!size.isValid() || !budget->TakePicture(std::int64_t{size.width()} * size.height())))
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    if (!PictureSideFits(image.width()) || !PictureSideFits(image.height()))
        return {};
    return image;
}

} // namespace

QImage ReadPicture(std::span<const std::uint8_t> data, TPreviewBudget* budget) {
    if (budget && budget->DecodedPictures())
        if (const TDecodedPictures::TPicture* found = budget->DecodedPictures()->Find(data))
            return found->Pixels == 0 || budget->TakePicture(found->Pixels) ? found->Image
                                                                            : QImage();
    if (const TPictureFile file = FindPicture(data))
        return Decode(file, budget);
    return {};
}

TDecodedPictures::TDecodedPictures(std::span<const std::span<const std::uint8_t>> pictures) {
    std::int64_t left = MaxPreviewPicturePixels;
    for (const std::span<const std::uint8_t> bytes : pictures) {
        if (bytes.empty())
            continue;
        // A budget of the room that is left: a picture beyond it is not decoded, nor any after.
        TPreviewBudget own;
        own.TakePicture(MaxPreviewPicturePixels - left);
        QImage image = ReadPicture(bytes, &own);
        if (own.PicturesLeftEmpty() > 0)
            break;
        const std::int64_t pixels = left - own.PicturePixelsLeft();
        left -= pixels;
        FPictures.emplace(bytes.data(), TPicture{bytes.size(), pixels, std::move(image)});
        if (left <= 0)
            break;
    }
}

const TDecodedPictures::TPicture* TDecodedPictures::Find(std::span<const std::uint8_t> data) const {
    const auto found = FPictures.find(data.data());
    return found != FPictures.end() && found->second.Size == data.size() ? &found->second : nullptr;
}

std::vector<QImage> ReadImageList(std::span<const std::uint8_t> data, QSize imageSize,
                                  TPreviewBudget& budget) {
    QImage picture, mask;
    int columns = 0, count = 0;
    if (const std::optional<TImageListFile> list = ImageListAt(data)) {
        if (!list->Images)
            return {};
        count = list->Count;
        imageSize = {list->Width, list->Height};
        picture = Decode(list->Images, &budget);
        if (list->Masks)
            mask = Decode(list->Masks, &budget);
        columns = 4;
    }
    if (!columns) {
        picture = ReadPicture(data, &budget);
        columns = std::max(1, picture.width() / std::max(1, imageSize.width()));
        count = columns * (picture.height() / std::max(1, imageSize.height()));
    }
    if (picture.isNull())
        return {};
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    if (mask.size() == picture.size()) {
        // Where the mask is set, the image is transparent.
        const QImage bits = mask.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(bits.pixel(x, y)) > 127)
                    line[x] = qRgba(0, 0, 0, 0);
        }
    }
    std::vector<QImage> images;
    for (int i = 0; i < count; ++i) {
        const QRect cell(i % columns * imageSize.width(), i / columns * imageSize.height(),
                         imageSize.width(), imageSize.height());
        if (!picture.rect().contains(cell))
            break;
        images.push_back(picture.copy(cell));
    }
    return images;
}

QImage TransparentGlyph(const QImage& glyph) {
    if (glyph.isNull())
        return glyph;
    QImage image = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

} // namespace vorlith
