// The real main window on the system's own controls, driven as a user drives it: menu commands,
// the open dialog filled in and confirmed, double clicks on the list, message boxes read and
// closed. Every test has a window of its own, made from the stored layout as the program makes
// it, so that the tests pass in any order.
//
//   MainWindowTest PROGRAM   (PROGRAM: vorlith.exe, which carries its own stored layout)

#include "../../tools/sample-stream/SampleForms.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "main/MainForm.h"
#include "support/TempFolder.h"
#include "text/Windows1252.h"
#include "text/WrappedLines.h"
#include "ui/Application.h"
#include "ui/win32/Win32WidgetSet.h"
#include "ui/win32/Win32Windows.h"
#include "vorlith/Win32FormWindowCommand.h"
#include "vorlith/Win32PreviewCommand.h"
#include "writers/FormShapes.h"
#include "writers/PeWriter.h"
#include "writers/TestForms.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

// clang-format off
#include <windows.h>
#include <richedit.h>
#include <shlobj.h>
#include "ProcessWindows.h"
// clang-format on

namespace vorlith {
namespace {

std::string ProgramPath;
TWin32WidgetSet* WidgetSet = nullptr;

HWND WindowOf(const TPeer* peer) {
    return win32::WindowOf(peer);
}

std::string TextOf(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// What a dialog that a command opened showed, and how it was answered.
struct Answered {
    std::string Caption;
    std::string Text;
};

// A dialog that posted input is expected to open, and how to answer it.
struct Expected {
    std::string Caption;
    std::function<void(HWND, Answered&)> Answer;
};

// Set when the message loop would end.
bool QuitPosted = false;

// Handles what is queued, as the program's message loop does.
void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            QuitPosted = true;
            continue;
        }
        if (win32::HandleLoopKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Handles messages until done says so, for at most ten seconds; false when it never did.
bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        Pump();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The visible dialogs of this process.
BOOL CALLBACK CollectProcessDialog(HWND window, LPARAM context) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner == GetCurrentProcessId() && IsWindowVisible(window) &&
        std::strcmp(name, "#32770") == 0)
        reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

std::vector<HWND> ProcessDialogs() {
    std::vector<HWND> found;
    EnumWindows(CollectProcessDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Posts input and handles it, while a second thread answers the dialogs it opens in the order
// expected: input posted to the window is handled once the queue is empty, as a dispatch
// returns only when its handler has run to its end, nested dialogs included. A dialog that is not
// the next one expected fails the test and is closed at once, so that nothing waits for an answer
// that never comes; so does an expected dialog that never came.
std::vector<Answered> DriveInput(const std::function<void()>& post,
                                 const std::vector<Expected>& expected = {}) {
    std::vector<Answered> answered;
    std::vector<std::string> unexpected;
    std::atomic<bool> done = false;
    std::thread watcher([&] {
        std::vector<HWND> seen;
        while (!done) {
            for (const HWND dialog : ProcessDialogs()) {
                // A dialog still being made has no caption yet.
                const std::string caption = TextOf(dialog);
                if (caption.empty() || std::find(seen.begin(), seen.end(), dialog) != seen.end())
                    continue;
                seen.push_back(dialog);
                if (answered.size() < expected.size() &&
                    caption == expected[answered.size()].Caption) {
                    Answered answer;
                    expected[answered.size()].Answer(dialog, answer);
                    answered.push_back(answer);
                    continue;
                }
                char text[4096] = {};
                GetDlgItemTextA(dialog, 0xFFFF, text, sizeof text);
                unexpected.push_back(caption + ": " + text);
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    post();
    Pump();
    done = true;
    watcher.join();
    for (const std::string& dialog : unexpected)
        ADD_FAILURE() << "a dialog that nobody expected: " << dialog;
    for (std::size_t i = answered.size(); i < expected.size(); ++i)
        ADD_FAILURE() << "the dialog \"" << expected[i].Caption << "\" never came";
    answered.resize(expected.size());
    return answered;
}

// The command of the menu entry that stands for item, found in the window's menu as a user
// finds it there.
UINT CommandOf(HMENU menu, const TMenuItem* item) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
        GetMenuItemInfoA(menu, i, TRUE, &info);
        if (info.dwItemData == reinterpret_cast<ULONG_PTR>(item))
            return info.wID;
        if (info.hSubMenu)
            if (const UINT command = CommandOf(info.hSubMenu, item))
                return command;
    }
    return 0;
}

void PostMenuCommand(TMenuItem* item) {
    const HWND window = WindowOf(MainForm->Peer());
    PostMessageA(window, WM_COMMAND, CommandOf(GetMenu(window), item), 0);
}

// The text of a message box, then OK.
void ReadAndConfirm(HWND box, Answered& answered) {
    char text[4096] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    answered.Caption = TextOf(box);
    answered.Text = text;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

Expected ConfirmOpen(const std::string& path) {
    return {"Open", [path](HWND dialog, Answered&) { test::ConfirmOpenDialog(dialog, path); }};
}

void PostOpen() {
    PostMenuCommand(MainForm->OpenMenuItem);
}

// Opens path through File > Open.
void OpenThroughDialog(const std::string& path) {
    DriveInput(PostOpen, {ConfirmOpen(path)});
}

// Opens path through File > Open, which fails: the error box is read and closed.
Answered FailToOpenThroughDialog(const std::string& path) {
    return DriveInput(PostOpen, {ConfirmOpen(path), {Application->Title(), ReadAndConfirm}}).back();
}

std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    const HWND list = WindowOf(MainForm->NamesListBox->ControlPeer());
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[4096] = {};
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        names.push_back(text);
    }
    return names;
}

void PostDoubleClick(int index) {
    test::PostDoubleClick(WindowOf(MainForm->NamesListBox->ControlPeer()), index);
}

int IndexOf(const std::string& name) {
    const std::vector<std::string> names = ListedNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

std::string ViewText() {
    return TextOf(WindowOf(MainForm->RichEdit->ControlPeer()));
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// A library as a class-library program stores its forms, with a blob that is no form.
std::string WriteFormsLibrary() {
    const std::span<const std::uint8_t> layout = MainFormLayout();
    const std::string path = test::TempFolder::OfProcess().File("forms.dll");
    test::PeWriter()
        .Add(10, "TMAINFORM", 0, std::vector<std::uint8_t>(layout.begin(), layout.end()))
        .Add(10, "PACKAGEINFO", 0, {0, 0, 0, 0, 1, 2, 3})
        .Add(10, "A&B", 0, std::vector<std::uint8_t>(layout.begin(), layout.end()))
        .Build()
        .SaveTo(path);
    return path;
}

// A window of its own for every test, made and shown as the program makes and shows it, and
// destroyed with everything it opened.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        FWidgetSet = std::make_unique<TWin32WidgetSet>();
        WidgetSet = FWidgetSet.get();
        FApplication = std::make_unique<TApplication>(*FWidgetSet);
        FApplication->CreateForm(MainForm);
        MainForm->Show();
        QuitPosted = false;
        Pump();
    }
    void TearDown() override {
        FApplication.reset();
        FWidgetSet.reset();
        WidgetSet = nullptr;
        MainForm = nullptr;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }

private:
    std::unique_ptr<TWin32WidgetSet> FWidgetSet;
    std::unique_ptr<TApplication> FApplication;
};

TEST_F(MainWindow, TheStoredLayoutIsTheProgramsOwnResource) {
    const std::span<const std::uint8_t> resource = WidgetSet->FindStoredLayout("TMAINFORM");
    const std::span<const std::uint8_t> builtIn = MainFormLayout();
    EXPECT_TRUE(std::equal(resource.begin(), resource.end(), builtIn.begin(), builtIn.end()));
    EXPECT_TRUE(WidgetSet->FindStoredLayout("TNOSUCHFORM").empty());
    EXPECT_TRUE(LoadIconA(GetModuleHandleA(nullptr), "MAINICON"));
}

TEST_F(MainWindow, StartsEmptyWithTheSettingsOfItsLayout) {
    const HWND window = WindowOf(MainForm->Peer());
    EXPECT_EQ(TextOf(window), "Vorlith");
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 522);
    EXPECT_EQ(client.bottom, 235);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);

    char text[64] = {};
    const HMENU bar = GetMenu(window);
    GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&File");
    const HMENU file = GetSubMenu(bar, 0);
    GetMenuStringA(file, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Open");
    MENUITEMINFOA separator = {};
    separator.cbSize = sizeof separator;
    separator.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(file, 1, TRUE, &separator);
    EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
    GetMenuStringA(file, 2, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "E&xit");

    EXPECT_TRUE(ListedNames().empty());
    EXPECT_EQ(TextOf(WindowOf(MainForm->Label1->ControlPeer())), "");
    EXPECT_EQ(TextOf(WindowOf(MainForm->Panel1->ControlPeer())), "");
    RECT panel;
    GetWindowRect(WindowOf(MainForm->Panel1->ControlPeer()), &panel);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&panel), 2);
    EXPECT_EQ(panel.left, 0);
    EXPECT_EQ(panel.top, 210);
    EXPECT_EQ(panel.right, 522);
    EXPECT_EQ(panel.bottom, 235);
}

TEST_F(MainWindow, ATextFileIsNotAPeFile) {
    const std::string path = test::TempFolder::OfProcess().File("notes.txt");
    ASSERT_TRUE(test::WriteTextFile(path));
    const Answered error = FailToOpenThroughDialog(path);
    EXPECT_EQ(error.Caption, "Mainwindowtest");
    EXPECT_EQ(error.Text, "This is not a PE file: " + path + "\r\nError 11.");
    EXPECT_TRUE(ListedNames().empty());
}

TEST_F(MainWindow, TheProgramListsItsOwnLayoutAndShowsIt) {
    OpenThroughDialog(ProgramPath);
    EXPECT_EQ(TextOf(WindowOf(MainForm->Label1->ControlPeer())), "Forms");
    EXPECT_EQ(TextOf(WindowOf(MainForm->Panel1->ControlPeer())), "  " + ProgramPath);
    ASSERT_EQ(ListedNames(), std::vector<std::string>{"TMAINFORM"});

    DriveInput([] { PostDoubleClick(0); });
    EXPECT_EQ(FirstLine(ViewText()), "object MainForm: TMainForm");
    EXPECT_EQ(TextOf(WindowOf(MainForm->Label2->ControlPeer())), "TMAINFORM");
}

TEST_F(MainWindow, CancellingTheDialogChangesNothing) {
    OpenThroughDialog(ProgramPath);
    DriveInput(PostOpen, {{"Open", [](HWND dialog, Answered&) {
                               PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                           }}});
    EXPECT_EQ(TextOf(WindowOf(MainForm->Panel1->ControlPeer())), "  " + ProgramPath);
    EXPECT_EQ(MainForm->OpenDlg->FileName(), ProgramPath);
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"TMAINFORM"});
}

