#include "vorlith/QtProgram.h"

#include <QIcon>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vorlith {

namespace {

constexpr const char* NoDisplay = "vorlith: no display to show the window on\n";

// Set while the application object is made: the only fatal message Qt has then is that no
// platform could be started, which here means that no display could be reached.
std::atomic<bool> Starting = false;

void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg)
        return;
    if (Starting) {
        std::fputs(NoDisplay, stderr);
        std::_Exit(1);
    }
    std::fprintf(stderr, "vorlith: %s\n", qPrintable(text));
}

// Whether Qt would look for a display that is not named at all.
bool NoDisplayNamed() {
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

std::unique_ptr<QApplication> StartQt(char* programName) {
    qInstallMessageHandler(QuietMessages);
    if (NoDisplayNamed()) {
        std::fputs(NoDisplay, stderr);
        return nullptr;
    }
    // The arguments are the program's own: Qt is given none of them to read as its options.
    static int qtArgc = 1;
    static char* qtArgv[] = {programName, nullptr};
    Starting = true;
    auto application = std::make_unique<QApplication>(qtArgc, qtArgv);
    Starting = false;
    // The program's main icon, MAINICON, which the build puts in the program's resources.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    return application;
}

} // namespace vorlith
