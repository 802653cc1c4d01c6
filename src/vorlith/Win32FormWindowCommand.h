// The window of one form in the Windows program, from the command line.
#pragma once

#include "vorlith/CommandLine.h"

namespace vorlith {

// vorlith --form FILE NAME: shows the form's window and runs until it is closed. A failure is
// told on standard error; returns the exit status, 1 after a failure.
int RunWin32FormWindowCommand(const CommandLine& commandLine);

} // namespace vorlith
