// Any bytes as a form to preview, on Qt's offscreen platform: the preview is made and drawn, or
// the reading fails with one of the system's exceptions; it never crashes, hangs or runs out of
// memory or stack, whatever sizes, places, nesting or pictures the layout holds.
#include "FormStreamMutatorEntries.h"
#include "base/Exceptions.h"
#include "preview/Preview.h"

#include <QApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static int argc = 1;
    static char name[] = "FuzzPreview";
    static char* argv[] = {name, nullptr};
    // Kept for the life of the process and never destroyed: a static application would be
    // destroyed among the exit handlers, after Qt's own thread storage, and its destructor
    // removes the fonts that the preview added to it.
    static QApplication* application = new QApplication(argc, argv);
    static_cast<void>(application);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto preview = vorlith::MakePreview({data, size}, QStringLiteral("Fuzz"));
        // Drawn as far as a window of a few hundred pixels shows it.
        QImage picture(320, 240, QImage::Format_RGB32);
        preview->render(&picture, {}, QRegion(0, 0, 320, 240));
    } catch (const vorlith::Exception&) {
    }
    return 0;
}

// Qt's font and platform set-up keeps what it made for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\n";
}
