#include "vorlith/Win32FormWindowCommand.h"

#include "base/Exceptions.h"
#include "formwindow/win32/Win32FormWindow.h"
#include "ui/win32/Win32Windows.h"
#include "vorlith/NamedForm.h"

#include <exception>
#include <memory>
#include <windows.h>

namespace vorlith {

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
    window->OnClosed = [] { PostQuitMessage(0); };
    window->Show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

} // namespace vorlith
