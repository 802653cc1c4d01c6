// The preview's widgets: what each kind of component becomes, where it goes, what it inherits,
// and what a hostile layout cannot make it do.
#include "PreviewSupport.h"
#include "SampleForms.h"
#include "base/Exceptions.h"
#include "preview/Pictures.h"
#include "preview/PreviewKinds.h"
#include "preview/PreviewTree.h"
#include "preview/PreviewWidgets.h"
#include "ui/qt/QtWidgets.h"
#include "writers/FormShapes.h"
#include "writers/SavedImage.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string_view>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace vorlith {
namespace {

using test::FormStreamWriter;
using test::FormWith;
using test::PreviewOf;

// An instance of this template has the plain function type that the case tables store, so a row
// can name the expected class as Is<QLineEdit>. The cast accepts derived classes too, and a null
// widget gives false. dynamic_cast needs no Qt meta-object of T's own, which qobject_cast would.
template <class T> bool Is(const QWidget* widget) {
    return dynamic_cast<const T*>(widget) != nullptr;
}

// What a widget shows, in a few words: its text, its items ("|" between them, "*" after the
// selected or checked one) or its value.
QString ShownText(QWidget* w) {
    // Builds the list form for any source that can tell the text and the selection at an index.
    // Two items "x" and "y" with index 1 selected give "x|y*"; a count of 0 gives an empty text.
    const auto joined = [](int count, auto text, auto selected) {
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts << text(i) + (selected(i) ? "*" : "");
        return parts.join(u'|');
    };
    // The order of these tests matters where one class derives from another: a check box is also
    // an abstract button and a list widget is also a list view, so the derived class has to be
    // asked first or the base's branch would describe it.
    if (auto* c = dynamic_cast<QtCaptionWidget*>(w))
        return c->Text();
    if (auto* t = qobject_cast<QTabWidget*>(w))
        return joined(
            t->count(), [t](int i) { return t->tabText(i); },
            [t](int i) { return i == t->currentIndex(); });
    // Serves plain and radio groups alike. The search goes through all depths, so a button
    // anywhere below the box counts: without one the title stands alone ("Group"), with some they
    // follow it ("Pick: a|b*|c").
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QList<QAbstractButton*> buttons = g->findChildren<QAbstractButton*>();
        if (buttons.isEmpty())
            return g->title();
        return g->title() + ": " +
               joined(
                   static_cast<int>(buttons.size()), [&](int i) { return buttons[i]->text(); },
                   [&](int i) { return buttons[i]->isChecked(); });
    }
    // Three states need their own branch: a partly checked box also answers true to isChecked(),
    // so the button branch below would mark a grey box with "*" instead of "~".
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->text() + (c->checkState() == Qt::Checked            ? "*"
                            : c->checkState() == Qt::PartiallyChecked ? "~"
                                                                      : "");
    // Takes push, tool and radio buttons. A button that is not checkable answers false to
    // isChecked(), so a plain push button shows its bare text.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text() + (b->isChecked() ? "*" : "");
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    // The mark here is the item's check state, not the selection. A list view without check boxes
    // is handled further down, where the mark is the current row.
    if (auto* l = qobject_cast<QListWidget*>(w))
        return joined(
            l->count(), [l](int i) { return l->item(i)->text(); },
            [l](int i) { return l->item(i)->checkState() == Qt::Checked; });
    // A tree widget has a header even when nothing was set on it, so a hidden one is reported as
    // no text. That lets a tree view and a report list with columns share one widget class and
    // still be told apart.
    if (auto* t = qobject_cast<QTreeWidget*>(w))
        return t->isHeaderHidden()
                   ? QString()
                   : joined(
                         t->columnCount(), [t](int i) { return t->headerItem()->text(i); },
                         [](int) { return false; });
    // Reads through the model, since a bare list view holds no items itself. Without a current
    // item the row is -1, which matches no index, and nothing is marked.
    if (auto* l = qobject_cast<QListView*>(w))
        return joined(
            l->model()->rowCount(),
            [l](int i) { return l->model()->index(i, 0).data().toString(); },
            [l](int i) { return l->currentIndex().row() == i; });
    if (auto* p = qobject_cast<QProgressBar*>(w))
        return QString::number(p->value());
    if (auto* s = qobject_cast<QSlider*>(w))
        return QString::number(s->value());
    // From here on the widget is a plain container that is known by what lies in it. Looking at
    // direct children keeps a tab bar deeper inside, such as one of a nested page control, from
    // being taken for its own.
    if (auto* bar = w->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
        return joined(
            bar->count(), [bar](int i) { return bar->tabText(i); },
            [bar](int i) { return i == bar->currentIndex(); });
    // A tool bar is described by its buttons' object names, because the buttons in these tests
    // store no captions. A container without tool buttons yields an empty text.
    QStringList buttons;
    for (auto* b : w->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        buttons << b->objectName();
    return buttons.join(u'|');
}

using Preview = ::testing::Test;

// One row of the table below: what to write into the form and what must come out of the preview.
// The last two fields have defaults, so most rows leave them out.
struct KindCase {
    const char* ClassName;
    std::function<void(FormStreamWriter&)> Properties; // beyond its place
    bool (*Becomes)(const QWidget*);
    QString Shows;
    // The default is the place written for every probe, Left 8, Top 16, Width 100 and Height 50.
    // Rows whose kind aligns itself to an edge state their own rectangle.
    QRect Geometry = {8, 16, 100, 50};
    // Called after the probe's property list is closed, and must close both lists of every object
    // it writes: the properties and the children.
    std::function<void(FormStreamWriter&)> Children = {};
};

// Writes a form with a single component called Probe for each row, previews it, and compares the
// widget's class, place and content and the status line.
TEST_F(Preview, EachKindBecomesItsWidgetAtItsPlaceShowingWhatItHolds) {
    // Writes a string list property in the stream's own form, as a list between BeginList and
    // EndList. The closing EndList belongs to this list, not to the object's properties, which
    // stay open for more.
    const auto strings = [](FormStreamWriter& w, const char* name, std::vector<const char*> items) {
        w.Property(name).BeginList();
        for (const char* item : items)
            w.Str(item);
        w.EndList();
    };
    const KindCase cases[] = {
        {"TLabel",
         [](auto& w) { w.Property("AutoSize").Bool(false).Property("Caption").Str("&Name:"); },
         Is<QtCaptionWidget>, "&Name:"},
        {"TStaticText",
         [](auto& w) { w.Property("AutoSize").Bool(false).Property("Caption").Str("Static"); },
         Is<QtCaptionWidget>, "Static"},
        {"TButton",
         [](auto& w) { w.Property("Caption").Str("OK").Property("OnClick").Identifier("Go"); },
         Is<QPushButton>, "OK"},
        {"TBitBtn", [](auto& w) { w.Property("Kind").Identifier("bkCancel"); }, Is<QPushButton>,
         "Cancel"},
        {"TSpeedButton",
         [](auto& w) { w.Property("Caption").Str("B").Property("Down").Bool(true); },
         Is<QToolButton>, "B*"},
        {"TEdit", [](auto& w) { w.Property("Text").Str("abc"); }, Is<QLineEdit>, "abc"},
        {"TMaskEdit", [](auto& w) { w.Property("Text").Str("12:30"); }, Is<QLineEdit>, "12:30"},
        {"TMemo",
         [&](auto& w) {
             // Two stored strings become two lines of one text, hence the line break in what the
             // row expects.
             strings(w, "Lines.Strings", {"one", "two"});
         },
         Is<QPlainTextEdit>, "one\ntwo"},
        {"TRichEdit", [&](auto& w) { strings(w, "Lines.Strings", {"rich"}); }, Is<QPlainTextEdit>,
         "rich"},
        {"TListBox",
         [&](auto& w) {
             // ItemIndex counts from 0, so 1 marks the second item and the row expects "x|y*".
             strings(w, "Items.Strings", {"x", "y"});
             w.Property("ItemIndex").Int(1);
         },
         Is<QListView>, "x|y*"},
        {"TCheckListBox",
         [&](auto& w) {
             strings(w, "Items.Strings", {"p", "q"});
         },
         Is<QListWidget>, "p|q"},
        {"TComboBox",
         [&](auto& w) {
             strings(w, "Items.Strings", {"one", "two"});
             // With this style the text cannot be typed, so what the box shows must come from
             // ItemIndex: index 1 is "two". The next combo box row has no items and shows its
             // stored Text.
             w.Property("Style").Identifier("csDropDownList").Property("ItemIndex").Int(1);
         },
         Is<QComboBox>, "two"},
        {"TComboBox", [](auto& w) { w.Property("Text").Str("typed"); }, Is<QComboBox>, "typed"},
        {"TCheckBox",
         [](auto& w) { w.Property("Caption").Str("Check").Property("Checked").Bool(true); },
         Is<QCheckBox>, "Check*"},
        {"TCheckBox",
         [](auto& w) {
             // State alone, without Checked, has to be enough for the third state, which ShownText
             // marks "~".
             w.Property("Caption").Str("Grey").Property("State").Identifier("cbGrayed");
         },
         Is<QCheckBox>, "Grey~"},
        {"TRadioButton",
         [](auto& w) { w.Property("Caption").Str("Radio").Property("Checked").Bool(true); },
         Is<QRadioButton>, "Radio*"},
        {"TGroupBox", [](auto& w) { w.Property("Caption").Str("Group"); }, Is<QGroupBox>, "Group"},
        {"TRadioGroup",
         [&](auto& w) {
             // The group's items are strings of the group itself, not child components. The
             // preview makes a button for each, and ItemIndex 1 checks "b".
             w.Property("Caption").Str("Pick");
             strings(w, "Items.Strings", {"a", "b", "c"});
             w.Property("ItemIndex").Int(1);
         },
         Is<QGroupBox>, "Pick: a|b*|c"},
        {"TPanel", [](auto& w) { w.Property("Caption").Str("Panel"); }, Is<QtCaptionWidget>,
         "Panel"},
        {"TBevel", [](auto& w) { w.Property("Shape").Identifier("bsTopLine"); }, Is<QtDrawing>, ""},
        {"TShape", [](auto& w) { w.Property("Shape").Identifier("stCircle"); }, Is<QtDrawing>, ""},
        {"TImage", {}, Is<QtDrawing>, ""},
        {"TPaintBox", [](auto& w) { w.Property("OnPaint").Identifier("Paint"); }, Is<QtDrawing>,
         ""},
        {"TScrollBox", {}, Is<QScrollArea>, ""},
        {"TPageControl",
         [](auto& w) { w.Property("ActivePage").Identifier("Second"); },
         Is<QTabWidget>,
         "One|Two*",
         {8, 16, 100, 50},
         [](auto& w) {
             // The first EndList closes the page's properties, the second its empty list of
             // children. The active page is named by ActivePage and is the second one, so a
             // preview that just opened the first page would fail.
             w.Object("TTabSheet", "First").Property("Caption").Str("One").EndList().EndList();
             w.Object("TTabSheet", "Second").Property("Caption").Str("Two").EndList().EndList();
         }},
        {"TTabControl",
         [&](auto& w) {
             // A tab control has tabs but no pages, so it is a plain widget with a tab bar as a
             // direct child; ShownText finds it that way.
             strings(w, "Tabs.Strings", {"A", "B"});
             w.Property("TabIndex").Int(1);
         },
         Is<QWidget>, "A|B*"},
        {"TListView",
         [](auto& w) {
             // A collection nests its lists: each item closes its own with EndList, and the last
             // EndList closes the collection. The second column stores no width and must still
             // appear.
             w.Property("ViewStyle").Identifier("vsReport").Property("Columns").BeginCollection();
             w.Item().Property("Caption").Str("Name").Property("Width").Int(60).EndList();
             w.Item().Property("Caption").Str("Size").EndList();
             w.EndList();
         },
         Is<QTreeWidget>, "Name|Size"},
        {"TTreeView", {}, Is<QTreeWidget>, ""},
        {"TStringGrid", [](auto& w) { w.Property("ColCount").Int(3); }, Is<QtDrawing>, ""},
        {"TDrawGrid", {}, Is<QtDrawing>, ""},
        {"TProgressBar", [](auto& w) { w.Property("Position").Int(40); }, Is<QProgressBar>, "40"},
        {"TTrackBar", [](auto& w) { w.Property("Max").Int(20).Property("Position").Int(5); },
         Is<QSlider>, "5"},
        {"TUpDown", {}, Is<QtDrawing>, ""},
        {"TStatusBar",
         [](auto& w) { w.Property("SimplePanel").Bool(true).Property("SimpleText").Str("Ready"); },
         Is<QtDrawing>,
         "",
         {0, 250, 400, 50}},
        {"TToolBar",
         {},
         Is<QWidget>,
         "New|Open",
         {0, 0, 400, 50},
         [](auto& w) {
             // The separator between the two buttons must not turn into a tool button, or its name
             // would show up in "New|Open".
             w.Object("TToolButton", "New").EndList().EndList();
             w.Object("TToolButton", "Gap")
                 .Property("Style")
                 .Identifier("tbsSeparator")
                 .EndList()
                 .EndList();
             w.Object("TToolButton", "Open").EndList().EndList();
             // Other components on a bar are made as anywhere else.
             w.Object("TTimer", "OnTheBar").EndList().EndList();
             // An edit is not a tool button, so it leaves the expected text as it is; the timer
             // likewise must not disturb the bar.
             w.Object("TEdit", "EditOnTheBar").Property("Left").Int(60).EndList().EndList();
         }},
        {"TSplitter", {}, Is<QWidget>, "", {0, 0, 100, 300}},
        {"TSomethingElse", {}, Is<QtDrawing>, ""},
    };
    // The aligned rows follow from the form's 400 x 300 pixels and the probe's 100 x 50: the tool
    // bar spans the top as 400 x 50, the status bar starts at 300 - 50 = 250, and the splitter
    // keeps its width of 100 and takes the full height of 300.
    for (const KindCase& c : cases) {
        const auto window = PreviewOf(FormWith([&](FormStreamWriter& w) {
            w.Object(c.ClassName, "Probe");
            // The place is written ahead of the row's own properties, while the probe's property
            // list is still open. The aligned kinds are expected to give up part of it.
            w.Property("Left").Int(8).Property("Top").Int(16);
            w.Property("Width").Int(100).Property("Height").Int(50);
            if (c.Properties)
                c.Properties(w);
            // Ends the properties; whatever Children writes now belongs to the probe. The EndList
            // after it ends the children, and FormWith then closes the form's own list. One call
            // too few or too many would shift every later object to another level.
            w.EndList();
            if (c.Children)
                c.Children(w);
            w.EndList();
        }));
        // The preview gives a widget its component's name as object name, which is how all tests
        // here find it.
        auto* widget = window->Form().findChild<QWidget*>("Probe");
        // Ends the whole test at the first row without a widget, because the lines below use the
        // pointer. The checks after it let the other rows run on.
        ASSERT_TRUE(widget) << c.ClassName;
        EXPECT_TRUE(c.Becomes(widget))
            << c.ClassName << " became " << widget->metaObject()->className();
        EXPECT_EQ(widget->geometry(), c.Geometry) << c.ClassName;
        // Compared as standard strings so that a failure prints readable text.
        EXPECT_EQ(ShownText(widget).toStdString(), c.Shows.toStdString()) << c.ClassName;
        // Rows with children draw or skip further components, so their counts differ and the check
        // is waived for them. The sentence is matched as a beginning because others may follow it.
        EXPECT_TRUE(window->StatusText().startsWith("1 component drawn.") || c.Children)
            << c.ClassName << ": " << window->StatusText().toStdString();
    }
}

// The style steps through a track bar's range from tick to tick in int arithmetic: whatever
// the stored range, the steps are no more than a control has pixels and none goes beyond the
// int's range, and the handle stands where the stored position puts it.
TEST_F(Preview, TrackBarsOfAnyRangeTakeFewTicksAndKeepTheirProportions) {
    // The four stored values of one track bar, kept in the 32 bits that the form's integers have
    // here.
    struct Case {
        std::int32_t Min, Max, Position, Frequency;
    };
    // The rows cover an ordinary range, a huge one with a tick at every step, one just below the
    // int's upper end, the full int range, and one at its lower end. The lowest int is written as
    // -2147483647 - 1 because 2147483648 does not fit an int before the minus applies.
    const Case cases[] = {
        {0, 20, 5, 1},
        {0, 2000000000, 500000000, 1},
        {2147483637, 2147483646, 2147483640, 5},
        {-2147483647 - 1, 2147483647, 0, 1000},
        {-2147483647 - 1, -2147483600, -2147483624, 7},
    };
    for (const Case& c : cases) {
        const auto window = PreviewOf(FormWith([&](FormStreamWriter& w) {
            w.Object("TTrackBar", "Bar").Property("Min").Int(c.Min).Property("Max").Int(c.Max);
            w.Property("Position").Int(c.Position).Property("Frequency").Int(c.Frequency);
            w.EndList().EndList();
        }));
        const auto* bar = window->Form().findChild<QSlider*>("Bar");
        ASSERT_TRUE(bar) << c.Min;
        // Widened before subtracting: a bar from the lowest to the highest int would have a range
        // of 4,294,967,295, which overflows an int.
        const std::int64_t range = std::int64_t{bar->maximum()} - bar->minimum();
        // The range divided by the interval is the number of steps the style takes. Stored values
        // used as they are would give 2,000,000,000 steps for the second row.
        EXPECT_LE(range / bar->tickInterval(), MaxPreviewExtent) << c.Min;
        // The style's counter may go one interval beyond the end of the range before it stops. The
        // third row, taken as stored, would reach 2147483646 + 1 + 5 = 2147483652, past the
        // highest int, 2147483647.
        EXPECT_LE(std::int64_t{bar->maximum()} + 1 + bar->tickInterval(), INT32_MAX) << c.Min;
        // The handle's place as a share of the range, since the preview may use other numbers than
        // the stored ones. In the second row it is 500,000,000 / 2,000,000,000 = 0.25, and in the
        // third 3 / 9.
        const double stored =
            double(std::int64_t{c.Position} - c.Min) / double(std::int64_t{c.Max} - c.Min);
        // Scaling to a smaller range rounds the position, so the share may differ by one part in
        // MaxPreviewExtent, which is a pixel on the longest bar the preview makes.
        EXPECT_NEAR(double(bar->value() - bar->minimum()) / double(range), stored,
                    1.0 / MaxPreviewExtent)
            << c.Min;
    }
    // A range that needs no change is kept as stored.
    const auto window = PreviewOf(FormWith([](FormStreamWriter& w) {
        // A negative minimum and a frequency other than 1, so that values replaced by defaults
        // would be noticed.
        w.Object("TTrackBar", "Bar").Property("Min").Int(-5).Property("Max").Int(20);
        w.Property("Position").Int(5).Property("Frequency").Int(3).EndList().EndList();
    }));
    const auto* bar = window->Form().findChild<QSlider*>("Bar");
    // Compared as one tuple: minimum, maximum, value and tick interval must all be the stored
    // ones.
    EXPECT_EQ(std::tuple(bar->minimum(), bar->maximum(), bar->value(), bar->tickInterval()),
              std::tuple(-5, 20, 5, 3));
}

// Top and bottom controls take their edges first, then left and right ones, and the client control
// gets what remains, whatever order the form stores them in. The expected rectangles below add up
// to the 400 x 300 form.
TEST_F(Preview, AlignedControlsTakeTheEdgesInTheirParentsOrder) {
    const auto window = PreviewOf(FormWith([](FormStreamWriter& w) {
        // Writes one complete panel. The size along the edge, such as the width of a top panel, is
        // stored as 10 so that a preview that kept it would be noticed.
        const auto control = [&](const char* name, const char* align, int left, int top, int width,
                                 int height) {
            w.Object("TPanel", name).Property("Align").Identifier(align);
            w.Property("Left").Int(left).Property("Top").Int(top);
            w.Property("Width").Int(width).Property("Height").Int(height).EndList().EndList();
        };
        // Stored first on purpose: placed at once it would take the whole form and leave nothing
        // for the edges.
        control("Fill", "alClient", 0, 0, 10, 10);
        control("Lower", "alTop", 0, 40, 10, 20); // below Upper, though it comes first
        control("Upper", "alTop", 0, 0, 10, 30);
        control("Bottom", "alBottom", 0, 280, 10, 25);
        control("Left", "alLeft", 0, 0, 50, 10);
        control("Right", "alRight", 300, 0, 60, 10);
        control("Free", "alNone", 7, 9, 11, 13);
    }));
    const auto at = [&](const char* name) {
        return window->Form().findChild<QWidget*>(name)->geometry();
    };
    // The stored width of 10 gives way to the form's 400, while the height of 30 is kept. Lower
    // follows at y = 30 because its stored Top of 40 is the greater of the two.
    EXPECT_EQ(at("Upper"), QRect(0, 0, 400, 30));
    EXPECT_EQ(at("Lower"), QRect(0, 30, 400, 20));
    // Stands at 300 - 25 = 275, not at its stored Top of 280.
    EXPECT_EQ(at("Bottom"), QRect(0, 275, 400, 25));
    // The side panels fill the height between the others: they start at 30 + 20 = 50 and are 300 -
    // 50 - 25 = 225 high.
    EXPECT_EQ(at("Left"), QRect(0, 50, 50, 225));
    // Its left edge is 400 - 60 = 340; the stored Left of 300 does not count.
    EXPECT_EQ(at("Right"), QRect(340, 50, 60, 225));
    // What is left in the middle is 400 - 50 - 60 = 290 wide.
    EXPECT_EQ(at("Fill"), QRect(50, 50, 290, 225));
    EXPECT_EQ(at("Free"), QRect(7, 9, 11, 13));
}

// Alignment inside a container goes by the container's client area, which in a group box begins
// below the caption, not by its outer rectangle.
TEST_F(Preview, ControlsAlignedInsideAControlFillItsClientArea) {
    const auto window = PreviewOf(FormWith([](FormStreamWriter& w) {
        w.Object("TGroupBox", "Group").Property("Caption").Str("Group");
        w.Property("Width").Int(200).Property("Height").Int(100).EndList();
        // The memo stores no bounds at all, so its place can come from the alignment alone.
        w.Object("TMemo", "Inside").Property("Align").Identifier("alClient").EndList().EndList();
        w.EndList();
    }));
    // Placed in the group box's own size, before it is ever shown.
    QWidget* group = window->Form().findChild<QWidget*>("Group");
    EXPECT_EQ(group->size(), QSize(200, 100));
    EXPECT_EQ(window->Form().findChild<QWidget*>("Inside")->geometry(), group->contentsRect());
    // Makes the comparison above mean something: if the group box reserved no room for its
    // caption, the contents would be the whole box and the memo would cover the title.
    EXPECT_GT(group->contentsRect().top(), group->fontMetrics().height() / 2);
}

// Each component leaves out or overrides a part of font and colour, and the checks read the result
// from the widgets' fonts, palettes and background filling.
TEST_F(Preview, FontAndColourComeFromTheParentUnlessTheControlHasItsOwn) {
    const auto window = PreviewOf(FormWith(
        [](FormStreamWriter& w) {
            // The panel overrides the form's colour and font height and adds bold; its children
            // are then expected to take theirs from it rather than from the form.
            w.Object("TPanel", "Panel").Property("Color").Identifier("clRed");
            w.Property("Font.Height")
                .Int(-20)
                .Property("Font.Style")
                .SetValue({"fsBold"})
                .EndList();
            w.Object("TLabel", "Inherits").EndList().EndList();
            // Only colour and name are the button's own. Its height is not stored, so the 20
            // pixels checked below must still come from the panel although ParentFont is off.
            w.Object("TButton", "Own").Property("ParentFont").Bool(false);
            w.Property("Font.Color").Identifier("clBlue").Property("Font.Name").Str("Courier");
            w.EndList().EndList();
            w.EndList();
            // Green is the middle byte, so the number means the same whether red or blue is stored
            // lowest.
            w.Object("TEdit", "Edit").Property("Color").Int(0x00FF00).EndList().EndList();
            w.Object("TLabel", "Filled").Property("Color").Identifier("clLime").EndList().EndList();
            w.Object("TLabel", "SeeThrough").Property("Color").Identifier("clLime");
            w.Property("Transparent").Bool(true).EndList().EndList();
        },
        [](FormStreamWriter& w) {
            // These go into the form's own property list, which FormWith still holds open. A
            // negative Font.Height is a height in pixels without its sign, so -14 gives a pixel
            // size of 14.
            w.Property("Font.Height").Int(-14).Property("Color").Identifier("clYellow");
        }));
    QWidget& form = window->Form();
    QWidget* panel = form.findChild<QWidget*>("Panel");
    QWidget* label = form.findChild<QWidget*>("Inherits");
    QWidget* button = form.findChild<QWidget*>("Own");
    EXPECT_EQ(form.font().pixelSize(), 14);
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(panel->font().pixelSize(), 20);
    EXPECT_TRUE(panel->font().bold());
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(label->font().pixelSize(), 20);
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(button->font().pixelSize(), 20);
    // The font's colour has to arrive in the role a button draws its text with, just as the edit's
    // colour below has to arrive in Base, the role behind typed text.
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    EXPECT_EQ(form.findChild<QWidget*>("Edit")->palette().color(QPalette::Base), QColor(0, 255, 0));
    // A label with a colour of its own fills its background, and Transparent takes that away again
    // even though a colour is stored.
    EXPECT_TRUE(form.findChild<QWidget*>("Filled")->autoFillBackground());
    EXPECT_FALSE(form.findChild<QWidget*>("SeeThrough")->autoFillBackground());
    EXPECT_FALSE(label->autoFillBackground()); // on its parent's colour, drawn by the parent
}

TEST_F(Preview, StatusLineNamesWhatIsNotDrawn) {
    // Written by hand because FormWith starts its root without a prefix, and here the prefix is
    // what is tested.
    FormStreamWriter w;
    w.Signature()
        .PrefixedObject(1, "TDerived", "Derived")
        .Property("ClientWidth")
        .Int(100)
        .EndList();
    w.Object("TTimer", "Timer1").Property("Left").Int(8).Property("Top").Int(8).EndList().EndList();
    // A hidden button gets no widget and is counted in its own sentence, while the disabled one
    // after it is drawn and is the single component counted as drawn.
    w.Object("TButton", "Hidden").Property("Visible").Bool(false).EndList().EndList();
    w.Object("TButton", "Off").Property("Enabled").Bool(false).EndList().EndList();
    // The popup menu is named among what is not drawn, but its item is not: the expected line
    // mentions the owner alone.
    w.Object("TPopupMenu", "Popup").EndList();
    w.Object("TMenuItem", "Item").Property("Caption").Str("x").EndList().EndList();
    w.EndList();
    w.EndList();
    const auto window = PreviewOf(w.Bytes());
    // The whole line is compared, so the wording and the order of its sentences are fixed here
    // too.
    EXPECT_EQ(window->StatusText().toStdString(),
              "1 component drawn. This form inherits from a form that is not part of it: only "
              "what its own layout holds is drawn. Not drawn: Timer1: TTimer, Popup: TPopupMenu. "
              "1 hidden component.");
    EXPECT_FALSE(window->Form().findChild<QWidget*>("Hidden"));
    EXPECT_FALSE(window->Form().findChild<QWidget*>("Off")->isEnabled());
}

// The form names its menu by a property, and the component of that name provides the entries. The
// test walks from the bar into the first entry's submenu.
TEST_F(Preview, MenuBarShowsTheFormsMenuAndRunsNothing) {
    const auto window = PreviewOf(FormWith(
        [](FormStreamWriter& w) {
            w.Object("TMainMenu", "Menu1").Property("Left").Int(8).EndList();
            w.Object("TMenuItem", "FileMenu").Property("Caption").Str("&File").EndList();
            w.Object("TMenuItem", "OpenItem").Property("Caption").Str("&Open");
            // 0x4000 stands for Ctrl and the low byte for the key, so this is Ctrl+O, as the
            // item's text below shows. The handler's name is stored as well, to show that an item
            // with one is still just displayed.
            w.Property("ShortCut").Int(0x4000 | 'O').Property("OnClick").Identifier("OpenClick");
            w.EndList().EndList();
            // A caption of a single hyphen is how a stored menu marks a separator line.
            w.Object("TMenuItem", "Line").Property("Caption").Str("-").EndList().EndList();
            w.Object("TMenuItem", "Quit").Property("Caption").Str("E&xit").EndList().EndList();
            w.EndList();
            w.Object("TMenuItem", "HelpMenu").Property("Caption").Str("&Help").EndList().EndList();
            w.EndList();
        },
        [](FormStreamWriter& w) { w.Property("Menu").Identifier("Menu1"); }));
    // The cast gives null unless the form is drawn on a main window, and the lines below need its
    // menu bar.
    auto* surface = qobject_cast<QMainWindow*>(&window->Form());
    ASSERT_TRUE(surface);
    QStringList bar;
    for (QAction* action : surface->menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Help"}));
    QStringList items;
    for (QAction* action : surface->menuBar()->actions()[0]->menu()->actions()) {
        items << (action->isSeparator() ? QString("-") : action->text());
        EXPECT_TRUE(action->shortcut().isEmpty()); // shown, never bound
    }
    // Qt sets the part of an action's text after a tab in the column for shortcuts. The keys can
    // thus be seen while the action has no shortcut, which is what the check in the loop asks for.
    EXPECT_EQ(items, (QStringList{"&Open\tCtrl+O", "-", "E&xit"}));
    // A menu shown on the bar is neither counted as a drawn component nor listed as one that is
    // not drawn.
    EXPECT_EQ(window->StatusText().toStdString(), "0 components drawn.");
}

TEST_F(Preview, HostileSizesAndPlacesAreKeptWithinBounds) {
    const auto window = PreviewOf(test::HostileSizesForm());
    QWidget* client = window->Form().findChild<QWidget*>("ClientArea");
    // The form's client area is at least one pixel high, so an empty or negative size never
    // reaches the window; a control such as the next one may be 0 high.
    EXPECT_EQ(client->size(), QSize(MaxPreviewExtent, 1));
    // Positions are limited in both directions and sizes from 0 up, each to the same extent.
    EXPECT_EQ(window->Form().findChild<QWidget*>("Far")->geometry(),
              QRect(-MaxPreviewExtent, MaxPreviewExtent, MaxPreviewExtent, 0));
    EXPECT_EQ(window->Form().findChild<QWidget*>("Grid")->size(),
              QSize(MaxPreviewExtent, MaxPreviewExtent));
    // A font has its own limit, 256 pixels, apart from that of the controls.
    EXPECT_LE(window->Form().findChild<QWidget*>("Huge")->font().pixelSize(), 256);
    EXPECT_FALSE(window->grab().isNull()); // drawing it all stays within bounds
}

TEST_F(Preview, ControlsBeyondTheReadLimitAreCountedNotDrawn) {
    const auto window = PreviewOf(FormWith([](FormStreamWriter& w) {
        // Five more buttons than may be read. They share one name, so the check counts them by
        // class, and i % 300 keeps their left edges within the 400 pixels of the form.
        for (int i = 0; i < MaxPreviewObjects + 5; ++i)
            w.Object("TButton", "B").Property("Left").Int(i % 300).EndList().EndList();
    }));
    // Exactly the limit is drawn, so the form itself does not use up one of the places.
    EXPECT_EQ(window->Form().findChildren<QPushButton*>().size(), MaxPreviewObjects);
    EXPECT_TRUE(window->StatusText().endsWith("5 more components left out."))
        << window->StatusText().toStdString();
}

TEST_F(Preview, ManyButtonsOfRadioGroupsAndDeepNestingStayBounded) {
    const auto window = PreviewOf(test::RadioGroupsAndNestingForm());
    // The limit holds for the buttons of all radio groups together, as the search covers the whole
    // form; they are made from items and are not components, so the limit on objects would not
    // stop them.
    EXPECT_EQ(window->Form().findChildren<QRadioButton*>().size(), MaxPreviewInnerWidgets);
    // The form's children are at depth 1; those below depth 100 are not drawn.
    EXPECT_TRUE(
        window->StatusText().startsWith("120 components drawn. 50 more components left out."))
        << window->StatusText().toStdString();
}

// A 2 x 2 bitmap of 24 bits a pixel, bottom row first: red, green; blue, white.
std::vector<std::uint8_t> SmallBitmap() {
    FormStreamWriter w;
    // The file header takes 2 + 4 + 4 + 4 = 14 bytes. 70 is the size of the whole file, 54 bytes
    // of headers and 16 of pixels, and 54 is where the pixels begin.
    w.Raw("BM").Le(70, 4).Le(0, 4).Le(54, 4);                  // file header
    // The second header states its own size of 40 bytes, then width, height, one plane and 24 bits
    // a pixel. Tests below change bytes at fixed offsets, so its layout must stay as it is.
    w.Le(40, 4).Le(2, 4).Le(2, 4).Le(1, 2).Le(24, 2).Le(0, 4); // information header
    w.Le(16, 4).Le(0, 4).Le(0, 4).Le(0, 4).Le(0, 4);
    // A pixel is stored as blue, green, red, and a row is filled up to a multiple of four bytes: 2
    // x 3 = 6 colour bytes and 2 zeros. With the bottom row first, red ends up at (0, 1) and blue
    // at (0, 0).
    w.Bytes({0, 0, 255, 0, 255, 0, 0, 0}).Bytes({255, 0, 0, 255, 255, 255, 0, 0}); // rows
    return w.Bytes();
}

// Encodes an image of one colour. Its pixels do not matter to the callers, which look at the size,
// or damage the bytes.
std::vector<std::uint8_t> Saved(QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    return test::SavedImage(image, format);
}
// Width and height differ, so a mix-up of the two would show.
std::vector<std::uint8_t> SmallPng() {
    return Saved({3, 1}, "PNG");
}
std::vector<std::uint8_t> SmallIcon() {
    return Saved({16, 16}, "ICO");
}

// A picture may be stored bare, behind its length, or behind its class name with or without a
// length. ReadPicture has to find it in each form, and return a null image when header and bytes
// do not agree.
TEST_F(Preview, PicturesAreFoundByTheirSignatureAndCheckedBeforeDecoding) {
    const std::vector<std::uint8_t> bitmap = SmallBitmap();
    // Puts the picture's length before it, as four bytes with the lowest first.
    const auto withSize = [](const std::vector<std::uint8_t>& picture) {
        FormStreamWriter w;
        w.Le(picture.size(), 4)
            .Raw({reinterpret_cast<const char*>(picture.data()), picture.size()});
        return w.Bytes();
    };
    // Puts the class name before the picture, as one byte of length and then the letters.
    const auto behindClass = [](const char* name, const std::vector<std::uint8_t>& picture) {
        FormStreamWriter w;
        w.ShortString(name).Raw({reinterpret_cast<const char*>(picture.data()), picture.size()});
        return w.Bytes();
    };
    std::vector<std::uint8_t> lyingHeight = bitmap;
    // The bitmap's height is in bytes 22 to 25, lowest first: 14 bytes of file header, then 8 into
    // the next one. Clearing the lowest and setting the third to 0x10 makes it 16 x 65,536, with
    // the file's size left unchanged.
    lyingHeight[22] = 0x00;
    lyingHeight[24] = 0x10; // 2 x 1,048,578 pixels in 16 bytes
    // Ten bytes off the end leave 60, and byte 2, the low byte of the stated file size, is set to
    // match. The header is then consistent with the length, and just the pixels fall short: 6
    // bytes where 16 are needed.
    std::vector<std::uint8_t> cutShort(bitmap.begin(), bitmap.end() - 10);
    cutShort[2] = 60;

    const QImage glyph = ReadPicture(withSize(bitmap));
    ASSERT_EQ(glyph.size(), QSize(2, 2));
    // Two opposite corners are enough to show that the rows were turned the right way up and the
    // colours were not swapped.
    EXPECT_EQ(glyph.pixelColor(0, 1), QColor(Qt::red));
    EXPECT_EQ(glyph.pixelColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(ReadPicture(behindClass("TBitmap", withSize(bitmap))).size(), QSize(2, 2));
    // A PNG behind a class name has no length in between, unlike the bitmap in the line before.
    EXPECT_EQ(ReadPicture(behindClass("TPngImage", SmallPng())).size(), QSize(3, 1));
    EXPECT_EQ(ReadPicture(SmallPng()).size(), QSize(3, 1));
    EXPECT_EQ(ReadPicture(SmallIcon()).size(), QSize(16, 16));
    EXPECT_TRUE(ReadPicture(withSize(lyingHeight)).isNull());
    EXPECT_TRUE(ReadPicture(withSize(cutShort)).isNull());
    EXPECT_TRUE(ReadPicture({}).isNull());
    std::vector<std::uint8_t> iconPastItsEnd = SmallIcon();
    // An icon file has a 6-byte header followed by 16-byte entries, and an entry's length field is
    // 8 bytes in. Its low byte at the highest value claims more bytes than the file holds.
    iconPastItsEnd[6 + 8] = 0xFF; // the first image's size
    EXPECT_TRUE(ReadPicture(iconPastItsEnd).isNull());
    // The length byte 7 covers all the letters, so the data ends where a picture should begin.
    const std::uint8_t nameAlone[] = {7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
    EXPECT_TRUE(ReadPicture(nameAlone).isNull());

    // A transparent glyph loses its bottom left colour.
    const QImage transparent = TransparentGlyph(glyph);
    // The bottom left pixel, (0, 1), is red, so red turns transparent, while the blue pixel above
    // it keeps its full opacity.
    EXPECT_EQ(qAlpha(transparent.pixel(0, 1)), 0);
    EXPECT_EQ(qAlpha(transparent.pixel(0, 0)), 255);

    // An image draws its picture at its place, stretched when it says so.
    const auto window = PreviewOf(FormWith([&](FormStreamWriter& w) {
        w.Object("TImage", "Picture").Property("Left").Int(10).Property("Top").Int(10);
        w.Property("Width").Int(20).Property("Height").Int(20).Property("Stretch").Bool(true);
        // The form stores the bitmap in its longest form, with class name and length, so reading
        // and drawing are tested together.
        w.Property("Picture.Data").BinaryValue(behindClass("TBitmap", withSize(bitmap)));
        w.EndList().EndList();
    }));
    const QImage drawn = window->Form().findChild<QWidget*>("Picture")->grab().toImage();
    // Stretched to 20 x 20, each pixel of the bitmap covers a square of 10 x 10. (2, 2) lies in
    // the blue one at the top left and (17, 17) in the green one at the bottom right.
    EXPECT_EQ(drawn.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(drawn.pixelColor(17, 17), QColor(Qt::green));
}

TEST_F(Preview, FormsIconIsTheWindowsIcon) {
    // FormWith skips an empty function, so this form has an icon and no components.
    const auto window = PreviewOf(FormWith(
        {}, [](FormStreamWriter& w) { w.Property("Icon.Data").BinaryValue(SmallIcon()); }));
    EXPECT_FALSE(window->windowIcon().isNull());
    // The counterpart: without a stored icon the window has none, which shows that the first
    // result came from the form.
    EXPECT_TRUE(PreviewOf(FormWith({}))->windowIcon().isNull());
}

// The objects of a tree, its root and every child at every depth.
void Collect(const TFormObject& object, std::vector<const TFormObject*>& into) {
    // Parents come before their children, depth first. The pointers lead into the caller's tree,
    // which must outlive the list and stay unchanged, and an object's index in the list serves as
    // its number in a later test.
    into.push_back(&object);
    for (const TFormObject& child : object.Children)
        Collect(child, into);
}

TEST_F(Preview, SampleSettingsWindowUsesEveryKindAndDrawsThemAll) {
    FormStreamWriter w;
    sample::WriteKinds(w);
    std::vector<const TFormObject*> objects;
    // Kept in a variable because the collected pointers refer to it until the end of the test.
    const TFormDocument tree = ReadPreviewTree(w.Bytes());
    Collect(tree.Root, objects);
    const auto window = PreviewOf(w.Bytes());
    for (const char* kind :
         {"TLabel",        "TStaticText", "TButton",      "TBitBtn",      "TSpeedButton",
          "TEdit",         "TMaskEdit",   "TMemo",        "TRichEdit",    "TListBox",
          "TCheckListBox", "TComboBox",   "TCheckBox",    "TRadioButton", "TGroupBox",
          "TRadioGroup",   "TPanel",      "TBevel",       "TShape",       "TImage",
          "TPaintBox",     "TScrollBox",  "TPageControl", "TTabSheet",    "TTabControl",
          "TListView",     "TTreeView",   "TStringGrid",  "TDrawGrid",    "TProgressBar",
          "TTrackBar",     "TUpDown",     "TStatusBar",   "TToolBar",     "TToolButton",
          "TSplitter",     "TMainMenu",   "TMenuItem"}) {
        const auto found = std::find_if(objects.begin(), objects.end(),
                                        [&](const auto* o) { return o->ClassName == kind; });
        // A kind missing from the sample is reported and the loop goes on, so one run names them
        // all.
        EXPECT_NE(found, objects.end()) << kind;
        // For tab sheets and for names that start with TM, menus as well as TMemo and TMaskEdit,
        // this loop checks their presence in the stored form and goes no further.
        if (found == objects.end() || std::string_view(kind).starts_with("TM") ||
            std::string_view(kind) == "TTabSheet")
            continue;
        EXPECT_TRUE(window->Form().findChild<QWidget*>(QString::fromStdString((*found)->Name)))
            << kind;
    }
    // The bitmaps are there and readable: the image's picture and the buttons' glyph.
    const auto* picture = *std::find_if(objects.begin(), objects.end(),
                                        [](const auto* o) { return o->ClassName == "TImage"; });
    EXPECT_FALSE(ReadPicture(picture->Find("Picture.Data")->Bytes).isNull());
    EXPECT_FALSE(window->Form().findChild<QPushButton*>("OKButton")->icon().isNull());
    // The number of drawn components is left open, so the sample may gain visible ones. The list
    // of what is not drawn is exact and has to be changed along with the sample.
    EXPECT_TRUE(window->StatusText().endsWith(
        "components drawn. Not drawn: OpenDialog1: TOpenDialog, ClockTimer: TTimer."))
        << window->StatusText().toStdString();
}

// Like KindCase, but for components of a whole form written elsewhere, so there is nothing to
// write and every field is given.
struct ShapeCase {
    const char* Name;
    bool (*Becomes)(const QWidget*);
    QRect Geometry;
    QString Shows;
};

// A missing widget ends this function but not the test that called it, whose later checks still
// run. Geometry is relative to the parent widget, so a page at the origin of its container is at
// 0, 0 wherever the container stands.
void ExpectShapes(const TPreviewWindow& window, std::initializer_list<ShapeCase> cases) {
    for (const ShapeCase& c : cases) {
        auto* widget = window.Form().findChild<QWidget*>(c.Name);
        ASSERT_TRUE(widget) << c.Name;
        EXPECT_TRUE(c.Becomes(widget)) << c.Name << " became " << widget->metaObject()->className();
        EXPECT_EQ(widget->geometry(), c.Geometry) << c.Name;
        EXPECT_EQ(ShownText(widget).toStdString(), c.Shows.toStdString()) << c.Name;
    }
}

// One page of several is drawn, and it takes the container's full 400 x 250 pixels. Components of
// derived classes are drawn by the kind found in their class name and counted in a sentence of
// their own.
TEST_F(Preview, PagesWithoutBoundsFillTheirContainerAndDerivedClassesAreTheirKind) {
    const auto window = PreviewOf(test::WizardForm());
    ExpectShapes(*window,
                 {
                     {"Book", Is<QtDrawing>, {0, 0, 400, 250}, ""},
                     {"KeysPage", Is<QWidget>, {0, 0, 400, 250}, ""},
                     {"KeysText", Is<QtCaptionWidget>, {16, 24, 120, 17}, "Menu &keys:"},
                     {"KeysCheck", Is<QCheckBox>, {16, 48, 97, 17}, "Show the keys of menus*"},
                     {"NextButton", Is<QPushButton>, {316, 264, 75, 25}, "&Next >"},
                     {"Fancy", Is<QtDrawing>, {8, 264, 60, 25}, ""},
                 });
    // The first three are on pages that are not shown or are such pages; the last two are
    // components without a visible form.
    for (const char* absent : {"WelcomePage", "WelcomeLabel", "DonePage", "Glyphs", "SaveDialog"})
        EXPECT_FALSE(window->Form().findChild<QWidget*>(absent)) << absent;
    EXPECT_EQ(window->StatusText().toStdString(),
              "6 components drawn. 4 drawn as the kind that their class name names. Not drawn: "
              "Glyphs: TImageList, SaveDialog: TSaveDialog. Pages not shown: WelcomePage, "
              "DonePage.");
    // A caption fixed in its control's width is made to fit it, as its own face fitted it.
    auto* check = window->Form().findChild<QCheckBox*>("KeysCheck");
    // A check box loses the width of its indicator and of the gap after it before its caption
    // begins, and the style knows both.
    const int indent = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) +
                       check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
    // 97 is the control's width from the list above, so this is the room that remains for the
    // text.
    EXPECT_LE(check->fontMetrics().horizontalAdvance(check->text()), 97 - indent);
}

TEST_F(Preview, MarginsGroupBoxesAndToolButtonImagesAreDrawnAsTheSystemDraws) {
    const auto window = PreviewOf(test::ToolsForm());
    ExpectShapes(*window,
                 {
                     {"Tools", Is<QWidget>, {7, 4, 386, 30}, "RedButton|GreenButton|NoImageButton"},
                     {"RedButton", Is<QToolButton>, {1, 1, 23, 22}, ""},
                     {"Behind", Is<QtCaptionWidget>, {20, 60, 100, 100}, ""},
                     {"Group", Is<QGroupBox>, {8, 50, 200, 120}, "Options: Word wrap"},
                     {"GroupCheck", Is<QCheckBox>, {8, 16, 180, 17}, "Word wrap"},
                 });
    EXPECT_EQ(window->StatusText().toStdString(),
              "4 components drawn. Not drawn: Images: TImageList.");
    // Shown and given a turn of the event loop so that styles and layouts have settled before
    // pixels are compared.
    window->show();
    QApplication::processEvents();
    const QImage form = window->Form().grab().toImage();
    // The picture is taken of the whole form, while the stored places count from the client area's
    // corner, so that corner is added to each point.
    const QPoint client = window->Form().findChild<QWidget*>("ClientArea")->pos();
    const auto at = [&](int x, int y) { return form.pixel(client + QPoint(x, y)); };
    const QPalette palette = window->Form().palette();
    // The group box's frame line goes through the middle of its caption, and the group box
    // paints over the panel stored before it.
    auto* group = window->Form().findChild<QWidget*>("Group");
    const int middle = group->fontMetrics().height() / 2;
    // The group box stands at (8, 50). 150 pixels in from its left the point is past the short
    // caption and on the frame line; the next check, a little lower, finds plain background there.
    EXPECT_EQ(at(8 + 150, 50 + middle), palette.color(QPalette::Dark).rgb());
    EXPECT_EQ(at(8 + 150, 50 + 18), palette.color(QPalette::Window).rgb());
    // The point lies inside both the panel, from (20, 60), and the group box, from (8, 50), so the
    // colour tells which of them is on top.
    EXPECT_EQ(at(60, 120), palette.color(QPalette::Window).rgb());
    // The tool bar's flat bevel, and its buttons' images from the image list.
    EXPECT_EQ(at(7, 4 + 15), palette.color(QPalette::Dark).rgb());
    const auto icon = [&](const char* name) {
        return window->Form().findChild<QToolButton*>(name)->icon();
    };
    // The middle of a 16 x 16 image shows which picture of the list the button got; red and green
    // would change places if the index were off by one.
    EXPECT_EQ(icon("RedButton").pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon("GreenButton").pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
    EXPECT_TRUE(icon("NoImageButton").isNull());
}

TEST_F(Preview, ClassicFacesAreDrawnInTheirMetricCompatibleStandIns) {
    // The comparison needs certain fonts on the machine. Without them the test is skipped, not
    // failed.
    if (!QFile::exists("/usr/share/wine/fonts/tahoma.ttf"))
        GTEST_SKIP() << "Wine's fonts are not installed";
    for (const char* face : {"MS Sans Serif", "Tahoma"}) {
        TFont font;
        font.Name = face;
        // QFontInfo names the font that was really matched, while the QFont itself would just
        // repeat the one asked for.
        EXPECT_EQ(QFontInfo(QtFontOf(font)).family().toStdString(), face);
    }
    TFont segoe;
    segoe.Name = "Segoe UI";
    EXPECT_EQ(QFontInfo(QtFontOf(segoe)).family().toStdString(), "Tahoma");
    // Each letter stands for itself: no ligature makes "TM" one sign.
    const QFontMetrics metrics(QtFontOf(TFont{}));
    // The text is cut between T and M. Were the two drawn as one sign, the whole would measure
    // differently from its parts.
    EXPECT_EQ(metrics.horizontalAdvance("TMAINFORM"),
              metrics.horizontalAdvance("T") + metrics.horizontalAdvance("MAINFORM"));
}

TEST_F(Preview, BudgetsLeavePicturesEmptyAndControlsOutlinedBeyondThem) {
    const auto pictures =
        PreviewOf(test::ManyPicturesForm(80, test::LargeOneBitPng(MaxPictureSide)));
    // Every picture is a full square of MaxPictureSide, so the pixel budget divided by its area is
    // the number that fits; the rest of the 80 are left empty.
    const int decoded =
        static_cast<int>(MaxPreviewPicturePixels / (MaxPictureSide * MaxPictureSide));
    EXPECT_EQ(pictures->StatusText().toStdString(),
              "80 components drawn. " + std::to_string(80 - decoded) +
                  " pictures left empty: the preview holds no more picture pixels.");
    const auto drawn = [&](const char* name) {
        return pictures->Form().findChild<QWidget*>(name)->grab().toImage().pixelColor(40, 30);
    };
    // The first image is within the budget and the last beyond it. Both are still components, the
    // last showing the form's background.
    EXPECT_NE(drawn("Image0"), drawn("Image79"));
    EXPECT_EQ(drawn("Image79"), pictures->Form().palette().color(QPalette::Window));

    const auto buttons = PreviewOf(test::ManyButtonsForm(MaxPreviewObjects));
    // The same sum for controls: the area budget divided by that of a control of the greatest size
    // gives the number that are painted.
    const int painted =
        static_cast<int>(MaxPreviewPaintedArea / (MaxPreviewExtent * MaxPreviewExtent));
    // The 3000 is written out, so this text has to change together with MaxPreviewObjects.
    EXPECT_EQ(buttons->StatusText().toStdString(),
              "3000 components drawn. " + std::to_string(MaxPreviewObjects - painted) +
                  " components drawn as outlines: the preview paints no more control area.");
    // Controls beyond the budget are not push buttons at all but outlines, so counting the class
    // counts the painted ones.
    EXPECT_EQ(buttons->Form().findChildren<QPushButton*>().size(), painted);
}

// Goes by the kind of the value, not by the property's name, so any binary property makes the
// object one to compare.
bool HoldsPicture(const TFormObject& object) {
    return std::any_of(object.Properties.begin(), object.Properties.end(),
                       [](const auto& p) { return p.Value.Kind == TFormValue::Binary; });
}

TEST_F(Preview, PicturesDecodedAheadOnAnotherThreadDrawWhatTheyDrawWithout) {
    FormStreamWriter sample;
    sample::WriteKinds(sample);
    // The sample's pictures, and more pictures than the budget holds: those decoded ahead take
    // the same room and the others are decoded as usual, or left empty.
    for (const std::vector<std::uint8_t>& form :
         {sample.Bytes(), test::ManyPicturesForm(80, test::LargeOneBitPng(MaxPictureSide))}) {
        const TFormDocument tree = ReadPreviewTree(form);
        std::unique_ptr<TDecodedPictures> pictures;
        // Decoding happens wholly on the other thread, and join() ends it before the result is
        // read here, so the pointer needs no lock.
        std::thread([&] {
            pictures = std::make_unique<TDecodedPictures>(PicturesOf(tree));
        }).join();
        // The window gets a bare pointer to the decoded pictures. They are declared before it and
        // so are destroyed after it.
        TPreviewWindow ahead(tree, nullptr, pictures.get());
        TPreviewWindow usual(tree);
        EXPECT_EQ(ahead.StatusText(), usual.StatusText());
        // The drawing of each component that stores a picture (the drawing of the whole form
        // differs from one window to the next in its sliders and scroll bars).
        std::vector<const TFormObject*> objects;
        Collect(tree.Root, objects);
        int compared = 0;
        // Objects are numbered in the order in which Collect lists them, with the form itself as
        // 0, which is why the loop begins at 1. ComponentOf may give null for an object without a
        // widget, and such objects are passed over.
        for (int object = 1; object < static_cast<int>(objects.size()); ++object)
            if (QWidget* component = usual.ComponentOf(object);
                component && HoldsPicture(*objects[static_cast<std::size_t>(object)])) {
                ASSERT_TRUE(ahead.ComponentOf(object));
                EXPECT_EQ(ahead.ComponentOf(object)->grab().toImage(), component->grab().toImage())
                    << component->objectName().toStdString();
                ++compared;
            }
        // Without this the test would pass if no object with a picture had been found.
        EXPECT_GT(compared, 0);
    }
}

TEST_F(Preview, APreviewPlacedInADarkPaneDrawsAsOnItsOwn) {
    FormStreamWriter w;
    sample::WriteKinds(w);
    const auto alone = PreviewOf(w.Bytes());
    // A pane whose role is the dark one, as a scroll area of previews has it.
    QWidget pane;
    // A widget that sets no background role of its own takes its parent's, so the dark role could
    // spread into the preview's controls once it is placed here.
    pane.setBackgroundRole(QPalette::Dark);
    pane.setAutoFillBackground(true);
    const auto placed = PreviewOf(w.Bytes());
    // A widget given a new parent is hidden until it is shown again, hence the show() after it.
    // The unique_ptr still owns the window; being declared after the pane, it goes first and takes
    // itself off the pane's children.
    placed->setParent(&pane);
    placed->show();
    pane.resize(placed->size());
    pane.show();
    QApplication::processEvents();
    const QImage expected = alone->grab().toImage();
    const QImage drawn = placed->grab().toImage();
    ASSERT_EQ(drawn.size(), expected.size());
    // The page control with its tabs and the labels on its page, the tab control, a static
    // text and the tree view.
    for (const char* name : {"Pages", "Views", "Hint", "FormsTree"}) {
        const QWidget* control = placed->findChild<QWidget*>(name);
        ASSERT_TRUE(control) << name;
        // Turns the control's place into the window's coordinates, so that the same rectangle can
        // be cut from both pictures.
        const QRect at(control->mapTo(placed.get(), QPoint()), control->size());
        EXPECT_EQ(drawn.copy(at), expected.copy(at)) << name;
    }
}

TEST_F(Preview, ADamagedPictureLeavesItsPlaceEmptyAndTellsNothing) {
    std::vector<std::uint8_t> png = SmallPng();
    // The first 33 bytes are the PNG signature of 8 and the header chunk of 4 + 4 + 13 + 4 = 25.
    // Leaving them intact keeps the picture recognisable with a valid size, so the failure comes
    // later, in decoding.
    for (std::size_t i = 33; i < png.size(); ++i)
        png[i] ^= 0x5A;
    std::vector<std::uint8_t> jpeg = Saved({64, 64}, "JPEG");
    // Half of the file keeps the JPEG's beginning and loses the end of its data.
    jpeg.resize(jpeg.size() / 2);
    // An icon whose one image is that PNG picture: reserved, type, count, then the entry (size
    // 16 x 16, no palette, one plane, 32 bits, the bytes' length and where they begin).
    const auto le32 = [](std::size_t n) {
        // Splits a number into four bytes, lowest first: 22 becomes 22, 0, 0, 0.
        return std::vector<std::uint8_t>{
            static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    };
    std::vector<std::uint8_t> icon = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    // The 14 bytes above and two fields of 4 make 22, which is the offset that the second field
    // states for the PNG.
    for (const std::vector<std::uint8_t>& field : {le32(png.size()), le32(22), png})
        icon.insert(icon.end(), field.begin(), field.end());
    const std::pair<const char*, const std::vector<std::uint8_t>*> damaged[] = {
        {"Png", &png}, {"Jpeg", &jpeg}, {"PngIcon", &icon}};
    // What is told through the log, and what a library prints on standard error itself.
    static QStringList told;
    // The list is static because a message handler is a plain function and its lambda can capture
    // nothing. It therefore outlives the test and has to be emptied in case the test runs again.
    told.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { told << text; });
    std::FILE* printed = std::tmpfile();
    ASSERT_TRUE(printed);
    // Text still buffered from before must go to the real standard error, not into the file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error. dup2 then points descriptor 2 at the
    // file, which also catches libraries that write there without going through Qt.
    const int standardError = dup(2);
    dup2(fileno(printed), 2);
    const auto window = PreviewOf(FormWith([&](FormStreamWriter& w) {
        for (const auto& [name, bytes] : damaged) {
            w.Object("TImage", name).Property("Width").Int(20).Property("Height").Int(20);
            w.Property("Picture.Data").BinaryValue(*bytes).EndList().EndList();
        }
    }));
    // Flushed while descriptor 2 is still the file; otherwise buffered messages would come out on
    // the real standard error and be missed.
    std::fflush(stderr);
    dup2(standardError, 2);
    close(standardError);
    qInstallMessageHandler(previous);
    // Writing left the shared file position at the end, so it is set back before reading.
    std::rewind(printed);
    char line[256] = {};
    // Text is read in pieces of up to 255 characters; a longer line arrives as several entries,
    // which is enough to tell that something was printed.
    while (std::fgets(line, sizeof line, printed))
        told << QString::fromLocal8Bit(line);
    std::fclose(printed);
    EXPECT_EQ(told.join(u'\n').toStdString(), "");
    for (const auto& [name, bytes] : damaged) {
        const QImage drawn = window->Form().findChild<QWidget*>(name)->grab().toImage();
        // The middle of the 20 x 20 image has the form's background colour, so nothing of the
        // damaged picture was drawn.
        EXPECT_EQ(drawn.pixelColor(10, 10), window->Form().palette().color(QPalette::Window))
            << name;
    }
}

TEST_F(Preview, WhatIsNoFormRaisesAsTheReaderDoes) {
    // No bytes at all raise the same exception as bytes that do not begin as a form does, so a
    // caller has one kind of failure to handle.
    EXPECT_THROW(MakePreview({}, "x"), EReadError);
    const std::uint8_t package[] = {0, 0, 0, 0, 1, 0};
    EXPECT_THROW(MakePreview(package, "x"), EReadError);
}

} // namespace
} // namespace vorlith
