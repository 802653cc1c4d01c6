/*
 * Shows one form as an outline with its properties, as text and as a drawn preview, side by side.
 * Widget signals go to the controller, which answers through the window's own methods, so the
 * panes do not call each other. An object goes by one number throughout: it is the outline model's
 * internal id and what the preview looks its component up by. The constructor fills the text at
 * its end, the first paint of that text calls TextShown, and ShowOutline has to come before
 * SelectOutlineRow. Drawing is split in two: PrepareDrawing decodes the pictures, and ShowPreview
 * builds the widgets from them.
 */
#include "formwindow/FormWindow.h"

#ifdef VORLITH_TRANSLATION
#include "formwindow/FormTranslation.h"
#endif

#include "preview/Pictures.h"
#include "preview/Preview.h"
#include "text/Windows1252.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtWidgetSet.h"
#include "ui/qt/QtWidgets.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <limits>
#include <utility>

namespace vorlith {

namespace {

// The colour is packed as red, green and blue from the high byte down: 0x102030 gives red 0x10,
// green 0x20 and blue 0x30. Red is not masked, so the top byte has to be zero, or the value leaves
// QColor's range.
QTextCharFormat PieceFormat(TTextPiece piece) {
    const std::uint32_t colour = TextPieceColour(piece);
    QTextCharFormat format;
    format.setForeground(QColor(static_cast<int>(colour >> 16),
                                static_cast<int>(colour >> 8 & 0xFF),
                                static_cast<int>(colour & 0xFF)));
    return format;
}

// The pictures that the preview draws, decoded on the controller's worker.
struct TQtPreparedDrawing final : TPreparedDrawing {
    // The decoding is done by the time the constructor returns, so the thread that makes this
    // object bears its cost and ShowPreview just reads the result.
    explicit TQtPreparedDrawing(const TFormDocument& tree) : Pictures(PicturesOf(tree)) {}
    TDecodedPictures Pictures;
};

} // namespace

// The form text, read-only and unwrapped, its structure coloured line by line as the lines come
// into view, so that a text of any size costs what a screenful costs.
class TFormTextView final : public QtTextView {
public:
    // firstPainted is called once, after the first paint, and may be empty.
    TFormTextView(QWidget* parent, std::function<void()> firstPainted)
        : QtTextView(parent), FFirstPainted(std::move(firstPainted)) {
        setObjectName(QStringLiteral("FormText"));
        setReadOnly(true);
        // setReadOnly sets interaction flags of its own, so these have to come after it. With the
        // keyboard flag the cursor can be moved by keys in a text that cannot be edited.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setLineWrapMode(NoWrap);
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setUndoRedoEnabled(false);
    }

    // Fills the view with text, whose lines are coloured from then on as they come into view.
    void Fill(std::string_view text) {
        // The text is loaded before the signals are connected, so the first load does not run the
        // handler below. Fill is meant for one call: a second one would connect the handlers
        // twice, and a later text goes through Reload.
        Reload(text);
        connect(this, &QPlainTextEdit::updateRequest, this, [this] { ColourVisibleLines(); });
        // An edited line is coloured afresh.
        connect(document(), &QTextDocument::contentsChange, this,
                [this](int position, int, int added) {
                    // A change reported while Colour marks a block dirty is no edit. Taking it for
                    // one would reset the block just coloured, and the next update would colour it
                    // again, without end.
                    if (FColouring)
                        return;
                    // A pure deletion has added at 0, so the block where it happened is the one
                    // reset. When position + added lies past the end, last is invalid and the loop
                    // runs to the end of the document.
                    const QTextBlock last = document()->findBlock(position + added);
                    for (QTextBlock block = document()->findBlock(position); block.isValid();
                         block = block.next()) {
                        // ColourVisibleLines takes a state other than 1 as not yet coloured, so
                        // the block gets its colours when it is next in view.
                        block.setUserState(0);
                        if (block == last)
                            break;
                    }
                });
    }

    // Replaces the text, coloured afresh.
    void Reload(std::string_view text) {
        // The marks hold cursors into the text about to be replaced, so they go first; the caller
        // sets them again for the new text.
        FChosen = FError = QTextEdit::ExtraSelection();
        setExtraSelections({});
        FillTextView(*this, text);
    }

    // Marks the object line of the chosen object.
    void MarkLine(int position) {
        // Slightly darker than the palette's alternate row colour, so the mark follows the user's
        // colour scheme.
        FChosen = Mark(position, palette().color(QPalette::AlternateBase).darker(104));
        ShowMarks();
    }
    // Marks the line of an error; a negative position marks none.
    void MarkError(int position) {
        // A default selection has a null cursor, which ShowMarks leaves out; that is how the error
        // mark is taken away while the chosen line stays marked.
        FError =
            position < 0 ? QTextEdit::ExtraSelection() : Mark(position, QColor(0xFF, 0xD6, 0xD6));
        ShowMarks();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPlainTextEdit::paintEvent(event);
        // The function is emptied before it is called, so a paint that happens during the call
        // does not start it a second time.
        if (FFirstPainted)
            std::exchange(FFirstPainted, nullptr)();
    }

private:
    QTextEdit::ExtraSelection Mark(int position, const QColor& colour) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        // characterCount includes the closing paragraph separator, so the last place a cursor can
        // take is one less: an empty document counts 1 and gives position 0. A position past the
        // end marks the last line.
        mark.cursor.setPosition(std::min(position, document()->characterCount() - 1));
        mark.format.setBackground(colour);
        // The cursor selects nothing; this property makes the background fill the whole width of
        // its line.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        return mark;
    }
    void ShowMarks() {
        QList<QTextEdit::ExtraSelection> marks;
        for (const QTextEdit::ExtraSelection& mark : {FChosen, FError})
            if (!mark.cursor.isNull())
                marks.append(mark);
        setExtraSelections(marks);
    }

