#include "preview/win32/Win32Pictures.h"

#include "base/LittleEndian.h"
#include "preview/win32/Win32Imaging.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vorlith {

namespace {

// Pictures larger than this on either side are not decoded.
constexpr std::int64_t MaxSide = 4096;

bool SideFits(std::int64_t side) {
    return side > 0 && side <= MaxSide;
}

// A bitmap file: its file header and the information header that follows it.
struct TBitmapFile {
    std::span<const std::uint8_t> Bytes;
    std::uint32_t BitsOffset = 0;
    std::uint32_t HeaderSize = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0; // negative for rows stored from the top
    std::int64_t BitCount = 0;
    std::uint32_t Compression = 0;
};

bool ReadBitmapFile(std::span<const std::uint8_t> b, TBitmapFile& file) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M')
        return false;
    const std::uint32_t declared = LittleEndian32(&b[2]);
    const std::size_t size = declared >= 26 && declared <= b.size() ? declared : b.size();
    file.Bytes = b.first(size);
    file.BitsOffset = LittleEndian32(&b[10]);
    file.HeaderSize = LittleEndian32(&b[14]);
    if (file.HeaderSize < 12 || 14 + std::size_t{file.HeaderSize} > size ||
        file.BitsOffset > size || file.BitsOffset < 14 + file.HeaderSize)
        return false;
    if (file.HeaderSize == 12) {
        file.Width = LittleEndian16(&b[18]);
        file.Height = LittleEndian16(&b[20]);
        file.BitCount = LittleEndian16(&b[24]);
    } else {
        if (file.HeaderSize < 40)
            return false;
        file.Width = static_cast<std::int32_t>(LittleEndian32(&b[18]));
        file.Height = static_cast<std::int32_t>(LittleEndian32(&b[22]));
        file.BitCount = LittleEndian16(&b[28]);
        file.Compression = LittleEndian32(&b[30]);
    }
    const std::int64_t rows = file.Height < 0 ? -file.Height : file.Height;
    if (!SideFits(file.Width) || !SideFits(rows) || file.BitCount == 0 || file.BitCount > 32)
        return false;
    // Uncompressed rows must all be there; compressed ones may expand, but not without bound.
    const std::int64_t stride = (file.Width * file.BitCount + 31) / 32 * 4;
    const std::int64_t bits = static_cast<std::int64_t>(size) - file.BitsOffset;
    return (file.Compression == BI_RGB || file.Compression == BI_BITFIELDS)
               ? stride * rows <= bits
               : file.Width * rows <= bits * 256;
}

// A DIB section of 32-bit pixels, its bits set through the system's own reading of the file's
// headers and bits (which takes every depth, colour table and run-length compressed rows).
TWin32Picture BitmapPicture(const TBitmapFile& file, TPreviewBudget& budget) {
    const std::int64_t rows = file.Height < 0 ? -file.Height : file.Height;
    if (!budget.TakePicture(file.Width * rows))
        return {};
    // The headers with the colour table, as the file holds them.
    const std::vector<std::uint8_t> stored(file.Bytes.begin() + 14,
                                           file.Bytes.begin() + file.BitsOffset);
    void* pixels = nullptr;
    const HBITMAP bitmap =
        MakeDibSection(static_cast<int>(file.Width), static_cast<int>(rows), pixels);
    const HDC screen = GetDC(nullptr);
    const bool set =
        bitmap &&
        SetDIBits(screen, bitmap, 0, static_cast<UINT>(rows), file.Bytes.data() + file.BitsOffset,
                  reinterpret_cast<const BITMAPINFO*>(stored.data()), DIB_RGB_COLORS) > 0;
    ReleaseDC(nullptr, screen);
    if (!set) {
        if (bitmap)
            DeleteObject(bitmap);
        return {};
    }
    return {bitmap, nullptr, static_cast<int>(file.Width), static_cast<int>(rows)};
}

