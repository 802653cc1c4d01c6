#include "vorlith/FormWindowCommand.h"

#include "formwindow/FormWindow.h"
#include "main/MainForm.h"
#include "ui/qt/QtWidgetSet.h"
#include "vorlith/QtProgram.h"

#include <QApplication>
#include <exception>
#include <memory>

namespace vorlith {

TFormWindow& OpenFormWindow(const std::string& fileName, const std::string& name,
                            std::span<const std::uint8_t> stream, QWidget* parent) {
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

void EnableFormWindows(TMainForm& form) {
    form.EnableFormWindow([&form](const std::string& fileName, const std::string& name,
                                  std::span<const std::uint8_t> stream) {
        OpenFormWindow(fileName, name, stream, QtWindowOf(form));
    });
}

int RunFormWindowCommand(const CommandLine& commandLine, char* programName) {
    const std::unique_ptr<QApplication> qtApplication = StartQt(programName);
    if (!qtApplication)
        return 1;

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