    // Walks from the first visible block to the first one whose top lies below the viewport, so
    // the cost depends on the height of the view and not on the length of the text.
    void ColourVisibleLines() {
        const qreal bottom = viewport()->height();
        const QPointF offset = contentOffset();
        for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
            if (blockBoundingGeometry(block).translated(offset).top() > bottom)
                break;
            if (block.userState() != 1) {
                // Set before colouring, because marking the block dirty can ask for another
                // update, and a nested run then passes over this block.
                block.setUserState(1);
                Colour(block);
            }
        }
    }

    // One block can hold several lines joined by line separators. Each is read alone and its spans
    // are moved by where it starts: in "ab", separator, "cd" the lines start at 0 and 3, and a
    // span at 1 of the second is coloured at 4.
    void Colour(QTextBlock& block) {
        const QString text = block.text();
        QList<QTextLayout::FormatRange> ranges;
        qsizetype start = 0;
        // With <= an empty block still gets one turn, and so does an empty line after a closing
        // separator; start then passes the size and the loop ends.
        while (start <= text.size()) {
            qsizetype end = text.indexOf(QChar(QChar::LineSeparator), start);
            if (end < 0)
                end = text.size();
            FSpans.clear();
            StructureOfViewLine(
                std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()) + start,
                                    static_cast<std::size_t>(end - start)),
                FSpans);
            for (const TTextSpan& span : FSpans)
                ranges.append({static_cast<int>(start + static_cast<qsizetype>(span.Start)),
                               static_cast<int>(span.Size), PieceFormat(span.Piece)});
            start = end + 1;
        }
        // The formats belong to the layout and not to the document, so colouring leaves no undo
        // step. The block has to be marked dirty afterwards for them to be laid out and painted.
        block.layout()->setFormats(ranges);
        FColouring = true;
        document()->markContentsDirty(block.position(), block.length());
        FColouring = false;
    }

    std::function<void()> FFirstPainted;
    // Kept between lines so that its memory is used again; Colour clears it before each line.
    std::vector<TTextSpan> FSpans;
    QTextEdit::ExtraSelection FChosen;
    QTextEdit::ExtraSelection FError;
    bool FColouring = false;
};

// The objects of the text as a tree: rows are made as the view asks for them, so an outline of
// any size opens at once.
class TOutlineModel final : public QAbstractItemModel {
public:
    // Takes a reference to the controller's index, so the index has to exist when the model is
    // made and has to stay while a view uses the model.
    TOutlineModel(QObject* parent, const TFormWindowController& controller)
        : QAbstractItemModel(parent), FController(controller), FIndex(*controller.Index()) {}

    // The object's number goes into the index as its internal id, from which ObjectOf reads it
    // back. A number out of range, such as the parent -1 of an outer object, gives the invalid
    // index, which Qt takes for the root.
    QModelIndex IndexOf(int object) const {
        if (object < 0 || static_cast<std::size_t>(object) >= FIndex.Objects().size())
            return {};
        return createIndex(FIndex.Objects()[static_cast<std::size_t>(object)].Row, 0,
                           static_cast<quintptr>(object));
    }
    // The root becomes -1, which is what ChildrenOf takes for the outer level, so index and
    // rowCount need no case of their own for it.
    static int ObjectOf(const QModelIndex& index) {
        return index.isValid() ? static_cast<int>(index.internalId()) : -1;
    }