// An icon file: the image of the largest entry whose bytes are all there, made with the system's
// reading of icon resources (which takes the images of PNG icons too).
TWin32Picture IconPicture(std::span<const std::uint8_t> b, TPreviewBudget& budget) {
    if (b.size() < 6 || LittleEndian16(&b[0]) != 0 || LittleEndian16(&b[2]) != 1)
        return {};
    const std::size_t count = LittleEndian16(&b[4]);
    if (count == 0 || 6 + 16 * count > b.size())
        return {};
    std::size_t best = count;
    int bestSide = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &b[6 + 16 * i];
        const std::uint64_t size = LittleEndian32(entry + 8);
        const std::uint64_t offset = LittleEndian32(entry + 12);
        if (size < 12 || offset + size > b.size())
            return {};
        const int side = entry[0] == 0 ? 256 : entry[0];
        if (side > bestSide)
            best = i, bestSide = side;
    }
    const std::uint8_t* entry = &b[6 + 16 * best];
    const int width = entry[0] == 0 ? 256 : entry[0];
    const int height = entry[1] == 0 ? 256 : entry[1];
    if (!budget.TakePicture(std::int64_t{width} * height))
        return {};
    const std::span<const std::uint8_t> image =
        b.subspan(LittleEndian32(entry + 12), LittleEndian32(entry + 8));
    // The call takes its bytes as writable, though it only reads them.
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    const HICON icon = CreateIconFromResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()),
                                                TRUE, 0x00030000, width, height, LR_DEFAULTCOLOR);
    if (!icon)
        return {};
    return {nullptr, icon, width, height};
}

constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(std::span<const std::uint8_t> b) {
    return b.size() >= 33 && std::memcmp(b.data(), PngSignature, 8) == 0 &&
           std::memcmp(&b[12], "IHDR", 4) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> b) {
    return b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// The picture file at the start of bytes; false where none begins there.
bool PictureAt(std::span<const std::uint8_t> b, TPreviewBudget& budget, TWin32Picture& picture) {
    if (TBitmapFile file; ReadBitmapFile(b, file)) {
        picture = BitmapPicture(file, budget);
        return true;
    }
    if (IsPng(b) || IsJpeg(b)) {
        picture = DecodeWithImaging(b, MaxSide, budget);
        return true;
    }
    if (b.size() >= 6 && LittleEndian16(&b[0]) == 0 && LittleEndian16(&b[2]) == 1) {
        picture = IconPicture(b, budget);
        return true;
    }
    return false;
}

} // namespace

HBITMAP MakeDibSection(int width, int height, void*& bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

TWin32Picture& TWin32Picture::operator=(TWin32Picture&& other) noexcept {
    if (this != &other) {
        Release();
        FBitmap = std::exchange(other.FBitmap, nullptr);
        FIcon = std::exchange(other.FIcon, nullptr);
        FWidth = other.FWidth;
        FHeight = other.FHeight;
    }
    return *this;
}

void TWin32Picture::Release() noexcept {
    if (FBitmap)
        DeleteObject(FBitmap);
    if (FIcon)
        DestroyIcon(FIcon);
    FBitmap = nullptr;
    FIcon = nullptr;
}

TWin32Picture ReadWin32Picture(std::span<const std::uint8_t> data, TPreviewBudget& budget) {
    // Where the picture file may begin: at once (an icon), behind a 4-byte size (a glyph), or
    // behind the graphic's class name, with or without a size after it.
    std::size_t starts[4] = {0, 4, 0, 0};
    std::size_t count = 2;
    if (!data.empty()) {
        starts[count++] = std::size_t{1} + data[0];
        starts[count++] = std::size_t{1} + data[0] + 4;
    }
    for (std::size_t i = 0; i < count; ++i) {
        TWin32Picture picture;
        if (starts[i] < data.size() && PictureAt(data.subspan(starts[i]), budget, picture))
            return picture;
    }
    return {};
}

} // namespace vorlith
