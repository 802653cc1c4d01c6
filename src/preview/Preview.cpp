#include "preview/Preview.h"

#include "preview/Pictures.h"
#include "preview/PreviewColors.h"
#include "preview/PreviewKinds.h"
#include "preview/PreviewWidgets.h"
#include "text/Windows1252.h"
#include "ui/qt/QtWidgetSet.h"
#include "ui/qt/QtWidgets.h"

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QShowEvent>
#include <algorithm>
#include <qdrawutil.h>
#include <utility>

namespace vorlith {

namespace {

// Controls nested deeper than this inside the form are not drawn.
constexpr int MaxDrawnDepth = 100;
// The components that the status line names; the others it counts.
constexpr int MaxNamedInStatus = 20;

TFont FontOf(const TPreviewObject& object, const TFont& parent) {
    TFont font = parent;
    if (const TPreviewValue* name = object.Find("Font.Name");
        name && name->Kind == TPreviewValue::String)
        font.Name = Windows1252FromUtf16(QStringFromUtf8(name->Text).toStdU16String());
    if (const TPreviewValue* height = object.Find("Font.Height");
        height && height->Kind == TPreviewValue::Integer && height->Int != 0)
        font.Height = Clamped(height->Int, -256, 256);
    else if (const TPreviewValue* size = object.Find("Font.Size");
             size && size->Kind == TPreviewValue::Integer && size->Int != 0)
        font.Height = -Clamped(std::int64_t{size->Int} * 96 / 72, -256, 256);
    if (const TPreviewValue* style = object.Find("Font.Style");
        style && style->Kind == TPreviewValue::Set) {
        font.Style = KnownSetBits(FontStyleNames, style->Strings);
    }
    font.Color = ColorOf(object.Find("Font.Color")).value_or(font.Color);
    return font;
}

bool SameFace(const TFont& a, const TFont& b) {
    return a.Name == b.Name && a.Height == b.Height && a.Style == b.Style;
}

// A frame around the form, as wide as its border style makes it, with its caption bar.
class QtFormFrame final : public QWidget {
public:
    QtFormFrame(const TPreviewObject& form, const QImage& icon, QWidget* parent) : QWidget(parent) {
        const int style = IdentIndexOf(form, "BorderStyle", FormBorderStyleNames, 2);
        FBorder = style == 0 ? 0 : style == 2 || style == 5 ? 4 : 3;
        FCaptionHeight = style == 0 ? 0 : style >= 4 ? 16 : 19;
        FCaption = TextOf(form, "Caption");
        // The icon stands in the caption bar of a window with a system menu, but not a dialog's.
        if (style == 1 || style == 2)
            FIcon = icon;
        if (const TPreviewValue* icons = form.Find("BorderIcons");
            icons && icons->Kind == TPreviewValue::Set)
            FIcons = KnownSetBits(BorderIconNames, icons->Strings);
        else
            FIcons = biSystemMenu | biMinimize | biMaximize;
        if (style == 3 || style >= 4)
            FIcons &= biSystemMenu | (style == 3 ? biHelp : 0);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(FBorder, FBorder + FCaptionHeight, FBorder, FBorder);
        layout->setSpacing(0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (FBorder == 0)
            return;
        QPainter p(this);
        qDrawWinPanel(&p, rect(), palette(), false, &palette().brush(QPalette::Window));
        const QRect bar(FBorder, FBorder, width() - 2 * FBorder, FCaptionHeight - 1);
        QLinearGradient shade(bar.topLeft(), bar.topRight());
        shade.setColorAt(0, palette().color(QPalette::Highlight));
        shade.setColorAt(1, palette().color(QPalette::Highlight).lighter(150));
        p.fillRect(bar, shade);
        // The caption buttons, from the right: close, then maximise and minimise (or help).
        QRect button(bar.right() - bar.height() + 2, bar.top() + 2, bar.height() - 2,
                     bar.height() - 4);
        QFont glyphs = font();
        glyphs.setPixelSize(std::max(1, bar.height() - 8));
        glyphs.setBold(true);
        p.setFont(glyphs);
        const auto drawButton = [&](const QString& glyph) {
            qDrawWinButton(&p, button, palette(), false, &palette().brush(QPalette::Button));
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(button, Qt::AlignCenter, glyph);
            button.translate(-button.width() - 2, 0);
        };
        if (FIcons & biSystemMenu) {
            drawButton(QStringLiteral("\u00D7"));
            if (FIcons & (biMinimize | biMaximize)) {
                drawButton(QStringLiteral("\u25A1"));
                drawButton(QStringLiteral("_"));
            } else if (FIcons & biHelp) {
                drawButton(QStringLiteral("?"));
            }
        }
        QFont title = font();
        title.setBold(true);
        p.setFont(title);
        p.setPen(palette().color(QPalette::HighlightedText));
        int left = 4;
        if (!FIcon.isNull() && (FIcons & biSystemMenu)) {
            const int side = bar.height() - 2;
            p.drawImage(QRect(bar.left() + 2, bar.top() + 1, side, side), FIcon);
            left += side + 2;
        }
        p.drawText(bar.adjusted(left, 0, -(bar.right() - button.right()) - 4, 0),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, FCaption);
    }

private:
    int FBorder = 0;
    int FCaptionHeight = 0;
    QString FCaption;
    QImage FIcon;
    TBorderIcons FIcons = 0;
};

QString MenuCaption(const TPreviewObject& item) {
    QString caption = TextOf(item, "Caption");
    const int shortCut = IntegerOf(item, "ShortCut", 0);
    const QKeySequence keys = QtKeySequenceOf(static_cast<TShortCut>(shortCut & 0xFFFF));
    if (!keys.isEmpty())
        caption += u'\t' + keys.toString(QKeySequence::NativeText);
    return caption;
}

// The items of a menu, shown as stored; choosing one does nothing.
template <class Menu> void AddMenuItems(Menu& menu, const TPreviewObject& parent, int depth) {
    for (const TPreviewObject& item : parent.Children) {
        if (item.ClassName != "TMenuItem" || !BooleanOf(item, "Visible", true))
            continue;
        QAction* action;
        if (TextOf(item, "Caption") == QStringLiteral("-")) {
            action = menu.addSeparator();
        } else if (!item.Children.empty() && depth < MaxDrawnDepth) {
            QMenu* submenu = menu.addMenu(TextOf(item, "Caption"));
            AddMenuItems(*submenu, item, depth + 1);
            action = submenu->menuAction();
        } else {
            action = menu.addAction(MenuCaption(item));
            if (BooleanOf(item, "Checked", false)) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
        action->setObjectName(QStringFrom1252(item.Name));
        action->setEnabled(BooleanOf(item, "Enabled", true));
    }
}

QString Counted(int count, const char* one, const char* many) {
    return QString::number(count) + u' ' + QString::fromLatin1(count == 1 ? one : many);
}

const TPreviewObject* FindObject(const TPreviewObject& parent, std::string_view name) {
    for (const TPreviewObject& child : parent.Children)
        if (child.Name == name)
            return &child;
    return nullptr;
}

const TPreviewObject* FindNested(const TPreviewObject& parent, std::string_view name) {
    if (const TPreviewObject* found = FindObject(parent, name))
        return found;
    for (const TPreviewObject& child : parent.Children)
        if (const TPreviewObject* found = FindNested(child, name))
            return found;
    return nullptr;
}

// Names of objects, as many as the status line names, with how many more there are.
QString NamesOf(const std::vector<const TPreviewObject*>& objects, bool withClass) {
    QStringList names;
    for (const TPreviewObject* object : objects)
        if (names.size() < MaxNamedInStatus)
            names << QStringFrom1252(withClass ? object->Name + ": " + object->ClassName
                                               : object->Name);
    QString line = names.join(QStringLiteral(", "));
    if (const auto more = static_cast<int>(objects.size()) - static_cast<int>(names.size());
        more > 0)
        line += " and " + QString::number(more) + " more";
    return line + u'.';
}

// The edge that BevelKind draws inside a control's border, over what the control draws.
class QtBevelEdge final : public QWidget {
public:
    QtBevelEdge(QWidget& control, TBevelKind kind, TEdges sides)
        : QWidget(&control), FKind(kind), FSides(sides) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        control.installEventFilter(this);
        setGeometry(control.rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPalette& palette = parentWidget()->palette();
        const auto frame = [&](QRect r, const QColor& topLeft, const QColor& bottomRight) {
            p.setPen(topLeft);
            if (FSides.Top)
                p.drawLine(r.topLeft(), r.topRight());
            if (FSides.Left)
                p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(bottomRight);
            if (FSides.Bottom)
                p.drawLine(r.bottomLeft(), r.bottomRight());
            if (FSides.Right)
                p.drawLine(r.topRight(), r.bottomRight());
        };
        const QColor dark = palette.color(QPalette::Dark);
        const QColor light = palette.color(QPalette::Light);
        if (FKind == bkFlat) {
            frame(rect(), dark, dark);
            return;
        }
        frame(rect(), dark, light); // the outer edge lowered, the inner one raised
        frame(rect().adjusted(FSides.Left ? 1 : 0, FSides.Top ? 1 : 0, FSides.Right ? -1 : 0,
                              FSides.Bottom ? -1 : 0),
              light, FKind == bkSoft ? palette.color(QPalette::Mid) : dark);
    }

private:
    TBevelKind FKind;
    TEdges FSides;
};

} // namespace

struct TPreviewWindow::TBuilder final : TChildBuilder {
    TPreviewWindow& Window;
    const TPreviewObject& Root;
    const TPreviewObject* Menu = nullptr;
    std::vector<const TPreviewObject*> NotDrawn;
    std::vector<const TPreviewObject*> PagesNotShown;
    TPreviewBudget Budgets;
    // The size of the area whose children are being made, for the painting budget.
    QSize Extent;
    int Drawn = 0;
    int DrawnByName = 0;
    int Hidden = 0;
    int LeftOut = 0;
    int InnerWidgets = 0;
    int Depth = 0;
    std::vector<std::pair<const TPreviewObject*, QWidget*>> Made;

