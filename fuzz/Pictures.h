// Small valid pictures of the kinds a form stores in its binary values (bitmaps, PNG, JPEG and
// icons), made from their sizes, for the fuzz targets' seeds and mutators: a mutation that
// keeps a picture's headers valid reaches the decoders and the limits on picture sizes, which
// random bytes seldom do.
#pragma once

#include "base/LittleEndian.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace vorlith::fuzz {

using Bytes = std::vector<std::uint8_t>;
using Random = std::minstd_rand;

inline void PutLe(Bytes& b, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void PutBe(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A bitmap's information header and pixels (as an icon holds them): bitCount 1, 4, 8, 24 or
// 32; with rle (8 bits only) the rows are run-length coded, which lets a large picture stay
// small. rows limits the rows actually stored.
inline Bytes DeviceIndependentBitmap(std::uint32_t width, std::uint32_t height, int bitCount,
                                     bool rle, std::uint32_t storedHeight, std::uint32_t seed) {
    Bytes b;
    const std::uint32_t stride = (width * bitCount + 31) / 32 * 4;
    const std::uint32_t colours = bitCount <= 8 ? 1u << bitCount : 0;
    b.reserve(40 + 4 * colours + (rle ? (width / 255 + 2) * 2 * height + 2 : stride * height));
    PutLe(b, 40, 4);
    PutLe(b, width, 4);
    PutLe(b, storedHeight, 4);
    PutLe(b, 1, 2);
    PutLe(b, static_cast<std::uint32_t>(bitCount), 2);
    PutLe(b, rle ? 1 : 0, 4);
    PutLe(b, 0, 4); // image size
    PutLe(b, 2835, 4);
    PutLe(b, 2835, 4);
    PutLe(b, colours, 4);
    PutLe(b, 0, 4);
    for (std::uint32_t i = 0; i < colours; ++i)
        PutLe(b, (seed * 2654435761u + i * 0x10305u) & 0xFFFFFF, 4);
    if (rle) {
        // Runs of 255 pixels, an end of line after each row, an end of picture.
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; x += 255) {
                b.push_back(static_cast<std::uint8_t>(std::min<std::uint32_t>(255, width - x)));
                b.push_back(static_cast<std::uint8_t>(y + seed));
            }
            b.push_back(0);
            b.push_back(0);
        }
        b.push_back(0);
        b.push_back(1);
        return b;
    }
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < stride; ++x)
            b.push_back(static_cast<std::uint8_t>((x * 7 + y * 13 + seed) & 0xFF));
    return b;
}

