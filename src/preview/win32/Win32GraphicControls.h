// The controls of a preview on Windows that have no window of their own, as the class library's
// graphic controls have none: labels, tool buttons, and the outlines that stand for controls the
// preview paints no more of. Each is drawn by the window it lies in, over that window's own
// painting and under its child windows.
#pragma once

#include "preview/PreviewScene.h"
#include "preview/win32/Win32Pictures.h"

namespace vorlith {

// A colour of the class library as this system's colour: a system colour by its index, or the
// colour's own red, green and blue.
COLORREF ColorRefOf(TColor color);

// Whether the control is drawn by the window it lies in.
bool IsGraphicControl(const TSceneControl& control) noexcept;

struct TGraphicControl {
    const TSceneControl* Control = nullptr;
    RECT At = {}; // in the client area of the window that draws it
    HFONT Font = nullptr;
    TWin32Picture Picture; // a tool button's image, its transparent part the button's face
    bool Flat = false;     // a tool button of a flat tool bar: no edge unless it is down
};

void DrawGraphicControl(HDC dc, const TGraphicControl& graphic);

} // namespace vorlith
