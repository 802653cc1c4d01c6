// The window of one form in the Linux program: from the main window's names list, and alone
// from the command line.
#pragma once

#include "vorlith/CommandLine.h"

#include <cstdint>
#include <span>
#include <string>

class QWidget;

namespace vorlith {

class TMainForm;
class TFormWindow;

// Opens the form name of fileName in a window of its own, a child of parent, or brings to the
// front the window that shows it already. Raises what TFormWindow raises for a stream that is
// no readable form.
TFormWindow& OpenFormWindow(const std::string& fileName, const std::string& name,
                            std::span<const std::uint8_t> stream, QWidget* parent);

// Opens the form name of fileName and the form of that name of otherFile in windows side by
// side, each marking what changed from the first to the second; tells in a box why the other
// file's form cannot be opened.
void CompareFormWindows(const std::string& fileName, const std::string& name,
                        std::span<const std::uint8_t> stream, const std::string& otherFile,
                        QWidget* parent);

// Lets the main window open the selected form in a window of its own, which closes with it, and
// compare it with the same form of another file ("Compare with...").
void EnableFormWindows(TMainForm& form);

// vorlith --form FILE NAME: shows the form's window and runs until it is closed. A failure is
// told on standard error; returns the exit status, 1 after a failure.
int RunFormWindowCommand(const CommandLine& commandLine, char* programName);

} // namespace vorlith
