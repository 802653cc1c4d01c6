// The pictures of a preview on Windows: the bitmaps and icons that a form stores, found by their
// own signature and made into the system's bitmaps and icons, PNG and JPEG pictures through the
// system's imaging component.
#pragma once

#include "preview/PreviewLayout.h"

#include <cstdint>
#include <span>

// clang-format off
#include <windows.h>
// clang-format on

namespace vorlith {

// A bitmap or an icon, released with it.
class TWin32Picture {
public:
    TWin32Picture() = default;
    TWin32Picture(HBITMAP bitmap, HICON icon, int width, int height,
                  bool premultiplied = false) noexcept
        : FBitmap(bitmap), FIcon(icon), FWidth(width), FHeight(height),
          FPremultiplied(premultiplied) {}
    ~TWin32Picture() { Release(); }
    TWin32Picture(TWin32Picture&& other) noexcept { *this = static_cast<TWin32Picture&&>(other); }
    TWin32Picture& operator=(TWin32Picture&& other) noexcept;

    HBITMAP Bitmap() const noexcept { return FBitmap; }
    HICON Icon() const noexcept { return FIcon; }
    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    // Its pixels carry their alpha, premultiplied (a PNG picture's or a JPEG picture's).
    bool Premultiplied() const noexcept { return FPremultiplied; }
    explicit operator bool() const noexcept { return FBitmap || FIcon; }

private:
    void Release() noexcept;
    HBITMAP FBitmap = nullptr;
    HICON FIcon = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    bool FPremultiplied = false;
};

// A bitmap of width by height 32-bit pixels, the top row first, whose pixels are at bits; null
// where the system makes none.
HBITMAP MakeDibSection(int width, int height, void*& bits);

// The part of a bitmap picture at (x, y) of width by height pixels, as a picture of its own;
// empty where it does not lie inside the picture.
TWin32Picture CropPicture(const TWin32Picture& picture, int x, int y, int width, int height);

// What shows through the transparent part of a glyph or an image, painted into a picture of
// 32-bit pixels (as CropPicture makes them): the colour of the glyph's bottom left pixel, or
// where the image's mask of the same size is set, becomes background.
void ShowThroughKeyColour(const TWin32Picture& glyph, COLORREF background);
void ShowThroughMask(const TWin32Picture& image, const TWin32Picture& mask, COLORREF background);

// A picture of 32-bit pixels made into the image of a disabled button on its background: what
// is not background in the shadow colour, raised by the highlight colour one pixel down and
// right of it.
void GreyPicture(const TWin32Picture& image, COLORREF background);

// A picture whose pixels carry their alpha, premultiplied (as DecodeWithImaging makes them),
// drawn over the background: its transparent parts take the background's colour.
void ShowThroughAlpha(const TWin32Picture& picture, COLORREF background);

// The picture of a Picture.Data, Glyph.Data or Icon.Data value (the graphic's class name as a
// short string, a 4-byte size, or neither, before the picture file). Empty where none is found,
// it cannot be decoded, or budget has no room for its pixels: a damaged picture is only left out.
TWin32Picture ReadWin32Picture(std::span<const std::uint8_t> data, TPreviewBudget& budget);

} // namespace vorlith
