// The widgets that a preview draws with beside Qt's own: a widget that paints itself with a
// function, and the placing of controls in their parent's client area.
#pragma once

#include "preview/PreviewLayout.h"
#include "ui/ComponentValues.h"

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace vorlith {

// A widget that a function paints: the kinds that Qt has no widget for.
class QtDrawing final : public QWidget {
public:
    using TPaint = std::function<void(QPainter& painter, const QWidget& widget)>;
    QtDrawing(QWidget* parent, TPaint paint) : QWidget(parent), FPaint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPaint FPaint;
};

// Places the controls inside a widget as their parent places them (PlaceControls), again
// whenever the widget's size changes.
class QtPlacer final : public QObject {
public:
    // Client area: the widget's contents rectangle, less margins; the controls' own places are
    // counted from origin.
    QtPlacer(QWidget& area, QMargins margins = {}, QPoint origin = {});

    void Add(QWidget& control, TBounds own, TAlign align, TEdges margins = {});
    // A control drawn as its outline alone: placed as the others, drawn by one widget over
    // them all, so that many outlines cost no more than one widget.
    void AddOutline(TBounds own, TAlign align, TEdges margins = {});
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& FArea;
    QMargins FMargins;
    QPoint FOrigin;
    std::vector<QWidget*> FControls; // null for an outline
    std::vector<TPlacement> FPlacements;
    QtDrawing* FOutlines = nullptr;
    std::shared_ptr<std::vector<QRect>> FOutlineRects;
};

} // namespace vorlith
