// What the preview draws of each kind, pixel for pixel: small forms and the sample's forms drawn
// headless as the program draws them, their client areas compared with the pictures kept in
// tests/preview/pictures. The pictures are drawn with Qt's Fusion style and the fonts of the
// project's packages (scripts/install-deps.sh gui), so that every machine draws the same.
//
// After a change that is meant to change what is drawn, write the pictures anew and look at
// each one that changed before committing it:
//   VORLITH_WRITE_PICTURES=1 build/release/tests/preview/vorlith_preview_tests
//       --gtest_filter='KindPictures.*'
#include "PreviewSupport.h"
#include "SampleForms.h"
#include "vorlith/PreviewCommand.h"
#include "writers/FormShapes.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QStyle>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace vorlith {
namespace {

using test::FormStreamWriter;

// The form's client area as the program draws the preview into a file; the caret of the edit
// in focus does not blink, however long the drawing takes.
QImage ClientPicture(const std::vector<std::uint8_t>& stream) {
    struct TSteadyCaret {
        int Before = QApplication::cursorFlashTime();
        TSteadyCaret() { QApplication::setCursorFlashTime(0); }
        ~TSteadyCaret() { QApplication::setCursorFlashTime(Before); }
    } steady;
    const std::unique_ptr<TPreviewWindow> window = test::PreviewOf(stream);
    const QImage picture = DrawPreviewPicture(*window);
    const QWidget* client = window->Form().findChild<QWidget*>(QStringLiteral("ClientArea"));
    return picture
        .copy(QRect(client->mapTo(window.get(), QPoint(0, 0)) * picture.devicePixelRatio(),
                    client->size() * picture.devicePixelRatio()))
        .convertToFormat(QImage::Format_RGB32);
}

// Where the pixels of two pictures of one size first differ, and how many do.
std::string Difference(const QImage& drawn, const QImage& kept) {
    int count = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != kept.pixel(x, y) && count++ == 0)
                first = {x, y};
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first.x()) +
           ", " + std::to_string(first.y()) + ")";
}

// The picture is the one kept as name.png; with VORLITH_WRITE_PICTURES set, it is kept.
void ExpectPicture(const QImage& drawn, const char* name) {
    const QString file =
        QDir(QStringLiteral(VORLITH_PICTURES_DIR)).filePath(name + QStringLiteral(".png"));
    if (qEnvironmentVariableIsSet("VORLITH_WRITE_PICTURES")) {
        ASSERT_TRUE(drawn.save(file, "PNG", 0)) << file.toStdString();
        return;
    }
    ASSERT_EQ(QApplication::style()->name().toStdString(), "fusion")
        << "the kept pictures are drawn in the Fusion style";
    const QImage kept = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(kept.isNull()) << file.toStdString() << " is not there";
    ASSERT_EQ(drawn.size(), kept.size()) << name;
    EXPECT_TRUE(drawn == kept) << name << ": " << Difference(drawn, kept);
}

// A form of width x height client pixels with the children that children writes.
std::vector<std::uint8_t> SmallForm(int width, int height,
                                    const std::function<void(FormStreamWriter&)>& children) {
    FormStreamWriter w;
    w.Signature().Object("TTestForm", "TestForm");
    w.Property("ClientWidth").Int(width).Property("ClientHeight").Int(height).EndList();
    children(w);
    w.EndList();
    return w.Bytes();
}

// A control at its place, with the properties that more writes and no children.
void At(FormStreamWriter& w, std::string_view className, std::string_view name, int left, int top,
        int width, int height, const std::function<void(FormStreamWriter&)>& more = {}) {
    w.Object(className, name).Property("Left").Int(left).Property("Top").Int(top);
    w.Property("Width").Int(width).Property("Height").Int(height);
    if (more)
        more(w);
    w.EndList().EndList();
}

struct PictureCase {
    const char* Name;
    int Width, Height;
    std::function<void(FormStreamWriter&)> Children;
};

void ExpectPictures(std::initializer_list<PictureCase> cases) {
    for (const PictureCase& c : cases)
        ExpectPicture(ClientPicture(SmallForm(c.Width, c.Height, c.Children)), c.Name);
}

