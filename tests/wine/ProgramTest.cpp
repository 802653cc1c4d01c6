// vorlith.exe itself, run as its own process and driven from outside as a user drives it: its
// window comes from its own stored layout, it lists and shows that layout when it opens itself,
// its error box carries the program's title, closing the window ends it, a file on its command
// line opens at start, and a large form gives way to a small one without the window freezing.
// Files in a folder named in a script outside the ANSI code page open in it, and in
// vorlith-dump.exe, from the command line and the open dialog. A copy of the program whose
// stored layout has its menu translated shows the translated menu, one whose stored layout is
// damaged tells its loader's failure in an error box and ends, and vorlith-dump.exe writes a
// changed copy of a program, or none when the text does not convert.
//
//   ProgramTest PROGRAM COMPANION

#include "../../tools/sample-stream/SampleForms.h"
#include "formstream/EditedForm.h"
#include "formstream/FormStreamToText.h"
#include "resources/ResourceWriter.h"
#include "support/TempFolder.h"
#include "writers/PeWriter.h"
#include "writers/TestForms.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>

// clang-format off
#include <windows.h>
#include "ProcessWindows.h"
// clang-format on

namespace {

std::string ProgramPath;
std::string CompanionPath; // vorlith-dump.exe
DWORD ProgramProcess = 0;  // the running program's process id

std::wstring Wide(const std::string& text, UINT codePage = 1252) {
    wchar_t wide[8192] = {};
    MultiByteToWideChar(codePage, 0, text.c_str(), -1, wide, 8192);
    return wide;
}

// Text of another process's window or list item, asked for in UTF-16: the 8-bit forms of these
// messages do not come back whole across processes under Wine.
std::string EightBit(const wchar_t* text) {
    char out[8192] = {};
    WideCharToMultiByte(1252, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

// Empty when the window does not answer within a few seconds.
std::wstring WideTextOf(HWND window) {
    wchar_t text[8192] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000,
                        &copied);
    return text;
}

std::string TextOf(HWND window) {
    return EightBit(WideTextOf(window).c_str());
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
    void Start(const std::wstring& arguments = {}, const std::string& program = ProgramPath) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + Wide(program) + L"\" " + arguments;
        ASSERT_TRUE(CreateProcessW(Wide(program).c_str(), commandLine.data(), nullptr, nullptr,
                                   FALSE, 0, nullptr, nullptr, &startup, &Process));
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
    bool ShowsLabel(const std::wstring& text) {
        FindControls();
        for (HWND child : Children) {
            char name[64] = {};
            GetClassNameA(child, name, sizeof name);
            if (_stricmp(name, "Static") == 0 && WideTextOf(child) == text)
                return true;
        }
        return false;
    }
    bool ShowsLabel(const std::string& text) { return ShowsLabel(Wide(text)); }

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
    void Open(const std::wstring& path) {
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

    // Starts the copy, whose File, Open and Exit are "&Datei", "\xD6&ffnen" and "&Beenden",
    // opens the open dialog and ends the program through its translated menu.
    void ExpectTranslatedMenu(const std::string& copy);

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

    Open(Wide(ProgramPath));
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

// A copy of the program, saved as path, whose stored layout TMAINFORM is what change makes of
// the stored bytes, written as --replace writes one.
void SaveProgramWithLayout(
    const std::string& path,
    const std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)>& change) {
    using vorlith::ResourceId;
    std::uint32_t code = 0;
    std::unique_ptr<vorlith::ByteSource> source = vorlith::OpenFileBytes(ProgramPath, code);
    ASSERT_TRUE(source) << code;
    vorlith::ResourceWriter writer(*source);
    const ResourceId forms = ResourceId::FromNumber(10);
    const ResourceId name = ResourceId::FromName("TMAINFORM");
    const std::uint16_t language = writer.Languages(forms, name).at(0);
    writer.Replace(forms, name, language, change(writer.Read(forms, name, language)));
    EXPECT_TRUE(vorlith::test::SaveBytes(path, writer.WriteToMemory()));
}

// A copy of the program whose stored layout TMAINFORM has the given captions in place of the
// others.
std::string ProgramWithCaptions(const std::vector<std::pair<std::string, std::string>>& captions) {
    const std::string path = TempPath("vorlith-translated.exe");
    SaveProgramWithLayout(path, [&](const std::vector<std::uint8_t>& stored) {
        vorlith::TMemoryStream storedStream(stored);
        vorlith::TMemoryStream textStream;
        vorlith::FormStreamToText(storedStream, textStream);
        std::string text(textStream.Bytes().begin(), textStream.Bytes().end());
        for (const auto& [from, to] : captions) {
            const std::size_t at = text.find("Caption = '" + from + "'");
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                text.replace(at + 11, from.size(), to);
        }
        vorlith::TMemoryStream edited(std::vector<std::uint8_t>(text.begin(), text.end()));
        return vorlith::EditedFormStream(edited, stored, {});
    });
    return path;
}

// The copy of the program that translated-copy-test.sh wrote from a PO file; empty where none
// is given.
std::string TranslatedCopyPath;

// The menu is read back through its access keys, as a user reaches it: the translated File
// menu opens with Alt+D, and its translated Exit item ends the program with B.
TEST_F(ProgramTest, ACopyWithATranslatedLayoutShowsTheTranslatedMenu) {
    const std::string copy =
        ProgramWithCaptions({{"&File", "&Datei"}, {"&Open", "\xD6&ffnen"}, {"E&xit", "&Beenden"}});
    ExpectTranslatedMenu(copy);
}

// The same, with the copy that vorlith-dump --apply-po wrote from a translator's PO file.
TEST_F(ProgramTest, ACopyTranslatedFromAPoFileShowsItsMenu) {
    if (TranslatedCopyPath.empty())
        GTEST_SKIP() << "no --translated-copy=PATH given";
    ExpectTranslatedMenu(TranslatedCopyPath);
}

void ProgramTest::ExpectTranslatedMenu(const std::string& copy) {
    Start({}, copy);
    // Alt+D and F: the open dialog, from the translated Open item, cancelled.
    PostMessageA(Window, WM_SYSCOMMAND, SC_KEYMENU, 'd');
    ASSERT_TRUE(WaitForWindow("#32768", "", nullptr)) << "the Datei menu did not open";
    PostMessageA(Window, WM_CHAR, 'f', 1);
    const HWND dialog = WaitForDialog("Open");
    ASSERT_TRUE(dialog) << "\xD6"
                           "ffnen did not open the dialog";
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil(
        [] { return !vorlith::test::FindProcessWindow(ProgramProcess, "#32770", "Open"); },
        "Open"));
    PostMessageA(Window, WM_SYSCOMMAND, SC_KEYMENU, 'd');
    ASSERT_TRUE(WaitForWindow("#32768", "", nullptr)) << "the Datei menu did not open";
    PostMessageA(Window, WM_CHAR, 'b', 1);
    ASSERT_EQ(WaitForSingleObject(Process.hProcess, 30000), WAIT_OBJECT_0)
        << "Beenden did not end the program";
    DWORD code = 1;
    GetExitCodeProcess(Process.hProcess, &code);
    EXPECT_EQ(code, 0u);
}

// A stored layout that its loader refuses leaves the program without a window: the error box
// tells the loader's failure under the program's title, and closing it ends the program with
// status 1. The box is read and closed here, so that nothing waits on it.
TEST_F(ProgramTest, ADamagedStoredLayoutFailsAsItsLoaderFailsAndEndsTheProgram) {
    const auto cut = [](const std::vector<std::uint8_t>& stored) {
        return std::vector<std::uint8_t>(stored.begin(), stored.begin() + stored.size() / 2);
    };
    const auto unknownClass = [](std::vector<std::uint8_t> stored) {
        const std::string_view from = "TListBox";
        const auto at = std::search(stored.begin(), stored.end(), from.begin(), from.end());
        EXPECT_NE(at, stored.end());
        if (at != stored.end())
            at[6] = 'u'; // "TListBux", of the same length
        return stored;
    };
    const struct {
        const char* What;
        std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)> Change;
        std::string Message;
    } cases[] = {
        {"cut short", cut, "Stream read error."},
        {"an unknown class", unknownClass, "Class TListBux not found."},
    };
    const std::string folder = TempPath("damaged");
    ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Named as the program is, so that the box carries its title, "vorlith".
        const std::string copy = folder + "\\vorlith.exe";
        SaveProgramWithLayout(copy, c.Change);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + Wide(copy) + L"\"";
        ASSERT_TRUE(CreateProcessW(Wide(copy).c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                   0, nullptr, nullptr, &startup, &Process));
        ProgramProcess = Process.dwProcessId;
        const HWND box = WaitForDialog("vorlith");
        ASSERT_TRUE(box) << "no error box";
        EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), c.Message);
        EXPECT_FALSE(vorlith::test::FindProcessWindow(ProgramProcess, "VorlithForm", "Vorlith"));
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_EQ(WaitForSingleObject(Process.hProcess, 30000), WAIT_OBJECT_0)
            << "the program did not end with its box";
        DWORD code = 0;
        GetExitCodeProcess(Process.hProcess, &code);
        EXPECT_EQ(code, 1u);
        CloseHandle(Process.hThread);
        CloseHandle(Process.hProcess);
        Process = {};
    }
}

