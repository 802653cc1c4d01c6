// The real main window on the system's own controls, driven as a user drives it: menu commands,
// the open dialog filled in and confirmed, double clicks on the list, message boxes read and
// closed. The tests run in order on one window, as one session of the program.
//
//   MainWindowTest PROGRAM   (PROGRAM: vorlith.exe, which carries its own stored layout)

#include "TestForms.h"
#include "main/MainForm.h"
#include "ui/Application.h"
#include "ui/win32/Win32WidgetSet.h"
#include "ui/win32/Win32Windows.h"
#include "writers/PeWriter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

// clang-format off
#include <windows.h>
#include <richedit.h>
#include <shlobj.h>
#include "ProcessWindows.h"
// clang-format on

namespace vorlith {
namespace {

std::string ProgramPath;
std::string Folder;
TWin32WidgetSet* WidgetSet = nullptr;

HWND WindowOf(const TPeer* peer) {
    return win32::WindowOf(peer);
}

std::string TextOf(HWND window) {
    char text[8192] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// What a dialog that a command opened showed, and how it was answered.
struct Answered {
    std::string Caption;
    std::string Text;
};

// Set once the outer loop has dispatched the posted input, a command or a double click: the
// dispatch returns only when the handler has run to its end, nested dialogs included.
std::atomic<bool> InputHandled = false;

// Handles what is queued, as the program's message loop does.
void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (win32::HandleLoopKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (message.message == WM_COMMAND || message.message == WM_LBUTTONDBLCLK ||
            message.message == WM_KEYDOWN || message.message == WM_DROPFILES)
            InputHandled = true;
    }
}

// A dialog of this process with the given caption, once it is up; null when the input was
// handled without one.
HWND WaitForDialog(const std::string& caption) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!InputHandled && std::chrono::steady_clock::now() < deadline) {
        const HWND dialog =
            test::FindProcessWindow(GetCurrentProcessId(), "#32770", caption.c_str());
        if (dialog && IsWindowVisible(dialog))
            return dialog;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

// Runs a menu command or another posted input while a second thread answers the dialog it
// opens; the user-interface thread keeps handling messages meanwhile, as the nested loop of a
// modal dialog needs.
Answered RunWithDialog(const std::function<void()>& post, const std::string& caption,
                       const std::function<void(HWND, Answered&)>& answer) {
    Answered answered;
    InputHandled = false;
    std::thread helper([&] {
        if (const HWND dialog = WaitForDialog(caption))
            answer(dialog, answered);
    });
    post();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!InputHandled && std::chrono::steady_clock::now() < deadline) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    helper.join();
    Pump();
    return answered;
}

// Handles posted input that opens no dialog.
void Settle() {
    InputHandled = false;
    for (int i = 0; i < 40 && !InputHandled; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Pump();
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

// Opens path through File > Open; the message box that follows, if any, is read and closed.
Answered OpenThroughDialog(const std::string& path) {
    Answered error;
    RunWithDialog([] { PostMenuCommand(MainForm->OpenMenuItem); }, "Open",
                  [&](HWND dialog, Answered&) {
                      test::ConfirmOpenDialog(dialog, path);
                      if (const HWND box = WaitForDialog(Application->Title()))
                          ReadAndConfirm(box, error);
                  });
    return error;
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
    const std::string path = Folder + "\\forms.dll";
    test::PeWriter()
        .Add(10, "TMAINFORM", 0, std::vector<std::uint8_t>(layout.begin(), layout.end()))
        .Add(10, "PACKAGEINFO", 0, {0, 0, 0, 0, 1, 2, 3})
        .Add(10, "A&B", 0, std::vector<std::uint8_t>(layout.begin(), layout.end()))
        .Build()
        .SaveTo(path);
    return path;
}

TEST(MainWindow, TheStoredLayoutIsTheProgramsOwnResource) {
    const std::span<const std::uint8_t> resource = WidgetSet->FindStoredLayout("TMAINFORM");
    const std::span<const std::uint8_t> builtIn = MainFormLayout();
    EXPECT_TRUE(std::equal(resource.begin(), resource.end(), builtIn.begin(), builtIn.end()));
    EXPECT_TRUE(WidgetSet->FindStoredLayout("TNOSUCHFORM").empty());
    EXPECT_TRUE(LoadIconA(GetModuleHandleA(nullptr), "MAINICON"));
}

TEST(MainWindow, StartsEmptyWithTheSettingsOfItsLayout) {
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

TEST(MainWindow, ATextFileIsNotAPeFile) {
    const std::string path = Folder + "\\notes.txt";
    ASSERT_TRUE(test::WriteTextFile(path));
    const Answered error = OpenThroughDialog(path);
    EXPECT_EQ(error.Caption, "Mainwindowtest");
    EXPECT_EQ(error.Text, "This is not a PE file: " + path + "\r\nError 11.");
    EXPECT_TRUE(ListedNames().empty());
}

TEST(MainWindow, TheProgramListsItsOwnLayoutAndShowsIt) {
    EXPECT_EQ(OpenThroughDialog(ProgramPath).Text, "");
    EXPECT_EQ(TextOf(WindowOf(MainForm->Label1->ControlPeer())), "Forms");
    EXPECT_EQ(TextOf(WindowOf(MainForm->Panel1->ControlPeer())), "  " + ProgramPath);
    ASSERT_EQ(ListedNames(), std::vector<std::string>{"TMAINFORM"});

    PostDoubleClick(0);
    Settle();
    EXPECT_EQ(FirstLine(ViewText()), "object MainForm: TMainForm");
    EXPECT_EQ(TextOf(WindowOf(MainForm->Label2->ControlPeer())), "TMAINFORM");
}

TEST(MainWindow, CancellingTheDialogChangesNothing) {
    RunWithDialog([] { PostMenuCommand(MainForm->OpenMenuItem); }, "Open",
                  [](HWND dialog, Answered&) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(TextOf(WindowOf(MainForm->Panel1->ControlPeer())), "  " + ProgramPath);
    EXPECT_EQ(MainForm->OpenDlg->FileName(), ProgramPath);
}

TEST(MainWindow, AnotherFileKeepsTheViewAndABlobIsNoForm) {
    const std::string library = WriteFormsLibrary();
    EXPECT_EQ(OpenThroughDialog(library).Text, "");
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"A&B", "PACKAGEINFO", "TMAINFORM"}));
    EXPECT_EQ(FirstLine(ViewText()), "object MainForm: TMainForm"); // still the first file's

    const std::string before = ViewText();
    const Answered info = RunWithDialog([] { PostDoubleClick(IndexOf("PACKAGEINFO")); },
                                        "Information", ReadAndConfirm);
    EXPECT_EQ(info.Caption, "Information");
    EXPECT_EQ(info.Text, "Incorrect format");
    EXPECT_EQ(ViewText(), before);
    EXPECT_EQ(TextOf(WindowOf(MainForm->Label2->ControlPeer())), "TMAINFORM");

    // Names are listed as they are; the label above the view draws "&" as an access key.
    PostDoubleClick(IndexOf("A&B"));
    Settle();
    EXPECT_EQ(FirstLine(ViewText()), "object MainForm: TMainForm");
    const HWND label2 = WindowOf(MainForm->Label2->ControlPeer());
    EXPECT_EQ(TextOf(label2), "A&B");
    EXPECT_FALSE(GetWindowLongA(label2, GWL_STYLE) & SS_NOPREFIX);
    const HWND panel = WindowOf(MainForm->Panel1->ControlPeer());
    EXPECT_FALSE(GetWindowLongA(panel, GWL_STYLE) & SS_NOPREFIX);
    EXPECT_TRUE(GetWindowLongA(panel, GWL_STYLE) & SS_SUNKEN);
}

TEST(MainWindow, TabMovesBetweenTheListAndTheView) {
    const HWND list = WindowOf(MainForm->NamesListBox->ControlPeer());
    const HWND view = WindowOf(MainForm->RichEdit->ControlPeer());
    SetFocus(list);
    PostMessageA(list, WM_KEYDOWN, VK_TAB, 0);
    Settle();
    EXPECT_EQ(GetFocus(), view);
    PostMessageA(view, WM_KEYDOWN, VK_TAB, 0);
    Settle();
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(ViewText().find('\t'), std::string::npos);
}

TEST(MainWindow, ADoubleClickWithNothingSelectedShowsTheIndexError) {
    const HWND list = WindowOf(MainForm->NamesListBox->ControlPeer());
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    const Answered error = RunWithDialog(
        [list] { PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 170)); },
        Application->Title(), ReadAndConfirm);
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

TEST(MainWindow, AFileDroppedOnTheWindowOpensAsFileOpenOpensIt) {
    // The system hands a drop to the nearest window that takes files: the form, also for a
    // drop on the list or the view, which never takes what is dragged onto it.
    const HWND view = WindowOf(MainForm->RichEdit->ControlPeer());
    EXPECT_TRUE(GetWindowLongA(WindowOf(MainForm->Peer()), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(GetWindowLongA(view, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(GetWindowLongA(WindowOf(MainForm->NamesListBox->ControlPeer()), GWL_EXSTYLE) &
                 WS_EX_ACCEPTFILES);
    EXPECT_TRUE(GetWindowLongA(view, GWL_STYLE) & ES_NOOLEDRAGDROP);

    const std::string before = ViewText();
    PostDrop({ProgramPath, Folder + "\\forms.dll"});
    Settle();
    EXPECT_EQ(Panel1Text(), "  " + ProgramPath);
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"TMAINFORM"});
    EXPECT_EQ(ViewText(), before);

    const std::string text = Folder + "\\dropped.txt";
    ASSERT_TRUE(test::WriteTextFile(text));
    const Answered error =
        RunWithDialog([&] { PostDrop({text}); }, Application->Title(), ReadAndConfirm);
    EXPECT_EQ(error.Text, "This is not a PE file: " + text + "\r\nError 11.");
    EXPECT_EQ(Panel1Text(), "  " + ProgramPath);

    PostDrop({Folder + "\\forms.dll"});
    Settle();
    EXPECT_EQ(Panel1Text(), "  " + Folder + "\\forms.dll");
}

std::string Label2Text() {
    return TextOf(WindowOf(MainForm->Label2->ControlPeer()));
}

void PostKey(HWND window, WPARAM key, LPARAM flags = 1) {
    PostMessageA(window, WM_KEYDOWN, key, flags);
    PostMessageA(window, WM_KEYUP, key, flags | 0xC0000000);
}

TEST(MainWindow, EnterInTheListShowsTheSelectedForm) {
    const HWND list = WindowOf(MainForm->NamesListBox->ControlPeer());
    ASSERT_EQ(ListedNames(), (std::vector<std::string>{"A&B", "PACKAGEINFO", "TMAINFORM"}));
    SetFocus(list);
    SendMessageA(list, LB_SETCURSEL, IndexOf("TMAINFORM"), 0);
    PostKey(list, VK_RETURN);
    Settle();
    EXPECT_EQ(Label2Text(), "TMAINFORM");

    // The keypad's Enter: the same key code, marked as an extended key.
    SendMessageA(list, LB_SETCURSEL, IndexOf("A&B"), 0);
    PostKey(list, VK_RETURN, 1 | KF_EXTENDED << 16);
    Settle();
    EXPECT_EQ(Label2Text(), "A&B");

    // With nothing selected, Enter does nothing: no error box as a double click gives.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    const Answered none =
        RunWithDialog([&] { PostKey(list, VK_RETURN); }, Application->Title(), ReadAndConfirm);
    EXPECT_EQ(none.Caption, "");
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

TEST(MainWindow, LongLinesWrapAndNoCharacterIsOutOfReach) {
    const std::string path = Folder + "\\lines.dll";
    test::PeWriter()
        .Add(10, "PICTURE", 0, test::PictureForm(20000))
        .Add(10, "SMALL", 0, test::SmallForm())
        .Build()
        .SaveTo(path);
    PostDrop({path});
    Settle();

    // A sentence longer than the view wraps at its right edge.
    PostDoubleClick(IndexOf("SMALL"));
    Settle();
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
    PostDoubleClick(IndexOf("PICTURE"));
    Settle();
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
        PostMessageA(view, WM_HSCROLL, SB_RIGHT, 0);
        Settle();
        place = PlaceOf(view, text, lastDigit);
    }
    EXPECT_GE(place.x, client.left);
    EXPECT_LT(place.x, client.right);
}

TEST(MainWindow, ExitEndsTheProgram) {
    PostMenuCommand(MainForm->ExitMenuItem);
    MSG message;
    bool quit = false;
    for (int i = 0; i < 200 && !quit; ++i) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            if (message.message == WM_QUIT)
                quit = true;
            else
                DispatchMessageA(&message);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(quit);
    EXPECT_FALSE(IsWindowVisible(WindowOf(MainForm->Peer())));
}

} // namespace
} // namespace vorlith

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    vorlith::ProgramPath = vorlith::test::ProgramArgument(argc, argv, "MainWindowTest");
    if (vorlith::ProgramPath.empty())
        return 2;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    vorlith::Folder = std::string(temp) + "vorlith-window-test";
    CreateDirectoryA(vorlith::Folder.c_str(), nullptr);

    vorlith::TWin32WidgetSet widgetSet;
    vorlith::WidgetSet = &widgetSet;
    vorlith::TApplication application(widgetSet);
    application.CreateForm(vorlith::MainForm);
    vorlith::MainForm->Show();
    return RUN_ALL_TESTS();
}