    // Must agree with parent: for object 5 at Row 1 under object 2, the row 1 asked for under
    // object 2 gives ChildrenOf(2)[1], which is 5, and parent of that gives object 2 again.
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        const std::span<const int> children = FIndex.ChildrenOf(ObjectOf(parent));
        if (column != 0 || row < 0 || static_cast<std::size_t>(row) >= children.size())
            return {};
        return createIndex(row, 0, static_cast<quintptr>(children[static_cast<std::size_t>(row)]));
    }
    QModelIndex parent(const QModelIndex& child) const override {
        const int object = ObjectOf(child);
        return object < 0 ? QModelIndex()
                          : IndexOf(FIndex.Objects()[static_cast<std::size_t>(object)].Parent);
    }
    int rowCount(const QModelIndex& parent) const override {
        // By Qt's convention children hang on the first column, so another column has none.
        return parent.column() > 0 ? 0
                                   : static_cast<int>(FIndex.ChildrenOf(ObjectOf(parent)).size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        const int object = ObjectOf(index);
        if (object < 0)
            return {};
        if (role == Qt::DisplayRole)
            return QStringFrom1252(FController.ObjectLabel(object));
        // The search needs FMarked in ascending order, which SetMarked sees to.
        const bool marked = std::binary_search(FMarked.begin(), FMarked.end(), object);
        // Inherited objects are italic and marked ones bold; an object that is neither gets no
        // font here and keeps that of the view.
        if (role == Qt::FontRole && (marked || FController.ObjectInherited(object))) {
            QFont font;
            font.setItalic(FController.ObjectInherited(object));
            font.setBold(marked);
            return font;
        }
        if (role == Qt::ForegroundRole && marked)
            return QColor(0xB0, 0x00, 0x00);
        return {};
    }

private:
    const TFormWindowController& FController;
    const TFormTextIndex& FIndex;

public:
    // The rows of objects marked, in bold red.
    void SetMarked(std::vector<int> marked) {
        std::sort(marked.begin(), marked.end());
        emit layoutAboutToBeChanged();
        FMarked = std::move(marked);
        emit layoutChanged();
    }

private:
    std::vector<int> FMarked;
};

// Lies over the preview: takes its clicks, so that no drawn control acts on them, and draws the
// outline of the chosen component.
class TPreviewGlass final : public QWidget {
public:
    // Has to share its parent with the preview and start at the parent's corner, because the
    // outlines are measured in the parent's coordinates and drawn in its own.
    TPreviewGlass(QWidget* parent, std::function<void(QPoint)> clicked)
        : QWidget(parent), FClicked(std::move(clicked)) {
        setObjectName(QStringLiteral("PreviewGlass"));
    }
    // Where the component stands now, in this widget's coordinates; empty when it is hidden.
    QRect Outline() const {
        // FComponent turns null when the component is deleted with its preview. isVisibleTo asks
        // about the widgets between the component and the parent, so the answer holds even before
        // the window is on screen.
        if (!FComponent || !FComponent->isVisibleTo(parentWidget()))
            return {};
        return {FComponent->mapTo(parentWidget(), QPoint(0, 0)), FComponent->size()};
    }
    void SetComponent(QWidget* component) {
        FComponent = component;
        update();
    }
    // The components drawn though their Visible is False, outlined dashed.
    void SetHidden(std::vector<QPointer<QWidget>> hidden) {
        FHidden = std::move(hidden);
        update();
    }
    // Where they stand now, in this widget's coordinates.
    std::vector<QRect> HiddenOutlines() const { return Outlines(FHidden); }
    // The components marked, outlined in red.
    void SetMarked(std::vector<QPointer<QWidget>> marked) {
        FMarked = std::move(marked);
        update();
    }
    std::vector<QRect> MarkedOutlines() const { return Outlines(FMarked); }

protected:
    // The point goes out in this widget's coordinates; ShowPreview maps it into the preview before
    // it looks up the object. Buttons other than the left one do nothing here.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            FClicked(event->position().toPoint());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DashLine));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is
        // reduced by one: a component 10 wide is drawn with width 9 and covers pixels 0 to 9.
        for (const QRect& hidden : HiddenOutlines())
            painter.drawRect(hidden.adjusted(0, 0, -1, -1));
        painter.setPen(QPen(QColor(0xD0, 0x10, 0x10), 2));
        // Drawn inside the edge, whereas the outline of the choice starts just outside it, so a
        // component that is both marked and chosen shows both.
        for (const QRect& marked : MarkedOutlines())
            painter.drawRect(marked.adjusted(1, 1, -1, -1));
        // The choice is drawn last, over the other outlines, and the early return therefore skips
        // nothing else.
        const QRect outline = Outline();
        if (outline.isEmpty())
            return;
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(outline.adjusted(-1, -1, 0, 0));
    }

private:
    // Components that are deleted or hidden are left out, so the result can be shorter than the
    // list and its places do not match those of the list.
    std::vector<QRect> Outlines(const std::vector<QPointer<QWidget>>& components) const {
        std::vector<QRect> outlines;
        for (const QPointer<QWidget>& component : components)
            if (component && component->isVisibleTo(parentWidget()))
                outlines.emplace_back(component->mapTo(parentWidget(), QPoint(0, 0)),
                                      component->size());
        return outlines;
    }

    std::function<void(QPoint)> FClicked;
    QPointer<QWidget> FComponent;
    std::vector<QPointer<QWidget>> FHidden;
    std::vector<QPointer<QWidget>> FMarked;
};

