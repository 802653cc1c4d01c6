#include "preview/win32/Win32Imaging.h"
#include "preview/win32/Win32Pictures.h"
#include "preview/win32/Win32Preview.h"

#include <utility>

// clang-format off
#include <windows.h>
// clang-format on

// The system draws a menu bar into any device context with this call, which its headers leave
// out.
extern "C" DWORD WINAPI DrawMenuBarTemp(HWND window, HDC dc, LPRECT area, HMENU menu, HFONT font);

namespace vorlith {

namespace {

// Draws a window's edges and client area, then its visible children from the bottom of their
// order up, into dc at the window's place (x, y) in the picture. Each client area is painted by
// the window itself into a picture of its own, with its origin at the area's corner as when it
// paints on a screen (some controls clip their painting to that), and copied into place: so
// the picture clips it to the areas of the windows it lies in.
void PrintWindowTree(HWND window, HDC dc, int x, int y) {
    RECT outer;
    GetWindowRect(window, &outer);
    POINT client = {0, 0};
    ClientToScreen(window, &client);
    RECT inner;
    GetClientRect(window, &inner);
    const int clientX = x + client.x - outer.left;
    const int clientY = y + client.y - outer.top;

    const int saved = SaveDC(dc);
    RECT edge = {x, y, x + outer.right - outer.left, y + outer.bottom - outer.top};
    IntersectClipRect(dc, edge.left, edge.top, edge.right, edge.bottom);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    if (exStyle & WS_EX_CLIENTEDGE)
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (exStyle & WS_EX_STATICEDGE)
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (GetWindowLongW(window, GWL_STYLE) & WS_BORDER)
        FrameRect(dc, &edge, GetSysColorBrush(COLOR_WINDOWFRAME));
    IntersectClipRect(dc, clientX, clientY, clientX + inner.right, clientY + inner.bottom);
    if (inner.right > 0 && inner.bottom > 0) {
        const HDC own = CreateCompatibleDC(dc);
        const HBITMAP area = CreateCompatibleBitmap(dc, inner.right, inner.bottom);
        if (own && area) {
            const HGDIOBJ old = SelectObject(own, area);
            // What lies below, where the window paints no background of its own.
            BitBlt(own, 0, 0, inner.right, inner.bottom, dc, clientX, clientY, SRCCOPY);
            SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(own), 0);
            SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(own), PRF_CLIENT);
            BitBlt(dc, clientX, clientY, inner.right, inner.bottom, own, 0, 0, SRCCOPY);
            SelectObject(own, old);
        }
        if (area)
            DeleteObject(area);
        if (own)
            DeleteDC(own);
    }
    for (HWND child = GetWindow(GetWindow(window, GW_CHILD), GW_HWNDLAST); child;
         child = GetWindow(child, GW_HWNDPREV)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT at;
        GetWindowRect(child, &at);
        PrintWindowTree(child, dc, clientX + at.left - client.x, clientY + at.top - client.y);
    }
    RestoreDC(dc, saved);
}

// The frame of a top-level window as the system draws it: its edges, its caption with the
// window's icon, title and buttons, and its menu bar.
void PrintFrame(HWND window, HDC dc) {
    RECT outer;
    GetWindowRect(window, &outer);
    POINT client = {0, 0};
    ClientToScreen(window, &client);
    RECT all = {0, 0, outer.right - outer.left, outer.bottom - outer.top};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    if (style & (WS_BORDER | WS_THICKFRAME))
        DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
    const int border = client.x - outer.left;
    int top = border;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
        const int height = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION) - 1;
        RECT caption = {border, top, all.right - border, top + height};
        DrawCaption(window, dc, &caption,
                    DC_ACTIVE | DC_TEXT | DC_GRADIENT | (tool ? DC_SMALLCAP : DC_ICON));
        if (style & WS_SYSMENU) {
            const int side = height - 4;
            RECT button = {caption.right - 2 - side, caption.top + 2, caption.right - 2,
                           caption.top + 2 + side};
            const UINT buttons[] = {DFCS_CAPTIONCLOSE,
                                    (style & WS_MAXIMIZEBOX) ? DFCS_CAPTIONMAX : 0u,
                                    (style & WS_MINIMIZEBOX) ? DFCS_CAPTIONMIN : 0u,
                                    (exStyle & WS_EX_CONTEXTHELP) ? DFCS_CAPTIONHELP : 0u};
            for (const UINT kind : buttons) {
                if (!kind && &kind != &buttons[0])
                    continue;
                DrawFrameControl(dc, &button, DFC_CAPTION, kind);
                OffsetRect(&button, -(side + (kind == DFCS_CAPTIONCLOSE ? 2 : 0)), 0);
            }
        }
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
    PrintFrame(Window(), dc);
    for (HWND child = GetWindow(GetWindow(Window(), GW_CHILD), GW_HWNDLAST); child;
         child = GetWindow(child, GW_HWNDPREV)) {
        RECT at;
        GetWindowRect(child, &at);
        PrintWindowTree(child, dc, at.left - shown.left, at.top - shown.top);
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