    TBuilder(TPreviewWindow& window, const TPreviewObject& root) : Window(window), Root(root) {}

    void BuildChildren(const TPreviewObject& object, QWidget& area, QMargins margins,
                       const TPreviewStyle& style,
                       bool (*include)(const TPreviewObject& child) = nullptr,
                       QPoint origin = {}) override {
        if (object.Children.empty())
            return;
        auto* placer = new QtPlacer(area, margins, origin);
        // A page-like container shows its active page, filling it, and none of the others.
        const TPages pages = IsPageLike(object) ? PagesOf(object) : TPages{};
        ++Depth;
        for (const TPreviewObject& child : object.Children) {
            if (include && !include(child))
                continue;
            const bool page =
                std::find(pages.Pages.begin(), pages.Pages.end(), &child) != pages.Pages.end();
            if (page && &child != pages.Active)
                PagesNotShown.push_back(&child);
            else
                BuildControl(child, area, *placer, style, page);
        }
        --Depth;
        placer->Place();
    }

    TPreviewBudget& Budget() override { return Budgets; }

    const TPreviewObject* FindComponent(std::string_view name) const override {
        return name.empty() ? nullptr : FindNested(Root, name);
    }

    int TakeWidgetRoom(int count) override {
        const int room = std::clamp(MaxPreviewInnerWidgets - InnerWidgets, 0, count);
        InnerWidgets += room;
        return room;
    }

