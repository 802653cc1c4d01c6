#include "formwindow/FormWindow.h"

#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "preview/Pictures.h"
#include "preview/Preview.h"
#include "preview/PreviewTree.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"
#include "ui/Components.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtWidgetSet.h"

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
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <exception>
#include <functional>
#include <limits>
#include <utility>

namespace vorlith {

namespace {

// Objects up to this many open with the whole outline unfolded; more, with its first level.
constexpr std::size_t UnfoldedObjects = 2000;

// The form text of stream, the value kinds of later class-library versions read; the stream is
// handed back as it came.
std::vector<std::uint8_t> TextOfStream(std::vector<std::uint8_t>& stream) {
    TMemoryStream input(std::move(stream));
    TMemoryStream output(RoomForTextOf(input.Size()));
    input.SetPosition(0);
    FormStreamToText(input, output, TFormTextOptions{.LaterKinds = true});
    stream = input.TakeBytes();
    return output.TakeBytes();
}

QTextCharFormat PieceFormat(TTextPiece piece) {
    static const QColor colours[] = {
        QColor(0x1F, 0x3F, 0x9F), // keywords
        QColor(0x70, 0x40, 0x10), // names
        QColor(0x00, 0x6A, 0x70), // class names
        QColor(0x2A, 0x70, 0x2A), // strings
        QColor(0x8A, 0x2A, 0x6A), // numbers
        QColor(0x80, 0x80, 0x80), // binary values
    };
    QTextCharFormat format;
    format.setForeground(colours[static_cast<int>(piece)]);
    return format;
}

} // namespace

// The form text, read-only and unwrapped, its structure coloured line by line as the lines come
// into view, so that a text of any size costs what a screenful costs.
class TFormTextView final : public QPlainTextEdit {
public:
    TFormTextView(QWidget* parent, std::function<void()> firstPainted)
        : QPlainTextEdit(parent), FFirstPainted(std::move(firstPainted)) {
        setObjectName(QStringLiteral("FormText"));
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setLineWrapMode(NoWrap);
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setUndoRedoEnabled(false);
    }

    // Fills the view with text, whose lines are coloured from then on as they come into view.
    void Fill(std::string_view text) {
        FillTextView(*this, text);
        connect(this, &QPlainTextEdit::updateRequest, this, [this] { ColourVisibleLines(); });
    }

    // Marks the object line of the chosen object.
    void MarkLine(int position) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(position);
        mark.format.setBackground(palette().color(QPalette::AlternateBase).darker(104));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        setExtraSelections({mark});
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPlainTextEdit::paintEvent(event);
        if (FFirstPainted)
            std::exchange(FFirstPainted, nullptr)();
    }

private:
    void ColourVisibleLines() {
        const qreal bottom = viewport()->height();
        const QPointF offset = contentOffset();
        for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
            if (blockBoundingGeometry(block).translated(offset).top() > bottom)
                break;
            if (block.userState() != 1) {
                block.setUserState(1);
                Colour(block);
            }
        }
    }

    void Colour(QTextBlock& block) {
        const QString text = block.text();
        QList<QTextLayout::FormatRange> ranges;
        std::string line;
        qsizetype start = 0;
        while (start <= text.size()) {
            qsizetype end = text.indexOf(QChar(QChar::LineSeparator), start);
            if (end < 0)
                end = text.size();
            // The structure is told by ASCII alone.
            line.resize(static_cast<std::size_t>(end - start));
            for (qsizetype i = start; i < end; ++i) {
                const char16_t c = text[i].unicode();
                line[static_cast<std::size_t>(i - start)] = c < 0x80 ? static_cast<char>(c) : 'x';
            }
            FSpans.clear();
            StructureOfLine(line, FSpans);
            for (const TTextSpan& span : FSpans)
                ranges.append({static_cast<int>(start + static_cast<qsizetype>(span.Start)),
                               static_cast<int>(span.Size), PieceFormat(span.Piece)});
            start = end + 1;
        }
        block.layout()->setFormats(ranges);
        document()->markContentsDirty(block.position(), block.length());
    }

    std::function<void()> FFirstPainted;
    std::vector<TTextSpan> FSpans;
};

// The objects of the text as a tree: rows are made as the view asks for them, so an outline of
// any size opens at once.
class TOutlineModel final : public QAbstractItemModel {
public:
    TOutlineModel(QObject* parent, const TFormTextIndex& index, std::string_view text)
        : QAbstractItemModel(parent), FIndex(index), FText(text) {}

