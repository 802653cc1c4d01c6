#include "vorlith/PreviewCommand.h"

#include "main/MainForm.h"
#include "preview/Preview.h"
#include "resources/FormsType.h"
#include "resources/ResourceModule.h"
#include "ui/qt/QtWidgetSet.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImageWriter>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace vorlith {

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "vorlith: %s\n", message.c_str());
    return 1;
}

} // namespace

void EnableFormPreview(TMainForm& form) {
    form.EnablePreview([&form](const std::string& name, std::span<const std::uint8_t> stream) {
        std::unique_ptr<TPreviewWindow> window =
            MakePreview(stream, QStringFrom1252(name), QtWindowOf(form));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window.release(); // its parent, the main window, destroys it if it is still open
    });
}

int RunPreviewCommand(const CommandLine& commandLine, char* programName) {
    const bool headless = !commandLine.OutputFile.empty();
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error tells only why the preview failed; Qt's own notes are not for its reader.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "vorlith: %s\n", qPrintable(text));
    });
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication qtApplication(qtArgc, qtArgv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));

    std::uint32_t errorCode = 0;
    const std::unique_ptr<ResourceModule> module =
        ResourceModule::Load(commandLine.FileName, errorCode);
    if (!module)
        // The window's message, its second line ended by a line feed alone as on a terminal.
        return Fail(OpenFailureReason(errorCode) + commandLine.FileName + "\nError " +
                    std::to_string(errorCode));
    ResourceInfo info;
    if (const std::optional<ResourceId> type = FindFormsType(*module);
        !type || !FindFormNamed(*module, *type, commandLine.FormName, info))
        return Fail(commandLine.FileName + ": " + NoFormNamed(commandLine.FormName));
    const std::span<const std::uint8_t> stream = module->LoadResource(info);

    std::unique_ptr<TPreviewWindow> window;
    try {
        window = MakePreview(stream, QStringFrom1252(commandLine.FormName));
    } catch (const std::exception&) {
        return Fail(commandLine.FormName + ": Incorrect format");
    }
    window->show();
    if (!headless)
        return QApplication::exec();
    QApplication::processEvents();
    QImageWriter writer(QFile::decodeName(QByteArray::fromStdString(commandLine.OutputFile)),
                        "png");
    if (!writer.write(window->grab().toImage()))
        return Fail(commandLine.OutputFile + ": " + writer.errorString().toStdString());
    return 0;
}

} // namespace vorlith
