// vorlith.exe itself, run as its own process and driven from outside as a user drives it: its
// window comes from its own stored layout, it lists and shows that layout when it opens itself,
// its error box carries the program's title, closing the window ends it, a file on its command
// line opens at start, and a large form gives way to a small one without the window freezing.
//
//   ProgramTest PROGRAM

#include "support/TempFolder.h"
#include "writers/PeWriter.h"
#include "writers/TestForms.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

// clang-format off
#include <windows.h>
#include "ProcessWindows.h"
// clang-format on

namespace {

std::string ProgramPath;
DWORD ProgramProcess = 0; // the running program's process id

// Text of another process's window or list item, asked for in UTF-16: the 8-bit forms of these
// messages do not come back whole across processes under Wine.
std::string EightBit(const wchar_t* text) {
    char out[8192] = {};
    WideCharToMultiByte(1252, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

// Empty when the window does not answer within a few seconds.
std::string TextOf(HWND window) {
    wchar_t text[8192] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000,
                        &copied);
    return EightBit(text);
}

std::string ItemOf(HWND list, int index) {
    wchar_t text[4096] = {};
    SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return EightBit(text);
}

struct DialogSearch {
    const char* Expected;
    std::string Found;
};

BOOL CALLBACK MatchOtherDialog(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<DialogSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner != ProgramProcess || !IsWindowVisible(window) || std::strcmp(name, "#32770") != 0)
        return TRUE;
    // A dialog still being made has no caption yet.
    const std::string caption = TextOf(window);
    if (caption.empty() || (search->Expected && caption == search->Expected))
        return TRUE;
    search->Found = caption + ": " + TextOf(GetDlgItem(window, 0xFFFF));
    return FALSE;
}

// A visible dialog of the program other than one captioned expected, as "caption: text"; empty
// when there is none.
std::string OtherDialog(const char* expected) {
    DialogSearch search{expected, {}};
    EnumWindows(MatchOtherDialog, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// Waits until done, for at most the given time; false when it never came, or at once when the
// program shows a dialog other than the one captioned expected (which fails the test).
bool WaitUntil(const std::function<bool()>& done, const char* expected = nullptr,
               std::chrono::seconds patience = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        if (const std::string other = OtherDialog(expected); !other.empty()) {
            ADD_FAILURE() << "a dialog that nobody expected: " << other;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The visible top-level window of the program with the given class and caption, once it is
// there; null when it never came.
HWND WaitForWindow(const char* className, const char* caption, const char* expectedDialog) {
    HWND window = nullptr;
    WaitUntil(
        [&] {
            window = vorlith::test::FindProcessWindow(ProgramProcess, className, caption);
            return window != nullptr;
        },
        expectedDialog);
    return window;
}

HWND WaitForDialog(const char* caption) {
    return WaitForWindow("#32770", caption, caption);
}

// A file in this test process's own folder, removed when the process ends.
std::string TempPath(const std::string& name) {
    return vorlith::test::TempFolder::OfProcess().File(name);
}

class ProgramTest : public ::testing::Test {
protected:
    // Runs the program with the given arguments after its own name, until its window is up.
    void Start(const std::string& arguments = {}) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string commandLine = "\"" + ProgramPath + "\" " + arguments;
        ASSERT_TRUE(CreateProcessA(ProgramPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                   0, nullptr, nullptr, &startup, &Process));
        ProgramProcess = Process.dwProcessId;
        Window = WaitForWindow("VorlithForm", "Vorlith", nullptr);
        ASSERT_TRUE(Window);
        FindControls();
    }

    // The controls in the order the stored layout makes them. The text view may be a window
    // made anew for each text it shows.
    void FindControls() {
        Children.clear();
        EnumChildWindows(Window, CollectChild, reinterpret_cast<LPARAM>(this));
        for (HWND child : Children) {
            char name[64] = {};
            GetClassNameA(child, name, sizeof name);
            const std::string className = name;
            if (className == "ListBox" || className == "LISTBOX")
                List = child;
            else if (className.rfind("RICHEDIT", 0) == 0 || className.rfind("RichEdit", 0) == 0)
                View = child;
        }
    }

    HWND CurrentView() {
        FindControls();
        return View;
    }

    // Whether one of the labels shows text.
    bool ShowsLabel(const std::string& text) {
        FindControls();
        for (HWND child : Children) {
            char name[64] = {};
            GetClassNameA(child, name, sizeof name);
            if (_stricmp(name, "Static") == 0 && TextOf(child) == text)
                return true;
        }
        return false;
    }

    // The error box, found by its caption "vorlith", read and closed; then the window takes
    // input again. Empty when no such box comes.
    std::string ConfirmErrorBox() {
        const HWND box = WaitForDialog("vorlith");
        if (!box)
            return {};
        const std::string text = TextOf(GetDlgItem(box, 0xFFFF));
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitUntil(
            [&] {
                return !vorlith::test::FindProcessWindow(ProgramProcess, "#32770", "vorlith") &&
                       IsWindowEnabled(Window);
            },
            "vorlith"));
        return text;
    }

    void TearDown() override {
        if (Process.hProcess) {
            TerminateProcess(Process.hProcess, 1);
            CloseHandle(Process.hThread);
            CloseHandle(Process.hProcess);
        }
    }

    // File > Open through the menu's access keys, as Alt+F and O give them; then path typed
    // into the dialog and confirmed.
    void Open(const std::string& path) {
        PostMessageA(Window, WM_SYSCOMMAND, SC_KEYMENU, 'f');
        ASSERT_TRUE(WaitForWindow("#32768", "", nullptr)) << "the File menu did not open";
        PostMessageA(Window, WM_CHAR, 'o', 1);
        const HWND dialog = WaitForDialog("Open");
        ASSERT_TRUE(dialog);
        vorlith::test::ConfirmOpenDialog(dialog, path);
        ASSERT_TRUE(WaitUntil(
            [] { return !vorlith::test::FindProcessWindow(ProgramProcess, "#32770", "Open"); },
            "Open"));
    }

    static BOOL CALLBACK CollectChild(HWND child, LPARAM context) {
        reinterpret_cast<ProgramTest*>(context)->Children.push_back(child);
        return TRUE;
    }

    PROCESS_INFORMATION Process = {};
    HWND Window = nullptr;
    HWND List = nullptr;
    HWND View = nullptr;
    std::vector<HWND> Children;
};

TEST_F(ProgramTest, OpensItselfAndShowsItsOwnLayout) {
    Start();
    RECT client;
    GetClientRect(Window, &client);
    EXPECT_EQ(client.right, 522);
    EXPECT_EQ(client.bottom, 235);
    ASSERT_TRUE(List);
    ASSERT_TRUE(View);

    Open(ProgramPath);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(List, LB_GETCOUNT, 0, 0) > 0; }));
    EXPECT_EQ(ItemOf(List, 0), "TMAINFORM");
    EXPECT_EQ(SendMessageA(List, LB_GETCOUNT, 0, 0), 1);

