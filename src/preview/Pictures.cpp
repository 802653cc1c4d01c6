#include "preview/Pictures.h"

#include "base/LittleEndian.h"
#include "preview/PreviewTree.h"

#include <QBuffer>
#include <QImageReader>
#include <cstring>
#include <mutex>
#include <png.h>
#include <string_view>

namespace vorlith {

namespace {

// PNG's numbers, most significant byte first.
std::uint32_t Be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

bool SideFits(std::int64_t side) {
    return side > 0 && side <= MaxPictureSide;
}

// A picture file found at the start of bytes, cut to the length it declares where it declares
// one; the format that decodes it. Null format when the bytes hold no picture that fits.
struct TPictureFile {
    std::span<const std::uint8_t> Bytes;
    const char* Format = nullptr;
};

TPictureFile BitmapAt(std::span<const std::uint8_t> b) {
    // File header (14 bytes), then an information header of at least 12 bytes.
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M')
        return {};
    const std::uint32_t declared = LittleEndian32(&b[2]);
    const std::uint32_t offBits = LittleEndian32(&b[10]);
    const std::uint32_t headerSize = LittleEndian32(&b[14]);
    std::size_t size = declared >= 26 && declared <= b.size() ? declared : b.size();
    if (headerSize < 12 || 14 + std::size_t{headerSize} > size || offBits > size)
        return {};
    std::int64_t width = 0, height = 0, bitCount = 0, compression = 0;
    if (headerSize == 12) {
        width = LittleEndian16(&b[18]);
        height = LittleEndian16(&b[20]);
        bitCount = LittleEndian16(&b[24]);
    } else {
        if (14 + 20 > size)
            return {};
        width = static_cast<std::int32_t>(LittleEndian32(&b[18]));
        height = static_cast<std::int32_t>(LittleEndian32(&b[22]));
        bitCount = LittleEndian16(&b[28]);
        compression = LittleEndian32(&b[30]);
    }
    if (height < 0)
        height = -height;
    if (!SideFits(width) || !SideFits(height) || bitCount == 0 || bitCount > 32)
        return {};
    // Uncompressed rows must all be there; compressed ones may expand, but not without bound.
    const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
    const std::int64_t pixels = size - std::int64_t{offBits};
    if ((compression == 0 || compression == 3) ? stride * height > pixels
                                               : width * height > pixels * 256)
        return {};
    return {b.first(size), "BMP"};
}

constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

TPictureFile PngAt(std::span<const std::uint8_t> b) {
    // The signature, then the IHDR chunk's length, type, width and height.
    if (b.size() < 33 || std::memcmp(b.data(), PngSignature, 8) != 0 ||
        std::memcmp(&b[12], "IHDR", 4) != 0)
        return {};
    if (!SideFits(Be32(&b[16])) || !SideFits(Be32(&b[20])))
        return {};
    return {b, "PNG"};
}

TPictureFile JpegAt(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF)
        return {};
    return {b, "JPEG"};
}

TPictureFile IconAt(std::span<const std::uint8_t> b) {
    // Reserved 0, type 1 (icon) or 2 (cursor), a count, then 16 bytes for each image.
    if (b.size() < 6 || LittleEndian16(&b[0]) != 0 ||
        (LittleEndian16(&b[2]) != 1 && LittleEndian16(&b[2]) != 2))
        return {};
    const std::size_t count = LittleEndian16(&b[4]);
    if (count == 0 || 6 + 16 * count > b.size())
        return {};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &b[6 + 16 * i];
        const std::uint64_t size = LittleEndian32(entry + 8);
        const std::uint64_t offset = LittleEndian32(entry + 12);
        if (size < 12 || offset + size > b.size())
            return {};
    }
    return {b, "ICO"};
}

TPictureFile PictureAt(std::span<const std::uint8_t> b) {
    for (auto find : {BitmapAt, PngAt, JpegAt, IconAt})
        if (TPictureFile file = find(b); file.Format)
            return file;
    return {};
}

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
        !SideFits(png.width) || !SideFits(png.height) ||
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

// Whether an icon's first image, the one the toolkit's icon decoder reads, is a PNG picture
// (which that decoder hands to its PNG decoder); png is it where it fits.
bool IconHoldsPng(std::span<const std::uint8_t> icon, TPictureFile& png) {
    // IconAt has checked that every entry's bytes are there.
    const std::uint8_t* entry = &icon[6];
    const std::span<const std::uint8_t> image =
        icon.subspan(LittleEndian32(entry + 12), LittleEndian32(entry + 8));
    if (image.size() < 8 || std::memcmp(image.data(), PngSignature, 8) != 0)
        return false;
    png = PngAt(image);
    return true;
}

