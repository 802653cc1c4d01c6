// The program: the command line, the application object, the main window made from its stored
// layout, the loop.
#include "main/MainForm.h"
#include "ui/Application.h"
#include "ui/qt/QtWidgetSet.h"
#include "vorlith/CommandLine.h"
#include "vorlith/FormWindowCommand.h"
#include "vorlith/PreviewCommand.h"
#include "vorlith/QtProgram.h"

#include <memory>
#include <vector>

// Each action other than RunWindow returns the exit status of its own function, so Qt and the
// widget set are started here only for RunWindow. AnswerWithoutWindow must be tested last, as it
// takes whatever the tests before it leave.
int main(int argc, char* argv[]) {
    // Leaves out the program's name. The views point into argv, which outlives them.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const vorlith::CommandLine commandLine = vorlith::ParseCommandLine(args);
    if (commandLine.What == vorlith::CommandLine::Action::Preview)
        return vorlith::RunPreviewCommand(commandLine, argv[0]);
    if (commandLine.What == vorlith::CommandLine::Action::PreviewAll)
        return vorlith::RunPreviewAllCommand(commandLine, argv[0]);
    if (commandLine.What == vorlith::CommandLine::Action::CheckFit)
        return vorlith::RunCheckFitCommand(commandLine, argv[0]);
    if (commandLine.What == vorlith::CommandLine::Action::FormWindow)
        return vorlith::RunFormWindowCommand(commandLine, argv[0]);
    if (commandLine.What != vorlith::CommandLine::Action::RunWindow)
        return vorlith::AnswerWithoutWindow(commandLine);

    // Declared before the widget set and the application object so that it is destroyed after
    // both.
    const std::unique_ptr<QApplication> qtApplication = vorlith::StartQt(argv[0]);
    if (!qtApplication)
        return 1;
    vorlith::TQtWidgetSet widgetSet;
    vorlith::TApplication application(widgetSet);
    // Must come before the calls below, which dereference MainForm.
    application.CreateForm(vorlith::MainForm);
    vorlith::EnableFormPreview(*vorlith::MainForm);
    vorlith::EnableFormWindows(*vorlith::MainForm);
    vorlith::StartMainForm(*vorlith::MainForm, commandLine);
    application.Run();
    return 0;
}