TEST_F(ProgramTest, TheErrorBoxCarriesTheProgramsTitle) {
    Start();
    const std::string path = TempPath("notes.txt");
    ASSERT_TRUE(vorlith::test::WriteTextFile(path));

    // The title comes from the program file's name, "vorlith.exe": its first character as it
    // is, the rest in lower case.
    Open(Wide(path));
    EXPECT_EQ(ConfirmErrorBox(), "This is not a PE file: " + path + "\r\nError 11.");
}

TEST_F(ProgramTest, AFileOnTheCommandLineOpensAtStartAndALargeFormGivesWayToASmallOne) {
    const std::string library = TempPath("large.dll");
    vorlith::test::PeWriter()
        .Add(10, "LARGE", 0, vorlith::test::PictureForm(1600 * 1024))
        .Add(10, "SMALL", 0, vorlith::test::SmallForm())
        .Build()
        .SaveTo(library);
    Start(L"\"" + Wide(library) + L"\"");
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
    Start(L"\"" + Wide(path) + L"\"");
    EXPECT_EQ(ConfirmErrorBox(), "This is not a PE file: " + path + "\r\nError 11.");
    EXPECT_EQ(SendMessageA(List, LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(ShowsLabel("  " + path));
}

// What the program writes to a pipe for its standard output, and its exit status.
struct Answer {
    std::string Output;
    DWORD Status = 1;
};

// The program's output and exit status; environment is its environment block (null: this
// process's).
Answer RunProcess(const std::string& program, const std::wstring& arguments,
                  const std::wstring* environment = nullptr) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    Answer answer;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return answer;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    std::wstring commandLine = L"\"" + Wide(program) + L"\" " + arguments;
    const bool started =
        CreateProcessW(Wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       environment ? CREATE_UNICODE_ENVIRONMENT : 0,
                       environment ? const_cast<wchar_t*>(environment->c_str()) : nullptr, nullptr,
                       &startup, &process);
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
                ADD_FAILURE() << "the program did not end: " << EightBit(arguments.c_str());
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

Answer RunWithoutWindow(const std::string& arguments) {
    return RunProcess(ProgramPath, Wide(arguments));
}

TEST(ProgramAnswers, HelpVersionAndWrongCommandLinesAreAnsweredWithoutAWindow) {
    const Answer help = RunWithoutWindow("--help");
    EXPECT_EQ(help.Status, 0u);
    EXPECT_EQ(help.Output.rfind("usage: vorlith [FILE]", 0), 0u) << help.Output;
    // The help offers the preview and the form window, and "/?" asks for it too.
    EXPECT_NE(help.Output.find("--preview FILE NAME"), std::string::npos) << help.Output;
    EXPECT_NE(help.Output.find("--form FILE NAME"), std::string::npos) << help.Output;
    const Answer question = RunWithoutWindow("/?");
    EXPECT_EQ(question.Status, 0u);
    EXPECT_EQ(question.Output, help.Output);
    const Answer version = RunWithoutWindow("--version");
    EXPECT_EQ(version.Status, 0u);
    EXPECT_EQ(version.Output.rfind("vorlith ", 0), 0u) << version.Output;
    const Answer wrong = RunWithoutWindow("--no-such-option");
    EXPECT_EQ(wrong.Status, 2u);
    EXPECT_NE(wrong.Output.find("unknown option '--no-such-option'"), std::string::npos);
    // The form window of a file that is not there opens no window.
    const Answer form = RunWithoutWindow("--form no-such-forms.dll TMAINFORM");
    EXPECT_EQ(form.Status, 1u);
    EXPECT_NE(form.Output.find("no-such-forms.dll"), std::string::npos) << form.Output;
}

// The width and height that a PNG file's header gives.
std::pair<int, int> PngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0)
        return {0, 0};
    const auto be32 = [&](std::size_t at) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(png[at + i]); };
        return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    };
    return {be32(16), be32(20)};
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, read);
        std::fclose(file);
    }
    return bytes;
}

