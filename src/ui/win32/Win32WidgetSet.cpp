#include "ui/win32/Win32WidgetSet.h"

#include "base/Exceptions.h"
#include "text/WideText.h"
#include "text/WrappedLines.h"
#include "ui/Application.h"
#include "ui/Components.h"
#include "ui/win32/Win32Windows.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// windows.h first: the others build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <richedit.h>
#include <shellapi.h>
// clang-format on

namespace vorlith {

namespace {

// The window class of every form.
constexpr const char* FormClassName = "VorlithForm";

// A window or window class that the system refuses is out of the program's resources.
template <class T> T Checked(T made, const char* message) {
    if (!made)
        throw EOutOfResources(message);
    return made;
}

HWND CheckedWindow(HWND window) {
    return Checked(window, "Error creating window");
}

// A file name is UTF-8 and goes to the system's wide-character calls whole; every other text is
// in the ANSI code page.
void SetText(HWND window, const std::string& text, TTextEncoding encoding) {
    if (encoding == teFileName)
        SetWindowTextW(window, WideFromUtf8(text).c_str());
    else
        SetWindowTextA(window, text.c_str());
}

// "Ctrl+Enter", "F3": a shortcut as a menu shows it beside its item; empty for none.
std::string ShortCutText(TShortCut shortCut) {
    if (shortCut == 0)
        return {};
    std::string text;
    if (shortCut & scCtrl)
        text += "Ctrl+";
    if (shortCut & scShift)
        text += "Shift+";
    if (shortCut & scAlt)
        text += "Alt+";
    const unsigned key = shortCut & 0xFF;
    if (key >= VK_F1 && key <= VK_F24)
        return text + "F" + std::to_string(key - VK_F1 + 1);
    if (key == VK_RETURN)
        return text + "Enter";
    return text + static_cast<char>(key);
}

// The shortcut that a key pressed now stands for.
TShortCut ShortCutOfKey(WPARAM key) {
    TShortCut shortCut = static_cast<TShortCut>(key & 0xFF);
    if (GetKeyState(VK_CONTROL) < 0)
        shortCut |= scCtrl;
    if (GetKeyState(VK_SHIFT) < 0)
        shortCut |= scShift;
    if (GetKeyState(VK_MENU) < 0)
        shortCut |= scAlt;
    return shortCut;
}

} // namespace

struct TWin32WidgetSet::TShared {
    HINSTANCE Instance = GetModuleHandleA(nullptr);
    HMODULE RichEditLibrary = nullptr;
    // "EDIT" when the system has no rich edit control.
    const char* RichEditClass = "EDIT";
    ATOM FormClass = 0;
    int ScreenPixelsPerInch = 96;
    TCursor Cursor = crDefault;
};

// Every peer here owns one window, destroyed with the peer.
class TWin32Handle {
public:
    virtual ~TWin32Handle() {
        if (FHandle)
            DestroyWindow(FHandle);
    }
    HWND Handle() const noexcept { return FHandle; }

protected:
    HWND FHandle = nullptr;
};

win32::TFrameStyle win32::FrameStyleOf(TFormBorderStyle borderStyle,
                                       TBorderIcons borderIcons) noexcept {
    TFrameStyle frame;
    switch (borderStyle) {
    case bsNone:
        frame.Style = WS_POPUP;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        frame.Style = WS_CAPTION | WS_THICKFRAME;
        break;
    default:
        frame.Style = WS_CAPTION | WS_BORDER;
        break;
    }
    if (borderStyle == bsDialog)
        frame.ExStyle = WS_EX_DLGMODALFRAME;
    if (borderStyle == bsToolWindow || borderStyle == bsSizeToolWin)
        frame.ExStyle |= WS_EX_TOOLWINDOW;
    if (borderStyle != bsNone && (borderIcons & biSystemMenu)) {
        frame.Style |= WS_SYSMENU;
        if (borderIcons & biMinimize)
            frame.Style |= WS_MINIMIZEBOX;
        if ((borderIcons & biMaximize) && borderStyle == bsSizeable)
            frame.Style |= WS_MAXIMIZEBOX;
        if ((borderIcons & biHelp) && borderStyle == bsDialog)
            frame.ExStyle |= WS_EX_CONTEXTHELP;
    }
    return frame;
}

void win32::FitClientArea(HWND window, int width, int height) {
    RECT frame = {0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)),
                       GetMenu(window) != nullptr,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps takes more room than the adjustment assumed.
    RECT client;
    GetClientRect(window, &client);
    if (client.bottom != height || client.right != width) {
        RECT outer;
        GetWindowRect(window, &outer);
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + width - client.right,
                     outer.bottom - outer.top + height - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND__* win32::WindowOf(const TPeer* peer) noexcept {
    const auto* handle = dynamic_cast<const TWin32Handle*>(peer);
    return handle ? handle->Handle() : nullptr;
}

// The top-level window of a form, with the font and the scale that its controls take from it.
class TWin32Form final : public TFormPeer, public TWin32Handle {
public:
    TWin32Form(TWin32WidgetSet::TShared& shared, TForm& form) : FShared(shared), FForm(form) {
        const win32::TFrameStyle frame =
            win32::FrameStyleOf(form.BorderStyle(), form.BorderIcons());
        const DWORD style = WS_CLIPCHILDREN | frame.Style;
        const TFont& font = form.Font();
        FFont = CreateFontA(
            Scale(font.Height), 0, 0, 0, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
            (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0,
            (font.Style & fsStrikeOut) != 0, static_cast<BYTE>(font.Charset), OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
        FExStyle = frame.ExStyle;
        FHandle =
            CheckedWindow(CreateWindowExA(FExStyle, FormClassName, form.Caption().c_str(), style,
                                          Scale(form.Left()), Scale(form.Top()), CW_USEDEFAULT,
                                          CW_USEDEFAULT, nullptr, nullptr, shared.Instance, this));
        SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
        FitClientSize();
    }
    ~TWin32Form() override {
        DestroyRetired();
        if (FHandle)
            DestroyWindow(FHandle);
        FHandle = nullptr;
        if (FFont)
            DeleteObject(FFont);
    }

    void SetCaption(const std::string& caption, TTextEncoding encoding) override {
        SetText(FHandle, caption, encoding);
    }

    void Show() override {
        // Files are taken only while the form has something to do with them.
        DragAcceptFiles(FHandle, FForm.OnFilesDropped ? TRUE : FALSE);
        ShowWindow(FHandle, SW_SHOWNORMAL);
        UpdateWindow(FHandle);
        if (!FTabStops.empty())
            SetFocus(FTabStops.front().second);
    }

    void Close() override { SendMessageA(FHandle, WM_CLOSE, 0, 0); }

    // A length of the stored layout on this screen.
    int Scale(int pixels) const noexcept {
        return MulDiv(pixels, FShared.ScreenPixelsPerInch, FForm.PixelsPerInch());
    }
    HFONT Font() const noexcept { return FFont; }

    // The window's frame around the client area that the layout asks for, below the menu bar.
    void FitClientSize() {
        win32::FitClientArea(FHandle, Scale(FForm.ClientWidth()), Scale(FForm.ClientHeight()));
    }

    // Controls that Tab reaches, in their tab order.
    void AddTabStop(int tabOrder, HWND window) {
        FTabStops.emplace_back(tabOrder, window);
        std::stable_sort(FTabStops.begin(), FTabStops.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // A control's window made anew takes the old one's place in the tab order and the focus.
    void ReplaceControlWindow(HWND old, HWND replacement) {
        for (auto& stop : FTabStops)
            if (stop.second == old)
                stop.second = replacement;
        if (FLastFocus == old)
            FLastFocus = replacement;
    }

    // A control's window that has given way to a new one is hidden at once and destroyed once
    // the program has nothing else to do, so that the new one is shown first; one at a time.
    void Retire(HWND window) {
        DestroyRetired();
        ShowWindow(window, SW_HIDE);
        FRetired = window;
    }
    void DestroyRetired() {
        const HWND window = std::exchange(FRetired, nullptr);
        if (window && IsWindow(window))
            DestroyWindow(window);
    }

    // Menu items whose shortcuts work anywhere in the window (a context menu's).
    void AddShortCuts(const std::vector<TMenuItem*>& items) {
        for (TMenuItem* item : items)
            if (item->ShortCut() != 0)
                FShortCuts.push_back(item);
    }
    void RemoveShortCuts(const std::vector<TMenuItem*>& items) {
        std::erase_if(FShortCuts, [&](TMenuItem* item) {
            return std::find(items.begin(), items.end(), item) != items.end();
        });
    }
    TMenuItem* ShortCutItem(TShortCut shortCut) const {
        for (TMenuItem* item : FShortCuts)
            if (item->ShortCut() == shortCut)
                return item;
        return nullptr;
    }

    // Moves the focus to the next (or previous) tab stop; false when the focus is not here.
    bool MoveFocus(bool backwards) {
        const HWND focus = GetFocus();
        for (std::size_t i = 0; i < FTabStops.size(); ++i) {
            if (FTabStops[i].second != focus && !IsChild(FTabStops[i].second, focus))
                continue;
            const std::size_t n = FTabStops.size();
            SetFocus(FTabStops[backwards ? (i + n - 1) % n : (i + 1) % n].second);
            return true;
        }
        return false;
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<TWin32Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self && self->FHandle == window) {
            LRESULT result = 0;
            if (self->OnMessage(window, message, wParam, lParam, result))
                return result;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

private:
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        switch (message) {
        case WM_COMMAND:
            if (lParam == 0 && HIWORD(wParam) == 0) {
                if (TMenuItem* item = MenuItemOf(LOWORD(wParam)))
                    Application->DispatchEvent(item, [item] { item->Click(); });
                return true;
            }
            if (HIWORD(wParam) == LBN_DBLCLK) {
                if (TListBox* list = ListBoxOf(reinterpret_cast<HWND>(lParam)))
                    Application->DispatchEvent(list, [list] { list->DblClick(); });
                return true;
            }
            return false;
        case WM_DRAWITEM:
            if (DrawListItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) {
                result = TRUE;
                return true;
            }
            return false;
        case WM_DROPFILES:
            FilesDropped(reinterpret_cast<HDROP>(wParam));
            return true;
        case WM_SETCURSOR:
            if (FShared.Cursor == crDefault)
                return false;
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            result = TRUE;
            return true;
        case WM_ACTIVATE:
            // The focus comes back to the control that had it when the window is active again.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(window, focus))
                    FLastFocus = focus;
            } else if (FLastFocus && IsWindow(FLastFocus)) {
                SetFocus(FLastFocus);
            } else if (!FTabStops.empty()) {
                SetFocus(FTabStops.front().second);
            }
            return true;
        case WM_CLOSE:
            // The main form ends the program: the message loop stops and the window is hidden;
            // it is destroyed with the form.
            ShowWindow(window, SW_HIDE);
            if (&FForm == Application->MainForm())
                PostQuitMessage(0);
            return true;
        case WM_NCDESTROY:
            FHandle = nullptr;
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            return false;
        default:
            return false;
        }
    }

    // The menu peer keeps each command's item in the menu itself.
    TMenuItem* MenuItemOf(UINT command) const {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        if (!GetMenuItemInfoA(GetMenu(FHandle), command, FALSE, &info))
            return nullptr;
        return reinterpret_cast<TMenuItem*>(info.dwItemData);
    }

    static TListBox* ListBoxOf(HWND window);
    // Draws an item of a list that a list peer made; false for any other control.
    static bool DrawListItem(const DRAWITEMSTRUCT& draw);

    void FilesDropped(HDROP drop) {
        std::vector<std::string> paths(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
        for (UINT i = 0; i < paths.size(); ++i) {
            std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
            DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
            paths[i] = Utf8FromWide(path);
        }
        DragFinish(drop);
        if (FForm.OnFilesDropped && !paths.empty())
            Application->DispatchEvent(&FForm, [this, &paths] { FForm.FilesDropped(paths); });
    }

    TWin32WidgetSet::TShared& FShared;
    TForm& FForm;
    HFONT FFont = nullptr;
    DWORD FExStyle = 0;
    HWND FLastFocus = nullptr;
    HWND FRetired = nullptr;
    std::vector<std::pair<int, HWND>> FTabStops;
    std::vector<TMenuItem*> FShortCuts;
};

// A child control of a form or panel, in its form's font and scale.
class TWin32Control : public TWin32Handle {
protected:
    explicit TWin32Control(TControlPeer& parent) : FForm(FormOf(parent)) {}

    // The place of control inside the parent's window, on this screen.
    TBounds Place(TControl& control, HWND parentWindow) const {
        const int left = FForm.Scale(control.Left());
        const int top = FForm.Scale(control.Top());
        RECT client;
        GetClientRect(parentWindow, &client);
        return AlignedBounds(control.Align(),
                             {left, top, FForm.Scale(control.Left() + control.Width()) - left,
                              FForm.Scale(control.Top() + control.Height()) - top},
                             client.right, client.bottom);
    }

    HWND Make(TWin32WidgetSet::TShared& shared, TControl& control, HWND parentWindow,
              const char* windowClass, DWORD style, DWORD exStyle, const std::string& text) {
        const TBounds place = Place(control, parentWindow);
        const HWND window = CheckedWindow(CreateWindowExA(
            exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.Left,
            place.Top, place.Width, place.Height, parentWindow, nullptr, shared.Instance, nullptr));
        SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(FForm.Font()), FALSE);
        return window;
    }

    void Create(TWin32WidgetSet::TShared& shared, TControl& control, TControlPeer& parent,
                const char* windowClass, DWORD style, DWORD exStyle, const std::string& text = {}) {
        FHandle =
            Make(shared, control, win32::WindowOf(&parent), windowClass, style, exStyle, text);
        if (style & WS_TABSTOP)
            FForm.AddTabStop(control.TabOrder(), FHandle);
    }

    TWin32Form& FForm;

private:
    static TWin32Form& FormOf(TControlPeer& parent) {
        if (auto* form = dynamic_cast<TWin32Form*>(&parent))
            return *form;
        return dynamic_cast<TWin32Control&>(parent).FForm;
    }
};

// A label or a panel: a static control, which draws "&" as the access-key convention says
// unless told not to.
class TWin32Static final : public TCaptionPeer, public TWin32Control {
public:
    TWin32Static(TWin32WidgetSet::TShared& shared, TStaticControl& control, TControlPeer& parent,
                 DWORD style, DWORD exStyle, bool autoSize)
        : TWin32Control(parent), FAutoSize(autoSize) {
        if (!control.ShowAccelChar())
            style |= SS_NOPREFIX;
        Create(shared, control, parent, "STATIC", style, exStyle, control.Caption());
        FitText(control.Caption());
    }

    void SetCaption(const std::string& caption, TTextEncoding encoding) override {
        SetText(FHandle, caption, encoding);
        FitText(caption, encoding);
    }

private:
    // An auto-sized label is as wide as its one line of text.
    void FitText(const std::string& text, TTextEncoding encoding = teWindows1252) {
        if (!FAutoSize)
            return;
        const HDC dc = GetDC(FHandle);
        const HGDIOBJ old = SelectObject(dc, FForm.Font());
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        RECT extent = {0, 0, 0, 0};
        UINT format = DT_CALCRECT | DT_SINGLELINE | DT_LEFT;
        if (GetWindowLongA(FHandle, GWL_STYLE) & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        // Up to a NUL, as the window holds it.
        if (!text.empty() && encoding == teFileName)
            DrawTextW(dc, WideFromUtf8(text).c_str(), -1, &extent, format);
        else if (!text.empty())
            DrawTextA(dc, text.c_str(), -1, &extent, format);
        SelectObject(dc, old);
        ReleaseDC(FHandle, dc);
        SetWindowPos(FHandle, nullptr, 0, 0, extent.right, metrics.tmHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    bool FAutoSize;
};

class TWin32ListBox final : public TListBoxPeer, public TWin32Control {
public:
    TWin32ListBox(TWin32WidgetSet::TShared& shared, TListBox& listBox, TControlPeer& parent)
        : TWin32Control(parent), FListBox(listBox) {
        // Drawn here, so that an item with a note is greyed; the control keeps the texts.
        DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                      LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
        if (listBox.Sorted())
            style |= LBS_SORT;
        if (listBox.MultiSelect())
            style |= LBS_EXTENDEDSEL;
        Create(shared, listBox, parent, "LISTBOX", style, WS_EX_CLIENTEDGE);
        SendMessageA(FHandle, LB_SETITEMHEIGHT, 0, FForm.Scale(listBox.ItemHeight()));
        SetWindowLongPtrA(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        FListProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWin32ListBox::WindowProc)));
    }

    ~TWin32ListBox() override {
        if (FTip && IsWindow(FTip))
            DestroyWindow(FTip);
        SetWindowLongPtrA(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FListProc));
    }

    void SetPopupMenu(TPopupMenu* menu) override {
        if (FPopupMenu)
            FForm.RemoveShortCuts(FPopupMenu->Items());
        FPopupMenu = menu;
        if (menu)
            FForm.AddShortCuts(menu->Items());
    }

    void Clear() override {
        FNotes.clear();
        ShowTip(-1);
        SendMessageA(FHandle, LB_RESETCONTENT, 0, 0);
    }
    bool Add(const std::string& text) override {
        const LRESULT index =
            SendMessageA(FHandle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return index != LB_ERR && index != LB_ERRSPACE;
    }
    // No redraw while the items go in, and one after the last.
    void BeginUpdate() override { SendMessageA(FHandle, WM_SETREDRAW, FALSE, 0); }
    void EndUpdate() override {
        SendMessageA(FHandle, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(FHandle, nullptr, TRUE);
    }
    int Count() const override {
        return static_cast<int>(SendMessageA(FHandle, LB_GETCOUNT, 0, 0));
    }
    std::string Item(int index) const override {
        const LRESULT length = SendMessageA(FHandle, LB_GETTEXTLEN, index, 0);
        if (length == LB_ERR)
            return {};
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        const LRESULT copied =
            SendMessageA(FHandle, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
        return text;
    }
    int ItemIndex() const override {
        const LRESULT index = SendMessageA(FHandle, LB_GETCURSEL, 0, 0);
        return index == LB_ERR ? -1 : static_cast<int>(index);
    }
    void SetItemNote(int index, const std::string& note) override {
        if (note.empty())
            FNotes.erase(index);
        else
            FNotes[index] = note;
        if (!note.empty() && !FTip)
            MakeTip();
        RECT item;
        if (SendMessageA(FHandle, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) != LB_ERR)
            InvalidateRect(FHandle, &item, TRUE);
        if (index == FTipItem)
            ShowTip(-1);
    }

    // One item as the list control draws it: its text on the window's colours, or the
    // selection's; an item with a note in the system's grey.
    void DrawItem(const DRAWITEMSTRUCT& draw) const {
        RECT area = draw.rcItem;
        if (draw.itemAction == ODA_FOCUS || static_cast<int>(draw.itemID) < 0) {
            DrawFocusRect(draw.hDC, &area);
            return;
        }
        const bool selected = (draw.itemState & ODS_SELECTED) != 0;
        const int index = static_cast<int>(draw.itemID);
        FillRect(draw.hDC, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        SetBkMode(draw.hDC, TRANSPARENT);
        SetTextColor(draw.hDC, GetSysColor(selected              ? COLOR_HIGHLIGHTTEXT
                                           : FNotes.count(index) ? COLOR_GRAYTEXT
                                                                 : COLOR_WINDOWTEXT));
        const std::string text = Item(index);
        RECT textArea = area;
        textArea.left += 2;
        DrawTextA(draw.hDC, text.c_str(), static_cast<int>(text.size()), &textArea,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (draw.itemState & ODS_FOCUS)
            DrawFocusRect(draw.hDC, &area);
    }

    // The list of a window that this peer made, or null.
    static TWin32ListBox* Of(HWND window) {
        if (!window || GetWindowLongPtrA(window, GWLP_WNDPROC) !=
                           reinterpret_cast<LONG_PTR>(&TWin32ListBox::WindowProc))
            return nullptr;
        return reinterpret_cast<TWin32ListBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    }
    TListBox& ListBox() const noexcept { return FListBox; }

private:
    // Enter and the keypad's Enter, which the list control itself ignores.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<TWin32ListBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == WM_KEYDOWN && wParam == VK_RETURN) {
            TListBox* list = &self->FListBox;
            Application->DispatchEvent(list, [list] { list->EnterKey(); });
            return 0;
        }
        if (message == WM_RBUTTONDOWN && self->FPopupMenu) {
            // A right click chooses the item under the pointer first, as a left click does.
            const LRESULT hit = SendMessageA(window, LB_ITEMFROMPOINT, 0, lParam);
            if (HIWORD(hit) == 0)
                SendMessageA(window, LB_SETCURSEL, LOWORD(hit), 0);
        }
        if (message == WM_CONTEXTMENU && self->FPopupMenu) {
            self->ShowPopupMenu(lParam);
            return 0;
        }
        if (self->FTip && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
            if (message == WM_MOUSEMOVE) {
                const LRESULT hit = SendMessageA(window, LB_ITEMFROMPOINT, 0, lParam);
                self->ShowTip(HIWORD(hit) == 0 ? static_cast<int>(LOWORD(hit)) : -1);
            }
            MSG relayed = {window, message, wParam, lParam, 0, {0, 0}};
            SendMessageA(self->FTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
        return CallWindowProcA(self->FListProc, window, message, wParam, lParam);
    }

    // The tooltip of the items with a note: one tool over the whole list, whose text is the
    // note of the item under the pointer, and empty (so never shown) over the others.
    void MakeTip() {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        FTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FHandle, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        if (!FTip)
            return; // the names stay greyed, without a tooltip
        TOOLINFOA tool = Tool("");
        SendMessageA(FTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    TOOLINFOA Tool(const char* text) const {
        TOOLINFOA tool = {};
        tool.cbSize = TTTOOLINFOA_V2_SIZE; // what every version of the common controls takes
        tool.uFlags = TTF_IDISHWND;
        tool.hwnd = FHandle;
        tool.uId = reinterpret_cast<UINT_PTR>(FHandle);
        tool.lpszText = const_cast<char*>(text);
        return tool;
    }
    void ShowTip(int index) {
        if (!FTip || index == FTipItem)
            return;
        FTipItem = index;
        const auto note = FNotes.find(index);
        TOOLINFOA tool = Tool(note == FNotes.end() ? "" : note->second.c_str());
        SendMessageA(FTip, TTM_POP, 0, 0);
        SendMessageA(FTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }

    // The context menu at the pointer, or below the selected item when the keyboard asked for
    // it; the chosen item's command runs.
    void ShowPopupMenu(LPARAM at) {
        POINT point = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
        if (at == -1) {
            RECT item = {0, 0, 0, 0};
            SendMessageA(FHandle, LB_GETITEMRECT, std::max(ItemIndex(), 0),
                         reinterpret_cast<LPARAM>(&item));
            point = {item.left + 4, item.bottom};
            ClientToScreen(FHandle, &point);
        }
        const HMENU popup = Checked(CreatePopupMenu(), "Error creating menu");
        const std::vector<TMenuItem*>& items = FPopupMenu->Items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string shortCut = ShortCutText(items[i]->ShortCut());
            AppendMenuA(popup, items[i]->IsLine() ? MF_SEPARATOR : MF_STRING, i + 1,
                        (items[i]->Caption() + (shortCut.empty() ? "" : "\t" + shortCut)).c_str());
        }
        const UINT chosen = static_cast<UINT>(
            TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y,
                           0, GetAncestor(FHandle, GA_ROOT), nullptr));
        DestroyMenu(popup);
        if (chosen == 0 || chosen > items.size())
            return;
        TMenuItem* item = items[chosen - 1];
        Application->DispatchEvent(item, [item] { item->Click(); });
    }

    TListBox& FListBox;
    WNDPROC FListProc = nullptr;
    TPopupMenu* FPopupMenu = nullptr;
    std::map<int, std::string> FNotes; // of the items that have one
    HWND FTip = nullptr;
    int FTipItem = -1; // the item whose note the tooltip holds
};

TListBox* TWin32Form::ListBoxOf(HWND window) {
    TWin32ListBox* peer = TWin32ListBox::Of(window);
    return peer ? &peer->ListBox() : nullptr;
}

bool TWin32Form::DrawListItem(const DRAWITEMSTRUCT& draw) {
    const TWin32ListBox* peer =
        draw.CtlType == ODT_LISTBOX ? TWin32ListBox::Of(draw.hwndItem) : nullptr;
    if (peer)
        peer->DrawItem(draw);
    return peer != nullptr;
}

namespace {

struct TStreamSource {
    // The bytes handed over, in characters of Unit bytes.
    std::string_view Text;
    std::size_t Unit;
    std::size_t Position;
};

DWORD CALLBACK ReadStreamSource(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
    auto* from = reinterpret_cast<TStreamSource*>(cookie);
    const std::size_t left = from->Text.size() - from->Position;
    const std::size_t unit = from->Unit;
    std::size_t count = std::min(static_cast<std::size_t>(size), left) / unit * unit;
    // A CR LF is handed over whole: some rich edit controls (Wine's) take a CR at the end of
    // one piece and an LF at the start of the next for two line breaks.
    const auto isCr = [&](std::size_t at) {
        return from->Text[at] == '\r' && (unit == 1 || from->Text[at + 1] == '\0');
    };
    if (count > unit && count < left && isCr(from->Position + count - unit))
        count -= unit;
    std::memcpy(buffer, from->Text.data() + from->Position, count);
    from->Position += count;
    *read = static_cast<LONG>(count);
    return 0;
}

} // namespace

bool win32::StreamIntoRichEdit(HWND window, std::string_view bytes, std::size_t unit,
                               unsigned long format) {
    TStreamSource source{bytes, unit, 0};
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = ReadStreamSource;
    SendMessageA(window, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError == 0;
}

class TWin32RichEdit final : public TRichEditPeer, public TWin32Control {
public:
    TWin32RichEdit(TWin32WidgetSet::TShared& shared, TRichEdit& richEdit, TControlPeer& parent)
        : TWin32Control(parent), FShared(shared), FRichEdit(richEdit),
          FParentWindow(win32::WindowOf(&parent)),
          FRich(std::strcmp(shared.RichEditClass, "EDIT") != 0) {
        // The control never takes what is dragged onto it: a dropped file is the form's.
        FStyle = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOOLEDRAGDROP;
        if (richEdit.ScrollBars() == ssVertical || richEdit.ScrollBars() == ssBoth)
            FStyle |= WS_VSCROLL;
        if (richEdit.ScrollBars() == ssHorizontal || richEdit.ScrollBars() == ssBoth)
            FStyle |= WS_HSCROLL;
        if (!richEdit.WordWrap())
            FStyle |= ES_AUTOHSCROLL;
        else if (FRich)
            // Some rich edit controls leave a long word that follows the indentation unbroken
            // (Wine's does): a horizontal bar then shows, for that line alone, to reach it.
            // Wrapping at the view's edge is set explicitly below, as the bar would end it.
            FStyle |= WS_HSCROLL;
        if (richEdit.ReadOnly())
            FStyle |= ES_READONLY;
        if (!richEdit.HideSelection())
            FStyle |= ES_NOHIDESEL;
        Create(shared, richEdit, parent, shared.RichEditClass, FStyle, WS_EX_CLIENTEDGE);
        Prepare(FHandle);
    }

    bool LoadText(std::string_view text, bool rich) override {
        if (!FRich) {
            // The plain edit control takes no stream.
            const std::string terminated(text);
            return !rich && SendMessageA(FHandle, WM_SETTEXT, 0,
                                         reinterpret_cast<LPARAM>(terminated.c_str())) == TRUE;
        }
        if (GetWindowTextLengthA(FHandle) > 0)
            ReplaceWindow();
        // A line too long for a row goes in as rows, each but the last ending in a wrap mark: as
        // the system's wide characters, which hold the mark.
        const bool wrapped = !rich && HasLineLongerThanARow(text);
        const WPARAM format = rich ? SF_RTF : wrapped ? SF_TEXT | SF_UNICODE : SF_TEXT;
        // A scroll bar that appears makes the view narrower or shorter, and some rich edit
        // controls (Wine's) then lay out the whole text again, each time as long as the first.
        // So the lines that bring out the bars go first, and the rest is added at the end.
        // Rich text is taken whole: a piece of it may be read as rich text of its own.
        std::size_t head = HeadLength(text);
        if (rich && (IsRtf(text) || IsRtf(text.substr(head))))
            head = text.size();
        if (!Stream(text.substr(0, head), format, wrapped))
            return false;
        if (head == text.size())
            return true;
        // The rest goes at the end, counted as the control counts characters.
        GETTEXTLENGTHEX count = {GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
        const LONG end = static_cast<LONG>(
            SendMessageA(FHandle, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0));
        CHARRANGE range = {end, end};
        SendMessageA(FHandle, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        const bool loaded = Stream(text.substr(head), format | SFF_SELECTION, wrapped);
        // As after one load: nothing to undo, the caret at the start, the view at the top.
        SendMessageA(FHandle, EM_EMPTYUNDOBUFFER, 0, 0);
        range = {0, 0};
        SendMessageA(FHandle, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        SendMessageA(FHandle, EM_SCROLLCARET, 0, 0);
        return loaded;
    }

private:
    static bool HasLineLongerThanARow(std::string_view text) {
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find("\r\n", start), text.size());
            if (WrapsOfLine(end - start) > 0)
                return true;
            start = end + 2;
        }
        return false;
    }

    // With wrapped, the text's long lines in rows, as wide characters.
    bool Stream(std::string_view text, WPARAM format, bool wrapped = false) const {
        const std::u16string rows = wrapped ? WrappedUtf16FromWindows1252(text) : std::u16string();
        if (wrapped)
            text = {reinterpret_cast<const char*>(rows.data()), rows.size() * sizeof(char16_t)};
        return win32::StreamIntoRichEdit(FHandle, text, wrapped ? sizeof(char16_t) : 1, format);
    }

    static bool IsRtf(std::string_view text) {
        return text.starts_with("{\\rtf") || text.starts_with("{\\urtf");
    }

    // The text up to the end of the lines that make it taller than the view and that hold the
    // first word wider than the view (the whole line, unwrapped, when the view does not wrap),
    // whichever ends later; cut only after a line feed, so that no line break is split.
    std::size_t HeadLength(std::string_view text) const {
        RECT view;
        SendMessageA(FHandle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&view));
        const HDC dc = GetDC(FHandle);
        const HGDIOBJ old = SelectObject(dc, FForm.Font());
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc, &metrics);
        std::size_t rows = 0;
        if ((FStyle & WS_VSCROLL) && metrics.tmHeight > 0)
            rows = static_cast<std::size_t>(std::max<LONG>(view.bottom - view.top, 0) /
                                            metrics.tmHeight) +
                   1;
        const bool across = (FStyle & WS_HSCROLL) != 0;
        const LONG width = view.right - view.left;
        // No piece of fewer characters than this can be wider than the view.
        const std::size_t fewest = static_cast<std::size_t>(
            std::max<LONG>(width, 0) / std::max<LONG>(metrics.tmMaxCharWidth, 1));
        // The start of a long piece is enough to measure it.
        const auto wider = [&](std::string_view piece) {
            SIZE extent = {0, 0};
            return piece.size() > fewest &&
                   GetTextExtentPoint32A(
                       dc, piece.data(),
                       static_cast<int>(std::min<std::size_t>(piece.size(), fewest + 4096)),
                       &extent) &&
                   extent.cx > width;
        };
        // The end of the line that holds the first piece wider than the view: a word between
        // blanks and line breaks, or the whole line when the view does not wrap.
        std::size_t wideEnd = 0;
        if (across) {
            const char* breaks = FRichEdit.WordWrap() ? " \t\r\n" : "\r\n";
            for (std::size_t start = 0; start < text.size() && !wideEnd;) {
                const std::size_t end = std::min(text.find_first_of(breaks, start), text.size());
                if (wider(text.substr(start, end - start)))
                    wideEnd = std::min(text.find('\n', end), text.size() - 1) + 1;
                start = end + 1;
            }
        }
        std::size_t head = 0;
        for (std::size_t lines = 0; head < text.size() && lines < rows; ++lines)
            head = std::min(text.find('\n', head), text.size() - 1) + 1;
        head = std::max(head, wideEnd);
        SelectObject(dc, old);
        ReleaseDC(FHandle, dc);
        return head;
    }

    // The control's own window procedure, the same for every window of its class.
    static inline WNDPROC ControlProc = nullptr;

    // Copies the selection as the text holds it, without the wrap marks of its rows and the
    // paragraph end after each, where it holds a mark; false where it holds none, for the control
    // to copy it as it does.
    static bool CopyWithoutWrapMarks(HWND window) {
        CHARRANGE range = {0, 0};
        SendMessageW(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        if (range.cpMax < 0)
            range.cpMax = GetWindowTextLengthW(window);
        if (range.cpMax <= range.cpMin)
            return false;
        std::u16string selected(static_cast<std::size_t>(range.cpMax - range.cpMin) + 1, u'\0');
        TEXTRANGEW piece = {range, reinterpret_cast<LPWSTR>(selected.data())};
        selected.resize(static_cast<std::size_t>(
            SendMessageW(window, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&piece))));
        if (selected.find(WrapMark) == std::u16string::npos)
            return false;
        // The control ends a paragraph with a CR; the clipboard's text ends lines with CR LF.
        const std::u16string own = WithoutWrapMarks(selected);
        std::u16string text;
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (own[i] != u'\r' && own[i] != u'\n') {
                text += own[i];
                continue;
            }
            if (own[i] == u'\r' && i + 1 < own.size() && own[i + 1] == u'\n')
                ++i;
            text += u"\r\n";
        }
        if (!OpenClipboard(window))
            return true;
        EmptyClipboard();
        if (const HGLOBAL memory =
                GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t))) {
            if (void* to = GlobalLock(memory)) {
                std::memcpy(to, text.c_str(), (text.size() + 1) * sizeof(char16_t));
                GlobalUnlock(memory);
                if (!SetClipboardData(CF_UNICODETEXT, memory))
                    GlobalFree(memory);
            } else {
                GlobalFree(memory);
            }
        }
        CloseClipboard();
        return true;
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // The character that the Ctrl+C or Ctrl+X taken here makes goes too.
        static bool takenKey = false;
        const bool control = GetKeyState(VK_CONTROL) < 0;
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool copy =
            message == WM_COPY || (message == WM_KEYDOWN && control &&
                                   (wParam == 'C' || (wParam == VK_INSERT && !shift)));
        const bool cut = message == WM_CUT ||
                         (message == WM_KEYDOWN && ((control && wParam == 'X') ||
                                                    (shift && !control && wParam == VK_DELETE)));
        if (message == WM_CHAR && std::exchange(takenKey, false) && (wParam == 3 || wParam == 24))
            return 0;
        if ((copy || cut) && CopyWithoutWrapMarks(window)) {
            takenKey = message == WM_KEYDOWN;
            if (cut && !(GetWindowLongA(window, GWL_STYLE) & ES_READONLY))
                SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
            return 0;
        }
        return CallWindowProcW(ControlProc, window, message, wParam, lParam);
    }

    void Prepare(HWND window) const {
        const LPARAM limit = FRichEdit.MaxLength() > 0 ? FRichEdit.MaxLength() : 0x7FFFFFFE;
        if (!FRich) {
            SendMessageA(window, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
            return;
        }
        // Of the wide characters, as the control's class is.
        const auto proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWin32RichEdit::WindowProc)));
        if (proc != &TWin32RichEdit::WindowProc)
            ControlProc = proc;
        // The control's own limit of 32,767 characters would cut long forms short.
        SendMessageA(window, EM_EXLIMITTEXT, 0, limit);
        if (FRichEdit.WordWrap())
            SendMessageA(window, EM_SETTARGETDEVICE, 0, 0);
    }

    // A fresh control for a new text. Deleting a large text from some rich edit controls takes
    // time that grows faster than the text (Wine's, minutes for a few megabytes), while
    // destroying the control frees it in time proportional to its size (Wine's, a quarter of a
    // second for 1.6 MB), which the form spends once the new text is shown.
    void ReplaceWindow() {
        const HWND old = FHandle;
        const bool focused = GetFocus() == old;
        const HWND replacement = Make(FShared, FRichEdit, FParentWindow, FShared.RichEditClass,
                                      FStyle, WS_EX_CLIENTEDGE, {});
        Prepare(replacement);
        SetWindowPos(replacement, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        FForm.ReplaceControlWindow(old, replacement);
        FHandle = replacement;
        if (focused)
            SetFocus(replacement);
        FForm.Retire(old);
    }

    TWin32WidgetSet::TShared& FShared;
    TRichEdit& FRichEdit;
    HWND FParentWindow;
    bool FRich;
    DWORD FStyle = 0;
};

class TWin32Menu final : public TMenuPeer {
public:
    explicit TWin32Menu(TMainMenu& menu, TFormPeer& form) : FForm(dynamic_cast<TWin32Form&>(form)) {
        FBar = Checked(CreateMenu(), "Error creating menu");
        AddItems(FBar, menu.Items());
        SetMenu(FForm.Handle(), FBar);
        FForm.FitClientSize();
    }
    ~TWin32Menu() override {
        if (IsWindow(FForm.Handle()))
            SetMenu(FForm.Handle(), nullptr);
        DestroyMenu(FBar);
    }

private:
    // Each command's item is the menu entry's own data, for the form's WM_COMMAND.
    void AddItems(HMENU menu, const std::vector<TMenuItem*>& items) {
        for (TMenuItem* item : items) {
            if (item->IsLine()) {
                AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            } else if (!item->Items().empty()) {
                HMENU popup = Checked(CreatePopupMenu(), "Error creating menu");
                AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                            item->Caption().c_str());
                AddItems(popup, item->Items());
            } else {
                const UINT command = FNextCommand++;
                AppendMenuA(menu, MF_STRING, command, item->Caption().c_str());
                MENUITEMINFOA info = {};
                info.cbSize = sizeof info;
                info.fMask = MIIM_DATA;
                info.dwItemData = reinterpret_cast<ULONG_PTR>(item);
                SetMenuItemInfoA(menu, command, FALSE, &info);
            }
        }
    }

    TWin32Form& FForm;
    HMENU FBar = nullptr;
    UINT FNextCommand = 100;
};

// TWin32WidgetSet

TWin32WidgetSet::TWin32WidgetSet() : FShared(std::make_unique<TShared>()) {
    // The newest rich edit control that the system has.
    if ((FShared->RichEditLibrary = LoadLibraryA("msftedit.dll")))
        FShared->RichEditClass = "RICHEDIT50W";
    else if ((FShared->RichEditLibrary = LoadLibraryA("riched20.dll")))
        FShared->RichEditClass = RICHEDIT_CLASSA;

    const HDC screen = GetDC(nullptr);
    FShared->ScreenPixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
}

TWin32WidgetSet::~TWin32WidgetSet() {
    if (FShared->FormClass)
        UnregisterClassA(FormClassName, FShared->Instance);
    if (FShared->RichEditLibrary)
        FreeLibrary(FShared->RichEditLibrary);
}

std::unique_ptr<TFormPeer> TWin32WidgetSet::CreateFormPeer(TForm& form) {
    if (!FShared->FormClass) {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = TWin32Form::WindowProc;
        windowClass.hInstance = FShared->Instance;
        windowClass.hIcon = LoadIconA(FShared->Instance, "MAINICON");
        if (!windowClass.hIcon)
            windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = FormClassName;
        FShared->FormClass = Checked(RegisterClassExA(&windowClass), "Error creating window class");
    }
    return std::make_unique<TWin32Form>(*FShared, form);
}

std::unique_ptr<TCaptionPeer> TWin32WidgetSet::CreateLabelPeer(TLabel& label,
                                                               TControlPeer& parent) {
    return std::make_unique<TWin32Static>(*FShared, label, parent, SS_LEFTNOWORDWRAP, 0,
                                          label.AutoSize());
}

std::unique_ptr<TCaptionPeer> TWin32WidgetSet::CreatePanelPeer(TPanel& panel,
                                                               TControlPeer& parent) {
    DWORD style = SS_CENTERIMAGE;
    style |= panel.Alignment() == taLeftJustify    ? SS_LEFT
             : panel.Alignment() == taRightJustify ? SS_RIGHT
                                                   : SS_CENTER;
    if (panel.BevelOuter() == bvLowered || panel.BevelInner() == bvLowered)
        style |= SS_SUNKEN;
    return std::make_unique<TWin32Static>(*FShared, panel, parent, style, 0, false);
}

std::unique_ptr<TListBoxPeer> TWin32WidgetSet::CreateListBoxPeer(TListBox& listBox,
                                                                 TControlPeer& parent) {
    return std::make_unique<TWin32ListBox>(*FShared, listBox, parent);
}

std::unique_ptr<TRichEditPeer> TWin32WidgetSet::CreateRichEditPeer(TRichEdit& richEdit,
                                                                   TControlPeer& parent) {
    return std::make_unique<TWin32RichEdit>(*FShared, richEdit, parent);
}

std::unique_ptr<TMenuPeer> TWin32WidgetSet::CreateMenuPeer(TMainMenu& menu, TFormPeer& form) {
    return std::make_unique<TWin32Menu>(menu, form);
}

bool TWin32WidgetSet::ExecuteOpenDialog(TOpenDialog&, std::string& fileName) {
    const std::wstring given = WideFromUtf8(fileName);
    std::vector<wchar_t> buffer(std::max<std::size_t>(given.size() + 1, 4096), L'\0');
    std::copy(given.begin(), given.end(), buffer.begin());
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();
    dialog.hInstance = FShared->Instance;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&dialog))
        return false;
    fileName = Utf8FromWide(buffer.data());
    return true;
}

void TWin32WidgetSet::ShowErrorBox(const std::string& caption, const std::string& text,
                                   TTextEncoding textEncoding) {
    // Here the error box is the message dialog of the error kind; a text that names a file is
    // shown through the wide-character call, whole.
    if (textEncoding == teFileName)
        MessageBoxW(nullptr, WideFromUtf8(text).c_str(), WideFromCodePage(caption, CP_ACP).c_str(),
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    else
        ShowMessageDialog(caption, text, mtError);
}

void TWin32WidgetSet::ShowMessageDialog(const std::string& caption, const std::string& text,
                                        TMsgDlgType type) {
    static constexpr UINT Icons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION,
                                     MB_ICONQUESTION, 0};
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | Icons[type] | MB_TASKMODAL);
}

void TWin32WidgetSet::SetScreenCursor(TCursor cursor) {
    FShared->Cursor = cursor;
    if (cursor != crDefault) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return;
    }
    // The window under the pointer shows its own cursor again at once.
    POINT point;
    if (!GetCursorPos(&point))
        return;
    const HWND window = WindowFromPoint(point);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (!window || process != GetCurrentProcessId())
        return;
    const LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(hit, WM_MOUSEMOVE));
}

std::string TWin32WidgetSet::ProgramFileName() const {
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

namespace {

// The form of a top-level window that this backend made, or null.
TWin32Form* FormOfWindow(HWND window) {
    char className[32] = {};
    if (!window || !GetClassNameA(window, className, sizeof className) ||
        std::strcmp(className, FormClassName) != 0)
        return nullptr;
    return reinterpret_cast<TWin32Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

BOOL CALLBACK DoFormIdleWork(HWND window, LPARAM) {
    if (TWin32Form* form = FormOfWindow(window))
        form->DestroyRetired();
    return TRUE;
}

} // namespace

bool win32::HandleLoopKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    TWin32Form* form = FormOfWindow(GetAncestor(message.hwnd, GA_ROOT));
    if (!form)
        return false;
    if (TMenuItem* item = form->ShortCutItem(ShortCutOfKey(message.wParam))) {
        Application->DispatchEvent(item, [item] { item->Click(); });
        return true;
    }
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || GetKeyState(VK_CONTROL) < 0)
        return false;
    return form->MoveFocus(GetKeyState(VK_SHIFT) < 0);
}

void win32::DoIdleWork() {
    EnumThreadWindows(GetCurrentThreadId(), DoFormIdleWork, 0);
}

void TWin32WidgetSet::Run(TForm& mainForm) {
    mainForm.Show();
    MSG message;
    for (;;) {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
            win32::DoIdleWork();
        if (GetMessageA(&message, nullptr, 0, 0) <= 0)
            break;
        if (win32::HandleLoopKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::span<const std::uint8_t> TWin32WidgetSet::FindStoredLayout(const std::string& resourceName) {
    const HINSTANCE instance = FShared->Instance;
    const HRSRC info = FindResourceA(instance, resourceName.c_str(), RT_RCDATA);
    if (!info)
        return {};
    const void* bytes = LockResource(LoadResource(instance, info));
    if (!bytes)
        return {};
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(instance, info)};
}

} // namespace vorlith
