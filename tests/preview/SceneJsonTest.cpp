// The program's JSON of a form's scene says where the Qt preview draws each component: the
// bounds of every component shown are those of its widget in the form's client area.
#include "PreviewSupport.h"
#include "SampleForms.h"
#include "preview/PreviewTree.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

using test::FormStreamWriter;

// Two accounts of one form are compared: the bounds in the scene's JSON and the widgets Qt lays
// out in a TPreviewWindow. The JSON comes either from running the program on the sample DLL, by
// way of a temporary file, or from SceneJson within the test. Both tests end in
// ExpectWidgetsAtTheirBounds, which shows the window before measuring anything and then finds
// widgets by component name, so names have to be unique within a form.
QJsonObject ProgramJson(const char* form) {
    // Declared first and so destroyed last, after the QFile below has closed the file inside it.
    const test::TempFolder folder;
    const std::string json = (folder.Path() / "scene.json").string();
    // The paths are quoted so that spaces in them survive the shell; the form's name is not, so it
    // must be a single plain word.
    const std::string command = std::string("\"") + VORLITH_PROGRAM + "\" --preview \"" +
                                VORLITH_SAMPLE_DLL + "\" " + form + " --output \"" + json + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0);
    QFile file(QString::fromStdString(json));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every component that the scene says is shown is drawn by a widget of its name at its bounds,
// and every component not drawn has no widget.
void ExpectWidgetsAtTheirBounds(const QJsonObject& scene, TPreviewWindow& preview) {
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // Handles events still pending after the window appears, so that sizes are read from a settled
    // layout.
    QApplication::processEvents();
    const QWidget* client = preview.Form().findChild<QWidget*>("ClientArea");
    EXPECT_EQ(scene["form"]["client"].toArray(), (QJsonArray{client->width(), client->height()}));
    EXPECT_EQ(scene["status"].toString(), preview.StatusText());
    for (const QJsonValue entry : scene["components"].toArray()) {
        const QJsonObject component = entry.toObject();
        const QString name = component["name"].toString();
        if (!component.contains("bounds")) {
            EXPECT_FALSE(preview.Form().findChild<QWidget*>(name)) << name.toStdString();
            continue;
        }
        if (!component["visible"].toBool())
            continue;
        const QWidget* widget = preview.Form().findChild<QWidget*>(name);
        ASSERT_TRUE(widget) << name.toStdString();
        const QJsonArray b = component["bounds"].toArray();
        // mapTo carries the widget's corner up through its parents, so a nested control is
        // measured from the client area, as its bounds are, and not from its container. The four
        // numbers are left, top, width and height.
        EXPECT_EQ(QRect(widget->mapTo(client, QPoint(0, 0)), widget->size()),
                  QRect(b[0].toInt(), b[1].toInt(), b[2].toInt(), b[3].toInt()))
            << name.toStdString();
    }
}

TEST(SceneJson, SettingsFormBoundsAreThoseOfThePreviewsWidgets) {
    const QJsonObject scene = ProgramJson("TSETTINGSFORM");
    // The exact count also keeps an empty scene from passing, since the loop over the components
    // would then check nothing.
    EXPECT_EQ(scene["components"].toArray().size(), 53 - 2);
    test::FormStreamWriter w;
    // The window is built from these bytes and the JSON from the DLL, so the test holds only while
    // both describe the same form.
    sample::WriteKinds(w);
    ExpectWidgetsAtTheirBounds(scene, *test::PreviewOf(w.Bytes()));
}

// Aligned controls inside each kind of container that takes room for its own parts.
TEST(SceneJson, ContainersLeaveTheirChildrenWhatTheirWidgetsLeave) {
    // Writes a childless control with both its lists closed. The container's properties must be
    // ended before the call, so that the control lands among its children.
    const auto align = [](FormStreamWriter& w, const char* className, const char* name,
                          const char* edge) {
        w.Object(className, name).Property("Align").Identifier(edge).EndList().EndList();
    };
    const TFormDocument tree = ReadPreviewTree(test::FormWith([&](FormStreamWriter& w) {
        w.Object("TPageControl", "Pages").Property("Width").Int(200).Property("Height").Int(120);
        // With the tabs at the bottom, the button aligned to the sheet's bottom edge rests on
        // them, so a wrong tab height for this font would move it.
        w.Property("TabPosition").Identifier("tpBottom").Property("Font.Height").Int(-16).EndList();
        w.Object("TTabSheet", "Sheet").Property("Caption").Str("Sheet").EndList();
        align(w, "TButton", "OnSheet", "alBottom");
        // Closes the children of the sheet, then those of the page control.
        w.EndList().EndList();
        w.Object("TScrollBox", "Scroll").Property("Left").Int(210).Property("Width").Int(100);
        w.Property("Height").Int(80).EndList();
        align(w, "TButton", "InScroll", "alTop");
        // Lies outside the box of 100 by 80, so the content overflows and scroll bars may take
        // room from InScroll.
        w.Object("TButton", "Far").Property("Left").Int(150).Property("Top").Int(150).EndList();
        w.EndList().EndList();
        w.Object("TTabControl", "Tabs").Property("Top").Int(130).Property("Width").Int(200);
        w.Property("Height").Int(100).Property("Tabs.Strings").BeginList().Str("A").Str("B");
        // The first call ends the list of strings, the second the tab control's properties.
        w.EndList().EndList();
        align(w, "TEdit", "InTabs", "alClient");
        w.EndList();
        w.Object("TGroupBox", "Group").Property("Left").Int(210).Property("Top").Int(130);
        w.Property("Caption").Str("Group").Property("Font.Height").Int(-20).EndList();
        align(w, "TMemo", "InGroup", "alClient");
        w.EndList();
        // Border width, inner bevel and bevel kind each add to the frame, and the label aligned
        // left must start inside them all.
        w.Object("TPanel", "Framed").Property("Top").Int(240).Property("BorderWidth").Int(3);
        w.Property("BevelInner").Identifier("bvLowered").Property("BevelKind");
        w.Identifier("bkTile").EndList();
        align(w, "TLabel", "InPanel", "alLeft");
        w.EndList();
        w.Object("TListBox", "List").Property("Left").Int(320).Property("Width").Int(70).EndList();
        align(w, "TButton", "InList", "alClient");
        w.EndList();
        w.Object("TStaticText", "Boxed").Property("Left").Int(210).Property("Top").Int(250);
        w.Property("BorderStyle").Identifier("sbsSunken").Property("Caption").Str("Boxed");
        w.EndList();
        align(w, "TShape", "InBox", "alRight");
        w.EndList();
    }));
    // Scene and window are made from the same tree, so a mismatch comes from the layouts and not
    // from the input.
    const QByteArray json = QByteArray::fromStdString(SceneJson(QtPreviewScene(tree)));
    TPreviewWindow preview(tree);
    ExpectWidgetsAtTheirBounds(QJsonDocument::fromJson(json).object(), preview);
}

} // namespace
} // namespace vorlith
