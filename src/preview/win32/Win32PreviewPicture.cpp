#include "preview/win32/Win32Imaging.h"
#include "preview/win32/Win32Pictures.h"
#include "preview/win32/Win32Preview.h"

#include <algorithm>
#include <utility>

// clang-format off
#include <windows.h>
// clang-format on

// The system draws a menu bar into any device context with this call, which its headers leave
// out.
extern "C" DWORD WINAPI DrawMenuBarTemp(HWND window, HDC dc, LPRECT area, HMENU menu, HFONT font);

namespace vorlith {

namespace {

// A bitmap of 32-bit pixels that grows to the largest size asked of it and is kept.
class TScratch {
public:
    TScratch() = default;
    ~TScratch() {
        if (FBitmap)
            DeleteObject(FBitmap);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    // At least width by height pixels; null where the system makes none.
    HBITMAP Of(int width, int height) {
        if (FBitmap && width <= FWidth && height <= FHeight)
            return FBitmap;
        if (FBitmap)
            DeleteObject(FBitmap);
        FWidth = std::max(width, FWidth);
        FHeight = std::max(height, FHeight);
        void* bits = nullptr;
        FBitmap = MakeDibSection(FWidth, FHeight, bits);
        if (!FBitmap)
            FWidth = FHeight = 0;
        return FBitmap;
    }

private:
    HBITMAP FBitmap = nullptr;
    int FWidth = 0;
    int FHeight = 0;
};

// Draws windows into a picture: each one's edges and client area, then its visible children
// from the bottom of their order up, each clipped to the client areas of the windows it lies
// in. A window paints its client area into a bitmap with its origin at the area's corner, as
// when it paints on a screen (some controls clip their painting to their client rectangle taken
// in device coordinates), as far as the area shows; that part is copied into place. The bitmap
// is one for all, as large as the largest part that shows.
class TPrinter {
public:
    // direct paints in the picture itself: a window of this preview's own, which takes its
    // client rectangle in logical coordinates.
    TPrinter(HDC dc, HWND direct) : FDc(dc), FArea(CreateCompatibleDC(dc)), FDirect(direct) {}
    ~TPrinter() {
        if (FArea)
            DeleteDC(FArea);
    }
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The window at (x, y) in the picture, within visible; nothing of it where the two do not
    // meet.
    void Print(HWND window, int x, int y, const RECT& visible) {
        RECT outer;
        GetWindowRect(window, &outer);
        RECT edge = {x, y, x + outer.right - outer.left, y + outer.bottom - outer.top};
        RECT shown;
        if (!IntersectRect(&shown, &edge, &visible))
            return;
        POINT client = {0, 0};
        ClientToScreen(window, &client);
        RECT inner;
        GetClientRect(window, &inner);
        const int clientX = x + client.x - outer.left;
        const int clientY = y + client.y - outer.top;

        const int saved = SaveDC(FDc);
        IntersectClipRect(FDc, shown.left, shown.top, shown.right, shown.bottom);
        const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
        if (exStyle & WS_EX_CLIENTEDGE)
            DrawEdge(FDc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        if (exStyle & WS_EX_STATICEDGE)
            DrawEdge(FDc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        if (GetWindowLongW(window, GWL_STYLE) & WS_BORDER)
            FrameRect(FDc, &edge, GetSysColorBrush(COLOR_WINDOWFRAME));
        RECT area = {clientX, clientY, clientX + inner.right, clientY + inner.bottom};
        RestoreDC(FDc, saved);
        if (!IntersectRect(&area, &area, &shown))
            return; // none of its children shows either
        if (window == FDirect)
            PaintInPlace(window, clientX, clientY, area);
        else
            PaintClient(window, clientX, clientY, area);
        for (HWND child = GetWindow(GetWindow(window, GW_CHILD), GW_HWNDLAST); child;
             child = GetWindow(child, GW_HWNDPREV)) {
            if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE))
                continue;
            RECT at;
            GetWindowRect(child, &at);
            Print(child, clientX + at.left - client.x, clientY + at.top - client.y, area);
        }
    }

private:
    // The window paints its client area, whose corner is at (x, y) in the picture, into the
    // part of it that shows (area).
    void PaintClient(HWND window, int x, int y, const RECT& area) {
        const int left = area.left - x, top = area.top - y;
        const int width = area.right - area.left, height = area.bottom - area.top;
        const HBITMAP bitmap = FArea ? FScratch.Of(area.right - x, area.bottom - y) : nullptr;
        if (!bitmap)
            return;
        const HGDIOBJ old = SelectObject(FArea, bitmap);
        // What lies below, where the window paints no background of its own.
        BitBlt(FArea, left, top, width, height, FDc, area.left, area.top, SRCCOPY);
        const int saved = SaveDC(FArea);
        IntersectClipRect(FArea, left, top, left + width, top + height);
        SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(FArea), 0);
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(FArea), PRF_CLIENT);
        RestoreDC(FArea, saved);
        BitBlt(FDc, area.left, area.top, width, height, FArea, left, top, SRCCOPY);
        SelectObject(FArea, old);
    }

