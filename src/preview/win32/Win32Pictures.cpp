#include "preview/win32/Win32Pictures.h"

#include "base/LittleEndian.h"
#include "preview/PictureFormat.h"
#include "preview/win32/Win32Imaging.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace vorlith {

namespace {

// The rows of a bitmap file of 24 or 32 bits a pixel, uncompressed, copied into a DIB section of
// 32-bit pixels as the system's reading would copy them (a 24-bit pixel with a zero alpha): the
// system takes its time for a conversion that is a copy. Empty where the file does not hold all
// its rows.
TWin32Picture DirectBitmap(std::span<const std::uint8_t> b, std::size_t bitsAt, std::int64_t width,
                           std::int64_t height, std::int64_t bitCount) {
    const std::int64_t rows = height < 0 ? -height : height;
    const std::size_t stride = static_cast<std::size_t>((width * bitCount / 8 + 3) / 4 * 4);
    if (bitsAt > b.size() || (b.size() - bitsAt) / stride < static_cast<std::size_t>(rows))
        return {};
    void* pixels = nullptr;
    const HBITMAP bitmap = MakeDibSection(static_cast<int>(width), static_cast<int>(rows), pixels);
    if (!bitmap)
        return {};
    auto* to = static_cast<std::uint8_t*>(pixels);
    const std::size_t step = static_cast<std::size_t>(bitCount / 8);
    for (std::int64_t row = 0; row < rows; ++row) {
        // A file of a positive height holds its bottom row first.
        const std::uint8_t* from = b.data() + bitsAt + stride * (height > 0 ? rows - 1 - row : row);
        for (std::int64_t x = 0; x < width; ++x, from += step, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = step == 4 ? from[3] : 0;
        }
    }
    return {bitmap, nullptr, static_cast<int>(width), static_cast<int>(rows)};
}

// A bitmap file that BitmapAt found, made into a DIB section of 32-bit pixels through the
// system's own reading of its headers and bits (every depth, colour table and run-length
// compressed rows). The system reads no further than a copy of the file holds: the colour table
// is completed with zeros, and compressed rows end where the file does.
TWin32Picture BitmapPicture(std::span<const std::uint8_t> b, TPreviewBudget& budget) {
    const BitmapFileHeader file = *RecordAt<BitmapFileHeader>(b, 0);
    const BitmapCoreHeader core = *RecordAt<BitmapCoreHeader>(b, sizeof file);
    const bool old = core.Size == sizeof core;
    std::int64_t width = core.Width, height = core.Height, bitCount = core.BitCount;
    std::uint32_t compression = BitmapRgb, used = 0;
    if (!old) {
        const std::optional<BitmapInfoHeader> info = RecordAt<BitmapInfoHeader>(b, sizeof file);
        if (!info || core.Size < 40)
            return {};
        width = static_cast<std::int32_t>(info->Width.Value());
        height = static_cast<std::int32_t>(info->Height.Value());
        bitCount = info->BitCount;
        compression = info->Compression;
        used = LittleEndian32(&b[sizeof file + 32]);
    }
    const std::int64_t rows = height < 0 ? -height : height;
    const std::size_t headers = sizeof file + core.Size;
    if (file.OffBits < headers || !budget.TakePicture(width * rows))
        return {};
    if (!old && compression == BitmapRgb && (bitCount == 24 || bitCount == 32) && width > 0)
        if (TWin32Picture picture = DirectBitmap(b, file.OffBits, width, height, bitCount))
            return picture;
    // The headers and the whole colour table (and the colour masks of bit fields).
    std::size_t colours =
        bitCount <= 8 ? (used != 0 && used < (1u << bitCount) ? used : 1u << bitCount) : 0;
    std::size_t table =
        colours * (old ? 3 : 4) + (compression == BitmapBitFields && core.Size == 40 ? 12 : 0);
    std::vector<std::uint8_t> copy(b.begin() + sizeof file, b.begin() + file.OffBits);
    copy.resize(std::max(copy.size(), core.Size + table), 0);
    const std::size_t bitsAt = copy.size();
    copy.insert(copy.end(), b.begin() + file.OffBits, b.end());
    if (compression != BitmapRgb && compression != BitmapBitFields) {
        // Compressed rows: as many bytes as there are, and an end of the picture after them.
        const std::uint32_t size = static_cast<std::uint32_t>(copy.size() - bitsAt + 2);
        std::memcpy(&copy[20], &size, sizeof size);
        copy.push_back(0);
        copy.push_back(1);
    }
    void* pixels = nullptr;
    const HBITMAP bitmap = MakeDibSection(static_cast<int>(width), static_cast<int>(rows), pixels);
    const HDC screen = GetDC(nullptr);
    const bool set =
        bitmap && SetDIBits(screen, bitmap, 0, static_cast<UINT>(rows), copy.data() + bitsAt,
                            reinterpret_cast<const BITMAPINFO*>(copy.data()), DIB_RGB_COLORS) > 0;
    ReleaseDC(nullptr, screen);
    if (!set) {
        if (bitmap)
            DeleteObject(bitmap);
        return {};
    }
    return {bitmap, nullptr, static_cast<int>(width), static_cast<int>(rows)};
}

// An icon file that IconAt found: the image of its largest entry, made with the system's reading
// of icon resources (which takes the images of PNG icons too).
TWin32Picture IconPicture(std::span<const std::uint8_t> b, TPreviewBudget& budget) {
    const std::size_t count = RecordAt<IconDir>(b, 0)->Count;
    IconDirEntry best = *RecordAt<IconDirEntry>(b, sizeof(IconDir));
    const auto side = [](std::uint8_t stored) { return stored == 0 ? 256 : int{stored}; };
    for (std::size_t i = 1; i < count; ++i) {
        const IconDirEntry entry =
            *RecordAt<IconDirEntry>(b, sizeof(IconDir) + sizeof(IconDirEntry) * i);
        if (side(entry.Width) > side(best.Width))
            best = entry;
    }
    const int width = side(best.Width);
    const int height = side(best.Height);
    if (!budget.TakePicture(std::int64_t{width} * height))
        return {};
    // IconAt has checked that every image is there. The call takes its bytes as writable, though
    // it only reads them.
    const std::span<const std::uint8_t> image = b.subspan(best.ImageOffset, best.BytesInRes);
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    const HICON icon = CreateIconFromResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()),
                                                TRUE, 0x00030000, width, height, LR_DEFAULTCOLOR);
    if (!icon)
        return {};
    return {nullptr, icon, width, height};
}