// A bitmap file: file header, then the information header and pixels.
inline Bytes BitmapFile(std::uint32_t width, std::uint32_t height, int bitCount, bool rle = false,
                        std::uint32_t seed = 0) {
    const Bytes dib = DeviceIndependentBitmap(width, height, bitCount, rle, height, seed);
    const std::uint32_t colours = bitCount <= 8 ? 1u << bitCount : 0;
    Bytes b{'B', 'M'};
    PutLe(b, 14 + dib.size(), 4);
    PutLe(b, 0, 4);
    PutLe(b, 14 + 40 + 4 * colours, 4);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// A bitmap file whose rows run from the top down (a negative height).
inline Bytes TopDown(Bytes file) {
    const std::uint32_t height = LittleEndian32(file.data() + 22);
    const std::uint32_t negative = 0u - height;
    for (int i = 0; i < 4; ++i)
        file[22 + i] = static_cast<std::uint8_t>(negative >> (8 * i));
    return file;
}

// A bitmap file with the old 12-byte core header and a palette of 3-byte entries.
inline Bytes CoreBitmapFile(std::uint16_t width, std::uint16_t height, int bitCount,
                            std::uint32_t seed = 0) {
    const std::uint32_t stride = (std::uint32_t{width} * bitCount + 31) / 32 * 4;
    const std::uint32_t colours = bitCount <= 8 ? 1u << bitCount : 0;
    const std::uint32_t offBits = 14 + 12 + 3 * colours;
    Bytes b{'B', 'M'};
    PutLe(b, offBits + stride * height, 4);
    PutLe(b, 0, 4);
    PutLe(b, offBits, 4);
    PutLe(b, 12, 4);
    PutLe(b, width, 2);
    PutLe(b, height, 2);
    PutLe(b, 1, 2);
    PutLe(b, static_cast<std::uint32_t>(bitCount), 2);
    for (std::uint32_t i = 0; i < colours; ++i)
        PutLe(b, (seed * 2654435761u + i * 0x10305u) & 0xFFFFFF, 3);
    for (std::uint32_t i = 0; i < stride * height; ++i)
        b.push_back(static_cast<std::uint8_t>(i * 7 + seed));
    return b;
}

inline void PngChunk(Bytes& b, const char* type, const Bytes& data) {
    PutBe(b, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    const auto crc = crc32(0, b.data() + start, static_cast<uInt>(b.size() - start));
    PutBe(b, static_cast<std::uint32_t>(crc));
}

// A PNG picture of the given colour type (0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA)
// at 8 bits, of which only the first storedRows rows are in its data: the decoder sees the
// whole size but reads no more than the rows there are.
inline Bytes Png(std::uint32_t width, std::uint32_t height, int colourType,
                 std::uint32_t storedRows, std::uint32_t seed = 0) {
    static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes b(Signature, Signature + 8);
    Bytes header;
    PutBe(header, width);
    PutBe(header, height);
    header.insert(header.end(), {8, static_cast<std::uint8_t>(colourType), 0, 0, 0});
    PngChunk(b, "IHDR", header);
    if (colourType == 3) {
        Bytes palette;
        for (int i = 0; i < 16; ++i)
            palette.insert(palette.end(), {static_cast<std::uint8_t>(i * 16 + seed),
                                           static_cast<std::uint8_t>(255 - i * 16),
                                           static_cast<std::uint8_t>(i * 5)});
        PngChunk(b, "PLTE", palette);
    }
    static constexpr int Channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const std::size_t rowBytes = 1 + std::size_t{width} * Channels[colourType];
    const std::uint32_t rows = std::min(height, storedRows);
    Bytes raw(rowBytes * rows);
    for (std::uint32_t y = 0; y < rows; ++y) {
        std::uint8_t* row = raw.data() + rowBytes * y;
        row[0] = static_cast<std::uint8_t>(y % 5); // every filter
        for (std::size_t x = 1; x < rowBytes; ++x)
            row[x] = static_cast<std::uint8_t>(colourType == 3 ? (x + y) % 16 : x * 3 + y);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    PngChunk(b, "IDAT", packed);
    PngChunk(b, "IEND", {});
    return b;
}

// A baseline JPEG picture of 8 by 8 colour pixels (made with an image tool), whose frame
// header is given the size asked for: the decoder reads it as that size and fills what its
// data does not hold.
inline Bytes Jpeg(std::uint16_t width, std::uint16_t height) {
    static constexpr std::uint8_t Small[] = {
        0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x10, 0x0b, 0x0c, 0x0e, 0x0c,
        0x0a, 0x10, 0x0e, 0x0d, 0x0e, 0x12, 0x11, 0x10, 0x13, 0x18, 0x28, 0x1a, 0x18, 0x16, 0x16,
        0x18, 0x31, 0x23, 0x25, 0x1d, 0x28, 0x3a, 0x33, 0x3d, 0x3c, 0x39, 0x33, 0x38, 0x37, 0x40,
        0x48, 0x5c, 0x4e, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6d, 0x51, 0x57, 0x5f, 0x62,
        0x67, 0x68, 0x67, 0x3e, 0x4d, 0x71, 0x79, 0x70, 0x64, 0x78, 0x5c, 0x65, 0x67, 0x63, 0xff,
        0xdb, 0x00, 0x43, 0x01, 0x11, 0x12, 0x12, 0x18, 0x15, 0x18, 0x2f, 0x1a, 0x1a, 0x2f, 0x63,
        0x42, 0x38, 0x42, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
        0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
        0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
        0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x08,
        0x00, 0x08, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00,
        0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x04, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00,
        0x14, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x05, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0c,
        0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x88, 0x03, 0x03, 0x5f, 0xff,
        0xd9};
    Bytes b(std::begin(Small), std::end(Small));
    for (std::size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            b[i + 5] = static_cast<std::uint8_t>(height >> 8);
            b[i + 6] = static_cast<std::uint8_t>(height);
            b[i + 7] = static_cast<std::uint8_t>(width >> 8);
            b[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    return b;
}

// An icon file holding the given images (each a device-independent bitmap with its mask, or a
// PNG picture), with the sizes its directory states.
struct IconImage {
    std::uint8_t Width = 16, Height = 16;
    Bytes Data;
};
inline Bytes Icon(const std::vector<IconImage>& images) {
    Bytes b;
    PutLe(b, 0, 2);
    PutLe(b, 1, 2);
    PutLe(b, images.size(), 2);
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const IconImage& image : images) {
        b.insert(b.end(), {image.Width, image.Height, 0, 0});
        PutLe(b, 1, 2);
        PutLe(b, 32, 2);
        PutLe(b, image.Data.size(), 4);
        PutLe(b, offset, 4);
        offset += static_cast<std::uint32_t>(image.Data.size());
    }
    for (const IconImage& image : images)
        b.insert(b.end(), image.Data.begin(), image.Data.end());
    return b;
}

// An icon image as a bitmap: the stored height counts the pixels and the mask below them.
inline IconImage IconBitmap(std::uint8_t side, int bitCount) {
    const std::uint32_t s = side ? side : 256;
    Bytes dib = DeviceIndependentBitmap(s, s, bitCount, false, 2 * s, side);
    const std::uint32_t maskStride = (s + 31) / 32 * 4;
    dib.resize(dib.size() + maskStride * s, 0);
    return {side, side, std::move(dib)};
}

// The ways a form's binary value holds a picture: as it is (an icon), behind a 4-byte size (a
// glyph), or behind the graphic's class name, with or without a size after it.
enum class Framing { Bare, Sized, Named, NamedSized };

inline Bytes Framed(const Bytes& picture, Framing framing, std::string_view className) {
    Bytes b;
    if (framing == Framing::Named || framing == Framing::NamedSized) {
        b.push_back(static_cast<std::uint8_t>(className.size()));
        b.insert(b.end(), className.begin(), className.end());
    }
    if (framing == Framing::Sized || framing == Framing::NamedSized)
        PutLe(b, picture.size(), 4);
    b.insert(b.end(), picture.begin(), picture.end());
    return b;
}

// The picture kinds and the class name a form gives each.
enum class PictureKind { Bitmap, RleBitmap, Png, Jpeg, Icon, PngIcon };
inline constexpr int PictureKinds = 6;

inline std::string_view ClassNameOf(PictureKind kind) {
    switch (kind) {
    case PictureKind::Png:
        return "TPngImage";
    case PictureKind::Jpeg:
        return "TJPEGImage";
    case PictureKind::Icon:
    case PictureKind::PngIcon:
        return "TIcon";
    default:
        return "TBitmap";
    }
}

// A side: mostly small, sometimes as large as a picture may be, sometimes just beyond.
inline std::uint32_t RandomSide(Random& random) {
    switch (random() % 16) {
    case 0:
        return 4096;
    case 1:
        return 4097;
    case 2:
        return 1 + random() % 4096;
    case 3:
        return 0;
    default:
        return 1 + random() % 32;
    }
}

// A valid picture of the kind, of random size and shape; large ones store few rows, so that
// the picture stays a few kilobytes whatever its size.
inline Bytes RandomPicture(Random& random, PictureKind kind) {
    const std::uint32_t width = RandomSide(random), height = RandomSide(random);
    const std::uint32_t seed = random() & 0xFF;
    static constexpr int BitCounts[5] = {1, 4, 8, 24, 32};
    static constexpr int ColourTypes[5] = {0, 2, 3, 4, 6};
    const bool large = std::uint64_t{width} * height > 64 * 64;
    switch (kind) {
    case PictureKind::Bitmap: {
        // A large bitmap's rows must all be there; keep it to a size that is cheap to write.
        const std::uint32_t w = large ? std::min(width, 64u) : width;
        const std::uint32_t h = large ? std::min(height, 64u) : height;
        const int bitCount = large ? 1 : BitCounts[random() % 5];
        switch (random() % 4) {
        case 0:
            return CoreBitmapFile(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                                  bitCount, seed);
        case 1:
            return TopDown(BitmapFile(w, h, bitCount, false, seed));
        default:
            return BitmapFile(w, h, bitCount, false, seed);
        }
    }
    case PictureKind::RleBitmap:
        return BitmapFile(width, std::min(height, 256u), 8, true, seed);
    case PictureKind::Png:
        return Png(width, height, ColourTypes[random() % 5], large ? 4 : height, seed);
    case PictureKind::Jpeg:
        return Jpeg(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    case PictureKind::Icon:
        return Icon(
            {IconBitmap(static_cast<std::uint8_t>(1 + random() % 48), BitCounts[random() % 5])});
    case PictureKind::PngIcon: {
        const auto side = static_cast<std::uint8_t>(width);
        return Icon({{side, side, Png(width, width, 6, large ? 4 : width, seed)}});
    }
    }
    return {};
}

// A picture as a form's binary value holds it, in the framing that its property gives.
inline Bytes NewPictureValue(Random& random) {
    const auto kind = static_cast<PictureKind>(random() % PictureKinds);
    const Bytes picture = RandomPicture(random, kind);
    const auto framing = static_cast<Framing>(random() % 4);
    return Framed(picture, framing, ClassNameOf(kind));
}

// The same, most of the time one made before: making a picture costs more than the run it
// goes into.
inline Bytes RandomPictureValue(Random& random) {
    constexpr std::size_t Kept = 64;
    static std::vector<Bytes> made;
    if (made.size() == Kept && random() % 8 != 0)
        return made[random() % Kept];
    Bytes fresh = NewPictureValue(random);
    if (made.size() < Kept)
        made.push_back(fresh);
    else
        made[random() % Kept] = fresh;
    return fresh;
}

} // namespace vorlith::fuzz
