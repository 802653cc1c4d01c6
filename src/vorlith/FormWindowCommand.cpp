#include "vorlith/FormWindowCommand.h"

#include "formwindow/FormWindow.h"
#include "main/MainForm.h"
#include "resources/FormsType.h"
#include "resources/ResourceModule.h"
#include "ui/qt/QtWidgetSet.h"
#include "vorlith/QtProgram.h"

#include <QApplication>
#include <cstdio>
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

    std::uint32_t errorCode = 0;
    const std::unique_ptr<ResourceModule> module =
        ResourceModule::Load(commandLine.FileName, errorCode);
    std::string failure;
    ResourceInfo info;
    if (!module) {
        failure = OpenFailureMessage(errorCode, commandLine.FileName, "\n");
    } else if (const std::optional<ResourceId> type = FindFormsType(*module);
               !type || !FindFormNamed(*module, *type, commandLine.FormName, info)) {
        failure = commandLine.FileName + ": " + NoFormNamed(commandLine.FormName);
    } else {
        try {
            OpenFormWindow(commandLine.FileName, commandLine.FormName, module->LoadResource(info),
                           nullptr);
        } catch (const std::exception&) {
            failure = commandLine.FormName + ": Incorrect format";
        }
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "vorlith: %s\n", failure.c_str());
        return 1;
    }
    return QApplication::exec();
}

} // namespace vorlith
