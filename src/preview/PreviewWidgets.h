// The widgets that a preview draws with beside Qt's own: a widget that paints itself with a
// function, and the placing of controls in their parent's client area.
#pragma once

#include "ui/Components.h"

#include <QObject>
#include <QWidget>
#include <functional>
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

// Places the controls inside a widget as their parent places them, again whenever the widget's
// size changes: the aligned ones along the edges of the client area in the order top, bottom,
// left, right, client (each edge in the order of their places), the others at their own places.
class QtPlacer final : public QObject {
public:
    // Client area: the widget's contents rectangle, less margins.
    QtPlacer(QWidget& area, QMargins margins = {});

    void Add(QWidget& control, TBounds own, TAlign align);
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TEntry {
        QWidget* Control;
        TBounds Own;
        TAlign Align;
    };
    QWidget& FArea;
    QMargins FMargins;
    std::vector<TEntry> FEntries;
};

} // namespace vorlith
