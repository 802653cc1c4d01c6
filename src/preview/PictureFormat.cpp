/*
 * Recognises bitmap, PNG, JPEG and icon files in raw bytes and checks what their headers claim
 * against the bytes present, without decoding pixels. FindPicture tries several offsets in a
 * property value and, at each, the finder of each format; ImageListAt reads its own header and
 * uses BitmapAt for the bitmaps behind it. Results are views into the caller's bytes, so those
 * must outlive them. A finder that rejects its input returns an empty TPictureFile, which tests
 * false.
 */
#include "preview/PictureFormat.h"

namespace vorlith {

TPictureFile BitmapAt(std::span<const std::uint8_t> b) {
    // The file header, then an information header of at least 12 bytes.
    const std::optional<BitmapFileHeader> file = RecordAt<BitmapFileHeader>(b, 0);
    const std::optional<BitmapCoreHeader> core =
        RecordAt<BitmapCoreHeader>(b, sizeof(BitmapFileHeader));
    if (!file || !core || file->Type[0] != 'B' || file->Type[1] != 'M')
        return {};
    constexpr std::size_t Smallest = sizeof(BitmapFileHeader) + sizeof(BitmapCoreHeader);
    const std::uint32_t declared = file->Size;
    // A declared size counts only when it covers both headers and lies within b. With 100 bytes
    // there, a declared 70 gives 70, while 0 or 500 gives 100.
    const std::size_t size = declared >= Smallest && declared <= b.size() ? declared : b.size();
    const std::uint32_t headerSize = core->Size;
    // With OffBits no greater than size, the pixel byte count below can't go negative.
    if (headerSize < sizeof(BitmapCoreHeader) ||
        sizeof(BitmapFileHeader) + std::size_t{headerSize} > size || file->OffBits > size)
        return {};
    std::int64_t width = 0, height = 0, bitCount = 0, compression = BitmapRgb;
    if (headerSize == sizeof(BitmapCoreHeader)) {
        width = core->Width;
        height = core->Height;
        bitCount = core->BitCount;
    } else {
        const std::optional<BitmapInfoHeader> info =
            RecordAt<BitmapInfoHeader>(b.first(size), sizeof(BitmapFileHeader));
        if (!info)
            return {};
        width = static_cast<std::int32_t>(info->Width.Value());
        height = static_cast<std::int32_t>(info->Height.Value());
        bitCount = info->BitCount;
        compression = info->Compression;
    }
    // The 64-bit type lets even the lowest 32-bit height be negated without overflow.
    if (height < 0)
        height = -height;
    if (!PictureSideFits(width) || !PictureSideFits(height) || bitCount == 0 || bitCount > 32)
        return {};
    // Uncompressed rows must all be there; compressed ones may expand, but not without bound.
    const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
    const std::int64_t pixels = static_cast<std::int64_t>(size) - file->OffBits;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, so 32 bytes, and 5 rows need
    // 160. Compressed data may claim up to 256 pixels a byte, so 100 x 100 needs at least 40
    // bytes.
    if ((compression == BitmapRgb || compression == BitmapBitFields)
            ? stride * height > pixels
            : width * height > pixels * 256)
        return {};
    return {b.first(size), TPictureKind::Bitmap};
}

TPictureFile PngAt(std::span<const std::uint8_t> b) {
    const std::optional<PngStart> start = RecordAt<PngStart>(b, 0);
    if (b.size() < PngHeaderSize || !start ||
        std::memcmp(start->Signature, PngSignature, sizeof PngSignature) != 0 ||
        std::memcmp(start->ChunkType, "IHDR", 4) != 0)
        return {};
    if (!PictureSideFits(start->Width) || !PictureSideFits(start->Height))
        return {};
    // The whole of b is returned, trailing bytes included; chunks after the first are left to the
    // decoder.
    return {b, TPictureKind::Png};
}

// Only the markers are tested here; the picture's sides are checked when Decode reads them.
TPictureFile JpegAt(std::span<const std::uint8_t> b) {
    // The start-of-image marker and the first byte of the next marker.
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF)
        return {};
    return {b, TPictureKind::Jpeg};
}

