// A form that a later class-library version wrote: its preview draws its captions, texts and
// list lines of wide and UTF-8 strings in several scripts as the characters they are, and the
// main window shows its text from the names list's context menu.
#include "PreviewSupport.h"
#include "main/MainForm.h"
#include "support/TempFolder.h"
#include "ui/Application.h"
#include "ui/qt/QtWidgetSet.h"
#include "ui/qt/QtWidgets.h"
#include "vorlith/PreviewCommand.h"
#include "writers/LaterKindsForms.h"
#include "writers/PeWriter.h"

#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

// Whether a widget, painted on its own, shows anything beyond its background colour.
bool DrawsSomething(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

TEST(LaterKindsPreview, WideAndUtf8CaptionsInSeveralScriptsAreDrawnAsTheirCharacters) {
    const std::unique_ptr<TPreviewWindow> preview = test::PreviewOf(test::LaterKindsForm());
    preview->show();
    QWidget& form = preview->Form();

    auto* label = form.findChild<QtCaptionWidget*>("Label1");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text(), QString::fromUtf16(u"\u65E5\u672C\u8A9E"));
    EXPECT_TRUE(DrawsSomething(*label));
    auto* button = form.findChild<QPushButton*>("Button1");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QString::fromUtf16(u"\u0645\u0631\u062D\u0628\u0627 \U0001F600"));
    auto* edit = form.findChild<QLineEdit*>("Edit1");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD"));
    auto* list = form.findChild<QListView*>("ListBox1");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->model()->rowCount(), 4);
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QString::fromUtf16(u"caf\u00E9"));
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), QString::fromUtf16(u"\u4E2D\u6587"));
    EXPECT_EQ(list->model()->index(3, 0).data().toString(), QString::fromUtf16(u"\u0395\u03BB"));

    // The form's own caption, in Cyrillic, is drawn in its title bar: the frame differs from
    // that of the same form without a caption.
    const QImage withCaption = preview->grab().toImage();
    const std::unique_ptr<TPreviewWindow> plain = test::PreviewOf(test::LaterKindsForm(u""));
    plain->show();
    EXPECT_NE(withCaption, plain->grab().toImage());
}

// The main window's names list offers the form's text with the later kinds read, in the same
// view and under the same label as a double click, which keeps failing on them.
TEST(LaterKindsWindow, TheContextMenuShowsTheTextWithTheLaterKindsRead) {
    const test::TempFolder folder;
    const std::string dll = (folder.Path() / "later.dll").string();
    ASSERT_TRUE(test::SaveBytes(
        dll, test::PeWriter().Add(10, "TLATER", 0, test::LaterKindsForm()).Bytes()));
    TQtWidgetSet widgets;
    TApplication application(widgets);
    application.CreateForm(MainForm);
    EnableFormPreview(*MainForm);
    MainForm->Show();
    QWidget& live = *QtWindowOf(*MainForm);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&live));
    MainForm->OpenResourceFile(dll);
    auto& list = *live.findChild<QListView*>("NamesListBox");
    ASSERT_EQ(list.model()->rowCount(), 1);
    list.setCurrentIndex(list.model()->index(0, 0));
    auto* text = live.findChild<QPlainTextEdit*>("RichEdit");
    const QString before = text->toPlainText();

    // A double click and Enter keep to the form stream's own kinds: "Incorrect format".
    QStringList told;
    const auto closeBox = [&] {
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            told << box->text();
            box->accept();
        });
    };
    closeBox();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       list.visualRect(list.model()->index(0, 0)).center());
    closeBox();
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(told, (QStringList{"Incorrect format", "Incorrect format"}));
    EXPECT_EQ(text->toPlainText(), before);

    auto* menu = list.findChild<QMenu*>("NamesPopupMenu");
    ASSERT_TRUE(menu);
    QAction* laterKinds = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "Show text (later kinds)")
            laterKinds = action;
    ASSERT_TRUE(laterKinds);
    laterKinds->trigger();
    const QString shown = text->toPlainText();
    EXPECT_TRUE(shown.startsWith("object TranslatedForm: TTranslatedForm\n"
                                 "  Left = 100\n"
                                 "  Top = 80\n"
                                 "  Caption = #1053#1072#1089#1090#1088#1086#1081#1082#1080\n"))
        << shown.left(200).toStdString();
    EXPECT_TRUE(shown.contains("      15000c)")) << shown.toStdString();
    auto* label = live.findChild<QtCaptionWidget*>("Label2");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text(), QString("TLATER"));
}

} // namespace
} // namespace vorlith