QImage Decode(const TPictureFile& file, TPreviewBudget* budget) {
    if (std::strcmp(file.Format, "PNG") == 0)
        return DecodePng(file.Bytes, budget);
    if (TPictureFile png; std::strcmp(file.Format, "ICO") == 0 && IconHoldsPng(file.Bytes, png))
        return png.Format ? DecodePng(png.Bytes, budget) : QImage();
    const TQuietDecoders quiet;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.Bytes.data()),
                                               static_cast<qsizetype>(file.Bytes.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, file.Format);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid() && (!SideFits(size.width()) || !SideFits(size.height())))
        return {};
    // Pixels are counted before they are decoded: a picture whose size its header does not
    // tell is not decoded within a budget.
    if (budget &&
        (!size.isValid() || !budget->TakePicture(std::int64_t{size.width()} * size.height())))
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    if (!SideFits(image.width()) || !SideFits(image.height()))
        return {};
    return image;
}

} // namespace

QImage ReadPicture(std::span<const std::uint8_t> data, TPreviewBudget* budget) {
    if (budget && budget->DecodedPictures())
        if (const TDecodedPictures::TPicture* found = budget->DecodedPictures()->Find(data))
            return found->Pixels == 0 || budget->TakePicture(found->Pixels) ? found->Image
                                                                            : QImage();
    // Where the picture file may begin: at once (an icon), behind a 4-byte size (a glyph), or
    // behind the graphic's class name, with or without a size after it.
    std::size_t starts[4] = {0, 4, 0, 0};
    std::size_t count = 2;
    if (!data.empty()) {
        const std::size_t afterName = std::size_t{1} + data[0];
        starts[count++] = afterName;
        starts[count++] = afterName + 4;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (starts[i] >= data.size())
            continue;
        if (TPictureFile file = PictureAt(data.subspan(starts[i])); file.Format)
            return Decode(file, budget);
    }
    return {};
}

TDecodedPictures::TDecodedPictures(const TPreviewTree& tree) {
    std::int64_t left = MaxPreviewPicturePixels;
    std::vector<const TPreviewObject*> objects{&tree.Root};
    std::vector<const TPreviewProperties*> lists;
    while (!objects.empty() && left > 0) {
        const TPreviewObject* object = objects.back();
        objects.pop_back();
        for (auto child = object->Children.rbegin(); child != object->Children.rend(); ++child)
            objects.push_back(&*child);
        lists.push_back(&object->Properties);
        while (!lists.empty() && left > 0) {
            const TPreviewProperties* properties = lists.back();
            lists.pop_back();
            for (const TPreviewProperty& property : *properties) {
                const TPreviewValue& value = property.Value;
                for (auto item = value.Items.rbegin(); item != value.Items.rend(); ++item)
                    lists.push_back(&*item);
                if (value.Kind != TPreviewValue::Binary || value.Bytes.empty())
                    continue;
                // A budget of the room that is left: a picture beyond it is not decoded.
                TPreviewBudget own;
                own.TakePicture(MaxPreviewPicturePixels - left);
                QImage image = ReadPicture(value.Bytes, &own);
                if (own.PicturesLeftEmpty() > 0) {
                    left = 0;
                    break;
                }
                const std::int64_t pixels = left - own.PicturePixelsLeft();
                left -= pixels;
                FPictures.emplace(value.Bytes.data(),
                                  TPicture{value.Bytes.size(), pixels, std::move(image)});
            }
        }
    }
}

const TDecodedPictures::TPicture* TDecodedPictures::Find(std::span<const std::uint8_t> data) const {
    const auto found = FPictures.find(data.data());
    return found != FPictures.end() && found->second.Size == data.size() ? &found->second : nullptr;
}

std::vector<QImage> ReadImageList(std::span<const std::uint8_t> data, QSize imageSize,
                                  TPreviewBudget& budget) {
    // An image list stream's header: "IL", version, count, capacity, growth, image width and
    // height, background colour, flags, overlays; 28 bytes before the bitmap.
    constexpr std::size_t HeaderSize = 28;
    constexpr std::uint16_t MaskFlag = 1;
    QImage picture, mask;
    int columns = 0, count = 0;
    for (std::size_t at : {std::size_t{0}, std::size_t{4}}) {
        if (data.size() < at + HeaderSize || data[at] != 'I' || data[at + 1] != 'L')
            continue;
        const std::uint8_t* h = &data[at];
        count = LittleEndian16(h + 4);
        imageSize = {LittleEndian16(h + 10), LittleEndian16(h + 12)};
        const TPictureFile images = BitmapAt(data.subspan(at + HeaderSize));
        if (!images.Format || !SideFits(imageSize.width()) || !SideFits(imageSize.height()))
            return {};
        picture = Decode(images, &budget);
        if (LittleEndian16(h + 18) & MaskFlag)
            if (const TPictureFile masks =
                    BitmapAt(data.subspan(at + HeaderSize + images.Bytes.size()));
                masks.Format)
                mask = Decode(masks, &budget);
        columns = 4;
        break;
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
