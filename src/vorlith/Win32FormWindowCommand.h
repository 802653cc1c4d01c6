// The window of one form in the Windows program: from the main window's names list, and alone
// from the command line.
#pragma once

#include "vorlith/CommandLine.h"

namespace vorlith {

class TMainForm;

// Lets the main window open the selected form in a window of its own ("Open in a window",
// Ctrl+Enter): one window for each form, brought to the front when it is open already.
void EnableWin32FormWindows(TMainForm& form);

// vorlith --form FILE NAME: shows the form's window and runs until it is closed. A failure is
// told on standard error; returns the exit status, 1 after a failure.
int RunWin32FormWindowCommand(const CommandLine& commandLine);

} // namespace vorlith
