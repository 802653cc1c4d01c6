// The preview of a form that a later class-library version wrote: its captions, texts and list
// lines of wide and UTF-8 strings in several scripts drawn as the characters they are.
#include "PreviewSupport.h"
#include "ui/qt/QtWidgets.h"
#include "writers/LaterKindsForms.h"

#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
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

} // namespace
} // namespace vorlith
