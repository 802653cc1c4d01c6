// The program: the application object, the main window made from its stored layout, the loop.
#include "main/MainForm.h"
#include "ui/Application.h"
#include "ui/qt/QtWidgetSet.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication qtApplication(argc, argv);
    // The program's main icon, MAINICON, which the build puts in the program's resources.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    vorlith::TQtWidgetSet widgetSet;
    vorlith::TApplication application(widgetSet);
    application.CreateForm(vorlith::MainForm);
    application.Run();
    return 0;
}