TPictureFile IconAt(std::span<const std::uint8_t> b) {
    const std::optional<IconDir> dir = RecordAt<IconDir>(b, 0);
    if (!dir || dir->Reserved != 0 || (dir->Type != 1 && dir->Type != 2))
        return {};
    const std::size_t count = dir->Count;
    if (count == 0 || sizeof(IconDir) + sizeof(IconDirEntry) * count > b.size())
        return {};
    for (std::size_t i = 0; i < count; ++i) {
        // The dereference relies on the check above, which put the whole entry table inside b.
        const IconDirEntry entry =
            *RecordAt<IconDirEntry>(b, sizeof(IconDir) + sizeof(IconDirEntry) * i);
        const std::uint64_t size = entry.BytesInRes;
        const std::uint64_t offset = entry.ImageOffset;
        // Both values are 64-bit, so their sum can't wrap round and pass the test.
        if (size < 12 || offset + size > b.size())
            return {};
    }
    return {b, TPictureKind::Icon};
}

namespace {

TPictureFile PictureAt(std::span<const std::uint8_t> b) {
    // The formats differ in their first byte, so at most one finder accepts and their order
    // doesn't affect the result.
    for (auto find : {BitmapAt, PngAt, JpegAt, IconAt})
        if (TPictureFile file = find(b))
            return file;
    return {};
}

} // namespace

TPictureFile FindPicture(std::span<const std::uint8_t> data) {
    // Where the picture file may begin: at once (an icon), behind a 4-byte size (a glyph), or
    // behind the graphic's class name, with or without a size after it.
    std::size_t starts[4] = {0, 4, 0, 0};
    std::size_t count = 2;
    if (!data.empty()) {
        // The first byte is taken as the name's length: 7 gives starts at 8 and 12. If it is no
        // length, these are merely two more places that must pass the same checks.
        const std::size_t afterName = std::size_t{1} + data[0];
        starts[count++] = afterName;
        starts[count++] = afterName + 4;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Short values can put a start past the end, where subspan would be undefined.
        if (starts[i] >= data.size())
            continue;
        if (TPictureFile file = PictureAt(data.subspan(starts[i])))
            return file;
    }
    return {};
}

// Requires an icon accepted by IconAt. No value means the first image isn't PNG and the icon
// decoder may take it; a value of Kind None means a PNG that must not be decoded.
std::optional<TPictureFile> IconFirstPng(const TPictureFile& icon) {
    // IconAt has checked that every entry's bytes are there.
    const IconDirEntry entry = *RecordAt<IconDirEntry>(icon.Bytes, sizeof(IconDir));
    const std::span<const std::uint8_t> image =
        icon.Bytes.subspan(entry.ImageOffset, entry.BytesInRes);
    if (image.size() < sizeof PngSignature ||
        std::memcmp(image.data(), PngSignature, sizeof PngSignature) != 0)
        return std::nullopt;
    return PngAt(image);
}

std::optional<TImageListFile> ImageListAt(std::span<const std::uint8_t> data) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{4}}) {
        const std::optional<ImageListHeader> header = RecordAt<ImageListHeader>(data, at);
        if (!header || header->Magic[0] != 'I' || header->Magic[1] != 'L')
            continue;
        TImageListFile list;
        list.Count = header->Count;
        list.Width = header->Width;
        list.Height = header->Height;
        const std::size_t bitmap = at + sizeof(ImageListHeader);
        list.Images = BitmapAt(data.subspan(bitmap));
        // The header was found, so a list without Images is returned instead of nullopt;
        // ReadImageList then gives up rather than trying the data as a plain picture.
        if (!list.Images || !PictureSideFits(list.Width) || !PictureSideFits(list.Height)) {
            list.Images = {};
            return list;
        }
        // The mask starts where the images' bitmap ends, which works because BitmapAt cuts its
        // result to the declared size. If that size was unusable, Images takes all the remaining
        // bytes and Masks stays empty.
        if (header->Flags & ImageListMask)
            list.Masks = BitmapAt(data.subspan(bitmap + list.Images.Bytes.size()));
        return list;
    }
    return std::nullopt;
}

} // namespace vorlith
