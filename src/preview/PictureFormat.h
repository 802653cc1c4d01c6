// The picture files that a form stores in its binary property values, as plain records copied
// out of the value's bytes: bitmap file and information headers, icon directories, the start
// of a PNG picture, a JPEG picture's first marker and an image list stream's header. Finding a
// picture and checking it against the bytes that are there needs no toolkit; decoding it does.
#pragma once

#include "base/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

namespace vorlith {

// Pictures larger than this on either side are not decoded.
inline constexpr int MaxPictureSide = 4096;

inline bool PictureSideFits(std::int64_t side) noexcept {
    return side > 0 && side <= MaxPictureSide;
}

// An unaligned big-endian integer, as PNG stores its numbers.
class ubig32_t {
public:
    std::uint32_t Value() const noexcept {
        return static_cast<std::uint32_t>(FBytes[0]) << 24 |
               static_cast<std::uint32_t>(FBytes[1]) << 16 |
               static_cast<std::uint32_t>(FBytes[2]) << 8 | FBytes[3];
    }
    operator std::uint32_t() const noexcept { return Value(); }

private:
    std::uint8_t FBytes[4];
};

struct BitmapFileHeader {
    std::uint8_t Type[2]; // "BM"
    ulittle32_t Size;     // of the whole file
    ulittle16_t Reserved1;
    ulittle16_t Reserved2;
    ulittle32_t OffBits; // where the pixels begin
};

// The oldest information header, of 12 bytes.
struct BitmapCoreHeader {
    ulittle32_t Size;
    ulittle16_t Width;
    ulittle16_t Height;
    ulittle16_t Planes;
    ulittle16_t BitCount;
};

// The start of every later information header (40 bytes and more), as far as the fields that
// tell the picture's size and how its rows are stored.
struct BitmapInfoHeader {
    ulittle32_t Size;
    ulittle32_t Width;  // signed
    ulittle32_t Height; // signed: negative for rows stored from the top
    ulittle16_t Planes;
    ulittle16_t BitCount;
    ulittle32_t Compression;
};

inline constexpr std::uint32_t BitmapRgb = 0;       // uncompressed
inline constexpr std::uint32_t BitmapBitFields = 3; // uncompressed, with colour masks

// Followed by Count entries.
struct IconDir {
    ulittle16_t Reserved; // 0
    ulittle16_t Type;     // 1 for an icon, 2 for a cursor
    ulittle16_t Count;
};

struct IconDirEntry {
    std::uint8_t Width;
    std::uint8_t Height;
    std::uint8_t ColorCount;
    std::uint8_t Reserved;
    ulittle16_t Planes;
    ulittle16_t BitCount;
    ulittle32_t BytesInRes;  // the image's size
    ulittle32_t ImageOffset; // from the start of the icon
};

inline constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The signature and the start of the IHDR chunk, which comes first.
struct PngStart {
    std::uint8_t Signature[8];
    ubig32_t ChunkLength;
    std::uint8_t ChunkType[4]; // "IHDR"
    ubig32_t Width;
    ubig32_t Height;
};
// The signature and the whole IHDR chunk: its length, type, 13 bytes of data and checksum.
inline constexpr std::size_t PngHeaderSize = 8 + 4 + 4 + 13 + 4;

// The header of an image list stream, before the bitmap of its images.
struct ImageListHeader {
    std::uint8_t Magic[2]; // "IL"
    ulittle16_t Version;
    ulittle16_t Count;
    ulittle16_t Capacity;
    ulittle16_t Grow;
    ulittle16_t Width;
    ulittle16_t Height;
    ulittle32_t BackgroundColor;
    ulittle16_t Flags;
    ulittle16_t Overlays[4];
};
inline constexpr std::uint16_t ImageListMask = 1; // a mask bitmap follows the images

static_assert(sizeof(BitmapFileHeader) == 14 && sizeof(BitmapCoreHeader) == 12);
static_assert(sizeof(BitmapInfoHeader) == 20 && sizeof(IconDir) == 6);
static_assert(sizeof(IconDirEntry) == 16 && sizeof(PngStart) == 24);
static_assert(sizeof(ImageListHeader) == 28);
static_assert(std::is_trivially_copyable_v<ImageListHeader> && alignof(ImageListHeader) == 1);

// The record at offset of bytes; none when it does not lie wholly inside them.
template <typename T>
std::optional<T> RecordAt(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return std::nullopt;
    T record;
    std::memcpy(&record, bytes.data() + offset, sizeof record);
    return record;
}

enum class TPictureKind : std::uint8_t { None, Bitmap, Png, Jpeg, Icon };

// A picture file found at the start of some bytes, cut to the length it declares where it
// declares one; Kind None when the bytes hold no picture that fits.
struct TPictureFile {
    std::span<const std::uint8_t> Bytes;
    TPictureKind Kind = TPictureKind::None;

    explicit operator bool() const noexcept { return Kind != TPictureKind::None; }
};

// A picture of each kind at the start of bytes, its sides and the bytes it needs checked
// against what is there.
TPictureFile BitmapAt(std::span<const std::uint8_t> bytes);
TPictureFile PngAt(std::span<const std::uint8_t> bytes);
TPictureFile JpegAt(std::span<const std::uint8_t> bytes);
TPictureFile IconAt(std::span<const std::uint8_t> bytes);

// The picture file of a Picture.Data, Glyph.Data or Icon.Data value: the graphic's class name as
// a short string, a 4-byte size, or neither, before the picture file itself.
TPictureFile FindPicture(std::span<const std::uint8_t> data);

// The first image of an icon found by IconAt (the one a decoder of icons reads) when it is a PNG
// picture; its Kind is None where that picture does not fit.
std::optional<TPictureFile> IconFirstPng(const TPictureFile& icon);

// An image list stream found at the start of a value or behind a 4-byte size.
struct TImageListFile {
    int Count = 0;
    int Width = 0;
    int Height = 0;
    // The bitmap of the images in rows of four; Kind None where it or the images' size does not
    // fit.
    TPictureFile Images;
    // The mask bitmap after it, where the header says there is one and it fits.
    TPictureFile Masks;
};
std::optional<TImageListFile> ImageListAt(std::span<const std::uint8_t> data);

} // namespace vorlith
