// The program: the command line, the application object, the main window made from its stored
// layout, the loop.
#include "main/MainForm.h"
#include "ui/Application.h"
#include "ui/qt/QtWidgetSet.h"
#include "vorlith/CommandLine.h"
#include "vorlith/FormWindowCommand.h"
#include "vorlith/PreviewCommand.h"

#include <QApplication>
#include <QIcon>
#include <vector>

int main(int argc, char* argv[]) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const vorlith::CommandLine commandLine = vorlith::ParseCommandLine(args);
    if (commandLine.What == vorlith::CommandLine::Action::Preview)
        return vorlith::RunPreviewCommand(commandLine, argv[0]);
    if (commandLine.What == vorlith::CommandLine::Action::FormWindow)
        return vorlith::RunFormWindowCommand(commandLine, argv[0]);
    if (commandLine.What != vorlith::CommandLine::Action::RunWindow)
        return vorlith::AnswerWithoutWindow(commandLine);

    // The arguments are the program's own: Qt is given none of them to read as its options.
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, argv);
    // The program's main icon, MAINICON, which the build puts in the program's resources.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    vorlith::TQtWidgetSet widgetSet;
    vorlith::TApplication application(widgetSet);
    application.CreateForm(vorlith::MainForm);
    vorlith::EnableFormPreview(*vorlith::MainForm);
    vorlith::EnableFormWindows(*vorlith::MainForm);
    vorlith::StartMainForm(*vorlith::MainForm, commandLine);
    application.Run();
    return 0;
}
