#include "ui/win32/Win32WidgetSet.h"

#include "ui/Application.h"
#include "ui/Components.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// windows.h first: the others build on it.
// clang-format off
#include <windows.h>
#include <commdlg.h>
#include <richedit.h>
// clang-format on

namespace vorlith {

namespace {

// Text heights and places of the stored layout are for its own screen resolution.
int ScaleBy(int pixels, int to, int from) {
    return MulDiv(pixels, to, from);
}

} // namespace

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

HWND__* TWin32WidgetSet::WindowOf(const TPeer* peer) noexcept {
    const auto* handle = dynamic_cast<const TWin32Handle*>(peer);
    return handle ? handle->Handle() : nullptr;
}

// The top-level window of a form.
class TWin32Form final : public TFormPeer, public TWin32Handle {
public:
    TWin32Form(TWin32WidgetSet& widgetSet, TForm& form) : FWidgetSet(widgetSet), FForm(form) {
        DWORD style = WS_CLIPCHILDREN;
        switch (form.BorderStyle()) {
        case bsNone:
            style |= WS_POPUP;
            break;
        case bsSizeable:
        case bsSizeToolWin:
            style |= WS_CAPTION | WS_THICKFRAME;
            break;
        default:
            style |= WS_CAPTION | WS_BORDER;
            break;
        }
        if (form.BorderStyle() != bsNone && (form.BorderIcons() & biSystemMenu)) {
            style |= WS_SYSMENU;
            if (form.BorderIcons() & biMinimize)
                style |= WS_MINIMIZEBOX;
            if ((form.BorderIcons() & biMaximize) && form.BorderStyle() == bsSizeable)
                style |= WS_MAXIMIZEBOX;
        }
        FExStyle = form.BorderStyle() == bsDialog ? WS_EX_DLGMODALFRAME : 0;
        FHandle = CreateWindowExA(FExStyle, TWin32WidgetSet::FormClassName, form.Caption().c_str(),
                                  style, widgetSet.Scale(form.Left()), widgetSet.Scale(form.Top()),
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  widgetSet.FInstance, this);
        SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(widgetSet.FFont), FALSE);
        FitClientSize();
    }

    // Here paths and every other text are in the one ANSI code page.
    void SetCaption(const std::string& caption, TTextEncoding) override {
        SetWindowTextA(FHandle, caption.c_str());
    }

    void Show() override {
        ShowWindow(FHandle, SW_SHOWNORMAL);
        UpdateWindow(FHandle);
        if (!FTabStops.empty())
            SetFocus(FTabStops.front().second);
    }

    void Close() override { SendMessageA(FHandle, WM_CLOSE, 0, 0); }

