// vorlith.exe itself, run as its own process and driven from outside as a user drives it: its
// window comes from its own stored layout, it lists and shows that layout when it opens itself,
// its error box carries the program's title, and closing the window ends it.
//
//   ProgramTest PROGRAM

#include <chrono>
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

std::string TextOf(HWND window) {
    wchar_t text[8192] = {};
    SendMessageW(window, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(text));
    return EightBit(text);
}

std::string ItemOf(HWND list, int index) {
    wchar_t text[4096] = {};
    SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return EightBit(text);
}

// Waits until done, for at most half a minute; false when it never came.
bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The window that found gives, once it is there and visible.
HWND WaitFor(const std::function<HWND()>& found) {
    HWND window = nullptr;
    WaitUntil([&] {
        window = found();
        return window && IsWindowVisible(window);
    });
    return window && IsWindowVisible(window) ? window : nullptr;
}

HWND WaitForDialog(const char* caption) {
    return WaitFor(
        [caption] { return vorlith::test::FindProcessWindow(ProgramProcess, "#32770", caption); });
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string commandLine = "\"" + ProgramPath + "\"";
        ASSERT_TRUE(CreateProcessA(ProgramPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                   0, nullptr, nullptr, &startup, &Process));
        ProgramProcess = Process.dwProcessId;
        Window = WaitFor([] {
            return vorlith::test::FindProcessWindow(ProgramProcess, "VorlithForm", "Vorlith");
        });
        ASSERT_TRUE(Window);
        // The controls in the order the stored layout makes them.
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
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        PostMessageA(Window, WM_CHAR, 'o', 1);
        const HWND dialog = WaitForDialog("Open");
        ASSERT_TRUE(dialog);
        vorlith::test::ConfirmOpenDialog(dialog, path);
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
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "vorlith-program-test.txt";
    ASSERT_TRUE(vorlith::test::WriteTextFile(path));

    // The title comes from the program file's name, "vorlith.exe": its first character as it
    // is, the rest in lower case.
    Open(path);
    const HWND box = WaitForDialog("vorlith");
    ASSERT_TRUE(box);
    EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), "This is not a PE file: " + path + "\r\nError 11.");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // The box is gone and the window takes input again.
    EXPECT_TRUE(WaitUntil([&] {
        return !vorlith::test::FindProcessWindow(ProgramProcess, "#32770", "vorlith") &&
               IsWindowEnabled(Window);
    }));
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ProgramPath = vorlith::test::ProgramArgument(argc, argv, "ProgramTest");
    if (ProgramPath.empty())
        return 2;
    return RUN_ALL_TESTS();
}
