/*
 * Shows a form in a window, either under the program's main window or as the whole of a
 * command-line run, and pairs two such windows for a comparison. EnableFormWindows hands the main
 * form one callback for opening and one for comparing; both paths, like the command-line run, end
 * in OpenFormWindow. A comparison tells its errors in a message box, the command-line run through
 * Fail.
 */
#include "vorlith/FormWindowCommand.h"

#include "formwindow/FormWindow.h"
#include "main/MainForm.h"
#include "ui/qt/QtWidgetSet.h"
#include "vorlith/QtProgram.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <exception>
#include <memory>

namespace vorlith {

TFormWindow& OpenFormWindow(const std::string& fileName, const std::string& name,
                            std::span<const std::uint8_t> stream, QWidget* parent) {
    // The parent's direct children serve as the list of open windows, so none is kept here. File
    // name and form name must both match exactly; without a parent a new window is made on each
    // call.
    if (parent)
        for (TFormWindow* open : parent->findChildren<TFormWindow*>(Qt::FindDirectChildrenOnly))
            if (open->FileName() == fileName && open->FormName() == name) {
                open->showNormal();
                open->raise();
                open->activateWindow();
                return *open;
            }
    auto* window = new TFormWindow(fileName, name, stream, parent);
    window->show();
    return *window;
}

void CompareFormWindows(const std::string& fileName, const std::string& name,
                        std::span<const std::uint8_t> stream, const std::string& otherFile,
                        QWidget* parent) {
    // LoadNamedForm and IncorrectFormat take their names from a command line, so one is filled in
    // for the other file.
    CommandLine other;
    other.FileName = otherFile;
    other.FormName = name;
    // Loaded before either window is opened, so a file that cannot be read leaves the screen as it
    // was.
    const TNamedForm form = LoadNamedForm(other);
    if (!form.Module) {
        QMessageBox::critical(parent, QStringLiteral("Vorlith"),
                              QString::fromLocal8Bit(form.Failure));
        return;
    }
    TFormWindow* windows[2];
    try {
        windows[0] = &OpenFormWindow(fileName, name, stream, parent);
        windows[1] = &OpenFormWindow(otherFile, name, form.Stream, parent);
    } catch (const std::exception& e) {
        QMessageBox::critical(parent, QStringLiteral("Vorlith"),
                              QString::fromLocal8Bit(IncorrectFormat(other, e)));
        return;
    }
    // Side by side, each half of the screen.
    const QRect screen = windows[0]->screen()->availableGeometry();
    // On an area 1920 wide that starts at 100, both windows become 960 wide and stand at 100 and
    // 1060; heights and vertical positions stay.
    for (int i = 0; i < 2; ++i) {
        windows[i]->resize(screen.width() / 2, windows[i]->height());
        windows[i]->move(screen.left() + i * screen.width() / 2, windows[i]->y());
    }
    windows[0]->Controller().CompareWith(windows[1]->Controller());
}

void EnableFormWindows(TMainForm& form) {
    form.EnableFormWindow([&form](const std::string& fileName, const std::string& name,
                                  std::span<const std::uint8_t> stream) {
        OpenFormWindow(fileName, name, stream, QtWindowOf(form));
    });
    form.EnableFormCompare([&form](const std::string& fileName, const std::string& name,
                                   std::span<const std::uint8_t> stream) {
        QWidget* parent = QtWindowOf(form);
        QFileDialog dialog(parent, QStringLiteral("Compare with"));
        dialog.setObjectName(QStringLiteral("CompareDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        CompareFormWindows(fileName, name, stream,
                           QFile::encodeName(dialog.selectedFiles().first()).toStdString(), parent);
    });
}

int RunFormWindowCommand(const CommandLine& commandLine, char* programName) {
    const std::unique_ptr<QApplication> qtApplication = StartQt(programName);
    if (!qtApplication)
        return 1;

    // Held until the event loop returns, because the stream is only a view and the module goes
    // with this object.
    const TNamedForm form = LoadNamedForm(commandLine);
    if (!form.Module)
        return Fail(form.Failure);
    try {
        OpenFormWindow(commandLine.FileName, commandLine.FormName, form.Stream, nullptr);
    } catch (const std::exception& e) {
        return Fail(IncorrectFormat(commandLine, e));
    }
    return QApplication::exec();
}

} // namespace vorlith
