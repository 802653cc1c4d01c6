// The Windows preview under Wine: a form of 1,000 components from its bytes to its window
// painted, beside the same number of bare system controls of the same classes at the same
// places made and painted in a plain window, in the same run; and its picture written as PNG,
// beside the same window's client area copied from the screen and written through the same
// encoder. Then the layouts that the preview's budgets are for, each previewed into a PNG in a
// process of its own (its wall time and its peak memory), beside the sample's settings window
// previewed the same way. Whole-action timing (Google Benchmark is not built for this target);
// the median of a few runs.
//
//   taskset -c 0 wine BenchWinePreview.exe [RUNS]    (on a display: xvfb-run)
#include "../../tools/sample-stream/SampleForms.h"
#include "preview/win32/Win32Imaging.h"
#include "preview/win32/Win32Preview.h"
#include "writers/FormShapes.h"
#include "writers/FormStreamWriter.h"
#include "writers/PngFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

namespace {

using namespace vorlith;
using Clock = std::chrono::steady_clock;

constexpr int Components = 1000;
constexpr const char* Classes[] = {"TButton", "TLabel", "TEdit", "TCheckBox"};
constexpr const wchar_t* SystemClasses[] = {L"BUTTON", L"STATIC", L"EDIT", L"BUTTON"};

// Where the component of that number is, in a grid of 40 columns.
RECT PlaceOf(int i) {
    const int left = (i % 40) * 25;
    const int top = (i / 40) * 24;
    return {left, top, left + 24, top + 21};
}

std::vector<std::uint8_t> ManyComponents() {
    test::FormStreamWriter w;
    w.Signature().Object("TManyForm", "ManyForm");
    w.Property("Caption").Str("Many").Property("ClientWidth").Int(1000);
    w.Property("ClientHeight").Int(600).EndList();
    for (int i = 0; i < Components; ++i) {
        const RECT at = PlaceOf(i);
        w.Object(Classes[i % 4], "C");
        w.Property("Left").Int(at.left).Property("Top").Int(at.top);
        w.Property("Width").Int(at.right - at.left).Property("Height").Int(at.bottom - at.top);
        w.Property("AutoSize").Bool(false).Property("Caption").Str("x");
        w.EndList().EndList();
    }
    w.EndList();
    return w.Bytes();
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

double Milliseconds(const std::function<void()>& action) {
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The same controls, bare, in a plain window of the same size.
void BareControls() {
    const HWND frame = CreateWindowExW(0, L"STATIC", L"Many", WS_OVERLAPPEDWINDOW, 0, 0, 1010, 660,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    for (int i = 0; i < Components; ++i) {
        const RECT at = PlaceOf(i);
        CreateWindowExW(0, SystemClasses[i % 4], L"x", WS_CHILD | WS_VISIBLE, at.left, at.top,
                        at.right - at.left, at.bottom - at.top, frame, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    }
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    UpdateWindow(frame);
    Pump();
    DestroyWindow(frame);
}

// The layouts that the preview's budgets hold in.

constexpr int Side = 4096;

// count buttons of the form's size, 4,096 x 4,096, each with a caption of 255 characters.
std::vector<std::uint8_t> LargeButtons(int count) {
    test::FormStreamWriter w;
    w.Signature().Object("TButtonsForm", "ButtonsForm");
    w.Property("ClientWidth").Int(Side).Property("ClientHeight").Int(Side).EndList();
    const std::string caption(255, 'B');
    for (int i = 0; i < count; ++i) {
        w.Object("TButton", "B").Property("Left").Int(i % 7).Property("Top").Int(i % 5);
        w.Property("Width").Int(Side).Property("Height").Int(Side).Property("Caption").Str(caption);
        w.EndList().EndList();
    }
    w.EndList();
    return w.Bytes();
}

// An object of the class at (left, top), its property list open.
void ObjectAt(test::FormStreamWriter& w, const char* className, int left, int top) {
    w.Object(className, "C").Property("Left").Int(left).Property("Top").Int(top);
}

// count labels sized to their caption in the form's font of that height.
std::vector<std::uint8_t> Labels(int count, int fontHeight, const std::string& caption) {
    test::FormStreamWriter w;
    w.Signature().Object("TLabelsForm", "LabelsForm");
    w.Property("ClientWidth").Int(800).Property("ClientHeight").Int(600);
    w.Property("Font.Height").Int32Value(fontHeight).EndList();
    for (int i = 0; i < count; ++i) {
        ObjectAt(w, "TLabel", i % 40 * 20, i / 40 % 30 * 20);
        w.Property("Caption").Str(caption).EndList().EndList();
    }
    w.EndList();
    return w.Bytes();
}

// A tool bar of count tool buttons, each showing its image of an image list of 16 x 16 images
// whose one picture is 4,096 x 4,096 pixels.
std::vector<std::uint8_t> ToolButtons(int count) {
    test::FormStreamWriter w;
    w.Signature().Object("TToolsForm", "ToolsForm");
    w.Property("ClientWidth").Int(800).Property("ClientHeight").Int(600).EndList();
    w.Object("TImageList", "Images").Property("Width").Int(16).Property("Height").Int(16);
    w.Property("Bitmap").BinaryValue(test::Bitmap24(Side, Side, [](int x, int y) {
        return static_cast<std::uint32_t>(x * 0x10101 ^ y * 0x100);
    }));
    w.EndList().EndList();
    w.Object("TToolBar", "Tools").Property("Width").Int(800).Property("Height").Int(600);
    w.Property("Images").Identifier("Images").EndList();
    for (int i = 0; i < count; ++i) {
        ObjectAt(w, "TToolButton", i % 34 * 23, i / 34 % 27 * 22);
        w.Property("ImageIndex").Int(i).EndList().EndList();
    }
    w.EndList().EndList();
    return w.Bytes();
}

// A page control of count sheets, each with its caption.
std::vector<std::uint8_t> Sheets(int count) {
    test::FormStreamWriter w;
    w.Signature().Object("TSheetsForm", "SheetsForm");
    w.Property("ClientWidth").Int(800).Property("ClientHeight").Int(600).EndList();
    w.Object("TPageControl", "Pages").Property("Width").Int(800).Property("Height").Int(600);
    w.Property("ActivePage").Identifier("S0").EndList();
    for (int i = 0; i < count; ++i)
        w.Object("TTabSheet", "S" + std::to_string(i))
            .Property("Caption")
            .Str("Sheet " + std::to_string(i))
            .EndList()
            .EndList();
    w.EndList().EndList();
    return w.Bytes();
}

// A PNG of side x side pixels of 8-bit red, green, blue and alpha, every one transparent: its
// rows of zeros stored as one run, as the fixed codes of deflate write it.
std::vector<std::uint8_t> TransparentPng(int side) {
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t value, int length) { // value's bits, low first
        bits |= value << count;
        count += length;
        while (count >= 8) {
            z.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    const auto code = [&](std::uint32_t value, int length) { // a code, its high bit first
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= (value >> i & 1) << (length - 1 - i);
        put(reversed, length);
    };
    const std::uint64_t raw =
        static_cast<std::uint64_t>(side) * (1 + 4 * static_cast<std::uint64_t>(side));
    put(1, 1);     // the last block
    put(1, 2);     // of fixed codes
    code(0x30, 8); // a zero
    std::uint64_t left = raw - 1;
    for (; left >= 258; left -= 258) {
        code(0xC5, 8); // 258 bytes more
        code(0, 5);    // of the one before
    }
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7); // the block's end
    put(0, 7);  // to a whole byte
    test::AppendBigEndian32(z, static_cast<std::uint32_t>(raw % 65521) << 16 | 1);
    return test::RgbaPngFile(static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side), z);
}

std::vector<std::uint8_t> SettingsForm() {
    test::FormStreamWriter w;
    sample::WriteKinds(w);
    return w.Bytes();
}

struct TLayout {
    const char* Name;
    std::function<std::vector<std::uint8_t>()> Make;
};

const TLayout Layouts[] = {
    {"the sample's TSETTINGSFORM", SettingsForm},
    {"3,000 buttons of 4096 x 4096, 255-character captions", [] { return LargeButtons(3000); }},
    {"20,000 of the same (3,000 read)", [] { return LargeButtons(20000); }},
    {"100,000 labels (3,000 read)", [] { return Labels(100000, -11, "Label"); }},
    {"3,000 tool buttons, a 4096 x 4096 image list", [] { return ToolButtons(3000); }},
    {"page control with 3,000 sheets", [] { return Sheets(3000); }},
    {"400 transparent 4096 x 4096 PNGs",
     [] { return test::ManyPicturesForm(400, TransparentPng(Side)); }},
    {"2,000 labels, form font -30000, 255 x W",
     [] { return Labels(2000, -30000, std::string(255, 'W')); }},
};

// One layout previewed into a PNG, as the program does for --preview with an output: the wall
// time in milliseconds of its scene, its windows and its picture, and the process's peak memory
// in megabytes, on standard output.
int PreviewLayout(int index) {
    const std::vector<std::uint8_t> form = Layouts[index].Make();
    std::unique_ptr<TWin32PreviewForm> scene;
    std::unique_ptr<TWin32PreviewWindow> window;
    std::size_t bytes = 0;
    const double read = Milliseconds([&] { scene = ReadWin32PreviewForm(form); });
    const double made =
        Milliseconds([&] { window = std::make_unique<TWin32PreviewWindow>(std::move(scene)); });
    const double drawn = Milliseconds([&] { bytes = window->Picture("png").size(); });
    PROCESS_MEMORY_COUNTERS memory = {};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("%.1f %.1f %.1f %.1f\n", read, made, drawn,
                static_cast<double>(memory.PeakWorkingSetSize) / (1 << 20));
    return bytes > 0 ? 0 : 1;
}

// The output of this program run again for one layout, in a process of its own.
std::string RunLayout(int index) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0))
        return {};
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --layout " + std::to_wstring(index);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(write);
    std::string output;
    char buffer[256];
    DWORD got = 0;
    while (started && ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
        output.append(buffer, got);
    CloseHandle(read);
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    return output;
}

void TimeBudgetLayouts(int runs) {
    std::printf("\n%-54s %8s %8s %8s %8s %6s %8s\n", "layout, bytes to PNG, a process each",
                "scene", "windows", "picture", "total", "ratio", "peak MB");
    double baseline = 0;
    for (int i = 0; i < static_cast<int>(std::size(Layouts)); ++i) {
        std::vector<double> totals;
        double read = 0, made = 0, drawn = 0, peak = 0;
        for (int run = 0; run < runs; ++run) {
            if (std::sscanf(RunLayout(i).c_str(), "%lf %lf %lf %lf", &read, &made, &drawn, &peak) !=
                4)
                read = made = drawn = peak = -1;
            totals.push_back(read + made + drawn);
        }
        const double total = Median(totals);
        if (i == 0)
            baseline = total;
        std::printf("%-54s %8.0f %8.0f %8.0f %8.0f %6.2f %8.1f\n", Layouts[i].Name, read, made,
                    drawn, total, baseline > 0 ? total / baseline : 0.0, peak);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--layout")
        return PreviewLayout(std::atoi(argv[2]));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::vector<std::uint8_t> form = ManyComponents();
    std::vector<double> preview, bare, picture, copied;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<TWin32PreviewWindow> window;
        preview.push_back(Milliseconds([&] {
            window = std::make_unique<TWin32PreviewWindow>(ReadWin32PreviewForm(form));
            window->Show();
            Pump();
        }));
        bare.push_back(Milliseconds(BareControls));
        picture.push_back(Milliseconds([&] { window->Picture("png"); }));
        copied.push_back(Milliseconds([&] {
            RECT client;
            GetClientRect(window->Window(), &client);
            const HDC screen = GetDC(window->Window());
            const HDC dc = CreateCompatibleDC(screen);
            const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
            const HGDIOBJ old = SelectObject(dc, bitmap);
            BitBlt(dc, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
            SelectObject(dc, old);
            EncodeWithImaging(bitmap, "png");
            DeleteObject(bitmap);
            DeleteDC(dc);
            ReleaseDC(window->Window(), screen);
        }));
    }
    const double p = Median(preview), b = Median(bare), w = Median(picture), c = Median(copied);
    std::printf("preview of %d components, bytes to painted: %8.1f ms\n", Components, p);
    std::printf("bare system controls, made and painted:     %8.1f ms  (ratio %.2f)\n", b, p / b);
    std::printf("its picture drawn and written as PNG:       %8.1f ms\n", w);
    std::printf("the screen's copy written as PNG:           %8.1f ms  (ratio %.2f)\n", c, w / c);
    TimeBudgetLayouts(std::min(runs, 3));
    return 0;
}