    void PaintInPlace(HWND window, int x, int y, const RECT& area) {
        const int saved = SaveDC(FDc);
        IntersectClipRect(FDc, area.left, area.top, area.right, area.bottom);
        SetViewportOrgEx(FDc, x, y, nullptr);
        SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(FDc), 0);
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(FDc), PRF_CLIENT);
        RestoreDC(FDc, saved);
    }

    HDC FDc;
    HDC FArea;
    HWND FDirect;
    TScratch FScratch;
};

// The buttons of a caption from its right end: the close button, apart, then maximise and
// minimise side by side (both where either is there, the missing one disabled), or else the
// help button; a tool window's caption has its close button alone.
void DrawCaptionButtons(HDC dc, const RECT& caption, LONG style, LONG exStyle, bool tool) {
    const int side = caption.bottom - caption.top - 4;
    RECT button = {caption.right - 2 - side, caption.top + 2, caption.right - 2,
                   caption.top + 2 + side};
    DrawFrameControl(dc, &button, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    if (tool)
        return;
    OffsetRect(&button, -(side + 2), 0);
    if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        DrawFrameControl(dc, &button, DFC_CAPTION,
                         DFCS_CAPTIONMAX | ((style & WS_MAXIMIZEBOX) ? 0u : DFCS_INACTIVE));
        OffsetRect(&button, -side, 0);
        DrawFrameControl(dc, &button, DFC_CAPTION,
                         DFCS_CAPTIONMIN | ((style & WS_MINIMIZEBOX) ? 0u : DFCS_INACTIVE));
    } else if (exStyle & WS_EX_CONTEXTHELP) {
        DrawFrameControl(dc, &button, DFC_CAPTION, DFCS_CAPTIONHELP);
    }
}

// The frame of a top-level window as the system draws it: its edges, its caption with its
// title, the window's icon where it has a system menu and no dialog frame, and its buttons,
// and its menu bar.
void PrintFrame(HWND window, HDC dc) {
    RECT outer;
    GetWindowRect(window, &outer);
    POINT client = {0, 0};
    ClientToScreen(window, &client);
    RECT all = {0, 0, outer.right - outer.left, outer.bottom - outer.top};
    // Around the client area, which its windows paint whole.
    RECT inner;
    GetClientRect(window, &inner);
    OffsetRect(&inner, client.x - outer.left, client.y - outer.top);
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    RestoreDC(dc, saved);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    if (style & (WS_BORDER | WS_THICKFRAME))
        DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
    const int border = client.x - outer.left;
    int top = border;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
        const bool menu = (style & WS_SYSMENU) != 0;
        const int height = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION) - 1;
        RECT caption = {border, top, all.right - border, top + height};
        const bool icon = menu && !tool && !(exStyle & WS_EX_DLGMODALFRAME);
        DrawCaption(window, dc, &caption,
                    DC_ACTIVE | DC_TEXT | DC_GRADIENT | (tool ? DC_SMALLCAP : 0) |
                        (icon ? DC_ICON : 0));
        if (menu)
            DrawCaptionButtons(dc, caption, style, exStyle, tool);
        top += height + 1;
    }
    if (const HMENU menu = GetMenu(window)) {
        RECT bar = {border, top, all.right - border, client.y - outer.top};
        DrawMenuBarTemp(window, dc, &bar, menu, nullptr);
    }
}

} // namespace

std::vector<std::uint8_t> TWin32PreviewWindow::Picture(const char* format) const {
    RECT window;
    GetWindowRect(Window(), &window);
    void* bits = nullptr;
    const HBITMAP bitmap =
        MakeDibSection(window.right - window.left, window.bottom - window.top, bits);
    if (!bitmap)
        return {};
    // Some controls paint only while they are shown: a window that is not is shown where no
    // screen reaches, for as long as it is drawn.
    const HWND frame = Window();
    const bool hidden = !IsWindowVisible(frame);
    if (hidden)
        SetWindowPos(frame, HWND_BOTTOM, -32000, -32000, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RECT shown;
    GetWindowRect(frame, &shown);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    PrintFrame(frame, dc);
    {
        TPrinter printer(dc, ClientWindow());
        const RECT all = {0, 0, shown.right - shown.left, shown.bottom - shown.top};
        for (HWND child = GetWindow(GetWindow(frame, GW_CHILD), GW_HWNDLAST); child;
             child = GetWindow(child, GW_HWNDPREV)) {
            RECT at;
            GetWindowRect(child, &at);
            printer.Print(child, at.left - shown.left, at.top - shown.top, all);
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    if (hidden)
        SetWindowPos(frame, nullptr, window.left, window.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    std::vector<std::uint8_t> file = EncodeWithImaging(bitmap, format);
    DeleteObject(bitmap);
    return file;
}

const char* Win32PictureFormat(const std::string& extension) noexcept {
    static constexpr std::pair<const char*, const char*> Formats[] = {
        {"png", "png"}, {"bmp", "bmp"},  {"jpg", "jpeg"}, {"jpeg", "jpeg"},
        {"gif", "gif"}, {"tif", "tiff"}, {"tiff", "tiff"}};
    for (const auto& [name, format] : Formats)
        if (extension == name)
            return format;
    return nullptr;
}

} // namespace vorlith
