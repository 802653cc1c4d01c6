// The program's JSON of a form's scene says where the Qt preview draws each component: the
// bounds of every component shown are those of its widget in the form's client area.
#include "PreviewSupport.h"
#include "SampleForms.h"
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

QJsonObject ProgramJson(const char* form) {
    const test::TempFolder folder;
    const std::string json = (folder.Path() / "scene.json").string();
    const std::string command = std::string("\"") + VORLITH_PROGRAM + "\" --preview \"" +
                                VORLITH_SAMPLE_DLL + "\" " + form + " --output \"" + json + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0);
    QFile file(QString::fromStdString(json));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(SceneJson, SettingsFormBoundsAreThoseOfThePreviewsWidgets) {
    const QJsonObject scene = ProgramJson("TSETTINGSFORM");
    test::FormStreamWriter w;
    sample::WriteKinds(w);
    const auto preview = test::PreviewOf(w.Bytes());
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    QApplication::processEvents();

    const QWidget* client = preview->Form().findChild<QWidget*>("ClientArea");
    EXPECT_EQ(scene["form"]["client"].toArray(), (QJsonArray{client->width(), client->height()}));
    EXPECT_EQ(scene["status"].toString(), preview->StatusText());
    int compared = 0;
    for (const QJsonValue entry : scene["components"].toArray()) {
        const QJsonObject component = entry.toObject();
        const QString name = component["name"].toString();
        if (!component.contains("bounds")) {
            EXPECT_FALSE(preview->Form().findChild<QWidget*>(name)) << name.toStdString();
            continue;
        }
        if (!component["visible"].toBool())
            continue;
        const QWidget* widget = preview->Form().findChild<QWidget*>(name);
        ASSERT_TRUE(widget) << name.toStdString();
        const QJsonArray b = component["bounds"].toArray();
        EXPECT_EQ(QRect(widget->mapTo(client, QPoint(0, 0)), widget->size()),
                  QRect(b[0].toInt(), b[1].toInt(), b[2].toInt(), b[3].toInt()))
            << name.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 30);
}

} // namespace
} // namespace vorlith
