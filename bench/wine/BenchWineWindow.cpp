// What the user waits for in the Windows program's window under Wine: from the double click on
// a name to its form text painted in the text view, for a form of 1.6 MB of text (mostly lines
// of picture data), and then for a small form that replaces it. Each beside a bare rich edit
// control of the same class, size, font and scroll bars taking the same text in one load, in the
// same run, and the large form also beside one without scroll bars, which lays the text out only
// once: what the control cannot do faster. The baseline of the small form is a fresh bare control:
// what taking the text costs when nothing has to go first. The window destroys the large form's
// control once the small one is painted, when the message loop has nothing else to do: the small
// form is timed until painted, and until the window is idle again. Whole-action timing (Google
// Benchmark is not built for this target); the median of a few runs.
//
//   wine BenchWineWindow.exe [RUNS]    (on a display: xvfb-run)
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "main/MainForm.h"
#include "ui/Application.h"
#include "ui/win32/Win32WidgetSet.h"
#include "ui/win32/Win32Windows.h"
#include "writers/PeWriter.h"
#include "writers/TestForms.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// clang-format off
#include <windows.h>
#include <richedit.h>
// clang-format on

namespace {

using namespace vorlith;
using Clock = std::chrono::steady_clock;

constexpr std::size_t LargeText = 1600 * 1024;

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (win32::HandleLoopKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::string TextOf(const std::vector<std::uint8_t>& form) {
    TMemoryStream input, output;
    input.Write(form.data(), form.size());
    input.SetPosition(0);
    FormStreamToText(input, output);
    std::string text(reinterpret_cast<const char*>(output.Memory()), output.Size());
    return text;
}

double Milliseconds(const std::function<void()>& action) {
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The main window as the program makes it, shown, with the two forms listed.
struct Window {
    std::unique_ptr<TMainForm> Form;
    HWND List = nullptr;

    explicit Window(const std::string& library) : Form(std::make_unique<TMainForm>(nullptr)) {
        Form->Show();
        Form->OpenResourceFile(library);
        List = win32::WindowOf(Form->NamesListBox->ControlPeer());
        Pump();
    }

    // The double click on a name, until its text is painted.
    void Show(int index) {
        RECT item;
        SendMessageA(List, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
        SendMessageA(List, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(List, WM_LBUTTONUP, 0, at);
        SendMessageA(List, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(List, WM_LBUTTONUP, 0, at);
        Pump();
        UpdateWindow(win32::WindowOf(Form->RichEdit->ControlPeer()));
    }

    std::size_t ViewLength() const {
        return static_cast<std::size_t>(
            GetWindowTextLengthA(win32::WindowOf(Form->RichEdit->ControlPeer())));
    }
};

// A rich edit control alone, in a window of its own: as the window's text view is made, or
// without scroll bars: a bar that appears as the text comes in makes the control lay it out
// again, and the control without bars lays it out once.
struct BareView {
    HWND Top = nullptr;
    HWND View = nullptr;
    HFONT Font =
        CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");

    explicit BareView(bool scrollBars) {
        Top = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 35, 68, 540, 300,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        View =
            CreateWindowExA(WS_EX_CLIENTEDGE, "RICHEDIT50W", "",
                            WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                                ES_NOOLEDRAGDROP | (scrollBars ? WS_HSCROLL | WS_VSCROLL : 0),
                            224, 24, 289, 177, Top, nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(View, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
        SendMessageA(View, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
        SendMessageA(View, EM_SETTARGETDEVICE, 0, 0);
        Pump();
    }
    ~BareView() {
        DestroyWindow(Top);
        DeleteObject(Font);
    }

    struct Source {
        const std::string& Text;
        std::size_t Position;
    };

    static DWORD CALLBACK Read(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
        auto* from = reinterpret_cast<Source*>(cookie);
        const std::size_t count =
            std::min(static_cast<std::size_t>(size), from->Text.size() - from->Position);
        std::memcpy(buffer, from->Text.data() + from->Position, count);
        from->Position += count;
        *read = static_cast<LONG>(count);
        return 0;
    }

    void Load(const std::string& text) {
        Source source{text, 0};
        EDITSTREAM stream = {};
        stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
        stream.pfnCallback = Read;
        SendMessageA(View, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&stream));
        Pump();
        UpdateWindow(View);
    }
};

void Report(const char* name, double milliseconds, const char* baselineName, double baseline) {
    std::printf("%-34s %7.0f ms   %5.2f x %s\n", name, milliseconds, milliseconds / baseline,
                baselineName);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    TWin32WidgetSet widgetSet;
    TApplication application(widgetSet);

    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string library =
        std::string(temp) + "vorlith-bench-" + std::to_string(GetCurrentProcessId()) + ".dll";
    const std::vector<std::uint8_t> large = test::PictureForm(LargeText);
    const std::vector<std::uint8_t> small = test::SmallForm();
    test::PeWriter().Add(10, "LARGE", 0, large).Add(10, "SMALL", 0, small).Build().SaveTo(library);
    const std::string largeText = TextOf(large);
    const std::string smallText = TextOf(small);
    std::printf("large form: %zu bytes of text, %zu lines; small form: %zu bytes\n",
                largeText.size(),
                static_cast<std::size_t>(std::count(largeText.begin(), largeText.end(), '\n')),
                smallText.size());

    std::vector<double> showLarge, showSmall, showSmallIdle, bareLarge, bareSmall, bareLargeNoBars;
    for (int run = 0; run < runs; ++run) {
        {
            Window window(library);
            showLarge.push_back(Milliseconds([&] { window.Show(0); }));
            if (window.ViewLength() < largeText.size() * 9 / 10) {
                std::fprintf(stderr, "the text view does not hold the large form\n");
                return 1;
            }
            const double painted = Milliseconds([&] { window.Show(1); });
            showSmall.push_back(painted);
            showSmallIdle.push_back(painted + Milliseconds([] { win32::DoIdleWork(); }));
            if (window.ViewLength() > smallText.size() + 100) {
                std::fprintf(stderr, "the text view does not hold the small form\n");
                return 1;
            }
        }
        {
            BareView view(true);
            bareLarge.push_back(Milliseconds([&] { view.Load(largeText); }));
        }
        {
            BareView view(true);
            bareSmall.push_back(Milliseconds([&] { view.Load(smallText); }));
        }
        {
            BareView view(false);
            bareLargeNoBars.push_back(Milliseconds([&] { view.Load(largeText); }));
        }
    }
    DeleteFileA(library.c_str());

    std::printf("median of %d runs\n", runs);
    const char* largeBaseline = "ShowLargeFormBaseline";
    const char* smallBaseline = "ShowSmallFormAfterLargeBaseline";
    Report("ShowLargeForm", Median(showLarge), largeBaseline, Median(bareLarge));
    Report(largeBaseline, Median(bareLarge), largeBaseline, Median(bareLarge));
    Report("ShowLargeFormWithoutScrollBars", Median(bareLargeNoBars), largeBaseline,
           Median(bareLarge));
    Report("ShowSmallFormAfterLarge", Median(showSmall), smallBaseline, Median(bareSmall));
    Report("ShowSmallFormAfterLargeUntilIdle", Median(showSmallIdle), smallBaseline,
           Median(bareSmall));
    Report(smallBaseline, Median(bareSmall), smallBaseline, Median(bareSmall));
    return 0;
}