void Text(FormStreamWriter& w, const char* property, std::string_view text) {
    w.Property(property).Str(text);
}

void Ident(FormStreamWriter& w, const char* property, std::string_view name) {
    w.Property(property).Identifier(name);
}

void Strings(FormStreamWriter& w, const char* property, std::initializer_list<const char*> items) {
    w.Property(property).BeginList();
    for (const char* item : items)
        w.Str(item);
    w.EndList();
}

// A list of items and the one chosen.
void Items(FormStreamWriter& w, std::initializer_list<const char*> items, int index) {
    Strings(w, "Items.Strings", items);
    w.Property("ItemIndex").Int(index);
}

// Two glyphs side by side: red, then green, above a bottom row of the transparent colour.
std::vector<std::uint8_t> GlyphStrip() {
    return sample::GlyphData(test::Bitmap24(32, 16, [](int x, int y) -> std::uint32_t {
        return y == 15 ? 0xC0C0C0 : x < 16 ? 0xFF0000 : 0x00FF00;
    }));
}

using KindPictures = ::testing::Test;

TEST_F(KindPictures, TextsListsAndTheirFrames) {
    ExpectPictures({
        {"edits", 230, 56,
         [](FormStreamWriter& w) {
             At(w, "TEdit", "Framed", 4, 4, 100, 21,
                [](FormStreamWriter& p) { Text(p, "Text", "Framed"); });
             At(w, "TEdit", "Borderless", 4, 30, 100, 21, [](FormStreamWriter& p) {
                 Text(p, "Text", "Borderless");
                 Ident(p, "BorderStyle", "bsNone");
             });
             // A drop-down combo shows its text; a list shows its item, the first one too.
             At(w, "TComboBox", "Drop", 120, 4, 100, 21, [](FormStreamWriter& p) {
                 Text(p, "Text", "Typed");
                 Items(p, {"Zero", "One"}, 1);
             });
             At(w, "TComboBox", "Fixed", 120, 30, 100, 21, [](FormStreamWriter& p) {
                 Ident(p, "Style", "csDropDownList");
                 Items(p, {"Zero", "One"}, 0);
             });
         }},
        {"lists", 250, 68,
         [](FormStreamWriter& w) {
             At(w, "TListBox", "Items", 4, 4, 60, 60, [](FormStreamWriter& p) {
                 Items(p, {"Zero", "One", "Two"}, 0);
             });
             const auto columns = [](FormStreamWriter& p) {
                 p.Property("Columns").BeginCollection();
                 p.Item().Property("Caption").Str("Name").Property("Width").Int(40).EndList();
                 p.Item().Property("Caption").Str("Size").EndList();
                 p.EndList();
             };
             // Only a report shows its column headers, and only when it shows them.
             At(w, "TListView", "Report", 68, 4, 58, 60, [&](FormStreamWriter& p) {
                 columns(p);
                 Ident(p, "ViewStyle", "vsReport");
             });
             At(w, "TListView", "NoHeaders", 128, 4, 58, 60, [&](FormStreamWriter& p) {
                 columns(p);
                 Ident(p, "ViewStyle", "vsReport");
                 p.Property("ShowColumnHeaders").Bool(false);
             });
             At(w, "TListView", "Icons", 188, 4, 58, 60, columns);
         }},
        {"memos", 170, 50,
         [](FormStreamWriter& w) {
             const auto line = [](FormStreamWriter& p) {
                 Strings(p, "Lines.Strings", {"A memo line that is long"});
             };
             At(w, "TMemo", "Wrapped", 4, 2, 78, 46, line);
             At(w, "TMemo", "Unwrapped", 88, 2, 78, 46, [&](FormStreamWriter& p) {
                 line(p);
                 p.Property("WordWrap").Bool(false);
             });
         }},
        {"labels", 110, 46,
         [](FormStreamWriter& w) {
             const char* alignments[] = {nullptr, "taRightJustify", "taCenter"};
             for (int i = 0; i < 3; ++i)
                 At(w, "TLabel", "Label" + std::to_string(i), 4, 2 + 15 * i, 100, 13,
                    [&](FormStreamWriter& p) {
                        Text(p, "Caption", "Text");
                        p.Property("AutoSize").Bool(false);
                        Ident(p, "Color", "clWhite");
                        if (alignments[i])
                            Ident(p, "Alignment", alignments[i]);
                    });
         }},
    });
}