TEST_F(MainWindow, AnotherFileKeepsTheViewAndABlobIsNoForm) {
    OpenThroughDialog(ProgramPath);
    DriveInput([] { PostDoubleClick(0); });
    const std::string library = WriteFormsLibrary();
    OpenThroughDialog(library);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"A&B", "PACKAGEINFO", "TMAINFORM"}));
    EXPECT_EQ(FirstLine(ViewText()), "object MainForm: TMainForm"); // still the first file's

    const std::string before = ViewText();
    const Answered info = DriveInput([] { PostDoubleClick(IndexOf("PACKAGEINFO")); },
                                     {{"Information", ReadAndConfirm}})
                              .back();
    EXPECT_EQ(info.Caption, "Information");
    EXPECT_EQ(info.Text, "Incorrect format");
    EXPECT_EQ(ViewText(), before);
    EXPECT_EQ(TextOf(WindowOf(MainForm->Label2->ControlPeer())), "TMAINFORM");

    // Names are listed as they are; the label above the view draws "&" as an access key.
    DriveInput([] { PostDoubleClick(IndexOf("A&B")); });
    EXPECT_EQ(FirstLine(ViewText()), "object MainForm: TMainForm");
    const HWND label2 = WindowOf(MainForm->Label2->ControlPeer());
    EXPECT_EQ(TextOf(label2), "A&B");
    EXPECT_FALSE(GetWindowLongA(label2, GWL_STYLE) & SS_NOPREFIX);
    const HWND panel = WindowOf(MainForm->Panel1->ControlPeer());
    EXPECT_FALSE(GetWindowLongA(panel, GWL_STYLE) & SS_NOPREFIX);
    EXPECT_TRUE(GetWindowLongA(panel, GWL_STYLE) & SS_SUNKEN);
}