    static int ObjectsIn(const TPreviewObject& object) {
        int count = 1;
        for (const TPreviewObject& child : object.Children)
            count += ObjectsIn(child);
        return count;
    }

    void BuildControl(const TPreviewObject& object, QWidget& area, QtPlacer& placer,
                      const TPreviewStyle& parent, bool page) {
        const TPreviewKind* kind = FindPreviewKind(object.ClassName);
        bool byName = false;
        if (!kind) {
            if (&object == Menu)
                return;
            const TKindByName named = KindByName(object.ClassName);
            if (named.Match == TKindByName::Control) {
                kind = FindPreviewKind(named.KindClass);
                byName = true;
            } else if (page) {
                kind = &PagePreviewKind();
            } else if (named.Match == TKindByName::NotControl ||
                       (!object.Find("Width") && !object.Find("Height"))) {
                NotDrawn.push_back(&object);
                return;
            } else {
                kind = &FramePreviewKind();
            }
        }
        if (!BooleanOf(object, "Visible", true)) {
            ++Hidden;
            return;
        }
        if (Depth > MaxDrawnDepth) {
            LeftOut += ObjectsIn(object);
            return;
        }
        ++Drawn;
        DrawnByName += byName;

        const TAlign align =
            page ? alClient
                 : static_cast<TAlign>(IdentIndexOf(object, "Align", AlignNames, kind->Align));
        const TBounds bounds = BoundsOf(object, *kind);
        // The area it paints: its own size, or its parent's along the edge it is aligned to.
        const TBounds painted = AlignedBounds(align, bounds, Extent.width(), Extent.height());
        const QSize extent(painted.Width, painted.Height);
        if (!Budgets.TakePaint(std::int64_t{extent.width()} * extent.height())) {
            // Only its outline, with nothing inside it.
            placer.AddOutline(bounds, align, MarginsOf(object));
            LeftOut += ObjectsIn(object) - 1;
            return;
        }

        TPreviewStyle style;
        style.Font = FontOf(object, parent.Font);
        const TColor absent = kind->Color == kcWindow ? clWindow
                              : kind->Color == kcFace ? clBtnFace
                                                      : parent.Color;
        const bool parentColor = BooleanOf(object, "ParentColor", kind->Color == kcParent);
        style.Color = ColorOf(object.Find("Color")).value_or(parentColor ? parent.Color : absent);
        style.WindowRole = kind->Color == kcWindow ? parent.WindowRole : style.Color;

        TMakeRequest request{object, area, style,   *this, bounds, nullptr,
                             {},     {},   nullptr, false, false,  -1};
        const TEdges bevel = BevelEdgesOf(object);
        request.ClientOrigin = {bevel.Left, bevel.Top};
        const QSize outer = std::exchange(Extent, extent);
        QWidget* widget = kind->Make(request);
        request.ClientMargins += QMargins(bevel.Left, bevel.Top, bevel.Right, bevel.Bottom);
        widget->setObjectName(QStringFrom1252(object.Name));
        Made.emplace_back(&object, widget);
        ApplyStyle(*widget, style, parent, kind->Color, request.Transparent);
        if (!BooleanOf(object, "Enabled", true))
            widget->setEnabled(false);
        if (request.SizedToText) {
            const QSize text = request.SizedToText->TextSize();
            request.Bounds.Width = text.width();
            request.Bounds.Height = text.height();
        } else if (request.CaptionIndent >= 0) {
            FitCaption(*widget, TextOf(object, "Caption"),
                       request.Bounds.Width - request.CaptionIndent);
        }
        if (const TBevelKind bevelKind = BevelKindOf(object); bevelKind != bkNone)
            new QtBevelEdge(*widget, bevelKind, bevel);
        placer.Add(*widget, request.Bounds, align, MarginsOf(object));
        if (Depth == 1 && widget->focusPolicy() != Qt::NoFocus)
            if (const TPreviewValue* order = object.Find("TabOrder");
                order && order->Kind == TPreviewValue::Integer && order->Int >= 0)
                Window.FTabOrder.emplace_back(order->Int, widget);
        if (!request.BuildsOwnChildren)
            BuildChildren(object, request.ClientArea ? *request.ClientArea : *widget,
                          request.ClientMargins, style, nullptr, request.ClientOrigin);
        Extent = outer;
    }

