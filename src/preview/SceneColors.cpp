/*
 * Turns a stored form value into a colour, taking numbers directly and looking names up in a fixed
 * table, with an empty result when the value gives no colour.
 */
#include "preview/SceneColors.h"

#include "preview/detail/SceneReading.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

namespace vorlith {

namespace {

// The colour names, with their values: the sixteen basic colours, then the system colours.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 53> ColorNames = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
    {"clHotLight", 0x8000001A},
    {"clGradientActiveCaption", 0x8000001B},
    {"clMenuHighlight", 0x8000001D},
    {"clMenuBar", 0x8000001E},
}};

} // namespace

// An empty result differs from clNone, which is a colour value in its own right, so callers can
// tell "not given" from "draw nothing". Table values hold red in the low byte: clRed is 0x0000FF
// and clBlue 0xFF0000.
std::optional<TColor> ColorOf(const TFormValue* value) {
    if (!value)
        return std::nullopt;
    // Clamping comes before the cast, so a number too large or too small for TColor becomes the
    // nearest limit instead of wrapping round to an unrelated colour.
    if (value->Kind == TFormValue::Integer) // within the 32 bits of a colour
        return static_cast<TColor>(std::clamp<std::int64_t>(
            value->Int, std::numeric_limits<TColor>::min(), std::numeric_limits<TColor>::max()));
    // The comparison is exact, including case: "clRed" yields 0x0000FF, while "clred" matches no
    // entry and falls through to the empty result.
    if (value->Kind == TFormValue::Ident)
        for (const auto& [name, color] : ColorNames)
            if (value->Text == name)
                return static_cast<TColor>(color);
    // Reached by values of other kinds and by names that the table lacks.
    return std::nullopt;
}

} // namespace vorlith