    vorlith::test::PostDoubleClick(List, 0);
    EXPECT_TRUE(WaitUntil([&] {
        return TextOf(View).rfind("object MainForm: TMainForm\r", 0) == 0;
    })) << TextOf(View);

    // Closing the window ends the program.
    PostMessageA(Window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(Process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(Process.hProcess, &code);
    EXPECT_EQ(code, 0u);
}

TEST_F(ProgramTest, TheErrorBoxCarriesTheProgramsTitle) {
    Start();
    const std::string path = TempPath("notes.txt");
    ASSERT_TRUE(vorlith::test::WriteTextFile(path));

    // The title comes from the program file's name, "vorlith.exe": its first character as it
    // is, the rest in lower case.
    Open(path);
    EXPECT_EQ(ConfirmErrorBox(), "This is not a PE file: " + path + "\r\nError 11.");
}

TEST_F(ProgramTest, AFileOnTheCommandLineOpensAtStartAndALargeFormGivesWayToASmallOne) {
    const std::string library = TempPath("large.dll");
    vorlith::test::PeWriter()
        .Add(10, "LARGE", 0, vorlith::test::PictureForm(1600 * 1024))
        .Add(10, "SMALL", 0, vorlith::test::SmallForm())
        .Build()
        .SaveTo(library);
    Start("\"" + library + "\"");
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(List, LB_GETCOUNT, 0, 0) == 2; }));
    EXPECT_TRUE(ShowsLabel("  " + library));
    EXPECT_EQ(ItemOf(List, 0), "LARGE");

    vorlith::test::PostDoubleClick(List, 0);
    ASSERT_TRUE(WaitUntil([&] { return ShowsLabel("LARGE"); }, nullptr, std::chrono::seconds(90)));
    DWORD_PTR length = 0;
    ASSERT_TRUE(
        SendMessageTimeoutA(CurrentView(), WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 30000, &length));
    EXPECT_GT(length, 1500u * 1024);

    // The small form replaces the large one, and the window answers at once afterwards.
    vorlith::test::PostDoubleClick(List, 1);
    ASSERT_TRUE(WaitUntil([&] { return ShowsLabel("SMALL"); }, nullptr, std::chrono::seconds(20)));
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutA(Window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer));
    EXPECT_EQ(TextOf(CurrentView()).rfind("object SmallForm: TSmallForm\r\n", 0), 0u);
    DeleteFileA(library.c_str());
}

