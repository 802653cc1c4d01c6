/*
 * Paints function-drawn widgets and keeps a widget's controls laid out as it resizes. Controls and
 * outlines are first registered, then Place computes all their positions together and applies
 * them, either to the real widgets or to a rectangle list shared with the overlay's paint
 * function. Registering moves nothing by itself: a call to Place or a resize of the area does.
 */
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
    // The placer is also a child of the area, so it lives as long as the widget it watches.
    area.installEventFilter(this);
}

void QtPlacer::Add(QWidget& control, TBounds own, TAlign align, TEdges margins) {
    FControls.push_back(&control);
    FPlacements.push_back({own, align, margins, {}});
}

void QtPlacer::AddOutline(TBounds own, TAlign align, TEdges margins) {
    // The null keeps both vectors in step, since Place pairs them by index.
    FControls.push_back(nullptr);
    FPlacements.push_back({own, align, margins, {}});
    if (FOutlines)
        return;
    FOutlineRects = std::make_shared<std::vector<QRect>>();
    FOutlines = new QtDrawing(&FArea, [rects = FOutlineRects](QPainter& p, const QWidget& w) {
        // Four lines of a pixel each, which cost nothing like the stroke of a large rectangle.
        const QColor colour = w.palette().color(QPalette::Dark);
        for (const QRect& r : *rects)
            for (const QRect& edge :
                 {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
                  QRect(r.left(), r.top(), 1, r.height()),
                  QRect(r.right(), r.top(), 1, r.height())})
                p.fillRect(edge, colour);
    });
    FOutlines->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QtPlacer::Place() {
    // An area of 200 by 100 with no contents margins of its own and FMargins of 2 on each side
    // gives left 2, top 2, width 196, height 96.
    const QRect client = FArea.contentsRect().marginsRemoved(FMargins);
    PlaceControls(FPlacements, {client.left(), client.top(), client.width(), client.height()},
                  FOrigin.x(), FOrigin.y());
    if (FOutlineRects)
        FOutlineRects->clear();
    for (std::size_t i = 0; i < FControls.size(); ++i) {
        const TBounds& at = FPlacements[i].At;
        if (FControls[i])
            FControls[i]->setGeometry(at.Left, at.Top, at.Width, at.Height);
        else
            FOutlineRects->emplace_back(at.Left, at.Top, at.Width, at.Height);
    }
    if (FOutlines) {
        // Covering the whole area from its corner lets the overlay use the controls' coordinates
        // unchanged; raising it keeps the outlines above their siblings.
        FOutlines->setGeometry(FArea.rect());
        FOutlines->raise();
        FOutlines->update();
    }
    // A widget that is not shown yet hears of its new size only when it is shown; the controls
    // inside it are placed in its new size now.
    for (QWidget* control : FControls)
        for (QObject* child : control ? control->children() : QObjectList())
            if (auto* inner = dynamic_cast<QtPlacer*>(child))
                inner->Place();
}

bool QtPlacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &FArea && event->type() == QEvent::Resize)
        Place();
    // False lets the area still handle its own resize.
    return false;
}

} // namespace vorlith