// The sides of a PNG picture (from its header) or of a JPEG picture (from its first frame
// header, the markers before it walked by their lengths); none where they are not found.
std::optional<std::pair<std::int64_t, std::int64_t>> SidesOf(const TPictureFile& file) {
    const std::span<const std::uint8_t> b = file.Bytes;
    if (file.Kind == TPictureKind::Png) {
        if (const std::optional<PngStart> start = RecordAt<PngStart>(b, 0))
            return std::make_pair(std::int64_t{start->Width}, std::int64_t{start->Height});
        return std::nullopt;
    }
    std::size_t at = 2;
    while (at + 4 <= b.size() && b[at] == 0xFF) {
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) { // a fill byte
            ++at;
            continue;
        }
        const std::size_t length = std::size_t{b[at + 2]} << 8 | b[at + 3];
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size() || length < 7)
                return std::nullopt;
            return std::make_pair(std::int64_t{b[at + 7]} << 8 | b[at + 8],
                                  std::int64_t{b[at + 5]} << 8 | b[at + 6]);
        }
        if (length < 2)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

// A PNG or JPEG picture through the imaging component, whose decoders may decode the whole
// picture as soon as they are made: its sides are checked, and room for its pixels looked for,
// from its own headers before that.
TWin32Picture CompressedPicture(const TPictureFile& file, TPreviewBudget& budget) {
    if (const auto sides = SidesOf(file)) {
        const auto [width, height] = *sides;
        if (!PictureSideFits(width) || !PictureSideFits(height))
            return {};
        if (width * height > budget.PicturePixelsLeft()) {
            budget.TakePicture(width * height); // refused: counted as a picture left empty
            return {};
        }
    }
    return DecodeWithImaging(file.Bytes, MaxPictureSide, budget);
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

TWin32Picture CropPicture(const TWin32Picture& picture, int x, int y, int width, int height) {
    if (!picture.Bitmap() || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > picture.Width() || y + height > picture.Height())
        return {};
    void* bits = nullptr;
    const HBITMAP part = MakeDibSection(width, height, bits);
    if (!part)
        return {};
    const HDC from = CreateCompatibleDC(nullptr);
    const HDC to = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldFrom = SelectObject(from, picture.Bitmap());
    const HGDIOBJ oldTo = SelectObject(to, part);
    BitBlt(to, 0, 0, width, height, from, x, y, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return {part, nullptr, width, height};
}

namespace {

// The pixels of a picture that MakeDibSection made (32-bit pixels, the top row first; the
// system tells the order of no bitmap's rows), null for another kind of bitmap.
std::uint32_t* TopDownPixels(const TWin32Picture& picture) {
    DIBSECTION section = {};
    if (!picture.Bitmap() ||
        GetObjectW(picture.Bitmap(), sizeof section, &section) != sizeof section ||
        !section.dsBm.bmBits || section.dsBm.bmBitsPixel != 32)
        return nullptr;
    GdiFlush();
    return static_cast<std::uint32_t*>(section.dsBm.bmBits);
}

std::uint32_t PixelOf(COLORREF color) {
    return static_cast<std::uint32_t>(GetRValue(color)) << 16 |
           static_cast<std::uint32_t>(GetGValue(color)) << 8 | GetBValue(color);
}

} // namespace

void ShowThroughKeyColour(const TWin32Picture& glyph, COLORREF background) {
    std::uint32_t* pixels = TopDownPixels(glyph);
    if (!pixels)
        return;
    const std::size_t count = static_cast<std::size_t>(glyph.Width()) * glyph.Height();
    const std::uint32_t key =
        pixels[static_cast<std::size_t>(glyph.Height() - 1) * glyph.Width()] & 0xFFFFFF;
    const std::uint32_t back = PixelOf(background);
    for (std::size_t i = 0; i < count; ++i)
        if ((pixels[i] & 0xFFFFFF) == key)
            pixels[i] = back;
}

void ShowThroughMask(const TWin32Picture& image, const TWin32Picture& mask, COLORREF background) {
    std::uint32_t* pixels = TopDownPixels(image);
    const std::uint32_t* masked = TopDownPixels(mask);
    if (!pixels || !masked || mask.Width() != image.Width() || mask.Height() != image.Height())
        return;
    const std::size_t count = static_cast<std::size_t>(image.Width()) * image.Height();
    const std::uint32_t back = PixelOf(background);
    for (std::size_t i = 0; i < count; ++i)
        if ((masked[i] & 0xFFFFFF) != 0)
            pixels[i] = back;
}

void GreyPicture(const TWin32Picture& image, COLORREF background) {
    std::uint32_t* pixels = TopDownPixels(image);
    if (!pixels)
        return;
    const std::size_t width = static_cast<std::size_t>(image.Width());
    const std::size_t height = static_cast<std::size_t>(image.Height());
    const std::uint32_t back = PixelOf(background);
    std::vector<bool> drawn(width * height);
    for (std::size_t i = 0; i < drawn.size(); ++i)
        drawn[i] = (pixels[i] & 0xFFFFFF) != back;
    const std::uint32_t shadow = PixelOf(GetSysColor(COLOR_3DSHADOW));
    const std::uint32_t light = PixelOf(GetSysColor(COLOR_3DHILIGHT));
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t i = y * width + x;
            pixels[i] = drawn[i] ? shadow : x > 0 && y > 0 && drawn[i - width - 1] ? light : back;
        }
}

void ShowThroughAlpha(const TWin32Picture& picture, COLORREF background) {
    std::uint32_t* pixels = TopDownPixels(picture);
    if (!pixels)
        return;
    const std::size_t count = static_cast<std::size_t>(picture.Width()) * picture.Height();
    const std::uint32_t back = PixelOf(background);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i], rest = 255 - (p >> 24);
        std::uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8)
            out |= std::min<std::uint32_t>(255, (p >> shift & 0xFF) +
                                                    ((back >> shift & 0xFF) * rest + 127) / 255)
                   << shift;
        pixels[i] = out;
    }
}

TWin32Picture& TWin32Picture::operator=(TWin32Picture&& other) noexcept {
    if (this != &other) {
        Release();
        FBitmap = std::exchange(other.FBitmap, nullptr);
        FIcon = std::exchange(other.FIcon, nullptr);
        FWidth = other.FWidth;
        FHeight = other.FHeight;
        FPremultiplied = other.FPremultiplied;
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
    const TPictureFile file = FindPicture(data);
    switch (file.Kind) {
    case TPictureKind::Bitmap:
        return BitmapPicture(file.Bytes, budget);
    case TPictureKind::Icon:
        return IconPicture(file.Bytes, budget);
    case TPictureKind::Png:
    case TPictureKind::Jpeg:
        return CompressedPicture(file, budget);
    default:
        return {};
    }
}

} // namespace vorlith