    QModelIndex IndexOf(int object) const {
        if (object < 0 || static_cast<std::size_t>(object) >= FIndex.Objects().size())
            return {};
        return createIndex(FIndex.Objects()[static_cast<std::size_t>(object)].Row, 0,
                           static_cast<quintptr>(object));
    }
    static int ObjectOf(const QModelIndex& index) {
        return index.isValid() ? static_cast<int>(index.internalId()) : -1;
    }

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
        return parent.column() > 0 ? 0
                                   : static_cast<int>(FIndex.ChildrenOf(ObjectOf(parent)).size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        const int object = ObjectOf(index);
        if (object < 0)
            return {};
        const TFormTextObject& o = FIndex.Objects()[static_cast<std::size_t>(object)];
        if (role == Qt::DisplayRole)
            return QStringFrom1252(FText.substr(o.LabelStart, o.LabelSize));
        if (role == Qt::FontRole && o.Inherited) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    }

private:
    const TFormTextIndex& FIndex;
    std::string_view FText;
};

// Lies over the preview: takes its clicks, so that no drawn control acts on them, and draws the
// outline of the chosen component.
class TPreviewGlass final : public QWidget {
public:
    TPreviewGlass(QWidget* parent, std::function<void(QPoint)> clicked)
        : QWidget(parent), FClicked(std::move(clicked)) {
        setObjectName(QStringLiteral("PreviewGlass"));
    }
    // Where the component stands now, in this widget's coordinates; empty when it is hidden.
    QRect Outline() const {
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
    std::vector<QRect> HiddenOutlines() const {
        std::vector<QRect> outlines;
        for (const QPointer<QWidget>& hidden : FHidden)
            if (hidden && hidden->isVisibleTo(parentWidget()))
                outlines.emplace_back(hidden->mapTo(parentWidget(), QPoint(0, 0)), hidden->size());
        return outlines;
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            FClicked(event->position().toPoint());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DashLine));
        for (const QRect& hidden : HiddenOutlines())
            painter.drawRect(hidden.adjusted(0, 0, -1, -1));
        const QRect outline = Outline();
        if (outline.isEmpty())
            return;
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(outline.adjusted(-1, -1, 0, 0));
    }

private:
    std::function<void(QPoint)> FClicked;
    QPointer<QWidget> FComponent;
    std::vector<QPointer<QWidget>> FHidden;
};

struct TFormWindow::TAnalysis {
    TFormTextIndex Index;
    std::unique_ptr<TFormDocument> Tree;
    // Its pictures, decoded here rather than on the window's thread.
    std::unique_ptr<TDecodedPictures> Pictures;
    std::vector<TScenePage> Pages;
    QString TreeFailure;
};

TFormWindow::TFormWindow(const std::string& fileName, const std::string& formName,
                         std::span<const std::uint8_t> stream, QWidget* parent)
    : QMainWindow(parent, Qt::Window), FFileName(fileName), FFormName(formName),
      FStream(stream.begin(), stream.end()), FText(TextOfStream(FStream)) {
    if (!HasOnlyCrLfLineBreaks(Text()))
        FShown = WithCrLfLineBreaks(Text());

    setObjectName(QStringLiteral("FormWindow"));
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
    resize(std::clamp(screen.width() * 9 / 10, std::min(screen.width(), 640), 1600),
           std::clamp(screen.height() * 9 / 10, std::min(screen.height(), 400), 1000));
    splitter->setSizes({width() / 6, width() * 5 / 12, width() * 5 / 12});
    move(screen.center() - rect().center());

    FTextView->Fill(Shown());
}

TFormWindow::~TFormWindow() {
    // The outline's rows rest on the index, which goes before the view does.
    FOutline->setModel(nullptr);
}

void TFormWindow::StartAnalysis() {
    // The objects and the preview's layout are read while the text is on the screen, and shown
    // when they are there.
    FWorker = std::jthread([this, shown = Shown(), bytes = std::move(FStream)] {
        auto analysis = std::make_shared<TAnalysis>();
        analysis->Index = TFormTextIndex(shown);
        try {
            analysis->Tree = std::make_unique<TFormDocument>(ReadPreviewTree(bytes));
            analysis->Pictures = std::make_unique<TDecodedPictures>(PicturesOf(*analysis->Tree));
            analysis->Pages = ScenePages(*analysis->Tree);
        } catch (const std::exception& failure) {
            analysis->TreeFailure = QString::fromLocal8Bit(failure.what());
        }
        QMetaObject::invokeMethod(
            this, [this, analysis] { TakeAnalysis(std::move(analysis)); }, Qt::QueuedConnection);
    });
}

