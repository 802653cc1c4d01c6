#include "preview/PreviewWidgets.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace vorlith {

void QtDrawing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FPaint(painter, *this);
}

QtPlacer::QtPlacer(QWidget& area, QMargins margins)
    : QObject(&area), FArea(area), FMargins(margins) {
    area.installEventFilter(this);
}

void QtPlacer::Add(QWidget& control, TBounds own, TAlign align) {
    FEntries.push_back({&control, own, align});
}

void QtPlacer::Place() {
    QRect rest = FArea.contentsRect().marginsRemoved(FMargins);
    const auto edgeOrder = [](const TEntry& entry) {
        const TBounds& b = entry.Own;
        switch (entry.Align) {
        case alTop:
            return b.Top;
        case alBottom:
            return -(b.Top + b.Height);
        case alLeft:
            return b.Left;
        case alRight:
            return -(b.Left + b.Width);
        default:
            return 0;
        }
    };
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<const TEntry*> edge;
        for (const TEntry& entry : FEntries)
            if (entry.Align == align)
                edge.push_back(&entry);
        std::stable_sort(edge.begin(), edge.end(), [&](const TEntry* a, const TEntry* b) {
            return edgeOrder(*a) < edgeOrder(*b);
        });
        for (const TEntry* entry : edge) {
            const TBounds at = AlignedBounds(align, entry->Own, std::max(0, rest.width()),
                                             std::max(0, rest.height()));
            entry->Control->setGeometry(rest.left() + at.Left, rest.top() + at.Top, at.Width,
                                        at.Height);
            const int width = std::min(at.Width, rest.width());
            const int height = std::min(at.Height, rest.height());
            if (align == alTop)
                rest.setTop(rest.top() + height);
            else if (align == alBottom)
                rest.setBottom(rest.bottom() - height);
            else if (align == alLeft)
                rest.setLeft(rest.left() + width);
            else if (align == alRight)
                rest.setRight(rest.right() - width);
        }
    }
    for (const TEntry& entry : FEntries)
        if (entry.Align == alNone)
            entry.Control->setGeometry(entry.Own.Left, entry.Own.Top, entry.Own.Width,
                                       entry.Own.Height);
    // A widget that is not shown yet hears of its new size only when it is shown; the controls
    // inside it are placed in its new size now.
    for (const TEntry& entry : FEntries)
        for (QObject* child : entry.Control->children())
            if (auto* inner = dynamic_cast<QtPlacer*>(child))
                inner->Place();
}

bool QtPlacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &FArea && event->type() == QEvent::Resize)
        Place();
    return false;
}

} // namespace vorlith
