/*
 * Builds the Qt widget that stands for one control of a scene. MakeKindWidget picks a maker from a
 * table by the control's kind; the maker creates the widget under the request's parent, fills it
 * from the stored values and writes back into the request what the caller needs, such as caption
 * indent, client margins or the widget that holds the children. The position of the outer widget
 * is not set here, though some makers use the request's bounds to lay out inner parts. A tool bar
 * has to be made before its buttons, because it fills the image vector they read. Kinds without a
 * fitting Qt widget are painted by lambdas that run later, so these capture copies of the values
 * and not the request.
 */
#include "preview/PreviewKinds.h"

#include "preview/Pictures.h"
#include "preview/PreviewColors.h"
#include "preview/PreviewWidgets.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <qdrawutil.h>

namespace vorlith {

namespace {

QString CaptionOf(const TMakeRequest& r) {
    return QStringFromUtf8(r.Control.Text);
}

// A button's glyph: the first of its NumGlyphs pictures side by side, its bottom left colour
// transparent.
QIcon GlyphOf(const TMakeRequest& r) {
    QImage glyph = r.Control.Picture.empty() ? QImage() : ReadPicture(r.Control.Picture, &r.Budget);
    if (glyph.isNull())
        return {};
    const int count = r.Control.Style.NumGlyphs;
    // Without the width test a picture narrower than its glyph count would be cut to a width of 0.
    // A picture 64 wide with 4 glyphs gives its first 16 columns.
    if (count > 1 && glyph.width() >= count)
        glyph = glyph.copy(0, 0, glyph.width() / count, glyph.height());
    return QIcon(QPixmap::fromImage(TransparentGlyph(glyph)));
}

Qt::Alignment HorizontalOf(const TSceneStyle& style) {
    switch (style.Alignment) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

QWidget* MakeLabel(TMakeRequest& r) {
    const TSceneStyle& s = r.Control.Style;
    // TextLayout indexes the array directly, so it has to be 0, 1 or 2 for top, middle or bottom.
    const Qt::Alignment vertical =
        std::array{Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom}[s.TextLayout];
    auto* label = new QtCaptionWidget(&r.Parent, s.ShowAccelChar, HorizontalOf(s) | vertical);
    label->setFocusPolicy(Qt::NoFocus);
    label->SetText(CaptionOf(r));
    r.CaptionIndent = r.Control.CaptionIndent;
    r.Transparent = r.Control.Transparent;
    return label;
}

QWidget* MakeStaticText(TMakeRequest& r) {
    const TSceneStyle& s = r.Control.Style;
    auto* text = new QtCaptionWidget(&r.Parent, s.ShowAccelChar, HorizontalOf(s) | Qt::AlignTop);
    text->setFocusPolicy(Qt::NoFocus);
    text->SetText(CaptionOf(r));
    switch (s.StaticBorder) {
    case 1:
        text->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    case 2:
        text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    default:
        break;
    }
    // A negative indent is passed over. Otherwise the frame's two sides are added, so this has to
    // follow the choice of the border: indent 0 with a frame 1 pixel wide becomes 2.
    if (r.Control.CaptionIndent >= 0)
        r.CaptionIndent = r.Control.CaptionIndent + 2 * text->frameWidth();
    return text;
}

QWidget* MakeButton(TMakeRequest& r) {
    auto* button = new QPushButton(CaptionOf(r), &r.Parent);
    // In a dialog Qt makes push buttons auto-default, which lets a button take on the default look
    // with the focus; with that off, the look follows the stored Default alone.
    button->setAutoDefault(false);
    button->setDefault(r.Control.Style.Default);
    return button;
}

QWidget* MakeBitBtn(TMakeRequest& r) {
    auto* button = new QPushButton(QStringFromUtf8(r.Control.Text), &r.Parent);
    button->setAutoDefault(false);
    button->setDefault(r.Control.Style.Default);
    const QIcon glyph = GlyphOf(r);
    if (!glyph.isNull()) {
        button->setIcon(glyph);
        // The icon is shown at the glyph's own size, not the style's usual one, with each side
        // held to 256: a glyph of 300 by 20 gets 256 by 20. value(0) yields an invalid size rather
        // than failing if the icon lists none.
        button->setIconSize(glyph.availableSizes().value(0).boundedTo({256, 256}));
    }
    return button;
}

QWidget* MakeSpeedButton(TMakeRequest& r) {
    auto* button = new QToolButton(&r.Parent);
    button->setText(CaptionOf(r));
    const QIcon glyph = GlyphOf(r);
    if (!glyph.isNull()) {
        button->setIcon(glyph);
        button->setIconSize(glyph.availableSizes().value(0).boundedTo({256, 256}));
    }
    // The glyph and the text together choose the style: no glyph shows the text alone, a glyph
    // without text the icon alone, and both stand side by side.
    button->setToolButtonStyle(glyph.isNull()             ? Qt::ToolButtonTextOnly
                               : button->text().isEmpty() ? Qt::ToolButtonIconOnly
                                                          : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(r.Control.Style.Flat);
    // A button stored as pressed is shown as a checked one. It must be made checkable first, since
    // Qt ignores setChecked on a button that is not.
    if (r.Control.State != 0) {
        button->setCheckable(true);
        button->setChecked(true);
    }
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* MakeEdit(TMakeRequest& r) {
    auto* edit = new QLineEdit(CaptionOf(r), &r.Parent);
    const TSceneStyle& s = r.Control.Style;
    edit->setReadOnly(s.ReadOnly);
    if (s.Password)
        edit->setEchoMode(QLineEdit::Password);
    if (!s.Border)
        edit->setFrame(false);
    // QLineEdit leaves the cursor behind the text it is given, which would scroll a long text to
    // its end; at 0 its beginning is visible.
    edit->setCursorPosition(0);
    return edit;
}

QWidget* MakeTextView(TMakeRequest& r) {
    auto* edit = new QPlainTextEdit(&r.Parent);
    const TSceneStyle& s = r.Control.Style;
    SetUpAsTextView(*edit, s.WordWrap, s.ReadOnly, s.HideSelection, s.ScrollBars);
    QStringList shown;
    for (const std::string& line : r.Control.Items)
        shown << QStringFromUtf8(line);
    const QString lines = shown.join(u'\n');
    // No lines at all and a single empty line both join to an empty string, and the editor is then
    // left as it was created.
    if (!lines.isEmpty())
        edit->setPlainText(lines);
    return edit;
}

QWidget* MakeListBox(TMakeRequest& r) {
    // The two callbacks are empty because nothing in a preview reacts to the list.
    auto* view = new QtListView(
        &r.Parent, [] {}, [] {});
    auto* model = new QtListModel(view, r.Control.Style.ItemHeight, true);
    for (const std::string& item : r.Control.Items)
        model->Add(item);
    // The model has to be set before the current row is chosen: setModel gives the view a new
    // selection model, which would drop an earlier choice.
    view->setModel(model);
    SetUpAsListBox(*view, r.Control.Style.MultiSelect);
    const int index = r.Control.State;
    // State is the selected row. A value such as -1, or one past the last item, leaves the list
    // without a current row.
    if (index >= 0 && index < model->rowCount())
        view->setCurrentIndex(model->index(index));
    return view;
}

QWidget* MakeCheckListBox(TMakeRequest& r) {
    auto* list = new QListWidget(&r.Parent);
    for (const std::string& text : r.Control.Items) {
        auto* item = new QListWidgetItem(QStringFromUtf8(text), list);
        // The checkable flag alone draws no box; Qt shows one once the item has a check state, so
        // the state is set even though it is unchecked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

QWidget* MakeComboBox(TMakeRequest& r) {
    auto* combo = new QComboBox(&r.Parent);
    for (const std::string& item : r.Control.Items)
        combo->addItem(QStringFromUtf8(item));
    const int style = r.Control.Style.ComboStyle;
    const int index = r.Control.State;
    // Qt selects the first item by itself when it is added to an empty combo box, so "no
    // selection" has to be set as -1.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    // Styles 0 and 1 have an edit field. lineEdit() is null until the box is editable, and the
    // caption is set after the index because choosing an item would overwrite the text.
    if (style < 2) {
        combo->setEditable(true);
        combo->setEditText(CaptionOf(r));
        combo->lineEdit()->setCursorPosition(0);
    }
    return combo;
}

QWidget* MakeCheckBox(TMakeRequest& r) {
    auto* box = new QCheckBox(CaptionOf(r), &r.Parent);
    const int state = r.Control.State;
    box->setTristate(state == 2);
    box->setCheckState(state == 2   ? Qt::PartiallyChecked
                       : state == 1 ? Qt::Checked
                                    : Qt::Unchecked);
    // Qt has no setting for a caption left of its box; the reversed layout direction moves the
    // indicator to the right side.
    if (r.Control.Style.Alignment == taLeftJustify)
        box->setLayoutDirection(Qt::RightToLeft);
    // The indent is the width that the indicator and the gap after it take from the caption: 13
    // and 6 pixels give 19.
    r.CaptionIndent = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                      box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
    return box;
}

QWidget* MakeRadioButton(TMakeRequest& r) {
    auto* button = new QRadioButton(CaptionOf(r), &r.Parent);
    // Radio buttons under one parent exclude each other by default, so checking one would clear
    // another. With that off, each keeps its stored state.
    button->setAutoExclusive(false);
    button->setChecked(r.Control.State != 0);
    if (r.Control.Style.Alignment == taLeftJustify)
        button->setLayoutDirection(Qt::RightToLeft);
    r.CaptionIndent =
        button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
        button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    return button;
}

// A group box as the system draws it: its background painted, the frame line through the
// middle of the caption, the client area below the caption.
class QtGroupBox final : public QGroupBox {
public:
    // Qt fills no background for a plain child widget unless asked to, hence the auto fill. The
    // margins are set here too, as no change event need come before children are placed.
    QtGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
        setAutoFillBackground(true);
        SetClientMargins();
    }

protected:
    void changeEvent(QEvent* event) override {
        QGroupBox::changeEvent(event); // which sets the margins of the style's own frame
        // The top margin depends on the height of the font, so it is measured anew when the font
        // or the style changes.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            SetClientMargins();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics metrics = fontMetrics();
        // With a font 13 high the line runs at row 6. In a box of 100 by 50 the dark rectangle
        // then spans columns 0 to 98 and rows 6 to 48, as drawRect paints one pixel more than the
        // width and height. The light copy, one pixel down and right, ends exactly at column 99
        // and row 49.
        const int middle = metrics.height() / 2;
        const QRect frame(0, middle, width() - 2, height() - middle - 2);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(frame);
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(frame.translated(1, 1));
        if (title().isEmpty())
            return;
        QString shown = title();
        // The accelerator mark is not painted as a character, so it must not count in the width of
        // the gap.
        shown.remove(u'&');
        const QRect caption(8, 0, metrics.horizontalAdvance(shown) + 4, metrics.height());
        // Painting the background over the frame first keeps the line from running through the
        // caption. That is why the text comes last.
        p.fillRect(caption, palette().brush(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(caption.adjusted(2, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine,
                   title());
    }

private:
    // A font 13 high gives a top margin of 15: the caption's height and the 2 pixels of the etched
    // frame.
    void SetClientMargins() { setContentsMargins(2, fontMetrics().height() + 2, 2, 2); }
};

QWidget* MakeGroupBox(TMakeRequest& r) {
    return new QtGroupBox(CaptionOf(r), &r.Parent);
}

QWidget* MakeRadioGroup(TMakeRequest& r) {
    auto* group = new QtGroupBox(CaptionOf(r), &r.Parent);
    const std::vector<std::string>& items = r.Control.Items;
    const int count = static_cast<int>(items.size());
    const int columns = r.Control.Style.Columns;
    // Rounds up, so that a last, shorter column still fits: 5 items in 2 columns make 3 rows.
    // Columns must be at least 1. With no items rows is 0, which the height below guards against
    // and the loop never divides by.
    const int rows = (count + columns - 1) / columns;
    const int index = r.Control.State;
    // The buttons share the area below the caption evenly, column by column.
    const int top = group->fontMetrics().height();
    // Leaves 8 pixels free on either side. A group 200 wide with 2 columns gives each button 92.
    const int width = std::max(0, r.Bounds.Width - 16) / columns;
    const int height = rows > 0 ? std::max(0, r.Bounds.Height - top - 4) / rows : 0;
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(QStringFromUtf8(items[static_cast<std::size_t>(i)]), group);
        button->setAutoExclusive(false);
        button->setChecked(i == index);
        // The quotient is the column and the remainder the row. With 3 rows, item 4 falls in
        // column 1, row 1; at a width of 92, a height of 27 and a top of 13 it stands at 100, 40.
        button->setGeometry(8 + i / rows * width, top + i % rows * height, width, height);
    }
    return group;
}

QWidget* MakePanel(TMakeRequest& r) {
    const TSceneStyle& s = r.Control.Style;
    auto* panel =
        MakePanelWidget(&r.Parent, s.ShowAccelChar, s.Alignment, s.BevelOuter, s.BevelInner);
    panel->setFocusPolicy(Qt::NoFocus);
    panel->SetText(CaptionOf(r));
    const int border = s.BorderWidth;
    // Children are kept off by the border width alone; the widths of the bevels are not added
    // here.
    r.ClientMargins = {border, border, border, border};
    return panel;
}

// Two lines of a lowered (or raised) edge: dark above and left, light below and right.
void DrawEdge(QPainter& p, const QPalette& palette, QPoint from, QPoint to, bool horizontal,
              bool raised) {
    const QColor first = raised ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
    const QColor second = raised ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
    // The second line lies one pixel below a horizontal line, or one to the right of a vertical
    // one. A caller drawing at the bottom or right edge therefore starts one pixel further in.
    const QPoint step = horizontal ? QPoint(0, 1) : QPoint(1, 0);
    p.setPen(first);
    p.drawLine(from, to);
    p.setPen(second);
    p.drawLine(from + step, to + step);
}

QWidget* MakeBevel(TMakeRequest& r) {
    const int shape = r.Control.Style.BevelShape;
    const bool raised = r.Control.Style.Raised;
    return new QtDrawing(&r.Parent, [shape, raised](QPainter& p, const QWidget& w) {
        const QRect b = w.rect();
        const QPalette& palette = w.palette();
        switch (shape) {
        case 0:
            // Qt asks whether the rectangle is sunken, the opposite of Raised.
            qDrawShadeRect(&p, b, palette, !raised, 1);
            break;
        case 1:
            // Two rectangles one pixel apart with opposite relief form a grooved or ridged frame.
            // In an area of 50 by 20 the first spans columns 0 to 48 and the second 1 to 49.
            qDrawShadeRect(&p, b.adjusted(0, 0, -1, -1), palette, !raised, 1);
            qDrawShadeRect(&p, b.adjusted(1, 1, 0, 0), palette, raised, 1);
            break;
        case 2:
            DrawEdge(p, palette, b.topLeft(), b.topRight(), true, raised);
            break;
        case 3:
            // QRect's bottom is the last row inside it. In an area 20 high the two lines take rows
            // 18 and 19; without the step back the second would fall outside.
            DrawEdge(p, palette, b.bottomLeft() - QPoint(0, 1), b.bottomRight() - QPoint(0, 1),
                     true, raised);
            break;
        case 4:
            DrawEdge(p, palette, b.topLeft(), b.bottomLeft(), false, raised);
            break;
        case 5:
            DrawEdge(p, palette, b.topRight() - QPoint(1, 0), b.bottomRight() - QPoint(1, 0), false,
                     raised);
            break;
        default:
            break;
        }
    });
}

QWidget* MakeShape(TMakeRequest& r) {
    const TSceneStyle& s = r.Control.Style;
    const int shape = s.ShapeType;
    const TColor brush = s.Brush;
    const bool clearBrush = s.ClearBrush;
    const TColor pen = s.Pen;
    const bool clearPen = s.ClearPen;
    const int penWidth = s.PenWidth;
    return new QtDrawing(&r.Parent, [=](QPainter& p, const QWidget& w) {
        // The pen is centred on the outline, so the rectangle shrinks by half its width to keep
        // the stroke inside. A pen of 3 in a width of 50 puts the outline at 1 and 48, and the
        // stroke covers 0 to 49.
        QRect b =
            w.rect().adjusted(penWidth / 2, penWidth / 2, -(penWidth + 1) / 2, -(penWidth + 1) / 2);
        // Shapes 1, 3 and 5 are the equal-sided forms of 0, 2 and 4: the largest square that fits,
        // centred. An area of 60 by 40 gives a side of 40, moved 10 to the right.
        if (shape == 1 || shape == 3 || shape == 5) {
            const int side = std::min(b.width(), b.height());
            b = QRect(b.left() + (b.width() - side) / 2, b.top() + (b.height() - side) / 2, side,
                      side);
        }
        // Straight edges stay sharp without smoothing; rounded corners and ellipses need it.
        p.setRenderHint(QPainter::Antialiasing, shape >= 2);
        // The colours are looked up at each paint, so a system colour follows the widget's current
        // palette.
        p.setPen(clearPen ? QPen(Qt::NoPen) : QPen(QtColorOf(pen, w.palette()), penWidth));
        p.setBrush(clearBrush ? QBrush(Qt::NoBrush) : QBrush(QtColorOf(brush, w.palette())));
        if (shape == 2 || shape == 3) {
            // The corner radius is a quarter of the shorter side: 10 for a side of 40.
            const int radius = std::min(b.width(), b.height()) / 4;
            p.drawRoundedRect(b, radius, radius);
        } else if (shape >= 4) {
            p.drawEllipse(b);
        } else {
            p.drawRect(b);
        }
    });
}

QWidget* MakeImage(TMakeRequest& r) {
    QImage picture =
        r.Control.Picture.empty() ? QImage() : ReadPicture(r.Control.Picture, &r.Budget);
    const TSceneStyle& s = r.Control.Style;
    if (s.TransparentPicture)
        picture = TransparentGlyph(picture);
    const bool stretch = s.Stretch;
    const bool center = s.Center;
    const bool proportional = s.Proportional;
    return new QtDrawing(&r.Parent, [=](QPainter& p, const QWidget& w) {
        if (picture.isNull())
            return;
        QSize size = picture.size();
        // Stretch scales up or down to the area, keeping the proportions if Proportional is set.
        // Proportional alone only shrinks: a picture of 200 by 100 in an area of 100 by 100
        // becomes 100 by 50, while a smaller one keeps its size.
        if (stretch)
            size =
                size.scaled(w.size(), proportional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
        else if (proportional && (size.width() > w.width() || size.height() > w.height()))
            size = size.scaled(w.size(), Qt::KeepAspectRatio);
        QPoint at(0, 0);
        // The offset may be negative: a picture 120 wide in an area of 100 starts at -10 and is
        // cut equally on both sides.
        if (center)
            at = QPoint((w.width() - size.width()) / 2, (w.height() - size.height()) / 2);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(at, size), picture);
    });
}

QWidget* MakePaintBox(TMakeRequest& r) {
    // What a paint box shows is drawn by its program, which does not run here: only its place.
    return new QtDrawing(&r.Parent, [](QPainter& p, const QWidget& w) {
        p.setPen(QPen(w.palette().color(QPalette::Dark), 1, Qt::DashLine));
        // drawRect with a thin pen reaches one pixel beyond the rectangle's width and height, so
        // the right and bottom lines would otherwise be clipped.
        p.drawRect(w.rect().adjusted(0, 0, -1, -1));
    });
}

QWidget* MakeScrollBox(TMakeRequest& r) {
    auto* box = new QScrollArea(&r.Parent);
    const TSceneStyle& s = r.Control.Style;
    if (!s.Border)
        box->setFrameShape(QFrame::NoFrame);
    // The children's area reaches as far as the farthest of them.
    const QSize extent = QSize(std::max(0, r.Bounds.Width - 2 * box->frameWidth()),
                               std::max(0, r.Bounds.Height - 2 * box->frameWidth()))
                             .expandedTo({s.ContentWidth, s.ContentHeight});
    // In a box of 200 by 100 with a frame 1 wide the area is at least 198 by 98; content 300 wide
    // makes it 300 by 98, and the box scrolls sideways. The area needs no parent, since setWidget
    // takes ownership of it.
    auto* area = new QWidget;
    area->resize(extent);
    box->setWidget(area);
    // Children belong on the inner area; placed on the scroll area itself they would not move with
    // it.
    r.ClientArea = area;
    return box;
}

// A page control's tabs, one for each of its pages, which are made after it.
QWidget* MakePageControl(TMakeRequest& r) {
    auto* pages = new QTabWidget(&r.Parent);
    pages->setTabPosition(TabPositionOf(r.Control.Style));
    return pages;
}

QWidget* MakeTabControl(TMakeRequest& r) {
    auto* control = new QWidget(&r.Parent);
    auto* tabs = new QTabBar(control);
    tabs->setDrawBase(false);
    for (const std::string& tab : r.Control.Items)
        tabs->addTab(QStringFromUtf8(tab));
    const int index = r.Control.State;
    if (index >= 0 && index < tabs->count())
        tabs->setCurrentIndex(index);
    // A control without tabs gives no room to the bar, so the panel fills it all.
    const int barHeight = tabs->count() > 0 ? tabs->sizeHint().height() : 0;
    // The bar is never wider than the control.
    tabs->setGeometry(0, 0, std::min(tabs->sizeHint().width(), r.Bounds.Width), barHeight);
    auto* panel = new QFrame(control);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    panel->setGeometry(0, barHeight, r.Bounds.Width, std::max(0, r.Bounds.Height - barHeight));
    // The panel is created after the bar and would be stacked above it, so it is sent to the back.
    panel->lower();
    // The client area starts below the tabs and inside the panel's edge: a bar 24 high gives a top
    // margin of 26.
    r.ClientMargins = {2, barHeight + 2, 2, 2};
    return control;
}

QWidget* MakeListView(TMakeRequest& r) {
    auto* view = new QTreeWidget(&r.Parent);
    view->setRootIsDecorated(false);
    QStringList captions;
    for (const std::string& caption : r.Control.Items)
        captions << QStringFromUtf8(caption);
    const std::vector<int>& widths = r.Control.ItemWidths;
    // Without captions the view still keeps one column.
    view->setColumnCount(std::max<qsizetype>(1, captions.size()));
    view->setHeaderLabels(captions);
    for (std::size_t i = 0; i < widths.size(); ++i)
        view->setColumnWidth(static_cast<int>(i), widths[i]);
    // Column headers appear in the report style alone, and there only if they are switched on.
    view->setHeaderHidden(r.Control.Style.ViewStyle != vsReport || !r.Control.Style.ColumnHeaders);
    return view;
}

QWidget* MakeTreeView(TMakeRequest& r) {
    auto* view = new QTreeWidget(&r.Parent);
    // A tree widget has a header of its own from the start, so it has to be hidden. No nodes are
    // added.
    view->setHeaderHidden(true);
    return view;
}

QWidget* MakeGrid(TMakeRequest& r) {
    const TSceneStyle& s = r.Control.Style;
    const int columnWidth = s.ColumnWidth;
    const int rowHeight = s.RowHeight;
    const int lineWidth = s.LineWidth;
    const int columns = s.ColumnsShown;
    const int rows = s.RowsShown;
    const int fixedColumns = s.FixedColumns;
    const int fixedRows = s.FixedRows;
    auto* grid = new QtDrawing(&r.Parent, [=](QPainter& p, const QWidget& w) {
        const QPalette& palette = w.palette();
        p.fillRect(w.rect(), palette.color(QPalette::Base));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                // Cells start behind the 2 pixels of the frame and are a line's width apart: with
                // columns 64 wide and lines of 1, column 1 begins at 67.
                const QRect cell(2 + column * (columnWidth + lineWidth),
                                 2 + row * (rowHeight + lineWidth), columnWidth, rowHeight);
                if (row < fixedRows || column < fixedColumns)
                    qDrawWinButton(&p, cell, palette, false, &palette.brush(QPalette::Button));
                if (lineWidth > 0) {
                    // The right-hand line is longer by one line's width, so it also fills the
                    // corner where it meets the line below the cell.
                    p.fillRect(
                        QRect(cell.right() + 1, cell.top(), lineWidth, rowHeight + lineWidth),
                        palette.color(QPalette::Dark));
                    p.fillRect(QRect(cell.left(), cell.bottom() + 1, columnWidth, lineWidth),
                               palette.color(QPalette::Dark));
                }
            }
        // The sunken frame is drawn last, over cells that reach past the edge of the widget.
        qDrawShadePanel(&p, w.rect(), palette, true, 2);
    });
    return grid;
}

QWidget* MakeProgressBar(TMakeRequest& r) {
    auto* bar = new QProgressBar(&r.Parent);
    const TSceneStyle& s = r.Control.Style;
    // The range comes before the value, because QProgressBar ignores a value outside its current
    // range.
    bar->setRange(s.Min, s.Max);
    bar->setValue(s.Position);
    bar->setTextVisible(false);
    if (s.Vertical)
        bar->setOrientation(Qt::Vertical);
    return bar;
}

QWidget* MakeTrackBar(TMakeRequest& r) {
    const TSceneStyle& s = r.Control.Style;
    auto* slider = new QSlider(s.Vertical ? Qt::Vertical : Qt::Horizontal, &r.Parent);
    // The arithmetic is done in 64 bits: the distance between two ints, and its product with the
    // step count below, may not fit in an int.
    const std::int64_t low = s.Min;
    const std::int64_t high = s.Max;
    const std::int64_t position = s.Position;
    const std::int64_t frequency = s.Frequency;
    // The style steps from tick to tick through the range in int arithmetic: a step beyond
    // the int's range never ends, and a range of more ticks than a control has pixels takes
    // as many steps. Such a range is drawn as a range of at most MaxPreviewExtent steps from 0
    // with the same proportions; any other as it is stored.
    constexpr std::int64_t Safe = 1 << 29;
    // Frequency is a divisor in the next test, so it must not be 0.
    const std::int64_t range = high - low;
    if (low >= -Safe && high <= Safe && range / frequency <= MaxPreviewExtent) {
        slider->setRange(static_cast<int>(low), static_cast<int>(high));
        slider->setValue(static_cast<int>(position));
        slider->setTickInterval(static_cast<int>(frequency));
    } else {
        // A range from 0 to 1,000,000,000 exceeds Safe and is scaled: a position of 500,000,000
        // lands at half of steps. When Min equals Max the range is 0, and the tests below avoid
        // dividing by it.
        const std::int64_t steps = std::min<std::int64_t>(range, MaxPreviewExtent);
        slider->setRange(0, static_cast<int>(steps));
        slider->setValue(range ? static_cast<int>((position - low) * steps / range) : 0);
        // The interval is kept at 1 or more, since with 0 Qt chooses the tick distance itself.
        slider->setTickInterval(
            static_cast<int>(range ? std::max<std::int64_t>(1, frequency * steps / range) : 1));
    }
    const int marks = s.TickMarks;
    // Marks other than 1 and 2 go below. On a vertical slider Qt takes above as left and below as
    // right.
    slider->setTickPosition(!s.Ticks     ? QSlider::NoTicks
                            : marks == 1 ? QSlider::TicksAbove
                            : marks == 2 ? QSlider::TicksBothSides
                                         : QSlider::TicksBelow);
    return slider;
}

QWidget* MakeUpDown(TMakeRequest& r) {
    const bool horizontal = !r.Control.Style.Vertical;
    return new QtDrawing(&r.Parent, [horizontal](QPainter& p, const QWidget& w) {
        const QRect b = w.rect();
        const QRect first = horizontal ? QRect(0, 0, b.width() / 2, b.height())
                                       : QRect(0, 0, b.width(), b.height() / 2);
        // The second button takes what the halving leaves over: in a width of 17 the first has 8
        // pixels and the second 9, starting at 8.
        const QRect second =
            horizontal ? QRect(first.right() + 1, 0, b.width() - first.width(), b.height())
                       : QRect(0, first.bottom() + 1, b.width(), b.height() - first.height());
        QStyleOption option;
        option.initFrom(&w);
        for (const auto& [rect, arrow] :
             {std::pair{first,
                        horizontal ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp},
              std::pair{second, horizontal ? QStyle::PE_IndicatorArrowRight
                                           : QStyle::PE_IndicatorArrowDown}}) {
            qDrawWinButton(&p, rect, w.palette(), false, &w.palette().brush(QPalette::Button));
            // The arrow is kept inside the 2-pixel edge of its button.
            option.rect = rect.adjusted(2, 2, -2, -2);
            w.style()->drawPrimitive(arrow, &option, &p, &w);
        }
    });
}

QWidget* MakeStatusBar(TMakeRequest& r) {
    struct TPanelText {
        QString Text;
        int Width;
    };
    std::vector<TPanelText> panels;
    // Items and ItemWidths run in parallel, so there must be a width for each text.
    for (std::size_t i = 0; i < r.Control.Items.size(); ++i)
        panels.push_back({QStringFromUtf8(r.Control.Items[i]), r.Control.ItemWidths[i]});
    return new QtDrawing(&r.Parent, [panels](QPainter& p, const QWidget& w) {
        int left = 0;
        for (std::size_t i = 0; i < panels.size() && left < w.width(); ++i) {
            // The last panel reaches to the right edge.
            const int width = i + 1 == panels.size() ? w.width() - left : panels[i].Width;
            // Being 2 narrower than its share, a cell leaves a gap before the next panel.
            const QRect cell(left, 2, width - 2, w.height() - 2);
            qDrawShadePanel(&p, cell, w.palette(), true, 1);
            p.setPen(w.palette().color(QPalette::WindowText));
            p.drawText(cell.adjusted(3, 0, -3, 0),
                       Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, panels[i].Text);
            left += width;
        }
    });
}

// The images of an image list: cut from the one picture that holds them all, or one picture
// per item of a collection it holds; none when it holds neither.
std::vector<QImage> ListImages(const TSceneImages& list, TPreviewBudget& budget) {
    if (!list.Bitmap.empty())
        return ReadImageList(list.Bitmap, {list.Width, list.Height}, budget);
    std::vector<QImage> images;
    images.reserve(list.Items.size());
    // An empty or unreadable picture still takes its place as a null image, so the image indexes
    // of the buttons keep pointing at the right entries.
    for (const std::span<const std::uint8_t> picture : list.Items)
        images.push_back(picture.empty() ? QImage() : ReadPicture(picture, &budget));
    return images;
}

// A tool bar, which decodes the images of its image list for its buttons, made after it.
QWidget* MakeToolBar(TMakeRequest& r) {
    auto* bar = new QWidget(&r.Parent);
    if (!r.Control.Images.Empty())
        *r.Images = ListImages(r.Control.Images, r.Budget);
    return bar;
}

QWidget* MakeToolButton(TMakeRequest& r) {
    const TSceneControl& c = r.Control;
    // States from 3 up are gaps between buttons: 4 shows a divider line, the others stay blank.
    if (c.State >= 3)
        return new QtDrawing(&r.Parent, [divider = c.State == 4](QPainter& p, const QWidget& w) {
            // The edge is two pixels wide around the middle: in a gap 8 wide, dark at column 3 and
            // light at 4.
            if (divider)
                DrawEdge(p, w.palette(), {w.width() / 2 - 1, 0}, {w.width() / 2 - 1, w.height()},
                         false, false);
        });
    const bool captions = c.Style.ShowCaptions;
    auto* button = new QToolButton(&r.Parent);
    button->setText(QStringFromUtf8(c.Text));
    const std::vector<QImage>& images = *r.Images;
    // The sign is tested before the cast, which would turn -1 into a huge index. Without a usable
    // image the button keeps Qt's default style, which shows the text when there is no icon.
    if (c.ImageIndex >= 0 && static_cast<std::size_t>(c.ImageIndex) < images.size() &&
        !images[static_cast<std::size_t>(c.ImageIndex)].isNull()) {
        const QImage& image = images[static_cast<std::size_t>(c.ImageIndex)];
        button->setIcon(QIcon(QPixmap::fromImage(image)));
        button->setIconSize(image.size());
        button->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    }
    button->setAutoRaise(c.Style.Flat);
    button->setFocusPolicy(Qt::NoFocus);
    if (c.Style.Down) {
        button->setCheckable(true);
        button->setChecked(true);
    }
    button->setEnabled(c.Enabled);
    return button;
}

QWidget* MakeSplitter(TMakeRequest& r) {
    return new QWidget(&r.Parent);
}

// Serves two places in the table of makers: the entry after the page control and the last one.
QWidget* MakeContainer(TMakeRequest& r) {
    return new QWidget(&r.Parent);
}

QWidget* MakeFrame(TMakeRequest& r) {
    // A control drawn as a mere frame is labelled with its name and class, such as "Grid1:
    // TMyGrid".
    const QString label = QStringFrom1252(r.Control.Name + ": " + r.Control.ClassName);
    return new QtDrawing(&r.Parent, [label](QPainter& p, const QWidget& w) {
        p.setPen(w.palette().color(QPalette::Dark));
        p.drawRect(w.rect().adjusted(0, 0, -1, -1));
        p.setPen(w.palette().color(QPalette::WindowText));
        p.drawText(w.rect().adjusted(3, 2, -3, -2),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label);
    });
}

// The widget of each kind, in the order of TSceneKind.
constexpr QWidget* (*Makers[])(TMakeRequest& request) = {
    MakeFrame,       MakeLabel,    MakeStaticText, MakeButton,       MakeBitBtn,    MakeSpeedButton,
    MakeEdit,        MakeTextView, MakeListBox,    MakeCheckListBox, MakeComboBox,  MakeCheckBox,
    MakeRadioButton, MakeGroupBox, MakeRadioGroup, MakePanel,        MakeBevel,     MakeShape,
    MakeImage,       MakePaintBox, MakeScrollBox,  MakePageControl,  MakeContainer, MakeTabControl,
    MakeListView,    MakeTreeView, MakeGrid,       MakeProgressBar,  MakeTrackBar,  MakeUpDown,
    MakeStatusBar,   MakeToolBar,  MakeToolButton, MakeSplitter,     MakeContainer,
};
// Catches a kind added without a maker, provided Container stays the last kind. It cannot notice
// two makers in the wrong order.
static_assert(std::size(Makers) == static_cast<std::size_t>(TSceneKind::Container) + 1);

} // namespace

// TabPosition must be from 0 to 3, as it indexes the array directly.
QTabWidget::TabPosition TabPositionOf(const TSceneStyle& style) {
    return std::array{QTabWidget::North, QTabWidget::South, QTabWidget::West,
                      QTabWidget::East}[style.TabPosition];
}

// The new widget is owned by the request's parent.
QWidget* MakeKindWidget(TMakeRequest& request) {
    return Makers[static_cast<std::size_t>(request.Control.Kind)](request);
}

// Narrows the control's font until caption fits into room pixels, first by condensing it and then
// by making it smaller. A caption that fits already, or a room of 0 or less, leaves the font
// alone.
void FitCaption(QWidget& control, const QString& caption, int room) {
    QString shown = caption;
    shown.remove(u'&');
    QFont font = control.font();
    const int wide = QFontMetrics(font).horizontalAdvance(shown);
    if (room <= 0 || wide <= room)
        return;
    // A caption 120 wide in a room of 90 gets a stretch of 75 percent. Below 50 it is not
    // condensed further, and the loop takes over down to a size of 6 pixels. A font sized in
    // points reports a pixel size of -1, so the loop leaves it as it is.
    font.setStretch(std::max(50, room * 100 / wide));
    // A face that cannot be stretched is made smaller instead.
    while (QFontMetrics(font).horizontalAdvance(shown) > room && font.pixelSize() > 6)
        font.setPixelSize(font.pixelSize() - 1);
    control.setFont(font);
}

} // namespace vorlith
