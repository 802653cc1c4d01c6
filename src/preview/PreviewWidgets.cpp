#include "preview/PreviewWidgets.h"

#include <QEvent>
#include <QPainter>

namespace vorlith {

void QtDrawing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FPaint(painter, *this);
}

QtPlacer::QtPlacer(QWidget& area, QMargins margins, QPoint origin)
    : QObject(&area), FArea(area), FMargins(margins), FOrigin(origin) {
    area.installEventFilter(this);
}

void QtPlacer::Add(QWidget& control, TBounds own, TAlign align, TEdges margins) {
    FControls.push_back(&control);
    FPlacements.push_back({own, align, margins, {}});
}

void QtPlacer::Place() {
    const QRect client = FArea.contentsRect().marginsRemoved(FMargins);
    PlaceControls(FPlacements, {client.left(), client.top(), client.width(), client.height()},
                  FOrigin.x(), FOrigin.y());
    for (std::size_t i = 0; i < FControls.size(); ++i) {
        const TBounds& at = FPlacements[i].At;
        FControls[i]->setGeometry(at.Left, at.Top, at.Width, at.Height);
    }
    // A widget that is not shown yet hears of its new size only when it is shown; the controls
    // inside it are placed in its new size now.
    for (QWidget* control : FControls)
        for (QObject* child : control->children())
            if (auto* inner = dynamic_cast<QtPlacer*>(child))
                inner->Place();
}

bool QtPlacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &FArea && event->type() == QEvent::Resize)
        Place();
    return false;
}

} // namespace vorlith
