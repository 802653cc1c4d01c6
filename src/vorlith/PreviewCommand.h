// The preview of forms in the Linux program: from the main window's names list, and alone from
// the command line.
#pragma once

#include "vorlith/CommandLine.h"

#include <QImage>

namespace vorlith {

class TMainForm;
class TPreviewWindow;

// Lets the main window preview the selected form in a window of its own, which closes with it.
void EnableFormPreview(TMainForm& form);

// vorlith --preview FILE NAME [--output PICTURE]: shows the preview and runs until it is closed,
// or draws it into the picture file on the offscreen platform. A failure is told on standard error;
// returns the exit status, 1 after a failure.
int RunPreviewCommand(const CommandLine& commandLine, char* programName);

// vorlith --preview-all FILE DIR [--all-pages]: every form's picture and scene into DIR, drawn on
// the offscreen platform; returns the exit status.
int RunPreviewAllCommand(const CommandLine& commandLine, char* programName);

// vorlith --check-fit FILE [NAME...]: the components whose texts Qt's fonts do not fit into
// their widths, measured on the offscreen platform; returns the exit status.
int RunCheckFitCommand(const CommandLine& commandLine, char* programName);

// The preview window drawn into a picture, as --output draws it: shown and active as on a
// screen, but drawn into the picture alone.
QImage DrawPreviewPicture(TPreviewWindow& window);

} // namespace vorlith