// A library with the sample's settings window and a resource that is no form.
std::string PreviewLibrary() {
    vorlith::test::FormStreamWriter settings;
    vorlith::sample::WriteKinds(settings);
    const std::string library = TempPath("preview.dll");
    vorlith::test::PeWriter()
        .Add(10, "TSETTINGSFORM", 0, settings.Bytes())
        .Add(10, "JUNK", 0, {1, 2, 3, 4})
        .Build()
        .SaveTo(library);
    return library;
}

TEST(ProgramPreview, WithoutOutputShowsThePreviewUntilItIsClosed) {
    const std::string library = PreviewLibrary();
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::wstring commandLine =
        L"\"" + Wide(ProgramPath) + L"\" --preview \"" + Wide(library) + L"\" TSETTINGSFORM";
    ASSERT_TRUE(CreateProcessW(Wide(ProgramPath).c_str(), commandLine.data(), nullptr, nullptr,
                               FALSE, 0, nullptr, nullptr, &startup, &process));
    ProgramProcess = process.dwProcessId;
    const HWND preview = WaitForWindow("VorlithPreview", "Sample settings", nullptr);
    EXPECT_TRUE(preview);
    RECT client = {};
    GetClientRect(preview, &client);
    EXPECT_EQ(client.right, 760);
    EXPECT_GT(client.bottom, 440); // the form's client area and the status line below it
    PostMessageA(preview, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    EXPECT_EQ(status, 0u);
    if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

TEST(ProgramPreview, DrawsTheFormIntoAPictureOrItsSceneIntoJsonWithoutAWindow) {
    const std::string library = PreviewLibrary();
    const std::string picture = TempPath("settings.png");
    const Answer drawn = RunWithoutWindow("--preview \"" + library +
                                          "\" TSETTINGSFORM --output \"" + picture + "\"");
    EXPECT_EQ(drawn.Status, 0u) << drawn.Output;
    EXPECT_EQ(drawn.Output, "");
    // The form's client area in the frame that its border style gives, with its menu bar, and
    // the status line below it.
    RECT frame = {0, 0, 760, 440};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_BORDER | WS_SYSMENU, TRUE,
                       WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP);
    const std::pair<int, int> size = PngSize(ReadFile(picture));
    EXPECT_EQ(size.first, frame.right - frame.left);
    EXPECT_GT(size.second, frame.bottom - frame.top);
    // The same bytes to standard output.
    const Answer piped = RunWithoutWindow("--preview \"" + library + "\" TSETTINGSFORM --output -");
    EXPECT_EQ(piped.Status, 0u);
    EXPECT_EQ(piped.Output, ReadFile(picture));

    const std::string scene = TempPath("settings.json");
    const Answer json =
        RunWithoutWindow("--preview \"" + library + "\" TSETTINGSFORM --output \"" + scene + "\"");
    EXPECT_EQ(json.Status, 0u) << json.Output;
    const std::string text = ReadFile(scene);
    EXPECT_EQ(text.rfind("{", 0), 0u) << text;
    EXPECT_NE(text.find("\"client\":[760,440]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"name\":\"NameEdit\",\"class\":\"TEdit\",\"kind\":\"edit\""),
              std::string::npos)
        << text;

    // Failures are told as the Linux program tells them.
    struct Case {
        std::string Arguments;
        DWORD Status;
        std::string Output;
    };
    const std::string into = " --output \"" + picture + "\"";
    const Case failures[] = {
        {"\"" + library + "\" TNOSUCHFORM" + into, 1,
         "vorlith: " + library + ": no type-10 resource named 'TNOSUCHFORM'\r\n"},
        {"\"" + library + "\" JUNK" + into, 1,
         "vorlith: " + library + ": 'JUNK': Incorrect format ("},
        {"\"" + library + "\" TSETTINGSFORM --output x.xyz", 2,
         "vorlith: cannot write xyz pictures"},
    };
    for (const Case& c : failures) {
        const Answer failed = RunWithoutWindow("--preview " + c.Arguments);
        SCOPED_TRACE(c.Arguments);
        EXPECT_EQ(failed.Status, c.Status);
        EXPECT_EQ(failed.Output.rfind(c.Output, 0), 0u) << failed.Output;
    }
}

TEST(ProgramPreview, ListsTheTextsThatTheSystemsFontsDoNotFitIntoTheirControls) {
    const auto form = [](const char* caption) {
        vorlith::test::FormStreamWriter w;
        w.Signature().Object("TFitForm", "FitForm").Property("Font.Height").Int(-11);
        w.Property("Font.Name").Str("MS Sans Serif").EndList();
        w.Object("TButton", "CancelButton").Property("Width").Int(75);
        w.Property("Caption").Str(caption).EndList().EndList();
        w.EndList();
        return w.Bytes();
    };
    const std::string library = TempPath("fit.dll");
    vorlith::test::PeWriter()
        .Add(10, "TFITS", 0, form("Cancel"))
        .Add(10, "TCUT", 0, form("Annuler toutes les modifications"))
        .Build()
        .SaveTo(library);
    const Answer all = RunWithoutWindow("--check-fit \"" + library + "\"");
    EXPECT_EQ(all.Status, 1u);
    const std::string line = "TCUT\tCancelButton\tAnnuler toutes les modifications\t";
    ASSERT_EQ(all.Output.rfind(line, 0), 0u) << all.Output;
    const std::string widths = all.Output.substr(line.size());
    const int needed = std::atoi(widths.c_str());
    EXPECT_GT(needed, 150) << widths; // the whole text, in the system's MS Sans Serif
    EXPECT_EQ(widths, std::to_string(needed) + "\t75\r\n");
    const Answer fits = RunWithoutWindow("--check-fit \"" + library + "\" TFITS");
    EXPECT_EQ(fits.Status, 0u) << fits.Output;
    EXPECT_EQ(fits.Output, "");
}

TEST(ProgramPreview, DrawsAPageOrEveryPageAsTheLinuxProgramDoes) {
    const std::string library = PreviewLibrary();
    const auto shown = [](const std::string& scene, const std::string& page) {
        const std::size_t at = scene.find("\"name\":\"" + page + "\"");
        return at != std::string::npos &&
               scene.find("\"visible\":true", at) == scene.find("\"visible\":", at);
    };
    const std::string stored = TempPath("stored.json");
    const std::string lists = TempPath("lists.json");
    EXPECT_EQ(
        RunWithoutWindow("--preview \"" + library + "\" TSETTINGSFORM --output \"" + stored + "\"")
            .Status,
        0u);
    const Answer page = RunWithoutWindow(
        "--preview \"" + library + "\" TSETTINGSFORM --page Lists --output \"" + lists + "\"");
    EXPECT_EQ(page.Status, 0u) << page.Output;
    EXPECT_FALSE(shown(ReadFile(stored), "ListsSheet"));
    EXPECT_TRUE(shown(ReadFile(lists), "ListsSheet"));
    EXPECT_FALSE(shown(ReadFile(lists), "GeneralSheet"));
    const Answer none =
        RunWithoutWindow("--preview \"" + library + "\" TSETTINGSFORM --page Nowhere --output -");
    EXPECT_EQ(none.Status, 1u);
    EXPECT_EQ(none.Output,
              "vorlith: " + library + ": 'TSETTINGSFORM': no page named 'Nowhere'\r\n");

    // The folder's last backslash is doubled before the closing quote, which one alone would
    // escape on a Windows command line.
    const std::string folder = TempPath("pages") + "\\";
    const Answer all = RunWithoutWindow(
        "--preview \"" + library + "\" TSETTINGSFORM --all-pages --output \"" + folder + "\\\"");
    EXPECT_EQ(all.Status, 0u) << all.Output;
    EXPECT_GT(PngSize(ReadFile(folder + "GeneralSheet.png")).first, 0);
    EXPECT_GT(PngSize(ReadFile(folder + "ListsSheet.png")).first, 0);
    EXPECT_NE(ReadFile(folder + "GeneralSheet.png"), ReadFile(folder + "ListsSheet.png"));
}

TEST(ProgramPreview, PreviewsEveryFormIntoAFolderAsTheLinuxProgramDoes) {
    const std::string library = PreviewLibrary();
    const std::string folder = TempPath("all");
    const Answer all =
        RunWithoutWindow("--preview-all \"" + library + "\" \"" + folder + "\" --all-pages");
    EXPECT_EQ(all.Status, 0u);
    EXPECT_EQ(all.Output, "vorlith: " + library + ": 'JUNK': skipped, not a form stream\r\n");
    EXPECT_EQ(ReadFile(folder + "\\names.tsv"),
              "file\tname\nTSETTINGSFORM.png\tTSETTINGSFORM\nTSETTINGSFORM.json\tTSETTINGSFORM\n"
              "TSETTINGSFORM/GeneralSheet.png\tTSETTINGSFORM\n"
              "TSETTINGSFORM/ListsSheet.png\tTSETTINGSFORM\n");
    EXPECT_GT(PngSize(ReadFile(folder + "\\TSETTINGSFORM.png")).first, 0);
    EXPECT_GT(PngSize(ReadFile(folder + "\\TSETTINGSFORM\\ListsSheet.png")).first, 0);
    EXPECT_EQ(ReadFile(folder + "\\TSETTINGSFORM.json").rfind("{", 0), 0u);
}

// A folder named in a script outside the ANSI code page, holding a library of forms named so too.
// Each is new, in this process's temporary folder, which goes once the programs that may still
// hold its files open have ended.
struct ForeignNames {
    ForeignNames() {
        static int count = 0;
        const std::wstring number = std::to_wstring(++count);
        Folder = Temp.Path() / (L"\u0424\u043E\u0440\u043C\u044B" + number); // "Forms"
        Library = Folder / L"\u043E\u0431\u0440\u0430\u0437\u0435\u0446.dll";
        std::filesystem::create_directories(Folder);
        const std::string built = Temp.File("forms" + std::to_string(count) + ".dll");
        vorlith::test::PeWriter()
            .Add(10, "TSAMPLEFORM", 0, vorlith::test::SmallForm())
            .Build()
            .SaveTo(built);
        std::filesystem::copy_file(built, Library);
    }
    const vorlith::test::TempFolder& Temp = vorlith::test::TempFolder::OfProcess();
    std::filesystem::path Folder;
    std::filesystem::path Library;
};

TEST_F(ProgramTest, AFileInAFolderNamedInAnotherScriptOpensFromTheCommandLine) {
    const ForeignNames names;
    const std::wstring library = names.Library.wstring();
    Start(L"\"" + library + L"\"");
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(List, LB_GETCOUNT, 0, 0) == 1; }));
    EXPECT_TRUE(ShowsLabel(L"  " + library));
    EXPECT_EQ(ItemOf(List, 0), "TSAMPLEFORM");
}

