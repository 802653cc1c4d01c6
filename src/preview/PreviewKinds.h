// The kinds of component that a preview draws, each with the widget it becomes, and the reading
// of the properties they share.
#pragma once

#include "preview/PreviewLayout.h"
#include "preview/PreviewTree.h"
#include "ui/Components.h"

#include <QMargins>
#include <QPoint>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace vorlith {

class QtCaptionWidget;

// The widgets that the controls of a preview make beyond one each.
inline constexpr int MaxPreviewInnerWidgets = 3000;
// Places and sizes are kept within this many pixels of the parent's origin, so that no layout
// can make a preview too large to draw.
inline constexpr int MaxPreviewExtent = 4096;

// What a control's children inherit from it.
struct TPreviewStyle {
    TFont Font;
    TColor Color = 0;      // the control's colour, for its children's ParentColor
    TColor WindowRole = 0; // the colour its widget's window role holds
};

// The colour a kind has when its layout gives none.
enum TKindColor : std::uint8_t { kcFace, kcWindow, kcParent };

// Makes the widgets of the children of an object inside a widget, as the preview makes them.
class TChildBuilder {
public:
    virtual ~TChildBuilder() = default;
    // Only the children that include accepts, where it is given; their own places counted from
    // origin.
    virtual void BuildChildren(const TPreviewObject& object, QWidget& area, QMargins margins,
                               const TPreviewStyle& style,
                               bool (*include)(const TPreviewObject& child) = nullptr,
                               QPoint origin = {}) = 0;
    // Room for count widgets of a control's own beyond its widget (a radio group's buttons):
    // how many of them it may make, up to count.
    virtual int TakeWidgetRoom(int count) = 0;
    // The budgets of the whole preview.
    virtual TPreviewBudget& Budget() = 0;
    // The component of the form that has this name, at any depth; null when there is none.
    virtual const TPreviewObject* FindComponent(std::string_view name) const = 0;
};

// One component to be made into a widget.
struct TMakeRequest {
    const TPreviewObject& Object;
    QWidget& Parent;            // the parent's client area
    const TPreviewStyle& Style; // the control's own font and colour
    TChildBuilder& Builder;
    TBounds Bounds;                         // its place and size, which a kind may change
    QWidget* ClientArea = nullptr;          // where its children go: by default the widget itself
    QMargins ClientMargins;                 // less these margins
    QPoint ClientOrigin;                    // where its children's own places are counted from
    QtCaptionWidget* SizedToText = nullptr; // a caption that the control is sized to
    bool BuildsOwnChildren = false;         // a kind that has made its children itself
    bool Transparent = false;               // drawn without its background
    int CaptionIndent = -1; // a caption fitted into the width less this, where not negative
};

struct TPreviewKind {
    std::string_view ClassName;
    int Width, Height; // the size when the layout gives none
    TAlign Align;      // the alignment when the layout gives none
    TKindColor Color;
    QWidget* (*Make)(TMakeRequest& request);
};

// The kind of a class; null for a class that the preview does not know.
const TPreviewKind* FindPreviewKind(std::string_view className);
// The kind of an unknown class that has a place: a frame with its name and class.
const TPreviewKind& FramePreviewKind();
// The kind of a page of a page-like container whose class the preview does not know.
const TPreviewKind& PagePreviewKind();

// A control's caption made narrower where it is wider than room in the control's font, as its
// program's font fitted it into its stored width.
void FitCaption(QWidget& control, const QString& caption, int room);

// A string value; absent when the property holds none.
QString TextOf(const TPreviewObject& object, std::string_view name, const QString& absent = {});

} // namespace vorlith
