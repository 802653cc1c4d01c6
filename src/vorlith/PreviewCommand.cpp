#include "vorlith/PreviewCommand.h"

#include "main/MainForm.h"
#include "preview/Preview.h"
#include "ui/qt/QtWidgetSet.h"
#include "vorlith/QtProgram.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace vorlith {

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "vorlith: %s\n", message.c_str());
    return 1;
}

int UsageError(std::string problem) {
    CommandLine usage;
    usage.What = CommandLine::Action::UsageError;
    usage.Problem = std::move(problem);
    return AnswerWithoutWindow(usage);
}

// The picture format that a file name asks for by its extension, lower case: PNG for standard
// output ("-") and for a name without one. False, with format the extension, where Qt cannot
// write that format.
bool PictureFormat(const std::string& fileName, QByteArray& format) {
    format = "png";
    const QString suffix =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).suffix();
    if (fileName == "-" || suffix.isEmpty())
        return true;
    format = suffix.toLower().toUtf8();
    return QImageWriter::supportedImageFormats().contains(format);
}

// "the formats are bmp, jpg, png, ...": what the picture's extension can be.
std::string SupportedPictures() {
    std::string formats;
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        formats += (formats.empty() ? "" : ", ") + format.toStdString();
    return "the formats are " + formats;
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
    const std::unique_ptr<QApplication> qtApplication = StartQt(programName);
    if (!qtApplication)
        return 1;
    QByteArray format;
    if (headless && !PictureFormat(commandLine.OutputFile, format))
        return UsageError("cannot write " + format.toStdString() + " pictures; " +
                          SupportedPictures());

    const TNamedForm form = LoadNamedForm(commandLine);
    if (!form.Module)
        return Fail(form.Failure);
    std::unique_ptr<TPreviewWindow> window;
    try {
        window = MakePreview(form.Stream, QStringFrom1252(commandLine.FormName));
    } catch (const std::exception&) {
        return Fail(commandLine.FormName + ": Incorrect format");
    }
    window->show();
    if (!headless)
        return QApplication::exec();
    QApplication::processEvents();
    const QImage picture = window->grab().toImage();
    if (commandLine.OutputFile != "-") {
        QImageWriter writer(QFile::decodeName(QByteArray::fromStdString(commandLine.OutputFile)),
                            format);
        if (!writer.write(picture))
            return Fail(commandLine.OutputFile + ": " + writer.errorString().toStdString());
        return 0;
    }
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QImageWriter(&bytes, format).write(picture);
    if (std::fwrite(bytes.data().constData(), 1, bytes.size(), stdout) !=
            static_cast<std::size_t>(bytes.size()) ||
        std::fflush(stdout) != 0)
        return Fail(std::string("-: ") + std::strerror(errno));
    return 0;
}

} // namespace vorlith