TEST_F(KindPictures, ButtonsBoxesAndTheirCaptions) {
    ExpectPictures({
        {"checks", 230, 44,
         [](FormStreamWriter& w) {
             int top = 4;
             for (const char* kind : {"TCheckBox", "TRadioButton"}) {
                 At(w, kind, std::string(kind) + "Right", 4, top, 100, 17, [](FormStreamWriter& p) {
                     Text(p, "Caption", "Box right");
                     p.Property("Checked").Bool(true);
                 });
                 At(w, kind, std::string(kind) + "Left", 120, top, 100, 17,
                    [](FormStreamWriter& p) {
                        Text(p, "Caption", "Box left");
                        Ident(p, "Alignment", "taLeftJustify");
                    });
                 top += 20;
             }
         }},
        {"radio-groups", 260, 90,
         [](FormStreamWriter& w) {
             At(w, "TRadioGroup", "TwoColumns", 4, 4, 150, 82, [](FormStreamWriter& p) {
                 Text(p, "Caption", "Two");
                 p.Property("Columns").Int(2);
                 Items(p, {"A", "B", "C"}, 0);
             });
             At(w, "TRadioGroup", "OneColumn", 160, 4, 95, 82, [](FormStreamWriter& p) {
                 Text(p, "Caption", "One");
                 Items(p, {"X", "Y"}, 1);
             });
         }},
        {"glyphs", 110, 32,
         [](FormStreamWriter& w) {
             // The first of the strip's glyphs, its bottom left colour transparent.
             const auto glyphs = [](FormStreamWriter& p) {
                 p.Property("Glyph.Data").BinaryValue(GlyphStrip());
                 p.Property("NumGlyphs").Int(2);
             };
             At(w, "TSpeedButton", "Speed", 4, 4, 30, 24, glyphs);
             At(w, "TBitBtn", "Bit", 40, 4, 66, 24, [&](FormStreamWriter& p) {
                 glyphs(p);
                 Text(p, "Caption", "Go");
             });
         }},
        // A caption fixed in a width too narrow for it is narrowed, down to half its width,
        // then made smaller, down to 6 pixels.
        {"narrowed-captions", 200, 50,
         [](FormStreamWriter& w) {
             const auto label = [&](const char* name, int top, int width, const char* face,
                                    const char* caption) {
                 At(w, "TLabel", name, 4, top, width, 15, [&](FormStreamWriter& p) {
                     Text(p, "Caption", caption);
                     Text(p, "Font.Name", face);
                     p.Property("AutoSize").Bool(false);
                     Ident(p, "Color", "clWhite");
                 });
             };
             label("Wide", 2, 190, "Arial", "A caption with room");
             label("Narrowed", 18, 80, "Arial", "A caption with less room");
             label("Smallest", 34, 20, "Arial", "A caption with almost no room at all");
         }},
    });
}

