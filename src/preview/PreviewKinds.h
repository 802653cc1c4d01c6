// The widget that each kind of control of a preview's scene becomes.
#pragma once

#include "preview/PreviewScene.h"

#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QString>
#include <QTabWidget>
#include <string_view>
#include <vector>

class QWidget;

namespace vorlith {

// One control of a scene to be made into a widget.
struct TMakeRequest {
    const TSceneControl& Control;
    QWidget& Parent;               // the parent's client area
    TPreviewBudget& Budget;        // for its pictures
    TBounds Bounds;                // its bounds as the layout gives them
    QWidget* ClientArea = nullptr; // where its children go: by default the widget itself
    QMargins ClientMargins;        // less these margins
    QPoint ClientOrigin;           // where its children's own places are counted from
    bool Transparent = false;      // drawn without its background
    int CaptionIndent = -1;        // a caption fitted into the width less this, where not negative
    // A tool bar's images, which it decodes, and those of the tool bar a tool button is on.
    std::vector<QImage>* Images = nullptr;
};

// The widget of a control, of the kind it is drawn as.
QWidget* MakeKindWidget(TMakeRequest& request);

// Where a tab widget's tabs are.
QTabWidget::TabPosition TabPositionOf(const TSceneStyle& style);

// A control's caption made narrower where it is wider than room in the control's font, as its
// program's font fitted it into its stored width.
void FitCaption(QWidget& control, const QString& caption, int room);

} // namespace vorlith