    // The window's frame around the client area that the layout asks for, below the menu bar.
    void FitClientSize() {
        const int width = FWidgetSet.Scale(FForm.ClientWidth());
        const int height = FWidgetSet.Scale(FForm.ClientHeight());
        RECT frame = {0, 0, width, height};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(FHandle, GWL_STYLE)),
                           GetMenu(FHandle) != nullptr, FExStyle);
        SetWindowPos(FHandle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A menu bar that wraps takes more room than the adjustment assumed.
        RECT client;
        GetClientRect(FHandle, &client);
        if (client.bottom != height || client.right != width) {
            RECT window;
            GetWindowRect(FHandle, &window);
            SetWindowPos(FHandle, nullptr, 0, 0, window.right - window.left + width - client.right,
                         window.bottom - window.top + height - client.bottom,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    // Controls that Tab reaches, in their tab order.
    void AddTabStop(int tabOrder, HWND window) {
        FTabStops.emplace_back(tabOrder, window);
        std::stable_sort(FTabStops.begin(), FTabStops.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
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
            if (self->OnMessage(message, wParam, lParam, result))
                return result;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

private:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        switch (message) {
        case WM_COMMAND:
            if (lParam == 0 && HIWORD(wParam) == 0) {
                const auto item = FWidgetSet.FCommands.find(LOWORD(wParam));
                if (item != FWidgetSet.FCommands.end()) {
                    TMenuItem* menuItem = item->second;
                    Application->DispatchEvent(menuItem, [menuItem] { menuItem->Click(); });
                }
                return true;
            }
            if (HIWORD(wParam) == LBN_DBLCLK) {
                if (TListBox* list = FWidgetSet.ListBoxOf(reinterpret_cast<HWND>(lParam)))
                    Application->DispatchEvent(list, [list] { list->DblClick(); });
                return true;
            }
            return false;
        case WM_SETCURSOR:
            if (FWidgetSet.FCursor == crDefault)
                return false;
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            result = TRUE;
            return true;
        case WM_ACTIVATE:
            // The focus comes back to the control that had it when the window is active again.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(FHandle, focus))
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
            ShowWindow(FHandle, SW_HIDE);
            if (&FForm == Application->MainForm())
                PostQuitMessage(0);
            return true;
        case WM_NCDESTROY:
            FHandle = nullptr;
            return false;
        default:
            return false;
        }
    }

    TWin32WidgetSet& FWidgetSet;
    TForm& FForm;
    DWORD FExStyle = 0;
    HWND FLastFocus = nullptr;
    std::vector<std::pair<int, HWND>> FTabStops;
};

// A child control of a form or panel.
class TWin32Control : public TWin32Handle {
protected:
    void Create(TWin32WidgetSet& widgetSet, TControl& control, TControlPeer& parent,
                const char* windowClass, DWORD style, DWORD exStyle, const std::string& text = {}) {
        const HWND parentWindow = TWin32WidgetSet::WindowOf(&parent);
        const int left = widgetSet.Scale(control.Left());
        const int top = widgetSet.Scale(control.Top());
        RECT client;
        GetClientRect(parentWindow, &client);
        const TBounds place =
            AlignedBounds(control.Align(),
                          {left, top, widgetSet.Scale(control.Left() + control.Width()) - left,
                           widgetSet.Scale(control.Top() + control.Height()) - top},
                          client.right, client.bottom);
        FHandle = CreateWindowExA(exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                                  place.Left, place.Top, place.Width, place.Height, parentWindow,
                                  nullptr, widgetSet.FInstance, nullptr);
        SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(widgetSet.FFont), FALSE);
        if ((style & WS_TABSTOP) && FHandle)
            if (auto* form = dynamic_cast<TWin32Form*>(&parent))
                form->AddTabStop(control.TabOrder(), FHandle);
    }
};

// A label or a panel: a static control, which draws "&" as the access-key convention says
// unless told not to.
class TWin32Static final : public TCaptionPeer, public TWin32Control {
public:
    TWin32Static(TWin32WidgetSet& widgetSet, TStaticControl& control, TControlPeer& parent,
                 DWORD style, DWORD exStyle, bool autoSize)
        : FAutoSize(autoSize) {
        if (!control.ShowAccelChar())
            style |= SS_NOPREFIX;
        Create(widgetSet, control, parent, "STATIC", style, exStyle, control.Caption());
        FitText(control.Caption());
    }

    void SetCaption(const std::string& caption, TTextEncoding) override {
        SetWindowTextA(FHandle, caption.c_str());
        FitText(caption);
    }

private:
    // An auto-sized label is as wide as its one line of text.
    void FitText(const std::string& text) {
        if (!FAutoSize || !FHandle)
            return;
        const HDC dc = GetDC(FHandle);
        const HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(FHandle, WM_GETFONT, 0, 0)));
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        RECT extent = {0, 0, 0, 0};
        UINT format = DT_CALCRECT | DT_SINGLELINE | DT_LEFT;
        if (GetWindowLongA(FHandle, GWL_STYLE) & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        if (!text.empty())
            DrawTextA(dc, text.c_str(), -1, &extent, format); // up to a NUL, as the window holds it
        SelectObject(dc, old);
        ReleaseDC(FHandle, dc);
        SetWindowPos(FHandle, nullptr, 0, 0, extent.right, metrics.tmHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    bool FAutoSize;
};

class TWin32ListBox final : public TListBoxPeer, public TWin32Control {
public:
    TWin32ListBox(TWin32WidgetSet& widgetSet, TListBox& listBox, TControlPeer& parent)
        : FWidgetSet(widgetSet) {
        DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        if (listBox.Sorted())
            style |= LBS_SORT;
        if (listBox.MultiSelect())
            style |= LBS_EXTENDEDSEL;
        Create(widgetSet, listBox, parent, "LISTBOX", style, WS_EX_CLIENTEDGE);
        SendMessageA(FHandle, LB_SETITEMHEIGHT, 0, widgetSet.Scale(listBox.ItemHeight()));
        widgetSet.FListBoxes[FHandle] = &listBox;
    }
    ~TWin32ListBox() override { FWidgetSet.FListBoxes.erase(FHandle); }

    void Clear() override { SendMessageA(FHandle, LB_RESETCONTENT, 0, 0); }
    bool Add(const std::string& text) override {
        const LRESULT index =
            SendMessageA(FHandle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return index != LB_ERR && index != LB_ERRSPACE;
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

private:
    TWin32WidgetSet& FWidgetSet;
};

class TWin32RichEdit final : public TRichEditPeer, public TWin32Control {
public:
    TWin32RichEdit(TWin32WidgetSet& widgetSet, TRichEdit& richEdit, TControlPeer& parent) {
        DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
        if (richEdit.ScrollBars() == ssVertical || richEdit.ScrollBars() == ssBoth)
            style |= WS_VSCROLL;
        if (richEdit.ScrollBars() == ssHorizontal || richEdit.ScrollBars() == ssBoth)
            style |= WS_HSCROLL;
        if (!richEdit.WordWrap())
            style |= ES_AUTOHSCROLL;
        if (richEdit.ReadOnly())
            style |= ES_READONLY;
        if (!richEdit.HideSelection())
            style |= ES_NOHIDESEL;
        Create(widgetSet, richEdit, parent, widgetSet.FRichEditClass, style, WS_EX_CLIENTEDGE);
        // The control's own limit of 32,767 characters would cut long forms short.
        SendMessageA(FHandle, EM_EXLIMITTEXT, 0,
                     richEdit.MaxLength() > 0 ? richEdit.MaxLength() : 0x7FFFFFFE);
    }

    bool LoadText(std::string_view text, bool rich) override {
        Source source{text, 0};
        EDITSTREAM stream = {};
        stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
        stream.pfnCallback = ReadSource;
        SendMessageA(FHandle, EM_STREAMIN, rich ? SF_RTF : SF_TEXT,
                     reinterpret_cast<LPARAM>(&stream));
        return stream.dwError == 0;
    }

private:
    struct Source {
        std::string_view Text;
        std::size_t Position;
    };

    static DWORD CALLBACK ReadSource(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
        auto* from = reinterpret_cast<Source*>(cookie);
        const std::size_t count =
            std::min(static_cast<std::size_t>(size), from->Text.size() - from->Position);
        std::memcpy(buffer, from->Text.data() + from->Position, count);
        from->Position += count;
        *read = static_cast<LONG>(count);
        return 0;
    }
};

class TWin32Menu final : public TMenuPeer {
public:
    TWin32Menu(TWin32WidgetSet& widgetSet, TMainMenu& menu, TFormPeer& form)
        : FWidgetSet(widgetSet), FForm(dynamic_cast<TWin32Form&>(form)) {
        FBar = CreateMenu();
        AddItems(FBar, menu.Items());
        SetMenu(FForm.Handle(), FBar);
        FForm.FitClientSize();
    }
    ~TWin32Menu() override {
        if (IsWindow(FForm.Handle()))
            SetMenu(FForm.Handle(), nullptr);
        DestroyMenu(FBar);
        for (UINT command : FOwnCommands)
            FWidgetSet.FCommands.erase(command);
    }

private:
    void AddItems(HMENU menu, const std::vector<TMenuItem*>& items) {
        for (TMenuItem* item : items) {
            if (item->IsLine()) {
                AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            } else if (!item->Items().empty()) {
                HMENU popup = CreatePopupMenu();
                AddItems(popup, item->Items());
                AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                            item->Caption().c_str());
            } else {
                const UINT command = FWidgetSet.FNextCommand++;
                FWidgetSet.FCommands[command] = item;
                FOwnCommands.push_back(command);
                AppendMenuA(menu, MF_STRING, command, item->Caption().c_str());
            }
        }
    }

    TWin32WidgetSet& FWidgetSet;
    TWin32Form& FForm;
    HMENU FBar = nullptr;
    std::vector<UINT> FOwnCommands;
};

// TWin32WidgetSet

TWin32WidgetSet::TWin32WidgetSet() : FInstance(GetModuleHandleA(nullptr)) {
    // The newest rich edit control that the system has.
    if ((FRichEditLibrary = LoadLibraryA("msftedit.dll")))
        FRichEditClass = "RICHEDIT50W";
    else if ((FRichEditLibrary = LoadLibraryA("riched20.dll")))
        FRichEditClass = RICHEDIT_CLASSA;
    else
        FRichEditClass = "EDIT";

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = TWin32Form::WindowProc;
    windowClass.hInstance = FInstance;
    windowClass.hIcon = LoadIconA(FInstance, "MAINICON");
    if (!windowClass.hIcon)
        windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = FormClassName;
    RegisterClassExA(&windowClass);

    const HDC screen = GetDC(nullptr);
    FScreenPixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
}

TWin32WidgetSet::~TWin32WidgetSet() {
    if (FFont)
        DeleteObject(FFont);
    UnregisterClassA(FormClassName, FInstance);
    if (FRichEditLibrary)
        FreeLibrary(FRichEditLibrary);
}

int TWin32WidgetSet::Scale(int pixels) const noexcept {
    return ScaleBy(pixels, FScreenPixelsPerInch, FLayoutPixelsPerInch);
}

unsigned TWin32WidgetSet::CommandOf(const TMenuItem& item) const noexcept {
    for (const auto& [command, menuItem] : FCommands)
        if (menuItem == &item)
            return command;
    return 0;
}

TListBox* TWin32WidgetSet::ListBoxOf(HWND__* window) const {
    const auto found = FListBoxes.find(window);
    return found == FListBoxes.end() ? nullptr : found->second;
}

std::unique_ptr<TFormPeer> TWin32WidgetSet::CreateFormPeer(TForm& form) {
    FLayoutPixelsPerInch = form.PixelsPerInch();
    if (!FFont) {
        const TFont& font = form.Font();
        FFont = CreateFontA(
            Scale(font.Height), 0, 0, 0, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
            (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0,
            (font.Style & fsStrikeOut) != 0, static_cast<BYTE>(font.Charset), OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
    }
    return std::make_unique<TWin32Form>(*this, form);
}

std::unique_ptr<TCaptionPeer> TWin32WidgetSet::CreateLabelPeer(TLabel& label,
                                                               TControlPeer& parent) {
    return std::make_unique<TWin32Static>(*this, label, parent, SS_LEFTNOWORDWRAP, 0,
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
    return std::make_unique<TWin32Static>(*this, panel, parent, style, 0, false);
}

std::unique_ptr<TListBoxPeer> TWin32WidgetSet::CreateListBoxPeer(TListBox& listBox,
                                                                 TControlPeer& parent) {
    return std::make_unique<TWin32ListBox>(*this, listBox, parent);
}

std::unique_ptr<TRichEditPeer> TWin32WidgetSet::CreateRichEditPeer(TRichEdit& richEdit,
                                                                   TControlPeer& parent) {
    return std::make_unique<TWin32RichEdit>(*this, richEdit, parent);
}

std::unique_ptr<TMenuPeer> TWin32WidgetSet::CreateMenuPeer(TMainMenu& menu, TFormPeer& form) {
    return std::make_unique<TWin32Menu>(*this, menu, form);
}

bool TWin32WidgetSet::ExecuteOpenDialog(TOpenDialog&, std::string& fileName) {
    std::vector<char> buffer(std::max<std::size_t>(fileName.size() + 1, 4096), '\0');
    std::copy(fileName.begin(), fileName.end(), buffer.begin());
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();
    dialog.hInstance = FInstance;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&dialog))
        return false;
    fileName = buffer.data();
    return true;
}

void TWin32WidgetSet::ShowErrorBox(const std::string& caption, const std::string& text,
                                   TTextEncoding) {
    // Here the error box is the message dialog of the error kind.
    ShowMessageDialog(caption, text, mtError);
}

void TWin32WidgetSet::ShowMessageDialog(const std::string& caption, const std::string& text,
                                        TMsgDlgType type) {
    static constexpr UINT Icons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION,
                                     MB_ICONQUESTION, 0};
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | Icons[type] | MB_TASKMODAL);
}

void TWin32WidgetSet::SetScreenCursor(TCursor cursor) {
    FCursor = cursor;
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

bool TWin32WidgetSet::HandleTabKey(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || GetKeyState(VK_CONTROL) < 0)
        return false;
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    char className[32] = {};
    GetClassNameA(root, className, sizeof className);
    if (!root || std::strcmp(className, FormClassName) != 0)
        return false;
    auto* form = reinterpret_cast<TWin32Form*>(GetWindowLongPtrA(root, GWLP_USERDATA));
    return form && form->MoveFocus(GetKeyState(VK_SHIFT) < 0);
}

void TWin32WidgetSet::Run(TForm& mainForm) {
    mainForm.Show();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (HandleTabKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::span<const std::uint8_t> TWin32WidgetSet::FindStoredLayout(const std::string& resourceName) {
    const HRSRC info = FindResourceA(FInstance, resourceName.c_str(), RT_RCDATA);
    if (!info)
        return {};
    const void* bytes = LockResource(LoadResource(FInstance, info));
    if (!bytes)
        return {};
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(FInstance, info)};
}

} // namespace vorlith