TEST_F(ProgramTest, AFileOnTheCommandLineThatCannotBeOpenedIsToldAndTheWindowStaysEmpty) {
    const std::string path = TempPath("start.txt");
    ASSERT_TRUE(vorlith::test::WriteTextFile(path));
    Start("\"" + path + "\"");
    EXPECT_EQ(ConfirmErrorBox(), "This is not a PE file: " + path + "\r\nError 11.");
    EXPECT_EQ(SendMessageA(List, LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(ShowsLabel("  " + path));
}

// What the program writes to a pipe for its standard output, and its exit status.
struct Answer {
    std::string Output;
    DWORD Status = 1;
};

Answer RunWithoutWindow(const std::string& arguments) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    Answer answer;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return answer;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    std::string commandLine = "\"" + ProgramPath + "\" " + arguments;
    const bool started = CreateProcessA(ProgramPath.c_str(), commandLine.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (started) {
        // What is in the pipe is read as it comes, never waiting on the pipe itself: a process
        // that the program's start brings up (Wine's desktop) may inherit its end and keep it
        // open. The program ends within half a minute or fails the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto drain = [&] {
            DWORD available = 0;
            char buffer[4096];
            DWORD read = 0;
            while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) &&
                   available > 0 && ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) &&
                   read > 0)
                answer.Output.append(buffer, read);
        };
        while (WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
            drain();
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "the program did not end: " << arguments;
                TerminateProcess(process.hProcess, 1);
                WaitForSingleObject(process.hProcess, 5000);
                break;
            }
        }
        drain();
        GetExitCodeProcess(process.hProcess, &answer.Status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return answer;
}

TEST(ProgramAnswers, HelpVersionAndWrongCommandLinesAreAnsweredWithoutAWindow) {
    const Answer help = RunWithoutWindow("--help");
    EXPECT_EQ(help.Status, 0u);
    EXPECT_EQ(help.Output.rfind("usage: vorlith [FILE]", 0), 0u) << help.Output;
    const Answer version = RunWithoutWindow("--version");
    EXPECT_EQ(version.Status, 0u);
    EXPECT_EQ(version.Output.rfind("vorlith ", 0), 0u) << version.Output;
    const Answer wrong = RunWithoutWindow("--no-such-option");
    EXPECT_EQ(wrong.Status, 2u);
    EXPECT_NE(wrong.Output.find("unknown option '--no-such-option'"), std::string::npos);
    const Answer preview = RunWithoutWindow("--preview forms.dll TMAINFORM");
    EXPECT_EQ(preview.Status, 2u);
    EXPECT_NE(preview.Output.find("--preview is not part of the Windows program"),
              std::string::npos);
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ProgramPath = vorlith::test::ProgramArgument(argc, argv, "ProgramTest");
    if (ProgramPath.empty())
        return 2;
    return RUN_ALL_TESTS();
}