TEST_F(ProgramTest, AFileInAFolderNamedInAnotherScriptOpensFromTheOpenDialogAndIsNamedWhole) {
    const ForeignNames names;
    const std::wstring library = names.Library.wstring();
    Start();
    Open(library);
    ASSERT_TRUE(WaitUntil([&] { return ItemOf(List, 0) == "TSAMPLEFORM"; }));
    EXPECT_TRUE(ShowsLabel(L"  " + library));
    vorlith::test::PostDoubleClick(List, 0);
    EXPECT_TRUE(WaitUntil(
        [&] { return TextOf(CurrentView()).rfind("object SmallForm: TSmallForm\r\n", 0) == 0; }));

    // A file there that is not a PE file: the message names it whole.
    const std::filesystem::path text =
        names.Folder / L"\u0437\u0430\u043C\u0435\u0442\u043A\u0438.txt";
    const std::string notes = TempPath("foreign-notes.txt");
    ASSERT_TRUE(vorlith::test::WriteTextFile(notes));
    std::filesystem::copy_file(notes, text);
    Open(text.wstring());
    const HWND box = WaitForDialog("vorlith");
    ASSERT_TRUE(box);
    EXPECT_EQ(WideTextOf(GetDlgItem(box, 0xFFFF)),
              L"This is not a PE file: " + text.wstring() + L"\r\nError 11.");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST(Companion, ListsShowsAndExtractsAFileInAFolderNamedInAnotherScript) {
    const ForeignNames names;
    const std::wstring library = L"\"" + names.Library.wstring() + L"\"";
    const Answer listed = RunProcess(CompanionPath, library);
    EXPECT_EQ(listed.Status, 0u);
    EXPECT_EQ(listed.Output, "TSAMPLEFORM\n");
    const Answer shown = RunProcess(CompanionPath, library + L" TSAMPLEFORM");
    EXPECT_EQ(shown.Status, 0u);
    EXPECT_EQ(shown.Output.rfind("object SmallForm: TSmallForm\r\n", 0), 0u) << shown.Output;

    const std::filesystem::path out = names.Folder / L"\u0442\u0435\u043A\u0441\u0442"; // "text"
    const Answer extracted =
        RunProcess(CompanionPath, L"--extract \"" + out.wstring() + L"\" " + library);
    EXPECT_EQ(extracted.Status, 0u) << extracted.Output;
    // The file's folder keeps its name.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(out / names.Library.filename() / L"TSAMPLEFORM.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(out / names.Library.filename() / L"names.tsv"));

    // A path is written to a pipe as the 8-bit calls spell it, as for every other name.
    const Answer missing = RunProcess(
        CompanionPath, L"\"" + (names.Folder / L"\u043D\u0435\u0442.dll").wstring() + L"\"");
    EXPECT_EQ(missing.Status, 1u);
    EXPECT_NE(missing.Output.find("\\???.dll"), std::string::npos) << missing.Output;
    EXPECT_EQ(missing.Output.find("Error 123"), std::string::npos) << missing.Output;
}

TEST(Companion, FindsANameOutsideAsciiAsItIsTypedWithOrWithoutUtf8) {
    // The command line comes as characters, so a NAME typed in any of them stands for its
    // Windows-1252 text whether --utf8 is given or not.
    const std::string library = vorlith::test::TempFolder::OfProcess().File("accented.dll");
    vorlith::test::PeWriter()
        .Add(10, u"TF\u00D6RM", 0, vorlith::test::SmallForm())
        .Build()
        .SaveTo(library);
    for (const std::wstring options : {L"", L"--utf8 "}) {
        const Answer shown =
            RunProcess(CompanionPath, options + L"\"" + Wide(library) + L"\" TF\u00D6RM");
        EXPECT_EQ(shown.Status, 0u) << shown.Output;
        EXPECT_EQ(shown.Output.rfind("object SmallForm: TSmallForm\r\n", 0), 0u) << shown.Output;
    }
}

TEST(Companion, ReplacesAFormInACopyAndLeavesNoCopyWhenTheTextDoesNotConvert) {
    const vorlith::test::TempFolder folder;
    const std::string library = folder.File("program.dll");
    vorlith::test::PeWriter()
        .Add(10, "TSMALLFORM", 0, vorlith::test::SmallForm())
        .Build()
        .SaveTo(library);
    const Answer shown = RunProcess(CompanionPath, L"\"" + Wide(library) + L"\" TSMALLFORM");
    ASSERT_EQ(shown.Status, 0u) << shown.Output;
    std::string text = shown.Output;
    text.replace(text.find("Left = 3"), 8, "Left = 4");
    const std::string textPath = folder.File("edited.txt");
    ASSERT_TRUE(
        vorlith::test::SaveBytes(textPath, std::vector<std::uint8_t>(text.begin(), text.end())));
    const std::string copy = folder.File("copy.dll");
    const Answer replaced =
        RunProcess(CompanionPath, L"--replace \"" + Wide(library) + L"\" TSMALLFORM \"" +
                                      Wide(textPath) + L"\" --output \"" + Wide(copy) + L"\"");
    ASSERT_EQ(replaced.Status, 0u) << replaced.Output;
    const Answer changed = RunProcess(CompanionPath, L"\"" + Wide(copy) + L"\" TSMALLFORM");
    EXPECT_EQ(changed.Output, text);

    const std::string broken = folder.File("broken.txt");
    ASSERT_TRUE(vorlith::test::SaveBytes(broken, {'o', 'b', 'j', 'e', 'c', 't'}));
    const std::string none = folder.File("none.dll");
    const Answer failed =
        RunProcess(CompanionPath, L"--replace \"" + Wide(library) + L"\" TSMALLFORM \"" +
                                      Wide(broken) + L"\" --output \"" + Wide(none) + L"\"");
    EXPECT_EQ(failed.Status, 1u);
    EXPECT_FALSE(std::filesystem::exists(none));
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ProgramPath = vorlith::test::ProgramArgument(argc, argv, "ProgramTest");
    if (ProgramPath.empty() || argc < 3)
        return 2;
    char companion[MAX_PATH] = {};
    GetFullPathNameA(argv[2], MAX_PATH, companion, nullptr);
    CompanionPath = companion;
    for (int i = 3; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("--translated-copy="))
            TranslatedCopyPath = std::string_view(argv[i]).substr(18);
    return RUN_ALL_TESTS();
}
