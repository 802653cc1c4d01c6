/*
 * Builds the Qt side of captions, lists, text views and file drops, and turns component fonts and
 * shortcuts into Qt's own. Text added to a QtListModel is packed into one buffer, stays unknown to
 * the view until Announce reports its rows, and is decoded when data is asked for a row. One flag
 * shared by the list models decides whether an added item is announced at once or through a posted
 * event. FamilyFor caches the families it finds for QtFontOf. Neither the flag nor the cache has a
 * lock, so this code belongs on the GUI thread.
 */
#include "ui/qt/QtWidgets.h"

#include "text/WrappedLines.h"
#include "ui/FontFaces.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtWidgetSet.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>

namespace vorlith {

QtCaptionWidget::QtCaptionWidget(QWidget* parent, bool showAccelChar, Qt::Alignment alignment)
    : QFrame(parent), FShowAccelChar(showAccelChar), FAlignment(alignment) {}

// TextSize and paintEvent both take their flags from here, so that the measured size is that of
// the text as drawn: a "&" that marks an access key takes no room in either.
int QtCaptionWidget::TextFlags() const {
    return static_cast<int>(FAlignment) | Qt::TextSingleLine |
           (FShowAccelChar ? Qt::TextShowMnemonic : 0);
}

// Asks for a repaint and leaves the widget's size alone; whoever keeps a label as wide as its text
// resizes it from TextSize afterwards.
void QtCaptionWidget::SetText(const QString& text) {
    FText = text;
    update();
}

QSize QtCaptionWidget::TextSize() const {
    // An empty text still takes the room of one blank, so that the label can be found and
    // clicked. A frame is drawn around it.
    const int frame = 2 * frameWidth();
    return fontMetrics().size(TextFlags(), FText.isEmpty() ? QStringLiteral(" ") : FText) +
           QSize(frame, frame);
}

void QtCaptionWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawText(contentsRect(), TextFlags(), FText);
}

namespace {

const QEvent::Type AnnounceItems = static_cast<QEvent::Type>(QEvent::registerEventType());
bool HoldingAddedItems = false;

} // namespace

// Counts announced rows, not stored items: Qt requires the row count to change only between
// beginInsertRows and endInsertRows. A valid parent has no rows, as the list is flat.
int QtListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FAnnounced);
}

QVariant QtListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // One fixed height for all rows, so no text has to be measured to lay the list out.
    if (role == Qt::SizeHintRole)
        return QSize(1, FItemHeight);
    if (role == Qt::ForegroundRole || role == Qt::ToolTipRole) {
        const auto note = FNotes.find(index.row());
        if (note == FNotes.end())
            return {};
        if (role == Qt::ToolTipRole)
            return QStringFrom1252(note->second);
        return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    }
    if (role != Qt::DisplayRole)
        return {};
    const std::string_view item = Item(index.row());
    return FUtf8Items ? QStringFromUtf8(item) : QStringFrom1252(item);
}

// FAnnouncementPosted is left as it is, because a posted event may still be waiting. When that
// event arrives, Announce reports the items added since the clear, or does nothing if there are
// none.
void QtListModel::Clear() {
    beginResetModel();
    FText.clear();
    FEnds.clear();
    FNotes.clear();
    FAnnounced = 0;
    endResetModel();
}

// Only the end of each text is stored. After "ab" and "cde", FText is "abcde" and FEnds is {2, 5},
// so Item(1) starts at 2 and is 3 long.
void QtListModel::Add(std::string_view text) {
    // Everything that may fail comes before the view hears of the new row, and leaves the
    // items as they were.
    if (FEnds.size() == FEnds.capacity())
        FEnds.reserve(std::max<std::size_t>(64, 2 * FEnds.capacity()));
    // If append fails it leaves FText unchanged, and push_back cannot fail because its room is
    // already reserved. So FEnds never gains an end without its text.
    FText.append(text);
    FEnds.push_back(FText.size());
    if (!HoldingAddedItems) {
        Announce();
    } else if (!FAnnouncementPosted) {
        // One event is enough for all items added before it is delivered, since Announce covers
        // everything from FAnnounced to the last item. Qt's event queue owns the event and deletes
        // it.
        FAnnouncementPosted = true;
        QCoreApplication::postEvent(this, new QEvent(AnnounceItems));
    }
}