// The controller gets the window as its view before a single widget exists, so nothing may be
// shown until the body has built them. fileName is in the encoding of the file system and formName
// in Windows-1252.
TFormWindow::TFormWindow(const std::string& fileName, const std::string& formName,
                         std::span<const std::uint8_t> stream, QWidget* parent)
    : QMainWindow(parent, Qt::Window), FController(*this, fileName, formName, stream) {
#ifdef VORLITH_TRANSLATION
    // Has to come before BuildMenus, which asks CanTranslate whether to offer the menu item.
    FController.SetTranslator(PoFormTranslator());
#endif
    setObjectName(QStringLiteral("FormWindow"));
    // The window deletes itself once closed, so it has to be made with new, and a pointer to it is
    // not to be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringFrom1252(formName) + " - " +
                   QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).fileName() +
                   " - Vorlith");

    FOutline = new QTreeView;
    FOutline->setObjectName(QStringLiteral("FormOutline"));
    FOutline->setHeaderHidden(true);
    FOutline->setUniformRowHeights(true);
    FOutline->setSelectionMode(QAbstractItemView::SingleSelection);
    FOutline->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The chosen object's properties as its text gives them, below the outline.
    FProperties = new QTableWidget(0, 2);
    FProperties->setObjectName(QStringLiteral("PropertyTable"));
    FProperties->setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    FProperties->verticalHeader()->hide();
    FProperties->horizontalHeader()->setStretchLastSection(true);
    FProperties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FProperties->setSelectionBehavior(QAbstractItemView::SelectRows);
    FProperties->setWordWrap(false);
    auto* objects = new QSplitter(Qt::Vertical);
    objects->setObjectName(QStringLiteral("OutlineSplitter"));
    objects->addWidget(FOutline);
    objects->addWidget(FProperties);
    objects->setStretchFactor(0, 3);
    objects->setStretchFactor(1, 2);
    // What a translation or a comparison found, below them.
    FFindings = new QListWidget;
    FFindings->setObjectName(QStringLiteral("FindingsList"));
    FFindings->hide();
    objects->addWidget(FFindings);
    objects->setStretchFactor(2, 2);
    // The row is the finding's place in the list that ShowFindings got; it is -1 when no row is
    // current.
    connect(FFindings, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            FController.FindingChosen(static_cast<std::size_t>(row));
    });

    FPreviewArea = new QScrollArea;
    FPreviewArea->setObjectName(QStringLiteral("FormPreview"));
    FPreviewArea->setBackgroundRole(QPalette::Dark);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("FormSplitter"));
    splitter->addWidget(objects);
    splitter->addWidget(BuildTextPane());
    splitter->addWidget(FPreviewArea);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 3);
    setCentralWidget(splitter);
    FPosition = new QLabel;
    FPosition->setObjectName(QStringLiteral("FormPosition"));
    statusBar()->addWidget(FPosition);
    BuildMenus();

    // A sensible share of the screen, whatever its size.
    const QRect screen = this->screen()->availableGeometry();
    // Nine tenths of the screen within bounds: a width of 1920 gives 1728 and is cut to 1600, 1366
    // gives 1229, and 600 gives 540 but is raised to the full 600. Taking the smaller of the
    // screen and 640 as the lower bound keeps the window from growing past a small screen.
    resize(std::clamp(screen.width() * 9 / 10, std::min(screen.width(), 640), 1600),
           std::clamp(screen.height() * 9 / 10, std::min(screen.height(), 400), 1000));
    // One sixth and twice five twelfths make the whole: a window 1200 wide is split into 200, 500
    // and 500. FitPreview may widen the last part when the first preview comes.
    splitter->setSizes({width() / 6, width() * 5 / 12, width() * 5 / 12});
    move(screen.center() - rect().center());

    // Comes last, so that a signal sent while the text is filled finds the widgets that the
    // controller may write to.
    FTextView->Fill(FController.Shown());
}

TFormWindow::~TFormWindow() {
    // Stops the controller while the window is still whole; the members go after this body, and
    // the child widgets later still, with the base class.
    FController.Stop();
    // The outline's rows rest on the index, which goes before the view does.
    FOutline->setModel(nullptr);
}

QWidget* TFormWindow::BuildTextPane() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FTextView = new TFormTextView(pane, [this] { FController.TextShown(); });
    layout->addWidget(FTextView);
    connect(FTextView, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // Goes out as a character of the view and not as a byte of the text; the two differ, since
        // CR LF is one character here.
        FController.TextCursorMoved(static_cast<std::size_t>(FTextView->textCursor().position()));
    });
    connect(FTextView, &QPlainTextEdit::textChanged, this, [this] { FController.TextEdited(); });
    FEditPause = new QTimer(this);
    FEditPause->setSingleShot(true);
    connect(FEditPause, &QTimer::timeout, this, [this] { FController.EditPaused(); });
    FTextError = new QLabel(pane);
    FTextError->setObjectName(QStringLiteral("TextError"));
    FTextError->setContentsMargins(4, 0, 4, 0);
    FTextError->setStyleSheet(QStringLiteral("color: #B00000"));
    FTextError->hide();
    layout->addWidget(FTextError);

    FFindBar = new QWidget(pane);
    auto* find = new QHBoxLayout(FFindBar);
    find->setContentsMargins(4, 0, 4, 2);
    find->addWidget(new QLabel(QStringLiteral("Find:")));
    FFindEdit = new QLineEdit;
    FFindEdit->setObjectName(QStringLiteral("FindEdit"));
    find->addWidget(FFindEdit, 1);
    FMatchCase = new QCheckBox(QStringLiteral("Match case"));
    FMatchCase->setObjectName(QStringLiteral("MatchCase"));
    find->addWidget(FMatchCase);
    FFindCount = new QLabel;
    FFindCount->setObjectName(QStringLiteral("FindCount"));
    find->addWidget(FFindCount);
    FFindBar->hide();
    layout->addWidget(FFindBar);
    // textEdited reports typing but not a text set by the program. Typing and the check box pass
    // fromSelection as false, Enter and F3 as true, which lets the controller tell a changed
    // search from a step to the next match.
    connect(FFindEdit, &QLineEdit::textEdited, this, [this] { Find(true, false); });
    connect(FFindEdit, &QLineEdit::returnPressed, this, [this] { Find(true, true); });
    connect(FMatchCase, &QCheckBox::toggled, this, [this] { Find(true, false); });

    FLineBar = new QWidget(pane);
    auto* line = new QHBoxLayout(FLineBar);
    line->setContentsMargins(4, 0, 4, 2);
    line->addWidget(new QLabel(QStringLiteral("Go to line:")));
    FLineEdit = new QLineEdit;
    FLineEdit->setObjectName(QStringLiteral("LineEdit"));
    // Lines are entered from 1. Qt holds returnPressed back while the validator finds the text
    // unacceptable, so an empty field or 0 does not reach the controller; a number beyond the last
    // line does, as the upper bound is that of int.
    FLineEdit->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), FLineEdit));
    line->addWidget(FLineEdit, 1);
    FLineBar->hide();
    layout->addWidget(FLineBar);
    connect(FLineEdit, &QLineEdit::returnPressed, this,
            [this] { FController.GoToLineEntered(FLineEdit->text().toInt()); });
    return pane;
}