QWidget* TFormWindow::BuildTextPane() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FTextView = new TFormTextView(pane, [this] { StartAnalysis(); });
    layout->addWidget(FTextView);
    connect(FTextView, &QPlainTextEdit::cursorPositionChanged, this, [this] { TextCursorMoved(); });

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
    connect(FFindEdit, &QLineEdit::textEdited, this, [this] { Find(true, false); });
    connect(FFindEdit, &QLineEdit::returnPressed, this, [this] { Find(true, true); });
    connect(FMatchCase, &QCheckBox::toggled, this, [this] { Find(true, false); });

    FLineBar = new QWidget(pane);
    auto* line = new QHBoxLayout(FLineBar);
    line->setContentsMargins(4, 0, 4, 2);
    line->addWidget(new QLabel(QStringLiteral("Go to line:")));
    FLineEdit = new QLineEdit;
    FLineEdit->setObjectName(QStringLiteral("LineEdit"));
    FLineEdit->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), FLineEdit));
    line->addWidget(FLineEdit, 1);
    FLineBar->hide();
    layout->addWidget(FLineBar);
    connect(FLineEdit, &QLineEdit::returnPressed, this, [this] {
        FLineBar->hide();
        GoToLine(FLineEdit->text().toInt());
    });
    return pane;
}

void TFormWindow::BuildMenus() {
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
    add(file, QStringLiteral("SaveTextAction"), QStringLiteral("&Save text as..."),
        QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveTextAs(); });
    add(file, QStringLiteral("SavePictureAction"), QStringLiteral("Save &picture as..."),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] {
            if (FPreview)
                SavePreviewPictureAs(*FPreview, this, QStringFrom1252(FFormName));
        });
    file->addSeparator();
    add(file, QStringLiteral("CloseAction"), QStringLiteral("&Close"),
        QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    add(edit, QStringLiteral("CopyAction"), QStringLiteral("&Copy"), QKeySequence::Copy,
        [this] { FTextView->copy(); });
    edit->addSeparator();
    add(edit, QStringLiteral("FindAction"), QStringLiteral("&Find..."),
        QKeySequence(Qt::CTRL | Qt::Key_F), [this] { ShowFindBar(); });
    add(edit, QStringLiteral("FindNextAction"), QStringLiteral("Find &next"),
        QKeySequence(Qt::Key_F3), [this] { Find(true, true); });
    add(edit, QStringLiteral("FindPreviousAction"), QStringLiteral("Find &previous"),
        QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { Find(false, true); });
    add(edit, QStringLiteral("GoToLineAction"), QStringLiteral("&Go to line..."),
        QKeySequence(Qt::CTRL | Qt::Key_G), [this] { ShowLineBar(); });
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* hidden = view->addAction(QStringLiteral("Show &hidden components"));
    hidden->setObjectName(QStringLiteral("ShowHiddenAction"));
    hidden->setCheckable(true);
    connect(hidden, &QAction::toggled, this, [this](bool shown) {
        FShowHidden = shown;
        if (FAnalysis) {
            ShowPreview(FShownObject);
            if (FSelected >= 0)
                OutlineComponent(FSelected);
        }
    });
    add(nullptr, QStringLiteral("EscapeAction"), QString(), QKeySequence(Qt::Key_Escape),
        [this] { Escape(); });
}

void TFormWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FTextView->setFocus();
}

void TFormWindow::TakeAnalysis(std::shared_ptr<TAnalysis> analysis) {
    FIndex = std::make_unique<TFormTextIndex>(std::move(analysis->Index));
    FOutlineModel = new TOutlineModel(this, *FIndex, Shown());
    FOutline->setModel(FOutlineModel);
    if (FIndex->Objects().size() <= UnfoldedObjects)
        FOutline->expandAll();
    else
        FOutline->expand(FOutlineModel->IndexOf(0));
    connect(FOutline->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!FLinking)
                    Link(TOutlineModel::ObjectOf(current), TFrom::Outline);
            });

    if (analysis->Tree) {
        FAnalysis = std::move(analysis);
        ShowPreview(-1);
        QWidget* host = FPreviewArea->widget();
        // The preview whole where it takes up to three fifths of the room beside the outline; the
        // text has the rest.
        if (auto* splitter = qobject_cast<QSplitter*>(centralWidget())) {
            const QList<int> sizes = splitter->sizes();
            const int total = sizes.value(1) + sizes.value(2);
            const int preview = std::min(host->width() + 2 * FPreviewArea->frameWidth() +
                                             FPreviewArea->verticalScrollBar()->sizeHint().width(),
                                         total * 3 / 5);
            if (preview > sizes.value(2))
                splitter->setSizes({sizes.value(0), total - preview, preview});
        }
        FTextView->setFocus();
    } else {
        auto* failure = new QLabel(QStringLiteral("No preview: ") + analysis->TreeFailure);
        FAnalysis.reset();
        failure->setObjectName(QStringLiteral("PreviewFailure"));
        FPreviewArea->setWidget(failure);
    }
    TextCursorMoved();
}

