// The program on Windows: the same command line, application object and main window, on the
// system's own controls. The window's stored layout is the program's resource "TMAINFORM". File
// names are UTF-8 inside the program, taken from and given to the system's wide-character calls.
#include "main/MainForm.h"
#include "text/WideText.h"
#include "ui/Application.h"
#include "ui/win32/Win32WidgetSet.h"
#include "vorlith/CommandLine.h"
#include "vorlith/Win32FormWindowCommand.h"
#include "vorlith/Win32PreviewCommand.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// A program of the window subsystem starts without a console. Its answers go to the standard
// handles it was given (a pipe or a file), or else to the console of the command prompt that
// started it, so that scripts read them as they read the Linux program's.
void ConnectStandardOutput() {
    const bool output = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr;
    const bool error = GetStdHandle(STD_ERROR_HANDLE) != nullptr;
    if ((output && error) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!output)
        std::freopen("CONOUT$", "w", stdout);
    if (!error)
        std::freopen("CONOUT$", "w", stderr);
}

} // namespace

int main() {
    // The wide command line, so that a file named in any script opens; "/?" asks for the help,
    // as it does of the system's own programs.
    const std::vector<std::string> arguments = vorlith::Utf8Arguments();
    std::vector<std::string_view> args(arguments.begin(), arguments.end());
    for (std::string_view& arg : args)
        if (arg == "/?")
            arg = "--help";
    vorlith::CommandLine commandLine = vorlith::ParseCommandLine(args);
    if (commandLine.What == vorlith::CommandLine::Action::Preview) {
        ConnectStandardOutput();
        return vorlith::RunWin32PreviewCommand(commandLine);
    }
    if (commandLine.What == vorlith::CommandLine::Action::PreviewAll) {
        ConnectStandardOutput();
        return vorlith::RunWin32PreviewAllCommand(commandLine);
    }
    if (commandLine.What == vorlith::CommandLine::Action::CheckFit) {
        ConnectStandardOutput();
        return vorlith::RunWin32CheckFitCommand(commandLine);
    }
    if (commandLine.What == vorlith::CommandLine::Action::FormWindow) {
        ConnectStandardOutput();
        return vorlith::RunWin32FormWindowCommand(commandLine);
    }
    if (commandLine.What != vorlith::CommandLine::Action::RunWindow) {
        ConnectStandardOutput();
        return vorlith::AnswerWithoutWindow(commandLine);
    }

    vorlith::TWin32WidgetSet widgetSet;
    vorlith::TApplication application(widgetSet);
    try {
        application.CreateForm(vorlith::MainForm);
    } catch (const std::exception& error) {
        // No window to run: the error display tells why, and the program ends.
        application.ShowException(error);
        return 1;
    }
    vorlith::EnableWin32FormPreview(*vorlith::MainForm);
    vorlith::EnableWin32FormWindows(*vorlith::MainForm);
    vorlith::StartMainForm(*vorlith::MainForm, commandLine);
    application.Run();
    return 0;
}