void TFormWindow::BuildMenus() {
    // An action without a menu is owned by the window and added to it, because a shortcut works
    // only while its action belongs to a widget.
    const auto add = [this](QMenu* menu, const QString& name, const QString& text,
                            const QKeySequence& keys, auto slot) {
        QAction* action = menu ? menu->addAction(text) : new QAction(text, this);
        action->setObjectName(name);
        action->setShortcut(keys);
        if (!menu)
            addAction(action);
        connect(action, &QAction::triggered, this, slot);
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    if (FController.CanTranslate()) {
        add(file, QStringLiteral("TranslateAction"), QStringLiteral("&Translate from PO..."),
            QKeySequence(), [this] { FController.TranslateFromPo(); });
        file->addSeparator();
    }
    add(file, QStringLiteral("SaveTextAction"), QStringLiteral("&Save text as..."),
        QKeySequence(Qt::CTRL | Qt::Key_S), [this] { FController.SaveTextAs(); });
    add(file, QStringLiteral("SaveCopyAction"), QStringLiteral("Save program c&opy as..."),
        QKeySequence(), [this] { FController.SaveProgramCopyAs(); });
    add(file, QStringLiteral("SavePictureAction"), QStringLiteral("Save &picture as..."),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] {
            // There is no preview until ShowPreview has run; the action then does nothing.
            if (FPreview)
                SavePreviewPictureAs(*FPreview, this, QStringFrom1252(FormName()));
        });
    file->addSeparator();
    add(file, QStringLiteral("CloseAction"), QStringLiteral("&Close"),
        QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* editing = edit->addAction(QStringLiteral("&Edit"));
    editing->setObjectName(QStringLiteral("EditAction"));
    editing->setCheckable(true);
    editing->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Qt has already flipped the check mark when this runs, so it is set again from what the
    // controller really did. triggered is used because setChecked does not send it, and the
    // correction does not come back here.
    connect(editing, &QAction::triggered, this, [this, editing](bool checked) {
        FController.SetEditing(checked);
        editing->setChecked(FController.Editing());
    });
    add(edit, QStringLiteral("CopyAction"), QStringLiteral("&Copy"), QKeySequence::Copy,
        [this] { FTextView->copy(); });
    edit->addSeparator();
    add(edit, QStringLiteral("FindAction"), QStringLiteral("&Find..."),
        QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FController.ShowFindBar(); });
    add(edit, QStringLiteral("FindNextAction"), QStringLiteral("Find &next"),
        QKeySequence(Qt::Key_F3), [this] { Find(true, true); });
    add(edit, QStringLiteral("FindPreviousAction"), QStringLiteral("Find &previous"),
        QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { Find(false, true); });
    add(edit, QStringLiteral("GoToLineAction"), QStringLiteral("&Go to line..."),
        QKeySequence(Qt::CTRL | Qt::Key_G), [this] { FController.ShowLineBar(); });
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* hidden = view->addAction(QStringLiteral("Show &hidden components"));
    hidden->setObjectName(QStringLiteral("ShowHiddenAction"));
    hidden->setCheckable(true);
    connect(hidden, &QAction::toggled, this,
            [this](bool shown) { FController.SetShowHidden(shown); });
    // Tells the controller whether the keyboard is in an open find or line bar. With no focused
    // widget isAncestorOf gives false, so Escape then counts as pressed outside the bars.
    add(nullptr, QStringLiteral("EscapeAction"), QString(), QKeySequence(Qt::Key_Escape), [this] {
        const QWidget* focus = QApplication::focusWidget();
        FController.Escape((FFindBar->isVisible() && FFindBar->isAncestorOf(focus)) ||
                           (FLineBar->isVisible() && FLineBar->isAncestorOf(focus)));
    });
}

void TFormWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FTextView->setFocus();
}

void TFormWindow::Find(bool forward, bool fromSelection) {
    FController.Find(FFindEdit->text().toStdU16String(), FMatchCase->isChecked(), forward,
                     fromSelection);
}

// The task is queued even when called from the window's own thread, so it runs later from the
// event loop and not inside Post. A task still waiting when the window is destroyed is dropped.
void TFormWindow::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

// Makes no widget, so it can run away from the window's thread; tree has to stay unchanged
// meanwhile.
std::shared_ptr<TPreparedDrawing> TFormWindow::PrepareDrawing(const TFormDocument& tree) {
    return std::make_shared<TQtPreparedDrawing>(tree);
}

// Needs the controller's index. Unless the controller wants the whole outline open, just the first
// object is unfolded.
void TFormWindow::ShowOutline() {
    FOutlineModel = new TOutlineModel(this, FController);
    FOutline->setModel(FOutlineModel);
    if (FController.UnfoldWholeOutline())
        FOutline->expandAll();
    else
        FOutline->expand(FOutlineModel->IndexOf(0));
    // setModel gives the view a new selection model, so the connection has to be made after it.
    connect(FOutline->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                FController.OutlineChosen(TOutlineModel::ObjectOf(current));
            });
}

// A change of the current row is reported to OutlineChosen just as a click is, so the controller
// has to expect its own selection back.
void TFormWindow::SelectOutlineRow(int object) {
    const QModelIndex row = FOutlineModel->IndexOf(object);
    FOutline->setCurrentIndex(row);
    FOutline->scrollTo(row);
}

// The cursor ends behind the match: character 10 and size 4 put the anchor at 10 and the position
// at 14, and TextSelection then gives 14, 10 and 4. A size of 0 just moves the cursor. The move is
// reported to TextCursorMoved too.
void TFormWindow::SelectText(std::size_t character, std::size_t size) {
    QTextCursor cursor = FTextView->textCursor();
    cursor.setPosition(static_cast<int>(character));
    if (size > 0)
        cursor.setPosition(static_cast<int>(character + size), QTextCursor::KeepAnchor);
    FTextView->setTextCursor(cursor);
    FTextView->centerCursor();
}

TTextSelection TFormWindow::TextSelection() const {
    const QTextCursor cursor = FTextView->textCursor();
    // The position is the end that moves, so a selection made backwards has it at its start; the
    // start and size are the same either way.
    return {static_cast<std::size_t>(cursor.position()),
            static_cast<std::size_t>(cursor.selectionStart()),
            static_cast<std::size_t>(cursor.selectionEnd() - cursor.selectionStart())};
}

void TFormWindow::MarkLine(std::size_t character) {
    FTextView->MarkLine(static_cast<int>(character));
}

void TFormWindow::FocusText() {
    FTextView->setFocus();
}

void TFormWindow::ShowPosition(const std::string& text) {
    FPosition->setText(QString::fromStdString(text));
}

// As in the view's constructor, the flags come after setReadOnly, which sets its own. Turning undo
// off drops the steps taken so far, so the next editing starts with an empty history.
void TFormWindow::SetTextEditable(bool editable) {
    FTextView->setReadOnly(!editable);
    FTextView->setTextInteractionFlags(editable ? Qt::TextEditorInteraction
                                                : Qt::TextSelectableByMouse |
                                                      Qt::TextSelectableByKeyboard);
    FTextView->setUndoRedoEnabled(editable);
    FTextView->setFocus();
}

std::u16string TFormWindow::EditedText() const {
    // The raw text keeps the characters that the plain text makes blanks.
    QString text = FTextView->document()->toRawText();
    // Raw text has paragraph and line separators where lines break; both become one newline, so
    // "a", "b" and "c" divided by one of each give "a\nb\nc". The view's own marks at the ends of
    // rows stay in for the controller to deal with.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.toStdU16String();
}

void TFormWindow::StartEditPause(int milliseconds) {
    // Starting a running timer starts it over, so EditPaused is called once the last start has run
    // its full time.
    FEditPause->start(milliseconds);
}

// An empty message takes away both the mark and the label, and character is then ignored.
void TFormWindow::ShowTextError(std::size_t character, const std::string& message) {
    FTextView->MarkError(message.empty() ? -1 : static_cast<int>(character));
    FTextError->setText(QString::fromStdString(message));
    FTextError->setVisible(!message.empty());
}

void TFormWindow::ShowMessage(const std::string& text) {
    // The text is read in the local encoding, as in ShowError and ShowPreviewFailure, whereas the
    // labels filled with fromStdString take UTF-8. It goes away after ten seconds.
    statusBar()->showMessage(QString::fromLocal8Bit(text), 10000);
}

void TFormWindow::LoadText(std::string_view text) {
    FTextView->Reload(text);
}

