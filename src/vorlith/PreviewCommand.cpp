#include "vorlith/PreviewCommand.h"

#include "SafeFileNames.h"
#include "main/MainForm.h"
#include "preview/Preview.h"
#include "preview/PreviewTree.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtWidgetSet.h"
#include "vorlith/CheckFit.h"
#include "vorlith/PreviewAll.h"
#include "vorlith/QtProgram.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <png.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorlith {

namespace {

// Whether a file name asks for the scene as JSON: its extension is "json" (standard output,
// "-", gets a picture).
bool WantsJson(const std::string& fileName) {
    return fileName != "-" && QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName)))
                                      .suffix()
                                      .compare(QStringLiteral("json"), Qt::CaseInsensitive) == 0;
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

// The picture as PNG bytes, written for speed (no row filters, a quick compression level): a
// drawn window is mostly even areas, which that packs well enough, and the pixels are the same.
// Empty where the picture cannot be written.
QByteArray PngOf(const QImage& picture) {
    const bool alpha = picture.hasAlphaChannel();
    const QImage pixels =
        picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(pixels.width());
    png.height = static_cast<png_uint_32>(pixels.height());
    png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png.flags = PNG_IMAGE_FLAG_FAST;
    const auto stride = static_cast<png_int_32>(pixels.bytesPerLine());
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels.constBits(), stride, nullptr))
        return {};
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels.constBits(), stride,
                                   nullptr))
        return {};
    bytes.truncate(static_cast<qsizetype>(size));
    return bytes;
}

// The picture in the format named, as the bytes of its file.
QByteArray PictureBytes(const QImage& picture, const QByteArray& format) {
    if (format == "png")
        return PngOf(picture);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QImageWriter(&bytes, format).write(picture);
    return bytes.data();
}

// Writes bytes into the file named; raises std::runtime_error with the line to tell where it
// cannot.
void WriteFile(const std::string& fileName, const QByteArray& bytes) {
    QFile file(QFile::decodeName(QByteArray::fromStdString(fileName)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(fileName + ": " + file.errorString().toStdString());
}

// Writes bytes into the file named, or to standard output for "-"; the exit status.
int WriteOutput(const std::string& fileName, const QByteArray& bytes) {
    if (fileName != "-") {
        try {
            WriteFile(fileName, bytes);
        } catch (const std::runtime_error& failure) {
            return Fail(failure.what());
        }
        return 0;
    }
    if (std::fwrite(bytes.constData(), 1, bytes.size(), stdout) !=
            static_cast<std::size_t>(bytes.size()) ||
        std::fflush(stdout) != 0)
        return Fail(std::string("-: ") + std::strerror(errno));
    return 0;
}

// The scene of the form as JSON, as the preview draws it: its status line the preview's own,
// which tells the pictures that its drawing left empty too.
QByteArray SceneJsonOf(const TFormDocument& tree, const TSceneOptions& options) {
    TScene scene = QtPreviewScene(tree, options);
    scene.Status = TPreviewWindow(tree, nullptr, nullptr, options).StatusText().toStdString();
    return QByteArray::fromStdString(SceneJson(scene));
}

// The preview window drawn into a picture, as the bytes of its file in the format named; empty
// where it cannot be written.
QByteArray DrawnPicture(const TFormDocument& tree, const TSceneOptions& options,
                        const QString& title, const QByteArray& format) {
    TPreviewWindow window(tree, nullptr, nullptr, options);
    window.setWindowTitle(title);
    return PictureBytes(DrawPreviewPicture(window), format);
}

// One PNG picture per page of the form named name in folder (made where it is not there, and
// ending in "/"), each named after its page; a form without pages gets one, named after the
// form. Returns the files written, as paths inside the folder; raises std::runtime_error with
// the line to tell where one cannot be written.
std::vector<std::string> WritePages(const TFormDocument& tree, const std::string& name,
                                    const std::string& folder) {
    if (!QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(folder))))
        throw std::runtime_error(folder + ": " + std::strerror(errno));
    std::vector<TScenePage> pages = ScenePages(tree);
    if (pages.empty())
        pages.push_back({-1, name, {}, 0});
    dump::SafeFileNames names;
    std::vector<std::string> files;
    for (const TScenePage& page : pages) {
        const QByteArray bytes = DrawnPicture(tree, {page.Object}, QStringFrom1252(name), "png");
        files.push_back(names.Take(page.Title(), ".png"));
        if (bytes.isEmpty())
            throw std::runtime_error(folder + files.back() + ": cannot write png pictures");
        WriteFile(folder + files.back(), bytes);
    }
    return files;
}

