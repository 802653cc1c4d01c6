#include "preview/win32/Win32GraphicControls.h"

#include "preview/PreviewLayout.h"
#include "text/WideText.h"

#include <string>

namespace vorlith {

COLORREF ColorRefOf(TColor color) {
    if ((static_cast<std::uint32_t>(color) & 0xFF000000u) == 0x80000000u)
        return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

bool IsGraphicControl(const TSceneControl& control) noexcept {
    return control.Outline || control.Kind == TSceneKind::Label ||
           control.Kind == TSceneKind::ToolButton;
}

namespace {

// Text drawn as a disabled control draws it: raised out of its background, in the highlight
// colour one pixel down and right and the shadow colour over it.
void DrawText(HDC dc, const std::wstring& text, RECT area, UINT format, COLORREF color,
              bool enabled) {
    SetBkMode(dc, TRANSPARENT);
    const int length = static_cast<int>(text.size());
    if (!enabled) {
        OffsetRect(&area, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextW(dc, text.c_str(), length, &area, format);
        OffsetRect(&area, -1, -1);
        color = GetSysColor(COLOR_3DSHADOW);
    }
    SetTextColor(dc, color);
    DrawTextW(dc, text.c_str(), length, &area, format);
}

// A label: its background unless it is transparent, and its caption placed as its alignment
// and layout say, wrapped only where it wraps its words.
void DrawLabel(HDC dc, const TGraphicControl& graphic) {
    const TSceneControl& c = *graphic.Control;
    RECT area = graphic.At;
    if (!c.Transparent) {
        const HBRUSH brush = CreateSolidBrush(ColorRefOf(c.Color));
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    }
    const std::wstring text = WideFromUtf8(c.Text);
    if (text.empty())
        return;
    const TAlignment alignment = c.Style.Alignment;
    UINT format = DT_EXPANDTABS | (alignment == taRightJustify ? DT_RIGHT
                                   : alignment == taCenter     ? DT_CENTER
                                                               : DT_LEFT);
    if (c.Style.WordWrap)
        format |= DT_WORDBREAK;
    if (!c.Style.ShowAccelChar)
        format |= DT_NOPREFIX;
    const HGDIOBJ old = SelectObject(dc, graphic.Font);
    const TTextLayout layout = c.Style.TextLayout;
    if (layout != tlTop) {
        RECT extent = area;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, format | DT_CALCRECT);
        const LONG height = extent.bottom - extent.top;
        area.top =
            layout == tlCenter ? (area.top + area.bottom - height) / 2 : area.bottom - height;
    }
    DrawText(dc, text, area, format, ColorRefOf(c.Font.Color), c.Enabled);
    SelectObject(dc, old);
}

// A tool button: a separator's etched line, or a button's face, its edge (none on a flat tool
// bar unless it is down) and its image or caption, greyed where it is disabled.
void DrawToolButton(HDC dc, const TGraphicControl& graphic) {
    const TSceneControl& c = *graphic.Control;
    RECT area = graphic.At;
    if (c.State >= 3) { // a separator or a divider
        DrawEdge(dc, &area, EDGE_ETCHED, BF_LEFT);
        return;
    }
    const bool down = c.Style.Down;
    if (!graphic.Flat)
        DrawFrameControl(dc, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0u));
    else if (down)
        DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
    const int shift = down ? 1 : 0;
    if (graphic.Picture.Bitmap()) {
        const int x = (area.left + area.right - graphic.Picture.Width()) / 2 + shift;
        const int y = (area.top + area.bottom - graphic.Picture.Height()) / 2 + shift;
        const HDC from = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(from, graphic.Picture.Bitmap());
        BitBlt(dc, x, y, graphic.Picture.Width(), graphic.Picture.Height(), from, 0, 0, SRCCOPY);
        SelectObject(from, old);
        DeleteDC(from);
        return;
    }
    const std::wstring text = WideFromUtf8(c.Text);
    if (text.empty())
        return;
    const HGDIOBJ old = SelectObject(dc, graphic.Font);
    OffsetRect(&area, shift, shift);
    DrawText(dc, text, area, DT_CENTER | DT_VCENTER | DT_SINGLELINE, ColorRefOf(c.Font.Color),
             c.Enabled);
    SelectObject(dc, old);
}

} // namespace

void DrawGraphicControl(HDC dc, const TGraphicControl& graphic) {
    const int saved = SaveDC(dc);
    const RECT& at = graphic.At;
    IntersectClipRect(dc, at.left, at.top, at.right, at.bottom);
    if (graphic.Control->Outline)
        FrameRect(dc, &at, GetSysColorBrush(COLOR_3DSHADOW));
    else if (graphic.Control->Kind == TSceneKind::Label)
        DrawLabel(dc, graphic);
    else
        DrawToolButton(dc, graphic);
    RestoreDC(dc, saved);
}

} // namespace vorlith