    static TBounds BoundsOf(const TPreviewObject& object, const TPreviewKind& kind) {
        const auto place = [&](std::string_view name) {
            return Clamped(IntegerOf(object, name, 0), -MaxPreviewExtent, MaxPreviewExtent);
        };
        const auto size = [&](std::string_view name, int absent) {
            return Clamped(IntegerOf(object, name, absent), 0, MaxPreviewExtent);
        };
        return {place("Left"), place("Top"), size("Width", kind.Width),
                size("Height", kind.Height)};
    }

    static void ApplyStyle(QWidget& widget, const TPreviewStyle& own, const TPreviewStyle& parent,
                           TKindColor kindColor, bool transparent = false) {
        if (!SameFace(own.Font, parent.Font))
            widget.setFont(QtFontOf(own.Font));
        QPalette palette = widget.palette();
        bool changed = false;
        if (own.Font.Color != parent.Font.Color) {
            const QColor text = QtColorOf(own.Font.Color, palette);
            for (QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                palette.setColor(role, text);
            changed = true;
        }
        if (kindColor == kcWindow && own.Color != clWindow) {
            palette.setColor(QPalette::Base, QtColorOf(own.Color, palette));
            changed = true;
        } else if (kindColor != kcWindow && own.Color != parent.WindowRole) {
            palette.setColor(QPalette::Window, QtColorOf(own.Color, palette));
            palette.setColor(QPalette::Button, QtColorOf(own.Color, palette));
            widget.setAutoFillBackground(!transparent);
            changed = true;
        }
        if (changed)
            widget.setPalette(palette);
    }
};

TPreviewWindow::TPreviewWindow(const TPreviewTree& tree, QWidget* parent,
                               const TDecodedPictures* pictures)
    : QWidget(parent, Qt::Window) {
    const TPreviewObject& form = tree.Root;
    // Its own background, and the role its controls take their colours by, whatever it is
    // placed in: a control's background role is its parent's unless it has one of its own, and
    // its text colour goes with that role (light text on a dark pane's role, over the white of
    // a page or a selected tab).
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    TBuilder builder(*this, form);
    builder.Budgets.UseDecodedPictures(pictures);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The form's own icon, where its layout holds one.
    QImage icon;
    if (const TPreviewValue* data = form.Find("Icon.Data");
        data && data->Kind == TPreviewValue::Binary)
        icon = ReadPicture(data->Bytes, &builder.Budgets);
    if (!icon.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    auto* frame = new QtFormFrame(form, icon, this);
    layout->addWidget(frame);

    // The form: a main window inside the frame, with the menu bar and the client area.
    auto* surface = new QMainWindow(frame);
    surface->setWindowFlags(Qt::Widget); // a main window is made a window of its own
    surface->show();
    FForm = surface;
    surface->setObjectName(QStringFrom1252(form.Name));
    TPreviewStyle style;
    style.Font = FontOf(form, TFont{});
    style.Color = ColorOf(form.Find("Color")).value_or(clBtnFace);
    style.WindowRole = clBtnFace;
    surface->setFont(QtFontOf(style.Font));
    surface->setAutoFillBackground(true);
    TBuilder::ApplyStyle(*surface, style, TPreviewStyle{TFont{}, clBtnFace, clBtnFace}, kcFace);
    style.WindowRole = style.Color;
    frame->layout()->addWidget(surface);

    const auto clientSide = [&](std::string_view client, std::string_view outer, int frameSize) {
        const TPreviewValue* value = form.Find(client);
        if (value && value->Kind == TPreviewValue::Integer)
            return Clamped(value->Int, 1, MaxPreviewExtent);
        return Clamped(std::int64_t{IntegerOf(form, outer, 300)} - frameSize, 1, MaxPreviewExtent);
    };
    auto* client = new QWidget(surface);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(clientSide("ClientWidth", "Width", 8),
                         clientSide("ClientHeight", "Height", 27));
    surface->setCentralWidget(client);
    surface->layout()->setSizeConstraint(QLayout::SetFixedSize);

    if (const std::string menu = IdentOf(form, "Menu"); !menu.empty())
        if (const TPreviewObject* found = FindObject(form, menu);
            found && found->ClassName == "TMainMenu") {
            builder.Menu = found;
            QMenuBar* bar = surface->menuBar();
            bar->setNativeMenuBar(false);
            bar->setObjectName(QStringFrom1252(found->Name));
            AddMenuItems(*bar, *found, 0);
            builder.Made.emplace_back(found, bar);
        }
    builder.Extent = client->size();
    builder.BuildChildren(form, *client, {}, style);
    builder.Made.emplace_back(&form, frame);
    IndexComponents(tree, builder.Made);
    std::stable_sort(FTabOrder.begin(), FTabOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("PreviewStatus"));
    FStatus->setWordWrap(true);
    FStatus->setContentsMargins(4, 2, 4, 2);
    FStatus->setFixedWidth(frame->sizeHint().width());
    layout->addWidget(FStatus);

    QStringList parts;
    if (form.Inherited)
        parts << QStringLiteral("This form inherits from a form that is not part of it: only "
                                "what its own layout holds is drawn.");
    if (!builder.NotDrawn.empty())
        parts << "Not drawn: " + NamesOf(builder.NotDrawn, true);
    if (!builder.PagesNotShown.empty())
        parts << "Pages not shown: " + NamesOf(builder.PagesNotShown, false);
    if (builder.Hidden > 0)
        parts << Counted(builder.Hidden, "hidden component", "hidden components") + u'.';
    if (const int leftOut = tree.ObjectsLeftOut + builder.LeftOut; leftOut > 0)
        parts << Counted(leftOut, "more component", "more components") + " left out.";
    if (const int empty = builder.Budgets.PicturesLeftEmpty(); empty > 0)
        parts << Counted(empty, "picture", "pictures") +
                     " left empty: the preview holds no more picture pixels.";
    if (const int outlined = builder.Budgets.ControlsOutlined(); outlined > 0)
        parts << Counted(outlined, "component", "components") +
                     " drawn as outlines: the preview paints no more control area.";
    if (builder.DrawnByName > 0)
        parts.prepend(QString::number(builder.DrawnByName) +
                      " drawn as the kind that their class name names.");
    parts.prepend(Counted(builder.Drawn, "component", "components") + " drawn.");
    FStatus->setText(parts.join(u' '));
}

TPreviewWindow::~TPreviewWindow() = default;

void TPreviewWindow::IndexComponents(
    const TPreviewTree& tree, const std::vector<std::pair<const TPreviewObject*, QWidget*>>& made) {
    // The objects' places in the stream's order: the tree holds them in that order, depth first.
    QHash<const TPreviewObject*, int> places;
    std::vector<const TPreviewObject*> pending{&tree.Root};
    while (!pending.empty()) {
        const TPreviewObject* object = pending.back();
        pending.pop_back();
        places.insert(object, static_cast<int>(places.size()));
        for (auto child = object->Children.rbegin(); child != object->Children.rend(); ++child)
            pending.push_back(&*child);
    }
    FComponents.assign(static_cast<std::size_t>(places.size()), nullptr);
    for (const auto& [object, widget] : made) {
        const int place = places.value(object, -1);
        FComponents[static_cast<std::size_t>(place)] = widget;
        FObjectIndexes.insert(widget, place);
    }
}

int TPreviewWindow::ObjectIndexAt(QPoint point) const {
    for (const QWidget* widget = childAt(point); widget && widget != this;
         widget = widget->parentWidget())
        if (const auto found = FObjectIndexes.constFind(widget); found != FObjectIndexes.cend())
            return *found;
    return -1;
}

QWidget* TPreviewWindow::ComponentOf(int objectIndex) const {
    if (objectIndex < 0 || static_cast<std::size_t>(objectIndex) >= FComponents.size())
        return nullptr;
    return FComponents[static_cast<std::size_t>(objectIndex)];
}

QString TPreviewWindow::StatusText() const {
    return FStatus->text();
}

void TPreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    // Tab goes through the form's controls in their tab order, and the first starts with it.
    QWidget* previous = nullptr;
    for (const auto& [order, widget] : FTabOrder) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        else
            widget->setFocus();
        previous = widget;
    }
}

std::unique_ptr<TPreviewWindow> MakePreview(std::span<const std::uint8_t> stream,
                                            const QString& title, QWidget* parent) {
    auto window = std::make_unique<TPreviewWindow>(ReadPreviewTree(stream), parent);
    window->setWindowTitle(title);
    return window;
}

} // namespace vorlith