// Every form of a file: its picture, its scene and, with --all-pages, its pages.
std::vector<std::string> DrawForm(const CommandLine& commandLine, const std::string& name,
                                  std::span<const std::uint8_t> stream, const std::string& folder,
                                  const std::string& stem) {
    const TFormDocument tree = ReadPreviewTree(stream);
    std::vector<std::string> files{stem + ".png", stem + ".json"};
    const QByteArray picture = DrawnPicture(tree, {}, QStringFrom1252(name), "png");
    if (picture.isEmpty())
        throw std::runtime_error(folder + files[0] + ": cannot write png pictures");
    WriteFile(folder + files[0], picture);
    WriteFile(folder + files[1], SceneJsonOf(tree, {}));
    if (commandLine.AllPages && !ScenePages(tree).empty())
        for (const std::string& page : WritePages(tree, name, folder + stem + "/"))
            files.push_back(stem + "/" + page);
    return files;
}

} // namespace

void EnableFormPreview(TMainForm& form) {
    form.EnablePreview([&form](const std::string& name, std::span<const std::uint8_t> stream) {
        std::unique_ptr<TPreviewWindow> window =
            MakePreview(stream, QStringFrom1252(name), QtWindowOf(form));
        window->setAttribute(Qt::WA_DeleteOnClose);
        OfferSavePicture(*window, QStringFrom1252(name));
        window->show();
        window.release(); // its parent, the main window, destroys it if it is still open
    });
}

QImage DrawPreviewPicture(TPreviewWindow& window) {
    // The repaint that showing asks for would draw the whole window into a screen's picture
    // first. Some of the toolkit's controls draw differently the first time they are drawn (a
    // track bar's tick marks), so every control is drawn once where nothing is kept.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::removePostedEvents(&window, QEvent::UpdateRequest);
    QApplication::processEvents();
    QImage nowhere(1, 1, QImage::Format_RGB32);
    window.render(&nowhere);
    return window.grab().toImage();
}

int RunPreviewAllCommand(const CommandLine& commandLine, char* programName) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QApplication> qtApplication = StartQt(programName);
    if (!qtApplication)
        return 1;
    return RunPreviewAll(commandLine,
                         [&](const std::string& name, std::span<const std::uint8_t> stream,
                             const std::string& folder, const std::string& stem) {
                             return DrawForm(commandLine, name, stream, folder, stem);
                         });
}

int RunCheckFitCommand(const CommandLine& commandLine, char* programName) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QApplication> qtApplication = StartQt(programName);
    if (!qtApplication)
        return 1;
    return RunCheckFit(commandLine, [](const TFormDocument& tree) { return QtPreviewScene(tree); });
}

int RunPreviewCommand(const CommandLine& commandLine, char* programName) {
    const bool headless = !commandLine.OutputFile.empty();
    if (commandLine.OutputFile == "-" && isatty(STDOUT_FILENO))
        return Fail(PictureOnTerminal);
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QApplication> qtApplication = StartQt(programName);
    if (!qtApplication)
        return 1;
    QByteArray format;
    const bool json = headless && WantsJson(commandLine.OutputFile);
    if (headless && !json && !PictureFormat(commandLine.OutputFile, format))
        return AnswerUsageError("cannot write " + format.toStdString() + " pictures; " +
                                SupportedPictures());

    const TNamedForm form = LoadNamedForm(commandLine);
    if (!form.Module)
        return Fail(form.Failure);
    TFormDocument tree;
    try {
        tree = ReadPreviewTree(form.Stream);
    } catch (const std::exception& e) {
        return Fail(IncorrectFormat(commandLine, e));
    }
    TSceneOptions options;
    if (!commandLine.Page.empty()) {
        options.ShownObject = FindScenePage(ScenePages(tree), commandLine.Page);
        if (options.ShownObject < 0)
            return Fail(NoPageNamed(commandLine));
    }
    if (json)
        return WriteOutput(commandLine.OutputFile, SceneJsonOf(tree, options));
    if (!headless) {
        TPreviewWindow window(tree, nullptr, nullptr, options);
        window.setWindowTitle(QStringFrom1252(commandLine.FormName));
        OfferSavePicture(window, QStringFrom1252(commandLine.FormName));
        window.show();
        return QApplication::exec();
    }
    if (commandLine.AllPages) {
        try {
            WritePages(tree, commandLine.FormName, commandLine.OutputFile);
        } catch (const std::runtime_error& failure) {
            return Fail(failure.what());
        }
        return 0;
    }
    const QByteArray bytes =
        DrawnPicture(tree, options, QStringFrom1252(commandLine.FormName), format);
    if (bytes.isEmpty())
        return Fail(commandLine.OutputFile + ": cannot write " + format.toStdString() +
                    " pictures");
    return WriteOutput(commandLine.OutputFile, bytes);
}

} // namespace vorlith