TEST_F(KindPictures, DrawnKinds) {
    ExpectPictures({
        {"shapes", 274, 38,
         [](FormStreamWriter& w) {
             const char* shapes[] = {"stRectangle",   "stSquare",  "stRoundRect",
                                     "stRoundSquare", "stEllipse", "stCircle"};
             for (int i = 0; i < 6; ++i)
                 At(w, "TShape", shapes[i], 4 + 45 * i, 4, 40, 30,
                    [&](FormStreamWriter& p) { Ident(p, "Shape", shapes[i]); });
         }},
        {"bevels", 250, 72,
         [](FormStreamWriter& w) {
             const char* shapes[] = {nullptr,        "bsFrame",    "bsTopLine",
                                     "bsBottomLine", "bsLeftLine", "bsRightLine"};
             for (int i = 0; i < 6; ++i)
                 At(w, "TBevel", "Bevel" + std::to_string(i), 4 + 35 * i, 4, 30, 30,
                    [&](FormStreamWriter& p) {
                        if (shapes[i])
                            Ident(p, "Shape", shapes[i]);
                    });
             At(w, "TBevel", "RaisedBevel", 214, 4, 30, 30,
                [](FormStreamWriter& p) { Ident(p, "Style", "bsRaised"); });
             At(w, "TPanel", "Raised", 4, 40, 70, 28,
                [](FormStreamWriter& p) { Text(p, "Caption", "Panel"); });
             At(w, "TPanel", "Inner", 80, 40, 70, 28,
                [](FormStreamWriter& p) { Ident(p, "BevelInner", "bvLowered"); });
             At(w, "TPanel", "Flat", 156, 40, 70, 28,
                [](FormStreamWriter& p) { Ident(p, "BevelOuter", "bvNone"); });
         }},
        // Its fixed column and row, and the last column partly shown.
        {"grid", 160, 68,
         [](FormStreamWriter& w) {
             At(w, "TStringGrid", "Grid", 4, 4, 150, 60, [](FormStreamWriter& p) {
                 p.Property("DefaultColWidth").Int(40).Property("DefaultRowHeight").Int(18);
             });
         }},
        // The last panel reaches to the right edge.
        {"status-bar", 200, 20,
         [](FormStreamWriter& w) {
             w.Object("TStatusBar", "Status").Property("Panels").BeginCollection();
             w.Item().Property("Width").Int(50).Property("Text").Str("One").EndList();
             w.Item().Property("Width").Int(50).Property("Text").Str("Two").EndList();
             w.EndList().EndList().EndList();
         }},
        // Separators and dividers, a disabled button, a button without an image; a bar
        // without images beside an image list without a name; images cut from a strip.
        {"tool-bars", 200, 90,
         [](FormStreamWriter& w) {
             for (const char* name : {"Images", ""}) {
                 w.Object("TImageList", name).Property("Bitmap");
                 w.BinaryValue(test::ImageListStream(2, 16)).EndList().EndList();
             }
             w.Object("TToolBar", "Bar").Property("Images").Identifier("Images").EndList();
             const auto button = [&](const char* name,
                                     const std::function<void(FormStreamWriter&)>& more) {
                 w.Object("TToolButton", name);
                 more(w);
                 w.EndList().EndList();
             };
             button("First", [](FormStreamWriter& p) { p.Property("ImageIndex").Int(0); });
             button("Separator", [](FormStreamWriter& p) { Ident(p, "Style", "tbsSeparator"); });
             button("Divider", [](FormStreamWriter& p) { Ident(p, "Style", "tbsDivider"); });
             button("Disabled", [](FormStreamWriter& p) {
                 p.Property("ImageIndex").Int(1).Property("Enabled").Bool(false);
             });
             button("NoImage", [](FormStreamWriter&) {});
             w.EndList();
             w.Object("TToolBar", "Plain").Property("Top").Int(30).EndList();
             button("Unlisted", [](FormStreamWriter& p) { p.Property("ImageIndex").Int(0); });
             w.EndList();
             // A list whose bitmap is a plain picture is cut into images of 16 x 16 pixels
             // where it stores no size.
             w.Object("TImageList", "Strip").Property("Bitmap");
             w.BinaryValue(test::Bitmap24(
                 32, 16, [](int x, int) -> std::uint32_t { return x < 16 ? 0x0000FF : 0xFFFF00; }));
             w.EndList().EndList();
             w.Object("TToolBar", "Stripped").Property("Top").Int(60);
             w.Property("Images").Identifier("Strip").EndList();
             button("Blue", [](FormStreamWriter& p) { p.Property("ImageIndex").Int(0); });
             button("Yellow", [](FormStreamWriter& p) { p.Property("ImageIndex").Int(1); });
             w.EndList();
         }},
    });
}

TEST_F(KindPictures, SampleForms) {
    FormStreamWriter settings;
    sample::WriteKinds(settings);
    ExpectPicture(ClientPicture(settings.Bytes()), "sample-settings");
    FormStreamWriter dialog;
    sample::WriteDialog(dialog);
    ExpectPicture(ClientPicture(dialog.Bytes()), "sample-dialog");
}

} // namespace
} // namespace vorlith