// The colours an item of the names list is drawn in, as the window asks the list to draw it.
std::set<COLORREF> ItemColours(int index) {
    const HWND list = WindowOf(MainForm->NamesListBox->ControlPeer());
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 13);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_LISTBOX;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hwndItem = list;
    draw.hDC = dc;
    draw.rcItem = {0, 0, 120, 13};
    SendMessageA(GetParent(list), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    std::set<COLORREF> colours;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 120; ++x)
            colours.insert(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return colours;
}

// A name whose data is no form stream is drawn in the system's grey; a form's name as text is.
// Both stay listed in their places.
TEST_F(MainWindow, ANameThatIsNoFormIsGreyed) {
    OpenThroughDialog(WriteFormsLibrary());
    ASSERT_EQ(ListedNames(), (std::vector<std::string>{"A&B", "PACKAGEINFO", "TMAINFORM"}));
    const std::set<COLORREF> package = ItemColours(IndexOf("PACKAGEINFO"));
    const std::set<COLORREF> form = ItemColours(IndexOf("TMAINFORM"));
    EXPECT_TRUE(package.count(GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_FALSE(package.count(GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_TRUE(form.count(GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_FALSE(form.count(GetSysColor(COLOR_GRAYTEXT)));
}

TEST_F(MainWindow, TabMovesBetweenTheListAndTheView) {
    const HWND list = WindowOf(MainForm->NamesListBox->ControlPeer());
    const HWND view = WindowOf(MainForm->RichEdit->ControlPeer());
    SetFocus(list);
    DriveInput([list] { PostMessageA(list, WM_KEYDOWN, VK_TAB, 0); });
    EXPECT_EQ(GetFocus(), view);
    DriveInput([view] { PostMessageA(view, WM_KEYDOWN, VK_TAB, 0); });
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(ViewText().find('\t'), std::string::npos);
}

TEST_F(MainWindow, ADoubleClickWithNothingSelectedShowsTheIndexError) {
    const HWND list = WindowOf(MainForm->NamesListBox->ControlPeer());
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    const Answered error =
        DriveInput([list] { PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 170)); },
                   {{Application->Title(), ReadAndConfirm}})
            .back();
    EXPECT_EQ(error.Caption, "Mainwindowtest");
    EXPECT_EQ(error.Text, "List index out of bounds (-1)");
}

// Files as the shell hands them to the window that takes a drop: the header, then each path
// ended by a zero byte, then one more.
HGLOBAL DroppedFiles(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths)
        list += path + '\0';
    list += '\0';
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = {300, 100};
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size());
    GlobalUnlock(memory);
    return memory;
}

void PostDrop(const std::vector<std::string>& paths) {
    PostMessageA(WindowOf(MainForm->Peer()), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DroppedFiles(paths)), 0);
}

std::string Panel1Text() {
    return TextOf(WindowOf(MainForm->Panel1->ControlPeer()));
}

TEST_F(MainWindow, AFileDroppedOnTheWindowOpensAsFileOpenOpensIt) {
    // The system hands a drop to the nearest window that takes files: the form, also for a
    // drop on the list or the view, which never takes what is dragged onto it.
    const HWND view = WindowOf(MainForm->RichEdit->ControlPeer());
    EXPECT_TRUE(GetWindowLongA(WindowOf(MainForm->Peer()), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(GetWindowLongA(view, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(GetWindowLongA(WindowOf(MainForm->NamesListBox->ControlPeer()), GWL_EXSTYLE) &
                 WS_EX_ACCEPTFILES);
    EXPECT_TRUE(GetWindowLongA(view, GWL_STYLE) & ES_NOOLEDRAGDROP);

    const std::string library = WriteFormsLibrary();
    const std::string before = ViewText();
    DriveInput([&] { PostDrop({ProgramPath, library}); });
    EXPECT_EQ(Panel1Text(), "  " + ProgramPath);
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"TMAINFORM"});
    EXPECT_EQ(ViewText(), before);

    const std::string text = test::TempFolder::OfProcess().File("dropped.txt");
    ASSERT_TRUE(test::WriteTextFile(text));
    const Answered error =
        DriveInput([&] { PostDrop({text}); }, {{Application->Title(), ReadAndConfirm}}).back();
    EXPECT_EQ(error.Text, "This is not a PE file: " + text + "\r\nError 11.");
    EXPECT_EQ(Panel1Text(), "  " + ProgramPath);

    DriveInput([&] { PostDrop({library}); });
    EXPECT_EQ(Panel1Text(), "  " + library);
}

std::string Label2Text() {
    return TextOf(WindowOf(MainForm->Label2->ControlPeer()));
}

void PostKey(HWND window, WPARAM key, LPARAM flags = 1) {
    PostMessageA(window, WM_KEYDOWN, key, flags);
    PostMessageA(window, WM_KEYUP, key, flags | 0xC0000000);
}

TEST_F(MainWindow, EnterInTheListShowsTheSelectedForm) {
    OpenThroughDialog(WriteFormsLibrary());
    const HWND list = WindowOf(MainForm->NamesListBox->ControlPeer());
    ASSERT_EQ(ListedNames(), (std::vector<std::string>{"A&B", "PACKAGEINFO", "TMAINFORM"}));
    SetFocus(list);
    SendMessageA(list, LB_SETCURSEL, IndexOf("TMAINFORM"), 0);
    DriveInput([list] { PostKey(list, VK_RETURN); });
    EXPECT_EQ(Label2Text(), "TMAINFORM");

    // The keypad's Enter: the same key code, marked as an extended key.
    SendMessageA(list, LB_SETCURSEL, IndexOf("A&B"), 0);
    DriveInput([list] { PostKey(list, VK_RETURN, 1 | KF_EXTENDED << 16); });
    EXPECT_EQ(Label2Text(), "A&B");

    // With nothing selected, Enter does nothing: no error box as a double click gives.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    DriveInput([list] { PostKey(list, VK_RETURN); });
    EXPECT_EQ(Label2Text(), "A&B");
    EXPECT_EQ(FirstLine(ViewText()), "object MainForm: TMainForm");
}

// Where the view draws the character at a text position; the control counts a line break as
// one character.
POINTL PlaceOf(HWND view, const std::string& text, std::size_t position) {
    std::size_t breaks = 0;
    for (std::size_t at = text.find("\r\n"); at < position; at = text.find("\r\n", at + 2))
        ++breaks;
    POINTL place = {};
    SendMessageA(view, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&place),
                 static_cast<LPARAM>(position - breaks));
    return place;
}

TEST_F(MainWindow, LongLinesWrapAndNoCharacterIsOutOfReach) {
    const std::string path = test::TempFolder::OfProcess().File("lines.dll");
    test::PeWriter()
        .Add(10, "PICTURE", 0, test::PictureForm(20000))
        .Add(10, "SMALL", 0, test::SmallForm())
        .Build()
        .SaveTo(path);
    DriveInput([&] { PostDrop({path}); });

    // A sentence longer than the view wraps at its right edge.
    DriveInput([] { PostDoubleClick(IndexOf("SMALL")); });
    HWND view = WindowOf(MainForm->RichEdit->ControlPeer());
    EXPECT_FALSE(GetWindowLongA(view, GWL_STYLE) & ES_READONLY);
    RECT client;
    GetClientRect(view, &client);
    std::string text = ViewText();
    const std::size_t sentenceEnd = text.find("end'");
    ASSERT_NE(sentenceEnd, std::string::npos);
    POINTL place = PlaceOf(view, text, sentenceEnd + 2);
    EXPECT_LT(place.x, client.right);
    EXPECT_GT(place.y, PlaceOf(view, text, text.find("Caption")).y);

    // Each line of the picture's data is one word of 64 digits after the indentation. Its last
    // digit is inside the view, or the view scrolls to it.
    DriveInput([] { PostDoubleClick(IndexOf("PICTURE")); });
    view = WindowOf(MainForm->RichEdit->ControlPeer());
    GetClientRect(view, &client);
    text = ViewText();
    const std::size_t data = text.find("{\r\n") + 3;
    const std::size_t lastDigit = text.find("\r\n", data) - 1;
    ASSERT_EQ(lastDigit - data, 6u + 64 - 1);
    place = PlaceOf(view, text, lastDigit);
    if (place.x >= client.right) {
        EXPECT_TRUE(GetWindowLongA(view, GWL_STYLE) & WS_HSCROLL) << "no way to scroll to it";
        // The bar's right end, as a user clicks it.
        DriveInput([view] { PostMessageA(view, WM_HSCROLL, SB_RIGHT, 0); });
        place = PlaceOf(view, text, lastDigit);
    }
    EXPECT_GE(place.x, client.left);
    EXPECT_LT(place.x, client.right);
}

TEST_F(MainWindow, ALineTooLongForARowIsShownInMarkedRowsAndCopiedAsTheTextHoldsIt) {
    const std::vector<std::uint8_t> form = test::LongLineForm(3000, false);
    const std::string path = test::TempFolder::OfProcess().File("long-line.dll");
    test::PeWriter().Add(10, "LINEFORM", 0, form).Build().SaveTo(path);
    DriveInput([&] { PostDrop({path}); });
    DriveInput([] { PostDoubleClick(IndexOf("LINEFORM")); });
    TMemoryStream input, output;
    input.Write(form.data(), form.size());
    input.SetPosition(0);
    FormStreamToText(input, output);
    const std::u16string text = Utf16FromWindows1252(
        std::string_view(reinterpret_cast<const char*>(output.Memory()), output.Size()));

    // The control's text, as wide characters: rows of the row size, each ended by the mark.
    const HWND view = WindowOf(MainForm->RichEdit->ControlPeer());
    std::u16string shown(static_cast<std::size_t>(GetWindowTextLengthW(view)) + 1, u'\0');
    shown.resize(static_cast<std::size_t>(GetWindowTextW(
        view, reinterpret_cast<LPWSTR>(shown.data()), static_cast<int>(shown.size()))));
    EXPECT_EQ(WithoutWrapMarks(shown), text);
    std::size_t marks = 0;
    std::size_t longest = 0;
    for (std::size_t start = 0; start < shown.size();) {
        const std::size_t end = std::min(shown.find(u"\r\n", start), shown.size());
        const std::size_t size = end - start;
        EXPECT_LE(size, WrappedRowSize + 1);
        if (size > 0 && shown[end - 1] == WrapMark) {
            EXPECT_EQ(size, WrappedRowSize + 1);
            ++marks;
        }
        start = end + 2;
    }
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(u"\r\n", start), text.size());
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    EXPECT_GT(longest, 5 * WrappedRowSize);
    EXPECT_EQ(marks, WrapsOfLine(longest));

    // A copy of all of it is the text's own.
    CHARRANGE all = {0, -1};
    SendMessageW(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    SendMessageW(view, WM_COPY, 0, 0);
    std::u16string copied;
    ASSERT_TRUE(OpenClipboard(view));
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        copied = static_cast<const char16_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    // The control may end its text with a paragraph end of its own.
    if (copied.size() == text.size() + 2 && copied.ends_with(u"\r\n"))
        copied.resize(text.size());
    EXPECT_EQ(copied, text);
}

// The rich edit windows of the main window, and how many of them are visible.
BOOL CALLBACK CountRichEdit(HWND window, LPARAM context) {
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    auto* counts = reinterpret_cast<std::pair<int, int>*>(context);
    if (_strnicmp(name, "RICHEDIT", 8) == 0) {
        ++counts->first;
        counts->second += IsWindowVisible(window) ? 1 : 0;
    }
    return TRUE;
}

std::pair<int, int> TextViewWindows() {
    std::pair<int, int> counts;
    EnumChildWindows(WindowOf(MainForm->Peer()), CountRichEdit, reinterpret_cast<LPARAM>(&counts));
    return counts;
}

void LoadView(const std::string& text) {
    TMemoryStream stream;
    stream.Write(text.data(), text.size());
    stream.SetPosition(0);
    MainForm->RichEdit->Lines().LoadFromStream(stream);
    Pump();
}

TEST_F(MainWindow, ATextTallerAndWiderThanTheViewIsTakenWholeAsFromOneLoad) {
    TMemoryStream form, formText;
    const std::vector<std::uint8_t> picture = test::PictureForm(100000);
    form.Write(picture.data(), picture.size());
    form.SetPosition(0);
    FormStreamToText(form, formText);
    std::string lines, wideLast;
    for (int i = 0; i < 3000; ++i)
        lines += "  Line" + std::to_string(i) + " = " + std::to_string(i * 7) + "\r\n";
    wideLast = lines + "      " + std::string(300, 'F') + "\r\nend";
    // Every line break (CR LF, a lone CR or a lone LF) made the one given.
    const auto breaks = [](const std::string& text, const char* lineBreak) {
        std::string made;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r' && text[i] != '\n') {
                made += text[i];
                continue;
            }
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            made += lineBreak;
        }
        return made;
    };
    const struct {
        const char* Name;
        std::string Text;
    } cases[] = {
        {"form text",
         std::string(reinterpret_cast<const char*>(formText.Memory()), formText.Size())},
        {"a wide word after many lines", wideLast},
        {"line feeds", breaks(wideLast, "\n")},
        {"carriage returns", breaks(wideLast, "\r")},
        {"short lines", lines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        LoadView(c.Text);
        const HWND view = WindowOf(MainForm->RichEdit->ControlPeer());
        EXPECT_EQ(ViewText(), breaks(c.Text, "\r\n"));
        EXPECT_EQ(SendMessageA(view, EM_CANUNDO, 0, 0), 0);
        CHARRANGE selection = {-1, -1};
        SendMessageA(view, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        EXPECT_EQ(selection.cpMin, 0);
        EXPECT_EQ(selection.cpMax, 0);
        EXPECT_EQ(SendMessageA(view, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
        // The window of the text before is hidden at once, and destroyed when the program has
        // nothing else to do; never more than one waits.
        EXPECT_LE(TextViewWindows().first, 2);
        EXPECT_EQ(TextViewWindows().second, 1);
    }
    win32::DoIdleWork();
    EXPECT_EQ(TextViewWindows(), std::make_pair(1, 1));
}

// The visible preview window of this process with the caption, or null.
HWND PreviewWindow(const char* caption) {
    return test::FindProcessWindow(GetCurrentProcessId(), "VorlithPreview", caption);
}

// Opens the names list's context menu from the keyboard and chooses its item at the place,
// counted from 1, as a user does with the arrow keys and Enter.
void ChooseFromContextMenu(int place) {
    std::atomic<bool> done = false;
    std::thread chooser([&] {
        HWND menu = nullptr;
        for (int i = 0; i < 1000 && !menu; ++i) {
            menu = test::FindProcessWindow(GetCurrentProcessId(), "#32768", "");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!menu)
            return;
        for (int i = 0; i < place; ++i)
            PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    });
    const HWND list = WindowOf(MainForm->NamesListBox->ControlPeer());
    PostMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
    Pump();
    chooser.join();
    Pump();
}

// Runs keys with the Control key down in this thread's keyboard state (where the program reads
// it), and pumps them through before letting it go.
void WithControlDown(const std::function<void()>& keys) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    keys();
    Pump();
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
}

TEST_F(MainWindow, TheNamesListsContextMenuAndCtrlRShowTheTextOrThePreviewOfTheSelectedForm) {
    EnableWin32FormPreview(*MainForm);
    test::FormStreamWriter settings;
    sample::WriteKinds(settings);
    const std::span<const std::uint8_t> layout = MainFormLayout();
    const std::string path = test::TempFolder::OfProcess().File("previews.dll");
    test::PeWriter()
        .Add(10, "TMAINFORM", 0, std::vector<std::uint8_t>(layout.begin(), layout.end()))
        .Add(10, "TSETTINGSFORM", 0, settings.Bytes())
        .Add(10, "PACKAGEINFO", 0, {0, 0, 0, 0, 1, 2, 3})
        .Build()
        .SaveTo(path);
    OpenThroughDialog(path);
    const HWND list = WindowOf(MainForm->NamesListBox->ControlPeer());
    const HWND window = WindowOf(MainForm->Peer());

    // Ctrl+R anywhere in the window previews the selected form in a window that the main window
    // owns; F3, "find next" where a window finds text, previews nothing.
    SendMessageA(list, LB_SETCURSEL, IndexOf("TSETTINGSFORM"), 0);
    PostMessageA(window, WM_KEYDOWN, VK_F3, 0);
    Pump();
    EXPECT_FALSE(PreviewWindow("Sample settings"));
    WithControlDown([&] { PostMessageA(window, WM_KEYDOWN, 'R', 0); });
    const HWND settingsPreview = PreviewWindow("Sample settings");
    ASSERT_TRUE(settingsPreview);
    EXPECT_EQ(GetWindow(settingsPreview, GW_OWNER), window);
    EXPECT_EQ(ViewText(), ""); // no text shown

    // The context menu: "Show text" shows the text as a double click does, "Preview" previews.
    SendMessageA(list, LB_SETCURSEL, IndexOf("TMAINFORM"), 0);
    ChooseFromContextMenu(1);
    EXPECT_EQ(FirstLine(ViewText()), "object MainForm: TMainForm");
    EXPECT_FALSE(PreviewWindow("Vorlith"));
    ChooseFromContextMenu(2);
    EXPECT_TRUE(PreviewWindow("Vorlith"));

    // A resource that is no form previews nothing and says so, with the file, the name and why.
    SendMessageA(list, LB_SETCURSEL, IndexOf("PACKAGEINFO"), 0);
    const Answered info =
        DriveInput([&] { WithControlDown([&] { PostMessageA(list, WM_KEYDOWN, 'R', 0); }); },
                   {{"Information", ReadAndConfirm}})
            .back();
    EXPECT_EQ(info.Text, "Incorrect format\r\n" + path + ": 'PACKAGEINFO': Invalid stream format");

    // Closed, a preview is gone; the others close with the main window.
    PostMessageA(settingsPreview, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(PreviewWindow("Sample settings"));
}

// The visible form window of this process with the caption, or null.
HWND FormWindow(const std::string& caption) {
    return test::FindProcessWindow(GetCurrentProcessId(), "VorlithFormWindow", caption.c_str());
}

TEST_F(MainWindow, CtrlEnterOpensTheSelectedFormInAWindowOfItsOwnOncePerForm) {
    EnableWin32FormWindows(*MainForm);
    test::FormStreamWriter settings;
    sample::WriteKinds(settings);
    const std::span<const std::uint8_t> layout = MainFormLayout();
    const std::string path = test::TempFolder::OfProcess().File("windows.dll");
    test::PeWriter()
        .Add(10, "TMAINFORM", 0, std::vector<std::uint8_t>(layout.begin(), layout.end()))
        .Add(10, "TSETTINGSFORM", 0, settings.Bytes())
        .Build()
        .SaveTo(path);
    OpenThroughDialog(path);
    const HWND list = WindowOf(MainForm->NamesListBox->ControlPeer());
    const std::string settingsCaption = "TSETTINGSFORM - " + path;

    SendMessageA(list, LB_SETCURSEL, IndexOf("TSETTINGSFORM"), 0);
    EXPECT_FALSE(FormWindow(settingsCaption));
    WithControlDown([&] { PostMessageA(list, WM_KEYDOWN, VK_RETURN, 0); });
    const HWND settingsWindow = FormWindow(settingsCaption);
    ASSERT_TRUE(settingsWindow);
    // Asked again, the form's window is the one already open; another form gets its own.
    WithControlDown([&] { PostMessageA(list, WM_KEYDOWN, VK_RETURN, 0); });
    EXPECT_EQ(FormWindow(settingsCaption), settingsWindow);
    SendMessageA(list, LB_SETCURSEL, IndexOf("TMAINFORM"), 0);
    WithControlDown([&] { PostMessageA(list, WM_KEYDOWN, VK_RETURN, 0); });
    EXPECT_TRUE(FormWindow("TMAINFORM - " + path));
    EXPECT_TRUE(IsWindowVisible(settingsWindow));

    // Closed, a form window is gone.
    PostMessageA(settingsWindow, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(FormWindow(settingsCaption));
}

TEST_F(MainWindow, ExitEndsTheProgram) {
    DriveInput([] { PostMenuCommand(MainForm->ExitMenuItem); });
    EXPECT_TRUE(PumpUntil([] { return QuitPosted; }));
    EXPECT_FALSE(IsWindowVisible(WindowOf(MainForm->Peer())));
}

} // namespace
} // namespace vorlith

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    vorlith::ProgramPath = vorlith::test::ProgramArgument(argc, argv, "MainWindowTest");
    if (vorlith::ProgramPath.empty())
        return 2;
    return RUN_ALL_TESTS();
}
