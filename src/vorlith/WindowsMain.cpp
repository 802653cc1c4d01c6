// The program on Windows: the same application object and main window, on the system's own
// controls. The window's stored layout is the program's resource "TMAINFORM".
#include "main/MainForm.h"
#include "ui/Application.h"
#include "ui/win32/Win32WidgetSet.h"

int main() {
    vorlith::TWin32WidgetSet widgetSet;
    vorlith::TApplication application(widgetSet);
    application.CreateForm(vorlith::MainForm);
    application.Run();
    return 0;
}
