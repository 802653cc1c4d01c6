#include "vorlith/FormWindowCommand.h"

#include "formwindow/FormWindow.h"
#include "main/MainForm.h"
#include "resources/FormsType.h"
#include "resources/ResourceModule.h"
#include "ui/qt/QtWidgetSet.h"

#include <QApplication>
#include <QIcon>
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
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication qtApplication(qtArgc, qtArgv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));

    std::uint32_t errorCode = 0;
    const std::unique_ptr<ResourceModule> module =
        ResourceModule::Load(commandLine.FileName, errorCode);
    if (!module) {
        std::fprintf(stderr, "vorlith: %s%s\nError %u\n", OpenFailureReason(errorCode),
                     commandLine.FileName.c_str(), static_cast<unsigned>(errorCode));
        return 1;
    }
    std::span<const std::uint8_t> stream;
    ResourceInfo info;
    if (const std::optional<ResourceId> type = FindFormsType(*module);
        type && module->FindResource(*type, commandLine.FormName, 0, info))
        stream = module->LoadResource(info);
    try {
        OpenFormWindow(commandLine.FileName, commandLine.FormName, stream, nullptr);
    } catch (const std::exception&) {
        std::fprintf(stderr, "vorlith: %s: Incorrect format\n", commandLine.FormName.c_str());
        return 1;
    }
    return QApplication::exec();
}

} // namespace vorlith
