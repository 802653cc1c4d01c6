#include "ui/qt/QtWidgets.h"

#include "ui/qt/QtWidgetSet.h"

#include <QMouseEvent>
#include <QPainter>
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

QtListView::QtListView(QWidget* parent, std::function<void()> onDoubleClick)
    : QListView(parent), FOnDoubleClick(std::move(onDoubleClick)) {}

void QtListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        FOnDoubleClick();
}

} // namespace vorlith