void QtListModel::AddAll(std::span<const std::string> texts) {
    // As Add: the room is made before anything changes.
    std::size_t size = FText.size();
    for (const std::string& text : texts)
        size += text.size();
    FText.reserve(size);
    FEnds.reserve(FEnds.size() + texts.size());
    for (const std::string& text : texts) {
        FText.append(text);
        FEnds.push_back(FText.size());
    }
    if (!HoldingAddedItems)
        Announce();
    else if (!FAnnouncementPosted && !texts.empty()) {
        FAnnouncementPosted = true;
        QCoreApplication::postEvent(this, new QEvent(AnnounceItems));
    }
}

// Notes are keyed by row, which stays valid because items are only appended or cleared together. A
// note for a row not yet announced is just stored; the view reads it once it learns of the row.
void QtListModel::SetNote(int index, const std::string& note) {
    if (note.empty())
        FNotes.erase(index);
    else
        FNotes[index] = note;
    if (static_cast<std::size_t>(index) < FAnnounced)
        emit dataChanged(this->index(index), this->index(index),
                         {Qt::ForegroundRole, Qt::ToolTipRole});
}

// The hold is a flag, not a count: one call with false ends it, however many calls with true came
// before. The flag is cleared before the events are sent, so an item added in reaction to them is
// announced directly. A null receiver delivers the waiting announcements of all lists before this
// returns, and leaves events of other types queued.
void QtListModel::HoldAddedItems(bool hold) {
    HoldingAddedItems = hold;
    if (!hold)
        QCoreApplication::sendPostedEvents(nullptr, AnnounceItems);
}

bool QtListModel::event(QEvent* event) {
    if (event->type() != AnnounceItems)
        return QAbstractListModel::event(event);
    // Cleared before announcing, so that an item added while the view reacts can post a new event
    // if the hold is still on.
    FAnnouncementPosted = false;
    Announce();
    return true;
}

// Reports the stored items that the view does not know yet. With 2 announced and 5 stored it
// inserts rows 2 to 4, and rowCount goes from 2 to 5 between the begin and end calls. The early
// return covers an event that finds nothing new.
void QtListModel::Announce() {
    if (FAnnounced >= FEnds.size())
        return;
    beginInsertRows({}, static_cast<int>(FAnnounced), static_cast<int>(FEnds.size() - 1));
    FAnnounced = FEnds.size();
    endInsertRows();
}

QtListView::QtListView(QWidget* parent, std::function<void()> onDoubleClick,
                       std::function<void()> onEnterKey)
    : QListView(parent), FOnDoubleClick(std::move(onDoubleClick)),
      FOnEnterKey(std::move(onEnterKey)) {}

// The base class handles the click first, so the callback sees the selection as the click left it.
void QtListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        FOnDoubleClick();
}

void QtListView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is therefore masked out. Enter with Shift,
    // Ctrl or Alt still goes to the base class.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
    FOnEnterKey();
}

QtFileDropTarget::QtFileDropTarget(
    QWidget& window, std::function<void(const std::vector<std::string>&)> onFilesDropped)
    : QObject(&window), FOnFilesDropped(std::move(onFilesDropped)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // The search reaches nested widgets too, but only those that exist now, so the window's
    // controls must be made before this object.
    for (QWidget* widget : window.findChildren<QWidget*>())
        widget->installEventFilter(this);
}

namespace {

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

} // namespace

