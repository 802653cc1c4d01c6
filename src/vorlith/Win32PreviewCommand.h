// The preview of forms in the Windows program: from the main window's names list, and alone from
// the command line.
#pragma once

#include "vorlith/CommandLine.h"

namespace vorlith {

class TMainForm;

// Lets the main window preview the selected form in a window of its own, which closes with it.
void EnableWin32FormPreview(TMainForm& form);

// vorlith --preview FILE NAME [--output FILE]: shows the preview and runs until it is closed, or,
// without showing a window, draws it into the picture file (PNG, or the format that its
// extension names), or writes its scene as JSON where the file name ends in ".json". A failure is
// told on standard error; returns the exit status, 1 after a failure, 2 for a format that cannot
// be written.
int RunWin32PreviewCommand(const CommandLine& commandLine);

// vorlith --preview-all FILE DIR [--all-pages]: every form's picture and scene into DIR, drawn
// without showing a window; returns the exit status.
int RunWin32PreviewAllCommand(const CommandLine& commandLine);

// vorlith --check-fit FILE [NAME...]: the components whose texts the system's fonts do not fit
// into their widths; returns the exit status.
int RunWin32CheckFitCommand(const CommandLine& commandLine);

} // namespace vorlith
