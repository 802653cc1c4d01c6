#include "ui/qt/QtWidgets.h"

#include "ui/qt/QtWidgetSet.h"

#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>

namespace vorlith {

QtCaptionWidget::QtCaptionWidget(QWidget* parent, bool showAccelChar, Qt::Alignment alignment)
    : QFrame(parent), FShowAccelChar(showAccelChar), FAlignment(alignment) {}

int QtCaptionWidget::TextFlags() const {
    return static_cast<int>(FAlignment) | Qt::TextSingleLine |
           (FShowAccelChar ? Qt::TextShowMnemonic : 0);
}

void QtCaptionWidget::SetText(const QString& text) {
    FText = text;
    update();
}

QSize QtCaptionWidget::TextSize() const {
    // An empty text still takes the room of one blank, so that the label can be found and
    // clicked.
    return fontMetrics().size(TextFlags(), FText.isEmpty() ? QStringLiteral(" ") : FText);
}

void QtCaptionWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawText(contentsRect(), TextFlags(), FText);
}

int QtListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FItems.size());
}

QVariant QtListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::SizeHintRole)
        return QSize(1, FItemHeight);
    if (role != Qt::DisplayRole)
        return {};
    return QStringFrom1252(Item(index.row()));
}

void QtListModel::Clear() {
    beginResetModel();
    FItems.clear();
    endResetModel();
}

void QtListModel::Add(const std::string& text) {
    // Everything that may fail comes before the view hears of the new row.
    std::string item = text;
    if (FItems.size() == FItems.capacity())
        FItems.reserve(std::max<std::size_t>(64, 2 * FItems.capacity()));
    const int row = rowCount();
    beginInsertRows({}, row, row);
    FItems.push_back(std::move(item));
    endInsertRows();
}

QtListView::QtListView(QWidget* parent, std::function<void()> onDoubleClick,
                       std::function<void()> onEnterKey)
    : QListView(parent), FOnDoubleClick(std::move(onDoubleClick)),
      FOnEnterKey(std::move(onEnterKey)) {}

void QtListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        FOnDoubleClick();
}

void QtListView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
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
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalFiles(drag->mimeData()).empty()) {
            drag->ignore();
        } else {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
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

} // namespace vorlith
