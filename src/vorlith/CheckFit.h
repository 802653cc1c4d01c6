// vorlith --check-fit FILE [NAME...]: every component of a file's forms whose one-line text does
// not fit its width under the drawing's measure, as the preview's scene marks it clipped. The
// measure is the program's own: Qt's fonts in the Linux program, the system's in the Windows one.
#pragma once

#include "preview/PreviewScene.h"
#include "vorlith/CommandLine.h"

#include <functional>

namespace vorlith {

// The scene of a form's tree under the drawing's measure.
using TFormScene = std::function<TScene(const TFormDocument& tree)>;

// Runs the command: one line on standard output for each clipped component, form by form in
// the file's order (or in the order named), its fields apart by tabs and escaped as names.tsv
// escapes names: the form's name, the component's, its text (UTF-8, as stored), the width it
// needs and the width it has. A resource that is no form stream is skipped with a line on
// standard error, and a form that cannot be read or is not there is told there while the
// others go on. Returns the exit status: 1 when a component is clipped or anything failed.
int RunCheckFit(const CommandLine& commandLine, const TFormScene& sceneOf);

} // namespace vorlith
