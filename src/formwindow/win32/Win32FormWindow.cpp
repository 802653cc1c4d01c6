/*
 * Builds the frame and its child controls, turns their messages into calls to the form window
 * controller, and shows what the controller asks for. Input arrives at FrameProc, which finds the
 * window's TState in the frame's user data and goes through it to the controller; answers come
 * back through the view methods, which send messages to the controls. Post queues work under a
 * lock and wakes the frame with a message, so that the tasks run in the window's own thread. The
 * constructor must finish before Show loads the text.
 */
#include "formwindow/win32/Win32FormWindow.h"

#include "base/Exceptions.h"
#include "formdocument/FormDocument.h"
#include "preview/win32/Win32Preview.h"
#include "text/WideText.h"
#include "ui/win32/Win32Windows.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>
// clang-format on

namespace vorlith {

namespace {

constexpr const wchar_t* FrameClass = L"VorlithFormWindow";
constexpr const wchar_t* PaneClass = L"VorlithFormPreviewPane";
// The message that runs the tasks posted to the window.
constexpr UINT RunPosted = WM_APP + 1;
constexpr int OutlineWidth = 220;
// The timer of the pause after an edit.
constexpr UINT_PTR EditPauseTimer = 1;
constexpr unsigned WindowsCodePage = 1252;

// The system's rich edit control, loaded once for the program's life.
const wchar_t* RichEditClass() {
    // A class lasts only while the DLL that registers it stays loaded, so the library is not
    // freed. The name must go with the DLL that was found.
    static const wchar_t* const name = LoadLibraryW(L"msftedit.dll")   ? L"RICHEDIT50W"
                                       : LoadLibraryW(L"riched20.dll") ? RICHEDIT_CLASSW
                                                                       : L"EDIT";
    return name;
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterClasses(HINSTANCE instance) {
    static const bool registered = [instance] {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW frame = {};
        frame.cbSize = sizeof frame;
        frame.lpfnWndProc = FrameProc;
        frame.hInstance = instance;
        frame.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
        frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        frame.lpszClassName = FrameClass;
        frame.hIcon = LoadIconW(instance, L"MAINICON");
        WNDCLASSEXW pane = frame;
        pane.lpfnWndProc = DefWindowProcW;
        pane.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        pane.lpszClassName = PaneClass;
        return RegisterClassExW(&frame) && RegisterClassExW(&pane);
    }();
    if (!registered)
        throw EOutOfResources("Error creating window class");
}

HWND Made(HWND window) {
    if (!window)
        throw EOutOfResources("Error creating window");
    return window;
}

} // namespace

// What one window holds, reached from FrameProc through the frame's user data. Status is the last
// control made, so once it is set the other controls exist too.
struct TWin32FormWindow::TState {
    TWin32FormWindow* Self = nullptr;
    HWND Frame = nullptr;
    HWND Outline = nullptr;
    HWND Text = nullptr;
    HWND Pane = nullptr;
    HWND Status = nullptr;
    HFONT Font = nullptr;
    std::unique_ptr<TWin32PreviewWindow> Preview;
    // The outline's rows, by object.
    std::vector<HTREEITEM> Rows;
    // Set while the window itself moves the outline's row.
    bool Selecting = false;
    std::mutex PostedLock;
    std::vector<std::function<void()>> Posted;

    // Divides the area above the status line. With a width of 1000 the outline gets min(220, 250)
    // = 220, the text 390 and the pane 390; with 600 they get 150, 225 and 225. The pane takes the
    // remainder, so an odd width leaves no gap.
    void Layout() const {
        RECT client;
        GetClientRect(Frame, &client);
        // The status bar places itself on WM_SIZE, so its height is measured only afterwards.
        SendMessageW(Status, WM_SIZE, 0, 0);
        RECT status;
        GetWindowRect(Status, &status);
        const int height = std::max<int>(client.bottom - (status.bottom - status.top), 0);
        const int width = client.right;
        const int outline = std::min(OutlineWidth, width / 4);
        const int text = (width - outline) / 2;
        MoveWindow(Outline, 0, 0, outline, height, TRUE);
        MoveWindow(Text, outline, 0, text, height, TRUE);
        MoveWindow(Pane, outline + text, 0, width - outline - text, height, TRUE);
    }

    // Takes the whole queue under the lock but runs it, in the order of posting, after the lock is
    // released: a task may call Post again without a deadlock. If three posts come before the
    // first message is handled, that message runs all three tasks and the others find the queue
    // empty.
    void RunPostedTasks() {
        std::vector<std::function<void()>> tasks;
        {
            const std::lock_guard lock(PostedLock);
            tasks.swap(Posted);
        }
        for (std::function<void()>& task : tasks)
            task();
    }

