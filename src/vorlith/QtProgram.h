// The Qt application object of the Linux program, for the window and for the preview alone.
#pragma once

#include "vorlith/NamedForm.h"

#include <QApplication>
#include <memory>

namespace vorlith {

// Makes the application object, with the program's icon. Qt's own notes are never written: the
// program's standard error tells only why it failed. Where there is no display to show a window
// on, says so in one line on standard error and returns null; the program then ends with
// status 1.
std::unique_ptr<QApplication> StartQt(char* programName);

} // namespace vorlith
