// The program: the application object, the main window made from its stored layout, the loop.
#include "main/MainForm.h"
#include "ui/Application.h"
#include "ui/qt/QtWidgetSet.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication qtApplication(argc, argv);
    vorlith::TQtWidgetSet widgetSet;
    vorlith::TApplication application(widgetSet);
    application.CreateForm(vorlith::MainForm);
    application.Run();
    return 0;
}