std::vector<TClippedComponent> TFormWindow::ClippedComponents() const {
    std::vector<TClippedComponent> clipped;
    if (!FTree)
        return clipped;
    // Builds the scene again with the options of the preview on show, so that what counts as
    // clipped agrees with what is drawn. The result pairs the width needed with the width given.
    for (const TSceneControl& control : QtPreviewScene(*FTree, FOptions).Controls)
        if (control.Clipped)
            clipped.push_back({control.Id, control.Name, control.Text, control.NeededWidth,
                               control.Layout.Width});
    return clipped;
}

// The outline is marked even when there is no preview. Objects without a component are passed
// over, and an empty list clears both. A new preview brings a new glass without marks, so they
// have to be set again after ShowPreview.
void TFormWindow::MarkObjects(std::span<const int> objects) {
    if (FOutlineModel)
        FOutlineModel->SetMarked({objects.begin(), objects.end()});
    if (!FPreview)
        return;
    std::vector<QPointer<QWidget>> marked;
    for (const int object : objects)
        if (QWidget* component = FPreview->ComponentOf(object))
            marked.emplace_back(component);
    FGlass->SetMarked(std::move(marked));
}

void TFormWindow::ShowFindings(std::span<const TFinding> findings) {
    // Clearing and filling the list can change its current row, which would otherwise reach
    // FindingChosen as if the user had picked a finding.
    const QSignalBlocker quiet(FFindings);
    FFindings->clear();
    for (const TFinding& finding : findings)
        FFindings->addItem(QString::fromStdString(finding.Text));
    FFindings->setVisible(!findings.empty());
}

