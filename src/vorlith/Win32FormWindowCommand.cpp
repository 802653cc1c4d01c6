/*
 * Opens form windows made directly on the Windows API, from the main window or as a command of its
 * own. Windows opened from the main window are owned by one list that lasts as long as the
 * program, and it is tidied whenever another is asked for. The command instead owns its single
 * window and runs its own message loop until that window closes.
 */
#include "vorlith/Win32FormWindowCommand.h"

#include "base/Exceptions.h"
#include "formwindow/win32/Win32FormWindow.h"
#include "main/MainForm.h"
#include "ui/win32/Win32Windows.h"
#include "vorlith/NamedForm.h"

#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>
#include <windows.h>

namespace vorlith {

namespace {

// The form windows opened from the main window; a closed one is hidden, and goes once another
// opens.
std::vector<std::unique_ptr<TWin32FormWindow>>& OpenFormWindows() {
    static std::vector<std::unique_ptr<TWin32FormWindow>> windows;
    return windows;
}

} // namespace

void EnableWin32FormWindows(TMainForm& form) {
    form.EnableFormWindow([](const std::string& fileName, const std::string& name,
                             std::span<const std::uint8_t> stream) {
        std::vector<std::unique_ptr<TWin32FormWindow>>& windows = OpenFormWindows();
        // Tidied before the search: a closed window is merely hidden and still carries its names,
        // so it would be matched below and nothing would appear.
        std::erase_if(windows, [](const auto& window) {
            return !IsWindow(window->Window()) || !IsWindowVisible(window->Window());
        });
        for (const auto& window : windows)
            if (window->Controller().FileName() == fileName &&
                window->Controller().FormName() == name) {
                SetForegroundWindow(window->Window());
                return;
            }
        auto window = std::make_unique<TWin32FormWindow>(fileName, name, stream);
        window->Show();
        // The list takes ownership; otherwise the window object would be destroyed as the callback
        // returns.
        windows.push_back(std::move(window));
    });
}

int RunWin32FormWindowCommand(const CommandLine& commandLine) {
    const TNamedForm named = LoadNamedForm(commandLine);
    if (!named.Module)
        return Fail(named.Failure);
    std::unique_ptr<TWin32FormWindow> window;
    try {
        window = std::make_unique<TWin32FormWindow>(commandLine.FileName, commandLine.FormName,
                                                    named.Stream);
    } catch (const EOutOfResources&) {
        return Fail("no display to show the window on");
    } catch (const std::exception& e) {
        return Fail(IncorrectFormat(commandLine, e));
    }
    // Set before the window is shown, since this is what ends the loop below.
    window->OnClosed = [] { PostQuitMessage(0); };
    window->Show();
    MSG message;
    // GetMessageW gives 0 for the quit message and -1 for an error, so the comparison with zero
    // ends the loop on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

} // namespace vorlith
