// The Windows preview under Wine: a form of 1,000 components from its bytes to its window
// painted, beside the same number of bare system controls of the same classes at the same
// places made and painted in a plain window, in the same run; and its picture written as PNG,
// beside the same window's client area copied from the screen and written through the same
// encoder. Whole-action timing (Google Benchmark is not built for this target); the median of a
// few runs.
//
//   wine BenchWinePreview.exe [RUNS]    (on a display: xvfb-run)
#include "preview/win32/Win32Imaging.h"
#include "preview/win32/Win32Preview.h"
#include "writers/FormStreamWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// clang-format off
#include <windows.h>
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

} // namespace

int main(int argc, char** argv) {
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
    return 0;
}