    LRESULT Notified(const NMHDR& header) {
        if (header.hwndFrom == Outline && header.code == TVN_SELCHANGEDW) {
            const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
            // A row moved by SelectOutlineRow is no choice of the user's and must not go back to
            // the controller.
            if (!Selecting && change.itemNew.hItem)
                Self->FController->OutlineChosen(static_cast<int>(change.itemNew.lParam));
        } else if (header.hwndFrom == Text && header.code == EN_SELCHANGE) {
            const auto& change = reinterpret_cast<const SELCHANGE&>(header);
            Self->FController->TextCursorMoved(static_cast<std::size_t>(change.chrg.cpMin));
        }
        return 0;
    }
};

namespace {

// The state pointer is stored at WM_NCCREATE, from the last argument of CreateWindowExW, and
// cleared by the destructor. Messages that come without a state, or before the status bar exists,
// get the default handling, so Layout and Notified can count on their controls.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TWin32FormWindow::TState* state = nullptr;
    if (message == WM_NCCREATE) {
        state = static_cast<TWin32FormWindow::TState*>(
            reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    } else {
        state =
            reinterpret_cast<TWin32FormWindow::TState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (!state || !state->Status)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        state->Layout();
        return 0;
    case WM_NOTIFY:
        return state->Notified(*reinterpret_cast<const NMHDR*>(lParam));
    case RunPosted:
        state->RunPostedTasks();
        return 0;
    case WM_TIMER:
        if (wParam == EditPauseTimer) {
            // A Windows timer repeats until it is killed, but a pause must end only once.
            KillTimer(window, EditPauseTimer);
            state->Self->Controller().EditPaused();
        }
        return 0;
    case WM_SETFOCUS:
        SetFocus(state->Text);
        return 0;
    case WM_CLOSE:
        // Closing only hides the frame: its handle stays valid until the destructor destroys it.
        ShowWindow(window, SW_HIDE);
        if (state->Self->OnClosed)
            state->Self->OnClosed();
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

// Makes the controller before any window, so a stream that it refuses raises with no window made.
// The controls start without a size and are placed together at the end.
TWin32FormWindow::TWin32FormWindow(const std::string& fileName, const std::string& formName,
                                   std::span<const std::uint8_t> stream)
    : FState(std::make_unique<TState>()) {
    FState->Self = this;
    FController = std::make_unique<TFormWindowController>(*this, fileName, formName, stream);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterClasses(instance);
    const std::wstring caption =
        WideFromCodePage(formName, WindowsCodePage) + L" - " + WideFromUtf8(fileName);
    TState& s = *FState;
    s.Frame = Made(CreateWindowExW(0, FrameClass, caption.c_str(),
                                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                   CW_USEDEFAULT, 1200, 760, nullptr, nullptr, instance, &s));
    const auto child = [&](const wchar_t* className, DWORD style, DWORD exStyle) {
        return Made(CreateWindowExW(exStyle, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
                                    0, s.Frame, nullptr, instance, nullptr));
    };
    s.Outline =
        child(WC_TREEVIEWW,
              WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
              WS_EX_CLIENTEDGE);
    s.Text = child(RichEditClass(),
                   WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                       ES_AUTOHSCROLL | ES_READONLY | ES_NOHIDESEL,
                   WS_EX_CLIENTEDGE);
    s.Pane = child(PaneClass, WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE);
    // A negative height gives the height of the characters, not of their cell. The control does
    // not own the font, so the destructor deletes it.
    s.Font =
        CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    SendMessageW(s.Text, WM_SETFONT, reinterpret_cast<WPARAM>(s.Font), FALSE);
    // The control's own limit of 32,767 characters would cut long forms short.
    SendMessageW(s.Text, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    // Setting Status opens FrameProc to the window's messages, so it must stay the last control
    // made.
    s.Status = child(STATUSCLASSNAMEW, 0, 0);
    s.Layout();
}

TWin32FormWindow::~TWin32FormWindow() {
    // The worker may still post: it is stopped before the windows go.
    FController.reset();
    FState->Preview.reset();
    if (FState->Frame) {
        // DestroyWindow sends messages to FrameProc while it runs; without the state they cannot
        // reach the controller, which is already gone.
        SetWindowLongPtrW(FState->Frame, GWLP_USERDATA, 0);
        DestroyWindow(FState->Frame);
    }
    if (FState->Font)
        DeleteObject(FState->Font);
}

HWND__* TWin32FormWindow::Window() const noexcept {
    return FState->Frame;
}

void TWin32FormWindow::Show() {
    TState& s = *FState;
    ShowWindow(s.Frame, SW_SHOWNORMAL);
    LoadText(FController->Shown());
    UpdateWindow(s.Frame);
    FController->TextShown();
}

// The task is queued before the message goes out, so that RunPostedTasks finds it there.
void TWin32FormWindow::Post(std::function<void()> task) {
    {
        const std::lock_guard lock(FState->PostedLock);
        FState->Posted.push_back(std::move(task));
    }
    PostMessageW(FState->Frame, RunPosted, 0, 0);
}

// Fills the tree in the order of the index, so that a parent's handle is already in Rows when its
// children come. With parents -1, 0, 0 the first object becomes a root and the other two its
// children. An object whose parent does not come before it goes to the root.
void TWin32FormWindow::ShowOutline() {
    TState& s = *FState;
    const TFormTextIndex& index = *FController->Index();
    const std::vector<TFormTextObject>& objects = index.Objects();
    s.Rows.assign(objects.size(), nullptr);
    SendMessageW(s.Outline, WM_SETREDRAW, FALSE, 0);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const int parent = objects[i].Parent;
        const std::wstring label =
            WideFromCodePage(FController->ObjectLabel(static_cast<int>(i)), WindowsCodePage);
        TVINSERTSTRUCTW insert = {};
        insert.hParent = parent >= 0 && static_cast<std::size_t>(parent) < i
                             ? s.Rows[static_cast<std::size_t>(parent)]
                             : TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<wchar_t*>(label.c_str());
        insert.item.lParam = static_cast<LPARAM>(i);
        s.Rows[i] = reinterpret_cast<HTREEITEM>(
            SendMessageW(s.Outline, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    const bool whole = FController->UnfoldWholeOutline();
    // A row can unfold only once it has children, hence a second pass; unless the whole outline is
    // wanted, only objects without a parent unfold.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (s.Rows[i] && (whole || objects[i].Parent < 0))
            SendMessageW(s.Outline, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(s.Rows[i]));
    SendMessageW(s.Outline, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(s.Outline, nullptr, TRUE);
}

// Rows is empty until ShowOutline has run, so an earlier call does nothing.
void TWin32FormWindow::SelectOutlineRow(int object) {
    TState& s = *FState;
    if (object < 0 || static_cast<std::size_t>(object) >= s.Rows.size())
        return;
    // The tree sends its notification from inside SendMessageW, so the flag is still set when
    // Notified looks at it.
    s.Selecting = true;
    SendMessageW(s.Outline, TVM_SELECTITEM, TVGN_CARET,
                 reinterpret_cast<LPARAM>(s.Rows[static_cast<std::size_t>(object)]));
    SendMessageW(s.Outline, TVM_ENSUREVISIBLE, 0,
                 reinterpret_cast<LPARAM>(s.Rows[static_cast<std::size_t>(object)]));
    s.Selecting = false;
}

// Character 10 with size 5 selects the range 10 to 15; size 0 only places the cursor. Unlike in
// SelectOutlineRow no flag is set, so Notified may pass the change on to the controller.
void TWin32FormWindow::SelectText(std::size_t character, std::size_t size) {
    TState& s = *FState;
    CHARRANGE range = {static_cast<LONG>(character), static_cast<LONG>(character + size)};
    SendMessageW(s.Text, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    SendMessageW(s.Text, EM_SCROLLCARET, 0, 0);
}

// The range 10 to 15 gives Start 10, Size 5 and Cursor 15. The cursor is taken to be the end,
// whichever way the selection was made; negative values become 0.
TTextSelection TWin32FormWindow::TextSelection() const {
    CHARRANGE range = {0, 0};
    SendMessageW(FState->Text, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    TTextSelection selection;
    selection.Start = static_cast<std::size_t>(std::max<LONG>(range.cpMin, 0));
    selection.Size = static_cast<std::size_t>(std::max<LONG>(range.cpMax - range.cpMin, 0));
    selection.Cursor = selection.Start + selection.Size;
    return selection;
}

void TWin32FormWindow::MarkLine(std::size_t) {}

void TWin32FormWindow::FocusText() {
    SetFocus(FState->Text);
}

void TWin32FormWindow::ShowPosition(const std::string& text) {
    const std::wstring wide = WideFromUtf8(text);
    SendMessageW(FState->Status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void TWin32FormWindow::ShowProperties(std::span<const TFormTextProperty>) {}

// The scene is built before the old preview is dropped, so a scene that fails to build leaves the
// old one standing. Only a failure to make the window becomes a message in the pane.
void TWin32FormWindow::ShowPreview(const TFormDocument& tree, TPreparedDrawing*,
                                   const TSceneOptions& options) {
    TState& s = *FState;
    auto form = std::make_unique<TWin32PreviewForm>();
    // The scene's pictures lie in its tree, kept with it.
    auto document = std::make_shared<const TFormDocument>(tree);
    TWin32SceneMeasure measure;
    form->Scene = BuildPreviewScene(*document, measure, options);
    form->Scene.Document = std::move(document);
    s.Preview.reset();
    try {
        s.Preview = std::make_unique<TWin32PreviewWindow>(std::move(form), s.Frame);
    } catch (const EOutOfResources&) {
        ShowPreviewFailure("No preview: no window for it");
        return;
    }
    // Made as a window, as every preview is, and then placed inside the pane.
    const HWND preview = s.Preview->Window();
    const LONG_PTR style = GetWindowLongPtrW(preview, GWL_STYLE);
    // SetParent does not change these style bits, so WS_CHILD must replace WS_POPUP before the
    // window gets its parent.
    SetWindowLongPtrW(preview, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
    SetParent(preview, s.Pane);
    SetWindowPos(preview, nullptr, 8, 8, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ShowWindow(preview, SW_SHOWNA);
}

void TWin32FormWindow::ShowPreviewFailure(const std::string& message) {
    TState& s = *FState;
    s.Preview.reset();
    const std::wstring text = WideFromUtf8(message);
    CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, 8, 8, 600, 20, s.Pane,
                    nullptr, GetModuleHandleW(nullptr), nullptr);
}

bool TWin32FormWindow::ComponentShown(int) const {
    return false;
}

void TWin32FormWindow::OutlineComponent(int) {}

void TWin32FormWindow::SetTextEditable(bool editable) {
    SendMessageW(FState->Text, EM_SETREADONLY, !editable, 0);
}

// Asks for the length, then for the text as UTF-16 (code page 1200). The buffer has one unit more
// for the ending zero, and its size is given in bytes: 5 characters need 6 units, or 12 bytes. The
// count returned leaves out the zero, so the last resize cuts it off.
std::u16string TWin32FormWindow::EditedText() const {
    GETTEXTLENGTHEX count = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT size =
        SendMessageW(FState->Text, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0);
    std::u16string text(static_cast<std::size_t>(std::max<LRESULT>(size, 0)) + 1, u'\0');
    GETTEXTEX get = {static_cast<DWORD>(text.size() * sizeof(char16_t)), GT_DEFAULT, 1200, nullptr,
                     nullptr};
    text.resize(static_cast<std::size_t>(SendMessageW(FState->Text, EM_GETTEXTEX,
                                                      reinterpret_cast<WPARAM>(&get),
                                                      reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// Setting a timer again under the same number replaces it, so a call within the pause starts the
// pause afresh.
void TWin32FormWindow::StartEditPause(int milliseconds) {
    SetTimer(FState->Frame, EditPauseTimer, static_cast<UINT>(std::max(milliseconds, 0)), nullptr);
}

void TWin32FormWindow::LoadText(std::string_view text) {
    TState& s = *FState;
    // Loading and moving the cursor would be reported as selection changes, so reports are off
    // meanwhile. The last line turns them on: the controller hears of cursor moves only after a
    // first LoadText.
    SendMessageW(s.Text, EM_SETEVENTMASK, 0, 0);
    win32::StreamIntoRichEdit(s.Text, text, 1, SF_TEXT);
    CHARRANGE start = {0, 0};
    SendMessageW(s.Text, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
    SendMessageW(s.Text, EM_SETEVENTMASK, 0, ENM_SELCHANGE);
}

void TWin32FormWindow::ShowTextError(std::size_t, const std::string& message) {
    ShowMessage(message);
}

void TWin32FormWindow::ShowMessage(const std::string& text) {
    ShowPosition(text);
}

std::vector<TClippedComponent> TWin32FormWindow::ClippedComponents() const {
    return {};
}

void TWin32FormWindow::MarkObjects(std::span<const int>) {}

void TWin32FormWindow::ShowFindings(std::span<const TFinding>) {}

std::optional<std::string> TWin32FormWindow::ChooseOpenFile(const std::string&,
                                                            const std::vector<std::string>&) {
    return std::nullopt;
}

void TWin32FormWindow::ShowBar(TFormWindowBar, const std::string&) {}

void TWin32FormWindow::ShowFindCount(const std::string&) {}

std::optional<TSaveChoice> TWin32FormWindow::ChooseSaveFile(const TSaveRequest&) {
    return std::nullopt;
}

// The box runs a message loop of its own, so posted tasks and the edit timer are still served
// while it is open.
void TWin32FormWindow::ShowError(const std::string& text) {
    const std::wstring wide = WideFromUtf8(text);
    MessageBoxW(FState->Frame, wide.c_str(), L"Vorlith", MB_OK | MB_ICONERROR);
}

// Sent, not posted: the frame is hidden and OnClosed has run by the time this returns.
void TWin32FormWindow::Close() {
    SendMessageW(FState->Frame, WM_CLOSE, 0, 0);
}

} // namespace vorlith