void TFormWindow::SelectObject(int object) {
    Link(object, TFrom::Outline);
}

void TFormWindow::Link(int object, TFrom from) {
    if (!FIndex || object < 0 || static_cast<std::size_t>(object) >= FIndex->Objects().size())
        return;
    FSelected = object;
    FLinking = true;
    const auto done = qScopeGuard([this] { FLinking = false; });
    const std::size_t line = FIndex->Objects()[static_cast<std::size_t>(object)].HeaderLine;
    const auto position = static_cast<int>(FIndex->CharacterOfLine(line));
    if (from != TFrom::Outline) {
        const QModelIndex row = FOutlineModel->IndexOf(object);
        FOutline->setCurrentIndex(row);
        FOutline->scrollTo(row);
    }
    if (from != TFrom::Text) {
        QTextCursor cursor = FTextView->textCursor();
        cursor.setPosition(position);
        FTextView->setTextCursor(cursor);
        FTextView->centerCursor();
    }
    FTextView->MarkLine(position);
    ShowProperties(object);
    OutlineComponent(object);
}

void TFormWindow::ShowProperties(int object) {
    const std::vector<TFormTextProperty> properties = PropertiesOf(*FIndex, Shown(), object);
    FProperties->setRowCount(static_cast<int>(properties.size()));
    for (std::size_t row = 0; row < properties.size(); ++row) {
        FProperties->setItem(static_cast<int>(row), 0,
                             new QTableWidgetItem(QStringFrom1252(properties[row].Name)));
        FProperties->setItem(static_cast<int>(row), 1,
                             new QTableWidgetItem(QStringFrom1252(properties[row].Value)));
    }
    FProperties->resizeColumnToContents(0);
}

void TFormWindow::ShowPreview(int shownObject) {
    auto* host = new QWidget;
    // Made as a window, as every preview is, and then placed inside the pane.
    const TSceneOptions options{shownObject, FShowHidden};
    FPreview = new TPreviewWindow(*FAnalysis->Tree, nullptr, FAnalysis->Pictures.get(), options);
    FPreview->setParent(host);
    FPreview->show();
    // The drawn controls take no focus: the keyboard stays with the text and the outline.
    for (QWidget* widget : FPreview->findChildren<QWidget*>())
        widget->setFocusPolicy(Qt::NoFocus);
    FPreview->adjustSize();
    host->setFixedSize(FPreview->size());
    FGlass = new TPreviewGlass(host, [this](QPoint at) {
        Link(FPreview->ObjectIndexAt(FPreview->mapFromParent(at)), TFrom::Preview);
    });
    FGlass->setGeometry(host->rect());
    FGlass->raise();
    if (FShowHidden) {
        std::vector<QPointer<QWidget>> hidden;
        for (const TSceneControl& control : QtPreviewScene(*FAnalysis->Tree, options).Controls)
            if (control.Hidden)
                hidden.emplace_back(FPreview->ComponentOf(control.Id));
        FGlass->SetHidden(std::move(hidden));
    }
    FPreviewArea->setWidget(host); // the preview of another page goes
    host->show();
    FShownObject = shownObject;
    FShownPage = PageHolding(FAnalysis->Pages, shownObject);
}

void TFormWindow::OutlineComponent(int object) {
    if (!FPreview)
        return;
    QWidget* component = FPreview->ComponentOf(object);
    // An object on a page that the preview does not show: the preview shows that page.
    if (const int page = PageHolding(FAnalysis->Pages, object);
        page >= 0 && page != FShownPage && (!component || !component->isVisibleTo(FPreview))) {
        ShowPreview(object);
        component = FPreview->ComponentOf(object);
    }
    FGlass->SetComponent(component);
    if (component && component->isVisibleTo(FPreview))
        FPreviewArea->ensureWidgetVisible(component);
}

QRect TFormWindow::OutlinedComponent() const {
    return FGlass ? FGlass->Outline().translated(-FPreview->pos()) : QRect();
}

std::vector<QRect> TFormWindow::HiddenOutlines() const {
    std::vector<QRect> outlines = FGlass ? FGlass->HiddenOutlines() : std::vector<QRect>{};
    for (QRect& outline : outlines)
        outline.translate(-FPreview->pos());
    return outlines;
}