// Gives nothing when the user cancels. exec runs an event loop of its own, so posted tasks and
// timers can still run while the dialog is open.
std::optional<std::string> TFormWindow::ChooseOpenFile(const std::string& title,
                                                       const std::vector<std::string>& kinds) {
    QStringList filters;
    for (const std::string& kind : kinds)
        filters << QString::fromStdString(kind);
    QFileDialog dialog(this, QString::fromStdString(title));
    dialog.setObjectName(QStringLiteral("OpenFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

void TFormWindow::ShowProperties(std::span<const TFormTextProperty> properties) {
    // Drops rows left over from a longer list and makes those still needed. setItem takes the new
    // item over and deletes the one that stood in the cell.
    FProperties->setRowCount(static_cast<int>(properties.size()));
    for (std::size_t row = 0; row < properties.size(); ++row) {
        FProperties->setItem(static_cast<int>(row), 0,
                             new QTableWidgetItem(QStringFrom1252(properties[row].Name)));
        FProperties->setItem(static_cast<int>(row), 1,
                             new QTableWidgetItem(QStringFrom1252(properties[row].Value)));
    }
    FProperties->resizeColumnToContents(0);
}

void TFormWindow::ShowPreview(const TFormDocument& tree, TPreparedDrawing* prepared,
                              const TSceneOptions& options) {
    // Asked before FPreview is set below: the first preview alone adjusts the splitter, so a later
    // one leaves the widths as the user has them.
    const bool first = !FPreview;
    // Kept as a pointer for ClippedComponents, so the tree has to outlive this call until another
    // preview replaces it.
    FTree = &tree;
    FOptions = options;
    auto* host = new QWidget;
    // Made as a window, as every preview is, and then placed inside the pane.
    auto* pictures = static_cast<TQtPreparedDrawing*>(prepared);
    FPreview = new TPreviewWindow(tree, nullptr, pictures ? &pictures->Pictures : nullptr, options);
    // setParent makes the window a child and hides it, so show has to follow.
    FPreview->setParent(host);
    FPreview->show();
    // The drawn controls take no focus: the keyboard stays with the text and the outline.
    for (QWidget* widget : FPreview->findChildren<QWidget*>())
        widget->setFocusPolicy(Qt::NoFocus);
    FPreview->adjustSize();
    host->setFixedSize(FPreview->size());
    // The glass covers the host from its corner, so its points are points of the preview's parent,
    // as mapFromParent needs. It is raised above the preview to get the clicks.
    FGlass = new TPreviewGlass(host, [this](QPoint at) {
        FController.PreviewClicked(FPreview->ObjectIndexAt(FPreview->mapFromParent(at)));
    });
    FGlass->setGeometry(host->rect());
    FGlass->raise();
    if (options.ShowHidden) {
        std::vector<QPointer<QWidget>> hidden;
        // The scene uses the same options as the preview, so its ids lead to the components drawn.
        // An id without a component adds a null entry, which Outlines passes over.
        for (const TSceneControl& control : QtPreviewScene(tree, options).Controls)
            if (control.Hidden)
                hidden.emplace_back(FPreview->ComponentOf(control.Id));
        FGlass->SetHidden(std::move(hidden));
    }
    // The scroll area deletes the former host with its preview and glass, so FPreview and FGlass
    // have to point to the new ones by now. A widget given to a visible scroll area has to be
    // shown by hand, hence the show.
    FPreviewArea->setWidget(host); // the preview of another page goes
    host->show();
    if (first)
        FitPreview();
}

void TFormWindow::FitPreview() {
    QWidget* host = FPreviewArea->widget();
    // The preview whole where it takes up to three fifths of the room beside the outline; the
    // text has the rest.
    if (auto* splitter = qobject_cast<QSplitter*>(centralWidget())) {
        const QList<int> sizes = splitter->sizes();
        const int total = sizes.value(1) + sizes.value(2);
        // The scroll bar's width is added so that the bar does not cover the preview's right edge.
        // With 500 and 500, a frame of 1 and a bar of 16, a host of 400 needs 418 and changes
        // nothing, one of 550 gets 568, and one of 900 is held at 600, leaving the text 400.
        const int preview = std::min(host->width() + 2 * FPreviewArea->frameWidth() +
                                         FPreviewArea->verticalScrollBar()->sizeHint().width(),
                                     total * 3 / 5);
        if (preview > sizes.value(2))
            splitter->setSizes({sizes.value(0), total - preview, preview});
    }
    FTextView->setFocus();
}

void TFormWindow::ShowPreviewFailure(const std::string& message) {
    auto* failure = new QLabel(QString::fromLocal8Bit(message));
    // The scroll area takes the label over and deletes it when another widget is set.
    failure->setObjectName(QStringLiteral("PreviewFailure"));
    FPreviewArea->setWidget(failure);
}

// Asks about visibility within the preview, so a component on a page not in front counts as not
// shown, while a covered or minimised window makes no difference.
bool TFormWindow::ComponentShown(int object) const {
    QWidget* component = FPreview ? FPreview->ComponentOf(object) : nullptr;
    return component && component->isVisibleTo(FPreview);
}

// An object without a component clears the outline. A hidden one is kept and gets its outline once
// it is visible, but the pane does not scroll to it.
void TFormWindow::OutlineComponent(int object) {
    if (!FPreview)
        return;
    QWidget* component = FPreview->ComponentOf(object);
    FGlass->SetComponent(component);
    if (component && component->isVisibleTo(FPreview))
        FPreviewArea->ensureWidgetVisible(component);
}

QRect TFormWindow::OutlinedComponent() const {
    // The glass measures from the host's corner; taking off the preview's position gives
    // coordinates within the preview. With the preview at 10, 10 an outline at 30, 40 becomes 20,
    // 30.
    return FGlass ? FGlass->Outline().translated(-FPreview->pos()) : QRect();
}

std::vector<QRect> TFormWindow::HiddenOutlines() const {
    std::vector<QRect> outlines = FGlass ? FGlass->HiddenOutlines() : std::vector<QRect>{};
    for (QRect& outline : outlines)
        outline.translate(-FPreview->pos());
    return outlines;
}

std::vector<QRect> TFormWindow::MarkedOutlines() const {
    std::vector<QRect> outlines = FGlass ? FGlass->MarkedOutlines() : std::vector<QRect>{};
    for (QRect& outline : outlines)
        outline.translate(-FPreview->pos());
    return outlines;
}

// At most one bar is open; a value other than Find and Line closes both. The old search text is
// selected so that typing replaces it, whereas the line number starts empty with the hint shown in
// its place.
void TFormWindow::ShowBar(TFormWindowBar bar, const std::string& hint) {
    FFindBar->setVisible(bar == TFormWindowBar::Find);
    FLineBar->setVisible(bar == TFormWindowBar::Line);
    if (bar == TFormWindowBar::Find) {
        FFindEdit->setFocus();
        FFindEdit->selectAll();
    } else if (bar == TFormWindowBar::Line) {
        FLineEdit->clear();
        if (!hint.empty())
            FLineEdit->setPlaceholderText(QString::fromStdString(hint));
        FLineEdit->setFocus();
    }
}

void TFormWindow::ShowFindCount(const std::string& text) {
    FFindCount->setText(QString::fromStdString(text));
}

bool TFormWindow::SaveText(const QString& path, bool utf8) const {
    return FController.SaveText(QFile::encodeName(path).toStdString(), utf8);
}

// The choice carries the path in the file system's encoding and the place of the chosen filter
// among the request's kinds: the second of two gives 1. A filter that is not found gives -1, which
// is raised to 0, the first kind.
std::optional<TSaveChoice> TFormWindow::ChooseSaveFile(const TSaveRequest& request) {
    QStringList kinds;
    for (const std::string& kind : request.Kinds)
        kinds << QString::fromStdString(kind);
    QFileDialog dialog(this, QString::fromStdString(request.Title));
    dialog.setObjectName(request.What == TSaveRequest::Text ? QStringLiteral("SaveTextDialog")
                                                            : QStringLiteral("SaveCopyDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(kinds);
    if (!request.Folder.empty())
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(request.Folder)));
    dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(request.SuggestedName)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return TSaveChoice{QFile::encodeName(dialog.selectedFiles().first()).toStdString(),
                       static_cast<std::size_t>(
                           std::max<qsizetype>(kinds.indexOf(dialog.selectedNameFilter()), 0))};
}

void TFormWindow::ShowError(const std::string& text) {
    // Waits until the user closes the box, with events still handled meanwhile.
    QMessageBox::critical(this, QStringLiteral("Vorlith"), QString::fromLocal8Bit(text));
}

void TFormWindow::Close() {
    close();
}

} // namespace vorlith
