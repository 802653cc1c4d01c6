// The values that components and a form's scene are described with: alignment, border styles
// and icons, font styles, colours, fonts, bounds. No toolkit and no component here.
#pragma once

#include <cstdint>
#include <string>

namespace vorlith {

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TFormBorderStyle : std::uint8_t {
    bsNone,
    bsSingle,
    bsSizeable,
    bsDialog,
    bsToolWindow,
    bsSizeToolWin
};

using TBorderIcons = unsigned;
inline constexpr TBorderIcons biSystemMenu = 1;
inline constexpr TBorderIcons biMinimize = 2;
inline constexpr TBorderIcons biMaximize = 4;
inline constexpr TBorderIcons biHelp = 8;

using TFontStyles = unsigned;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;
inline constexpr TFontStyles fsUnderline = 4;
inline constexpr TFontStyles fsStrikeOut = 8;

// A key with its shift states, as a menu item's shortcut: the key's virtual-key code in the low
// byte, and the states above it. 0: none.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr std::uint8_t vkF1 = 0x70; // F2 to F24 follow it

using TColor = std::int32_t;
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
inline constexpr std::int32_t DEFAULT_CHARSET = 1;

struct TFont {
    std::string Name = "MS Sans Serif";
    std::int32_t Height = -11; // negative: the characters' height in pixels
    std::int32_t Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    TFontStyles Style = 0;
};

// A place and a size in pixels.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Where a control goes in a parent's client area of the given size: at its own bounds, or
// along the edge (or over the whole area) that align names, keeping its own width or height.
constexpr TBounds AlignedBounds(TAlign align, TBounds own, int clientWidth,
                                int clientHeight) noexcept {
    switch (align) {
    case alTop:
        return {0, 0, clientWidth, own.Height};
    case alBottom:
        return {0, clientHeight - own.Height, clientWidth, own.Height};
    case alLeft:
        return {0, 0, own.Width, clientHeight};
    case alRight:
        return {clientWidth - own.Width, 0, own.Width, clientHeight};
    case alClient:
        return {0, 0, clientWidth, clientHeight};
    default:
        return own;
    }
}

} // namespace vorlith