void TFormWindow::TextCursorMoved() {
    if (!FIndex)
        return;
    const auto character = static_cast<std::size_t>(FTextView->textCursor().position());
    const std::size_t line = FIndex->LineOfCharacter(character);
    FPosition->setText(QStringLiteral("Line %1 of %2").arg(line + 1).arg(FIndex->LineCount()));
    if (FLinking)
        return;
    if (const int object = FIndex->ObjectAtLine(line); object != FSelected)
        Link(object, TFrom::Text);
}

void TFormWindow::GoToLine(int line) {
    if (!FIndex || FIndex->LineCount() == 0)
        return;
    const std::size_t index = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max(line, 1)) - 1, 0, FIndex->LineCount() - 1);
    QTextCursor cursor = FTextView->textCursor();
    cursor.setPosition(static_cast<int>(FIndex->CharacterOfLine(index)));
    FTextView->setTextCursor(cursor);
    FTextView->centerCursor();
    FTextView->setFocus();
}

void TFormWindow::ShowFindBar() {
    FLineBar->hide();
    FFindBar->show();
    FFindEdit->setFocus();
    FFindEdit->selectAll();
}

void TFormWindow::ShowLineBar() {
    FFindBar->hide();
    FLineBar->show();
    FLineEdit->clear();
    if (FIndex)
        FLineEdit->setPlaceholderText(QStringLiteral("1 to %1").arg(FIndex->LineCount()));
    FLineEdit->setFocus();
}

void TFormWindow::Find(bool forward, bool fromSelection) {
    const QString query = FFindEdit->text();
    if (query.isEmpty() && fromSelection && !FFindBar->isVisible()) {
        ShowFindBar();
        return;
    }
    if (!FIndex)
        return;
    // The text is 8-bit: a character that it cannot hold is found nowhere.
    const std::string pattern = Windows1252FromUtf16(query.toStdU16String());
    const TTextSearch search(pattern, FMatchCase->isChecked());
    const std::string_view text = Shown();
    const bool representable = QStringFrom1252(pattern) == query;
    QTextCursor cursor = FTextView->textCursor();
    const std::size_t start =
        FIndex->OffsetOfCharacter(static_cast<std::size_t>(cursor.selectionStart()));
    std::size_t found = std::string_view::npos;
    if (representable && !search.Empty()) {
        if (forward) {
            found = search.Next(text, start + (fromSelection && cursor.hasSelection() ? 1 : 0));
            if (found == std::string_view::npos)
                found = search.Next(text, 0);
        } else {
            found = search.Previous(text, start);
            if (found == std::string_view::npos)
                found = search.Previous(text, text.size());
        }
    }
    if (found == std::string_view::npos) {
        FFindCount->setText(query.isEmpty() ? QString() : QStringLiteral("No matches"));
        return;
    }
    const auto character = static_cast<int>(FIndex->CharacterOfOffset(found));
    cursor.setPosition(character);
    cursor.setPosition(character + static_cast<int>(search.Size()), QTextCursor::KeepAnchor);
    FTextView->setTextCursor(cursor);
    FTextView->centerCursor();
    const TTextSearch::TCount count = search.Count(text, found + 1);
    FFindCount->setText(QStringLiteral("%1 of %2").arg(count.Before).arg(count.Total));
}

bool TFormWindow::SaveText(const QString& path, bool utf8) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!utf8) {
        file.write(Text().data(), static_cast<qint64>(FText.size()));
    } else {
        std::string text = Utf8FromWindows1252(Text());
        std::size_t kept = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n')
                text[kept++] = text[i];
        file.write(text.data(), static_cast<qint64>(kept));
    }
    return file.commit();
}

void TFormWindow::SaveTextAs() {
    const QStringList filters{QStringLiteral("Form text, Windows-1252 with CR LF (*.txt)"),
                              QStringLiteral("Form text, UTF-8 with LF (*.txt)")};
    QFileDialog dialog(this, QStringLiteral("Save text as"));
    dialog.setObjectName(QStringLiteral("SaveTextDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.selectFile(QStringFrom1252(FFormName) + ".txt");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    if (!SaveText(path, dialog.selectedNameFilter() == filters[1]))
        QMessageBox::critical(this, QStringLiteral("Vorlith"),
                              QStringLiteral("The text could not be saved in %1.").arg(path));
}

void TFormWindow::Escape() {
    for (QWidget* bar : {FFindBar, FLineBar})
        if (bar->isVisible() && bar->isAncestorOf(QApplication::focusWidget())) {
            bar->hide();
            FTextView->setFocus();
            return;
        }
    close();
}

} // namespace vorlith
