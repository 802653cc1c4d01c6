#include "preview/Preview.h"

#include "preview/Pictures.h"
#include "preview/PreviewColors.h"
#include "preview/PreviewKinds.h"
#include "preview/PreviewWidgets.h"
#include "text/Windows1252.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtWidgets.h"

#include <QAction>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <qdrawutil.h>
#include <utility>

namespace vorlith {

namespace {

// A frame around the form, as wide as its border style makes it, with its caption bar.
class QtFormFrame final : public QWidget {
public:
    QtFormFrame(const TScene& scene, const QImage& icon, QWidget* parent) : QWidget(parent) {
        const int style = scene.BorderStyle;
        FBorder = style == 0 ? 0 : style == 2 || style == 5 ? 4 : 3;
        FCaptionHeight = style == 0 ? 0 : style >= 4 ? 16 : 19;
        FCaption = QStringFromUtf8(scene.Caption);
        // The icon stands in the caption bar of a window with a system menu, but not a dialog's.
        if (style == 1 || style == 2)
            FIcon = icon;
        FIcons = scene.BorderIcons;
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

QString MenuCaption(const TSceneMenuItem& item) {
    QString caption = QStringFromUtf8(item.Caption);
    const QKeySequence keys = QtKeySequenceOf(item.ShortCut);
    if (!keys.isEmpty())
        caption += u'\t' + keys.toString(QKeySequence::NativeText);
    return caption;
}

// The items of a menu, shown as stored; choosing one does nothing.
template <class Menu> void AddMenuItems(Menu& menu, const std::vector<TSceneMenuItem>& items) {
    for (const TSceneMenuItem& item : items) {
        QAction* action;
        if (item.Separator()) {
            action = menu.addSeparator();
        } else if (item.Submenu) {
            QMenu* submenu = menu.addMenu(QStringFromUtf8(item.Caption));
            AddMenuItems(*submenu, item.Items);
            action = submenu->menuAction();
        } else {
            action = menu.addAction(MenuCaption(item));
            if (item.Checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
        action->setObjectName(QStringFrom1252(item.Name));
        action->setEnabled(item.Enabled);
    }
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

// The palette of a control's widget where it has a colour or a text colour of its own: a
// window-coloured kind's in the base role, the others' in the window and button roles, filled
// unless it is transparent.
void ApplyColors(QWidget& widget, const TSceneControl& control) {
    QPalette palette = widget.palette();
    bool changed = false;
    if (control.OwnTextColor) {
        const QColor text = QtColorOf(control.Font.Color, palette);
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, text);
        changed = true;
    }
    if (control.OwnColor && control.ColorKind == kcWindow) {
        palette.setColor(QPalette::Base, QtColorOf(control.Color, palette));
        changed = true;
    } else if (control.OwnColor) {
        palette.setColor(QPalette::Window, QtColorOf(control.Color, palette));
        palette.setColor(QPalette::Button, QtColorOf(control.Color, palette));
        widget.setAutoFillBackground(!control.Transparent);
        changed = true;
    }
    if (changed)
        widget.setPalette(palette);
}

// A tab widget that tells where it lays out its pages, as its style places them when it is shown.
class QtPageArea final : public QTabWidget {
public:
    QRect PageArea() const {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    }
};

// What Qt's widgets take of a control for their own parts, and the size of a text in Qt's fonts.
class QtSceneMeasure final : public TSceneMeasure {
public:
    TBounds TextSize(const TSceneControl& control) override {
        const std::unique_ptr<QWidget> widget = Make(control);
        const QSize size = static_cast<const QtCaptionWidget&>(*widget).TextSize();
        return {0, 0, size.width(), size.height()};
    }

    int TextWidth(const TSceneControl& control) override {
        std::string text;
        for (std::size_t i = 0; i < control.Text.size(); ++i) {
            if (control.Text[i] == '&' && i + 1 < control.Text.size())
                ++i; // "&x" shows x, "&&" an ampersand
            text += control.Text[i];
        }
        return QFontMetrics(QtFontOf(control.Font))
            .horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

    TEdges ClientMargins(const TSceneControl& control) override {
        switch (control.Kind) {
        case TSceneKind::PageControl:
            return PageMargins(control, QtFontOf(control.Font));
        case TSceneKind::ToolBar: // a plain widget, which would decode its images for nothing
        case TSceneKind::Image:
        case TSceneKind::BitBtn:
        case TSceneKind::SpeedButton:
            return {};
        default:
            break;
        }
        // The widget's frame, and the room it keeps for its own parts (a panel's border is the
        // layout's, which the scene keeps itself).
        QMargins own;
        const std::unique_ptr<QWidget> widget = Make(control, &own);
        widget->resize(control.Bounds.Width, control.Bounds.Height);
        const QRect inside = widget->contentsRect();
        if (control.Kind == TSceneKind::Panel)
            own = {};
        return {inside.left() + own.left(), inside.top() + own.top(),
                widget->width() - inside.right() - 1 + own.right(),
                widget->height() - inside.bottom() - 1 + own.bottom()};
    }

private:
    // The control's widget in its font, alone; margins, where given, what it keeps for its parts.
    std::unique_ptr<QWidget> Make(const TSceneControl& control, QMargins* margins = nullptr) {
        FParent.setFont(QtFontOf(control.Font));
        TMakeRequest request{control, FParent, FBudget, control.Layout, nullptr, {},
                             {},      false,   -1,      &FImages};
        std::unique_ptr<QWidget> widget(MakeKindWidget(request));
        if (margins)
            *margins = request.ClientMargins;
        return widget;
    }

    // The room around the page that a tab widget of these tabs shows.
    TEdges PageMargins(const TSceneControl& control, const QFont& font) {
        if (control.Items.empty())
            return {};
        QtPageArea tabs;
        tabs.setFont(font);
        tabs.setTabPosition(TabPositionOf(control.Style));
        for (const std::string& tab : control.Items)
            tabs.addTab(new QWidget, QStringFromUtf8(tab));
        tabs.resize(control.Bounds.Width, control.Bounds.Height);
        const QRect at = tabs.PageArea();
        return {at.left(), at.top(), control.Bounds.Width - at.right() - 1,
                control.Bounds.Height - at.bottom() - 1};
    }

    QWidget FParent;
    TPreviewBudget FBudget;
    std::vector<QImage> FImages;
};

} // namespace

TScene QtPreviewScene(const TFormDocument& tree, const TSceneOptions& options) {
    QtSceneMeasure measure;
    return BuildPreviewScene(tree, measure, options);
}

// The widgets of a scene's controls, each in the client area of the control it is drawn in,
// placed as the scene places them.
struct TPreviewWindow::TBuilder {
    struct TArea {
        QWidget* Widget = nullptr;
        QMargins Margins;
        QPoint Origin;
        QtPlacer* Placer = nullptr;
    };

    TPreviewWindow& Window;
    const TScene& Scene;
    TPreviewBudget Budget;
    TArea FormArea;
    std::vector<TArea> Areas;                // where each control's children go
    std::vector<std::vector<QImage>> Images; // a tool bar's images
    std::vector<QtPlacer*> Placers;
    std::vector<std::pair<QTabWidget*, int>> ShownPages;
    std::vector<std::pair<int, QWidget*>> Made; // by the id of what each shows

    TBuilder(TPreviewWindow& window, const TScene& scene)
        : Window(window), Scene(scene), Areas(scene.Controls.size()),
          Images(scene.Controls.size()) {}

    void Build(QWidget& client) {
        FormArea.Widget = &client;
        for (std::size_t i = 0; i < Scene.Controls.size(); ++i)
            BuildControl(i);
        for (const auto& [tabs, index] : ShownPages)
            tabs->setCurrentIndex(index);
        for (auto placer = Placers.rbegin(); placer != Placers.rend(); ++placer)
            (*placer)->Place();
    }

    TArea& AreaOf(int control) {
        return control < 0 ? FormArea : Areas[static_cast<std::size_t>(control)];
    }

    QtPlacer& PlacerOf(TArea& area) {
        if (!area.Placer) {
            area.Placer = new QtPlacer(*area.Widget, area.Margins, area.Origin);
            Placers.push_back(area.Placer);
        }
        return *area.Placer;
    }

    const TSceneControl* ParentOf(const TSceneControl& c) const {
        return c.Parent < 0 ? nullptr : &Scene.Controls[static_cast<std::size_t>(c.Parent)];
    }

    void BuildControl(std::size_t index) {
        const TSceneControl& c = Scene.Controls[index];
        TArea& area = AreaOf(c.Parent);
        if (c.Outline) {
            PlacerOf(area).AddOutline(c.Layout, c.Align, c.Margins);
            return;
        }
        const TSceneControl* parent = ParentOf(c);
        if (c.Kind == TSceneKind::Page && parent && parent->Kind == TSceneKind::PageControl) {
            auto* tabs = static_cast<QTabWidget*>(area.Widget);
            auto* page = new QWidget;
            page->setObjectName(QStringFrom1252(c.Name));
            if (tabs->addTab(page, QStringFromUtf8(c.Text)) == parent->State)
                ShownPages.emplace_back(tabs, parent->State);
            Areas[index].Widget = page;
            return;
        }
        std::vector<QImage>& images = Images[static_cast<std::size_t>(
            c.Kind == TSceneKind::ToolButton ? c.Parent : static_cast<int>(index))];
        TMakeRequest request{c,
                             *area.Widget,
                             Budget,
                             c.Layout,
                             nullptr,
                             {},
                             {c.BevelEdges.Left, c.BevelEdges.Top},
                             false,
                             -1,
                             &images};
        QWidget* widget = MakeKindWidget(request);
        widget->setObjectName(QStringFrom1252(c.Name));
        if (c.Kind == TSceneKind::ToolButton) {
            PlacerOf(area).Add(*widget, c.Layout, alNone);
            return;
        }
        Made.emplace_back(c.Id, widget);
        StyleWidget(*widget, c, request);
        PlacerOf(area).Add(*widget, c.Layout, c.Align, c.Margins);
        if (c.Parent < 0 && widget->focusPolicy() != Qt::NoFocus)
            if (const int order = c.Style.TabOrder; order >= 0)
                Window.FTabOrder.emplace_back(order, widget);
        // A tool bar's controls are placed within no margins of its bevel.
        const QMargins bevel(c.BevelEdges.Left, c.BevelEdges.Top, c.BevelEdges.Right,
                             c.BevelEdges.Bottom);
        Areas[index] = {request.ClientArea ? request.ClientArea : widget,
                        request.ClientMargins +
                            (c.Kind == TSceneKind::ToolBar ? QMargins() : bevel),
                        request.ClientOrigin};
    }

    static void StyleWidget(QWidget& widget, const TSceneControl& c, const TMakeRequest& request) {
        if (c.OwnFont)
            widget.setFont(QtFontOf(c.Font));
        TSceneControl colors = c;
        colors.Transparent = request.Transparent;
        ApplyColors(widget, colors);
        if (!c.Enabled)
            widget.setEnabled(false);
        if (request.CaptionIndent >= 0)
            FitCaption(widget, QStringFromUtf8(c.Text), c.Layout.Width - request.CaptionIndent);
        if (c.BevelKind != bkNone)
            new QtBevelEdge(widget, c.BevelKind, c.BevelEdges);
    }
};

namespace {

// The form: a main window inside the frame, with the menu bar and the client area.
QMainWindow* MakeSurface(const TScene& scene, QWidget& frame) {
    auto* surface = new QMainWindow(&frame);
    surface->setWindowFlags(Qt::Widget); // a main window is made a window of its own
    surface->show();
    surface->setObjectName(QStringFrom1252(scene.Name));
    surface->setFont(QtFontOf(scene.Font));
    surface->setAutoFillBackground(true);
    TSceneControl form;
    form.Font = scene.Font;
    form.Color = scene.Color;
    form.ColorKind = kcFace;
    form.OwnTextColor = scene.Font.Color != TFont{}.Color;
    form.OwnColor = scene.Color != clBtnFace;
    ApplyColors(*surface, form);
    frame.layout()->addWidget(surface);
    auto* client = new QWidget(surface);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(scene.ClientWidth, scene.ClientHeight);
    surface->setCentralWidget(client);
    surface->layout()->setSizeConstraint(QLayout::SetFixedSize);
    return surface;
}

} // namespace

TPreviewWindow::TPreviewWindow(const TFormDocument& tree, QWidget* parent,
                               const TDecodedPictures* pictures, const TSceneOptions& options)
    : TPreviewWindow(QtPreviewScene(tree, options), parent, pictures) {}

TPreviewWindow::TPreviewWindow(const TScene& scene, QWidget* parent,
                               const TDecodedPictures* pictures)
    : QWidget(parent, Qt::Window) {
    // Its own background, and the role its controls take their colours by, whatever it is
    // placed in: a control's background role is its parent's unless it has one of its own, and
    // its text colour goes with that role (light text on a dark pane's role, over the white of
    // a page or a selected tab).
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    TBuilder builder(*this, scene);
    builder.Budget.UseDecodedPictures(pictures);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The form's own icon, where its layout holds one.
    QImage icon;
    if (!scene.Icon.empty())
        icon = ReadPicture(scene.Icon, &builder.Budget);
    if (!icon.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    auto* frame = new QtFormFrame(scene, icon, this);
    layout->addWidget(frame);
    QMainWindow* surface = MakeSurface(scene, *frame);
    FForm = surface;
    if (scene.Menu.Id >= 0) {
        QMenuBar* bar = surface->menuBar();
        bar->setNativeMenuBar(false);
        bar->setObjectName(QStringFrom1252(scene.Menu.Name));
        AddMenuItems(*bar, scene.Menu.Items);
        builder.Made.emplace_back(scene.Menu.Id, bar);
    }
    builder.Build(*surface->centralWidget());
    builder.Made.emplace_back(0, frame);
    IndexComponents(builder.Made);
    std::stable_sort(FTabOrder.begin(), FTabOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("PreviewStatus"));
    FStatus->setWordWrap(true);
    FStatus->setContentsMargins(4, 2, 4, 2);
    FStatus->setFixedWidth(frame->sizeHint().width());
    layout->addWidget(FStatus);
    FStatus->setText(QStringFromUtf8(SceneStatus(scene, builder.Budget.PicturesLeftEmpty())));
}

TPreviewWindow::~TPreviewWindow() = default;

void TPreviewWindow::IndexComponents(const std::vector<std::pair<int, QWidget*>>& made) {
    int last = 0;
    for (const auto& [id, widget] : made)
        last = std::max(last, id);
    FComponents.assign(static_cast<std::size_t>(last) + 1, nullptr);
    for (const auto& [id, widget] : made) {
        FComponents[static_cast<std::size_t>(id)] = widget;
        FObjectIndexes.insert(widget, id);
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

bool SavePreviewPicture(TPreviewWindow& window, const QString& path) {
    // Some of the toolkit's controls draw differently the first time they are drawn into a
    // picture (a track bar's tick marks): drawn once where nothing is kept, they are as shown.
    QImage nowhere(1, 1, QImage::Format_RGB32);
    window.render(&nowhere);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && window.grab().toImage().save(&file, "PNG") &&
           file.commit();
}

void SavePreviewPictureAs(TPreviewWindow& window, QWidget* parent, const QString& name) {
    QFileDialog dialog(parent, QStringLiteral("Save picture as"));
    dialog.setObjectName(QStringLiteral("SavePictureDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PNG pictures (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(name + ".png");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    if (!SavePreviewPicture(window, path))
        QMessageBox::critical(parent, QStringLiteral("Vorlith"),
                              QStringLiteral("The picture could not be saved in %1.").arg(path));
}

void OfferSavePicture(TPreviewWindow& window, const QString& name) {
    auto* save = new QAction(QStringLiteral("Save picture as..."), &window);
    save->setObjectName(QStringLiteral("SavePictureAction"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QObject::connect(save, &QAction::triggered, &window,
                     [&window, name] { SavePreviewPictureAs(window, &window, name); });
    window.addAction(save);
    window.setContextMenuPolicy(Qt::ActionsContextMenu);
}

std::unique_ptr<TPreviewWindow> MakePreview(std::span<const std::uint8_t> stream,
                                            const QString& title, QWidget* parent) {
    QtSceneMeasure measure;
    auto window = std::make_unique<TPreviewWindow>(ReadPreviewScene(stream, measure), parent);
    window->setWindowTitle(title);
    return window;
}

} // namespace vorlith