bool QtFileDropTarget::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this cast fits both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalFiles(drag->mimeData()).empty()) {
            drag->ignore();
        } else {
            // Copy is forced so that the source program does not take the drop for a move and
            // remove its files.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The paths are read now and copied into the queued call, because the drop's data need not
        // outlive the event. If this object is destroyed first, Qt discards the call.
        const std::vector<std::string> paths = LocalFiles(drop->mimeData());
        if (paths.empty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The files open once the drop is over, so that the program the files came from is
        // not kept waiting by a message box the opening shows.
        QMetaObject::invokeMethod(
            this, [this, paths] { FOnFilesDropped(paths); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

namespace {

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Makes one of Wine's own faces known to the application, where the system holds it.
bool AddWineFace(std::string_view family) {
    const TFaceFiles files = WineFaceFiles(family);
    if (files.Regular.empty())
        return false;
    const auto add = [](std::string_view file) {
        return QFontDatabase::addApplicationFont(Latin1(WineFontFolder) + Latin1(file)) >= 0;
    };
    if (!add(files.Regular))
        return false;
    // A bold file that does not load is not a failure: the regular face is enough. The final check
    // makes sure that the loaded file really provides a family of this name.
    if (!files.Bold.empty())
        add(files.Bold);
    return QFontDatabase::hasFamily(Latin1(family));
}

// The family that draws a face: the face itself where it is installed, else the first of its
// stand-ins that is; empty when none is.
QString FamilyFor(const QString& face) {
    static QHash<QString, QString> families;
    if (const auto known = families.constFind(face); known != families.constEnd())
        return *known;
    QString family;
    if (QFontDatabase::hasFamily(face)) {
        family = face;
    } else {
        for (std::string_view standIn : StandInFaces(face.toStdString()))
            if (QFontDatabase::hasFamily(Latin1(standIn)) || AddWineFace(standIn)) {
                family = Latin1(standIn);
                break;
            }
    }
    families.insert(face, family);
    return family;
}

} // namespace

// The height becomes a pixel size: -11 gives 11, 16 gives 16 * 4 / 5 = 12, and 0 is raised to 1
// because Qt refuses a pixel size of 0.
QFont QtFontOf(const TFont& font) {
    QFont qfont(QStringFrom1252(font.Name));
    if (const QString family = FamilyFor(qfont.family()); !family.isEmpty()) {
        qfont.setFamily(family);
    } else {
        qfont.setFamily(QStringLiteral("Sans Serif"));
        qfont.setStyleHint(QFont::SansSerif);
    }
    // A negative height is the characters' height; a positive one includes the line's
    // internal leading, which Qt does not count.
    qfont.setPixelSize(std::max(1, font.Height < 0 ? -font.Height : font.Height * 4 / 5));
    // Letters are drawn one by one as the system draws them, without ligatures or kerning
    // (Wine's MS Sans Serif would make "TM" one trade mark sign).
    qfont.setStyleStrategy(QFont::PreferNoShaping);
    qfont.setBold(font.Style & fsBold);
    qfont.setItalic(font.Style & fsItalic);
    qfont.setUnderline(font.Style & fsUnderline);
    qfont.setStrikeOut(font.Style & fsStrikeOut);
    return qfont;
}

QKeySequence QtKeySequenceOf(TShortCut shortCut) {
    // The low byte is the key and the modifiers are bits beside it. Function keys map by offset,
    // so vkF1 + 4 becomes Key_F5; codes 0x21 to 0x28 index a table in their own order, so 0x25
    // takes entry 4, Key_Left.
    const int code = shortCut & 0xFF;
    int key = 0;
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        key = code; // Qt's codes of digits and letters are theirs
    else if (code >= vkF1 && code < vkF1 + 24)
        key = Qt::Key_F1 + (code - vkF1);
    else if (code == 0x08 || code == 0x09 || code == 0x0D || code == 0x1B || code == 0x20)
        key = code == 0x08   ? Qt::Key_Backspace
              : code == 0x09 ? Qt::Key_Tab
              : code == 0x0D ? Qt::Key_Return
              : code == 0x1B ? Qt::Key_Escape
                             : Qt::Key_Space;
    else if (code >= 0x21 && code <= 0x28)
        key = (const int[]){
            Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,   Qt::Key_Home,
            Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right, Qt::Key_Down}[code - 0x21];
    else if (code == 0x2D || code == 0x2E)
        key = code == 0x2D ? Qt::Key_Insert : Qt::Key_Delete;
    // An unnamed key gives an empty sequence even when modifiers are set, so no shortcut of
    // modifiers alone is made.
    if (key == 0)
        return {};
    int modifiers = 0;
    if (shortCut & scShift)
        modifiers |= Qt::SHIFT;
    if (shortCut & scCtrl)
        modifiers |= Qt::CTRL;
    if (shortCut & scAlt)
        modifiers |= Qt::ALT;
    return QKeySequence(key | modifiers);
}

QtCaptionWidget* MakePanelWidget(QWidget* parent, bool showAccelChar, TAlignment alignment,
                                 TBevelCut outer, TBevelCut inner) {
    const Qt::Alignment horizontal = alignment == taLeftJustify    ? Qt::AlignLeft
                                     : alignment == taRightJustify ? Qt::AlignRight
                                                                   : Qt::AlignHCenter;
    auto* widget = new QtCaptionWidget(parent, showAccelChar, horizontal | Qt::AlignVCenter);
    const auto shadow = [](TBevelCut cut) {
        return cut == bvLowered ? QFrame::Sunken : cut == bvRaised ? QFrame::Raised : QFrame::Plain;
    };
    // Both bevels become one QFrame panel: the outer gives the shading, and the inner only widens
    // the line from 1 to 2. Without an outer bevel no frame is set, and the inner one is ignored.
    if (outer != bvNone) {
        widget->setFrameStyle(QFrame::Panel | shadow(outer));
        widget->setLineWidth(inner != bvNone ? 2 : 1);
    }
    return widget;
}

void SetUpAsListBox(QListView& view, bool multiSelect) {
    view.setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                      : QAbstractItemView::SingleSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view measures one item and uses its size for the rest, so the model must give all rows
    // the same height, as QtListModel does.
    view.setUniformItemSizes(true);
    view.setWordWrap(false);
    view.setTextElideMode(Qt::ElideNone);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QMimeData* QtTextView::createMimeDataFromSelection() const {
    // The cursor returns line breaks as Unicode separators rather than line feeds, which is why
    // both kinds are replaced below. A selection without marks is left to the base class.
    QString selected = textCursor().selectedText();
    if (!selected.contains(QChar(WrapMark)))
        return QPlainTextEdit::createMimeDataFromSelection();
    selected = WithoutWrapMarks(selected);
    selected.replace(QChar(QChar::ParagraphSeparator), u'\n');
    selected.replace(QChar(QChar::LineSeparator), u'\n');
    auto* data = new QMimeData;
    data->setText(selected);
    return data;
}

void SetUpAsTextView(QPlainTextEdit& edit, bool wordWrap, bool readOnly, bool hideSelection,
                     TScrollStyle scrollBars) {
    edit.setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit.setReadOnly(readOnly);
    edit.setTabChangesFocus(true);
    if (hideSelection) {
        // The selection shows only while the view has the focus.
        QPalette palette = edit.palette();
        // Selected text gets the colours of unselected text in the inactive state. The selection
        // itself is kept and becomes visible again with the active colours.
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         palette.color(QPalette::Inactive, QPalette::Base));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Inactive, QPalette::Text));
        edit.setPalette(palette);
    }
    edit.setVerticalScrollBarPolicy(scrollBars == ssVertical || scrollBars == ssBoth
                                        ? Qt::ScrollBarAsNeeded
                                        : Qt::ScrollBarAlwaysOff);
    edit.setHorizontalScrollBarPolicy(scrollBars == ssHorizontal || scrollBars == ssBoth
                                          ? Qt::ScrollBarAsNeeded
                                          : Qt::ScrollBarAlwaysOff);
}

} // namespace vorlith
