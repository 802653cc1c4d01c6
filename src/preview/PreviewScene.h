// A form's preview as a scene: each component of a form resolved to what is drawn of it (its
// kind, its place in the form's client area, its texts, font, colours and state) in plain C++,
// for any drawing to draw the same way. What depends on the drawing's own fonts and style (the
// size of a text, the area that a tab bar or a caption takes) is asked of the drawing through
// TSceneMeasure.
#pragma once

#include "preview/PreviewLayout.h"
#include "ui/ComponentValues.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

struct TFormDocument;

// The widgets that the controls of a preview make beyond one each.
inline constexpr int MaxPreviewInnerWidgets = 3000;
// Places and sizes are kept within this many pixels of the parent's origin, so that no layout
// can make a preview too large to draw.
inline constexpr int MaxPreviewExtent = 4096;
// Controls nested deeper than this inside the form are not drawn.
inline constexpr int MaxDrawnDepth = 100;
// The tabs, list view columns and status bar panels that one control shows at most, and the
// lines and items of one list; the entries beyond them are counted on the status line.
inline constexpr int MaxSceneTabs = 1000;
inline constexpr int MaxSceneItems = 10000;

// The kinds that a preview draws; Frame is a named frame for a class that it does not know.
enum class TSceneKind : std::uint8_t {
    Frame,
    Label,
    StaticText,
    Button,
    BitBtn,
    SpeedButton,
    Edit,
    Memo,
    ListBox,
    CheckListBox,
    ComboBox,
    CheckBox,
    RadioButton,
    GroupBox,
    RadioGroup,
    Panel,
    Bevel,
    Shape,
    Image,
    PaintBox,
    ScrollBox,
    PageControl,
    Page,
    TabControl,
    ListView,
    TreeView,
    Grid,
    ProgressBar,
    TrackBar,
    UpDown,
    StatusBar,
    ToolBar,
    ToolButton,
    Splitter,
    Container,
};

// The kind's name in the scene's JSON: "label", "button", ..., "frame".
std::string_view SceneKindName(TSceneKind kind) noexcept;

// The colour a kind has when its layout gives none: the button face, the window's, or its
// parent's.
enum TKindColor : std::uint8_t { kcFace, kcWindow, kcParent };

// What a kind is when its layout says nothing: its size, alignment and colour.
struct TSceneKindDefaults {
    std::string_view ClassName;
    TSceneKind Kind;
    int Width, Height;
    TAlign Align;
    TKindColor Color;
};

// The kind of a class; null for a class that the preview does not know.
const TSceneKindDefaults* FindSceneKind(std::string_view className);

// The values of the enumerations that a scene's style holds, as FormEnums.h names them.
enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };
enum TStaticBorderStyle : std::uint8_t { sbsNone, sbsSingle, sbsSunken };
enum TComboBoxStyle : std::uint8_t {
    csDropDown,
    csSimple,
    csDropDownList,
    csOwnerDrawFixed,
    csOwnerDrawVariable
};
enum TBevelShape : std::uint8_t {
    bsBox,
    bsFrame,
    bsTopLine,
    bsBottomLine,
    bsLeftLine,
    bsRightLine,
    bsSpacer
};
enum TShapeType : std::uint8_t {
    stRectangle,
    stSquare,
    stRoundRect,
    stRoundSquare,
    stEllipse,
    stCircle
};
enum TTabPosition : std::uint8_t { tpTop, tpBottom, tpLeft, tpRight };
enum TTickMark : std::uint8_t { tmBottomRight, tmTopLeft, tmBoth };
enum TViewStyle : std::uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };

// How a control draws what it shows, as its layout stores it, each value within its bounds and
// with its kind's default where the layout gives none. A kind reads the values that it draws;
// the others keep these defaults.
struct TSceneStyle {
    // Where a text stands: a label's, a static text's, a panel's (taCenter unless it says), and
    // the side of its box a check box's or a radio button's caption is on (taRightJustify: the
    // caption right of the box).
    TAlignment Alignment = taLeftJustify;
    TTextLayout TextLayout = tlTop; // a label's vertical place of its text
    bool ShowAccelChar = true;
    bool AutoSize = true;  // a label or a static text sizes itself to its text
    bool WordWrap = false; // a label's lines wrap; a memo's (which wraps unless it says)
    TScrollStyle ScrollBars = ssNone;
    bool Border = true; // an edit's, a memo's or a scroll box's BorderStyle is not bsNone
    TStaticBorderStyle StaticBorder = sbsNone; // a static text's frame
    bool ReadOnly = false;
    bool HideSelection = true;
    bool Password = false; // an edit that shows its text as a password's
    bool MultiSelect = false;
    bool Default = false; // a button that the Enter key presses
    TComboBoxStyle ComboStyle = csDropDown;
    int ItemHeight = 13; // a list box's, 1 to 255
    int Columns = 1;     // a radio group's, 1 to 16
    // A panel's bevels and border, and a bevel's shape and whether it is raised.
    TBevelCut BevelOuter = bvRaised;
    TBevelCut BevelInner = bvNone;
    int BorderWidth = 0; // 0 to 64
    TBevelShape BevelShape = bsBox;
    bool Raised = false;
    // A shape's type, brush and pen; a pen is 1 to 64 pixels wide.
    TShapeType ShapeType = stRectangle;
    TColor Brush = 0xFFFFFF;
    bool ClearBrush = false;
    TColor Pen = 0x000000;
    bool ClearPen = false;
    int PenWidth = 1;
    // An image's picture stretched, centred, kept in proportion, drawn through the colour of
    // its bottom left pixel.
    bool Stretch = false;
    bool Center = false;
    bool Proportional = false;
    bool TransparentPicture = false;
    // A bit button's or a speed button's glyph: how many pictures, 1 to 4, its picture holds
    // side by side (the first is drawn).
    int NumGlyphs = 1;
    // A speed button drawn flat; a tool bar's buttons (each tool button says as its bar does).
    bool Flat = false;
    bool ShowCaptions = false; // a tool bar's buttons show their captions under their images
    bool Down = false;         // a tool button shown pressed
    // A progress bar or a track bar laid out from top to bottom; an up-down control's arrows one
    // above the other (not side by side).
    bool Vertical = false;
    // A progress bar's, a track bar's or an up-down control's range and position: for the bars
    // Max is not below Min and Position lies between them; a track bar's ticks every Frequency
    // (1 to 2^30) on the sides of TickMarks, none where Ticks is false.
    int Min = 0;
    int Max = 100;
    int Position = 0;
    int Frequency = 1;
    TTickMark TickMarks = tmBottomRight;
    bool Ticks = true;
    // A list view's view and whether its column headers show.
    TViewStyle ViewStyle = vsIcon;
    bool ColumnHeaders = true;
    // A grid's cells: their size (1 to MaxPreviewExtent), the lines between them (0 to 16), the
    // columns and rows it has (0 to 256), those that its bounds show of them, and the fixed ones
    // among those shown.
    int ColumnWidth = 64;
    int RowHeight = 24;
    int LineWidth = 1;
    int ColumnCount = 5;
    int RowCount = 5;
    int ColumnsShown = 5;
    int RowsShown = 5;
    int FixedColumns = 1;
    int FixedRows = 1;
    TTabPosition TabPosition = tpTop; // a page control's tabs
    int TabOrder = -1;                // its place in its parent's tab order; -1: none
    // A scroll box's scrolled area reaches at least this far: its children's farthest edges.
    int ContentWidth = 0;
    int ContentHeight = 0;
};

// The images of a tool bar's image list: one picture that holds them all (an image list's
// Bitmap: an image list stream, or a picture of images of Width by Height side by side), else
// one picture per item of a collection it holds (the first picture of each item, or of the
// first item of a collection that the item holds; empty where an item has none).
struct TSceneImages {
    std::span<const std::uint8_t> Bitmap;
    int Width = 16;  // 1 to MaxPictureSide
    int Height = 16; // 1 to MaxPictureSide
    std::vector<std::span<const std::uint8_t>> Items;
    bool Empty() const noexcept { return Bitmap.empty() && Items.empty(); }
};

// An item of the form's main menu that is shown (its Visible is not False), as stored.
struct TSceneMenuItem {
    int Id = -1;
    std::string Name;    // as stored (Windows-1252)
    std::string Caption; // UTF-8; "-" for a separator line
    TShortCut ShortCut = 0;
    bool Enabled = true;
    bool Checked = false;
    // It opens a submenu of its own items (which may show none); menus deeper than
    // MaxDrawnDepth are left out, their items shown as items without a submenu.
    bool Submenu = false;
    std::vector<TSceneMenuItem> Items;
    bool Separator() const noexcept { return Caption == "-"; }
};

// The form's main menu: the one that its Menu names.
struct TSceneMenu {
    int Id = -1; // -1: the form has none
    std::string Name;
    std::vector<TSceneMenuItem> Items;
};

struct TSceneControl;

// What a drawing tells the scene of its own fonts and style.
class TSceneMeasure {
public:
    virtual ~TSceneMeasure() = default;
    // The size that a control which sizes itself to its text takes (a label's or a static
    // text's AutoSize): its text in its font, with the control's own frame.
    virtual TBounds TextSize(const TSceneControl& control) = 0;
    // What the drawing's own parts of a container take inside its bounds (control.Bounds, placed)
    // before its children's client area: a group box's caption, a tab control's tabs, a panel's
    // or a static text's frame, a scroll box's frame (its scrolled area begins inside it and is
    // as large as what it holds), and for a page control the room around its pages, which fill
    // the rest (control.Items are its tabs). Asked only of a container with controls to place,
    // once the container is placed; the layout's own margins (a panel's BorderWidth, a bevel
    // edge) the scene adds itself.
    virtual TEdges ClientMargins(const TSceneControl& control) = 0;
    // The width that control.Text takes on one line in the control's font, an accelerator's
    // "&" left out; -1 where the drawing does not tell, and then no text is marked clipped.
    virtual int TextWidth(const TSceneControl& control) {
        (void)control;
        return -1;
    }
};

// One component that is drawn, in drawing order: each after the control it is drawn in.
struct TSceneControl {
    // Its id: the object's place among the form's objects in the stream's order (as in the
    // form text), the form 0.
    int Id = -1;
    // Its name and class, as stored (Windows-1252).
    std::string Name;
    std::string ClassName;
    // The control it is drawn in, by its place among the scene's controls; -1 for the form's
    // client area.
    int Parent = -1;
    TSceneKind Kind = TSceneKind::Frame;
    bool ByName = false;  // drawn as the kind that its class name names
    bool Outline = false; // drawn as its outline alone: the preview paints no more control area
    bool Visible = true;  // false inside a page of a page control that is not the one shown
    bool Hidden = false;  // Visible is False, drawn where the options show hidden components
    TKindColor ColorKind = kcParent;
    TAlign Align = alNone;
    // Its bounds as the layout gives them (sized to its text where its kind is), the margins it
    // keeps when aligned, and the bevel edge drawn inside it.
    TBounds Layout;
    TEdges Margins;
    TBevelKind BevelKind = bkNone;
    TEdges BevelEdges;
    // Its place as its parent places it, within its parent's client area (in the coordinates of
    // the area its parent's children are drawn in), and in the form's client coordinates.
    TBounds Own;
    TBounds Bounds;
    bool Enabled = true;
    // Its one-line text (a button's, a check box's, a group box's caption, a label's that does
    // not size itself) does not fit its width under the drawing's measure; NeededWidth is the
    // width it would take.
    bool Clipped = false;
    int NeededWidth = 0;
    bool Transparent = false; // drawn without its background
    // A caption or a text, as UTF-8 (a frame's "Name: Class", a tool button's caption where its
    // bar shows captions); Items: the lines, items, tabs, columns or panels it shows, as UTF-8
    // (a radio group's as many as the preview makes buttons for).
    std::string Text;
    std::vector<std::string> Items;
    TFont Font;            // its own font; the name as Windows-1252 bytes
    TColor Color = 0;      // its background
    TColor WindowRole = 0; // the colour its window role holds (a window-coloured kind's parent's)
    bool OwnFont = false;  // a font of its own, not its parent's
    bool OwnTextColor = false; // a text colour of its own
    bool OwnColor = false;     // a background of its own
    // The widths of Items where they have one: list view columns, status bar panels.
    std::vector<int> ItemWidths;
    // Checked (0, 1 or 2 for a grayed check box; a speed button's Down), the item or tab shown
    // (-1: none; a page control's among its Items), a tool button's style (its
    // ToolButtonStyleNames value).
    int State = 0;
    // A tool button's image in its tool bar's image list (-1: none), and a tool bar's list.
    int ImageIndex = -1;
    TSceneImages Images;
    // Where not negative, the caption is fitted into the stored width (Layout.Width) less this
    // and less what the drawing's own parts of the control take (a check box's box, a frame).
    int CaptionIndent = -1;
    // The picture bytes it draws (Picture.Data, Glyph.Data, an image list's images), as stored.
    std::span<const std::uint8_t> Picture;
    TSceneStyle Style;
};

// A component that is not drawn, and why.
struct TSceneOmission {
    enum TWhy : std::uint8_t {
        NotControl, // no place on the form (an image list, a dialog, a menu, ...)
        PageNotShown,
        Hidden, // Visible is False
        TooDeep,
        LeftOut,   // inside a control drawn as its outline, or no page of a page control
        TabHidden, // a page of a page control whose tab is not shown
    };
    int Id = -1; // as a control's
    std::string Name;
    std::string ClassName;
    TWhy Why = NotControl;
};

// "not a control", "page not shown", "hidden", "nested too deep", "left out", "tab hidden".
std::string_view OmissionText(TSceneOmission::TWhy why) noexcept;

struct TScene {
    // The form read, where ReadPreviewScene read it: the bytes of the scene's pictures lie in it.
    std::shared_ptr<const TFormDocument> Document;
    // The form's name and class as stored (its id is 0), and whether it inherits from a form
    // that is not part of it.
    std::string Name;
    std::string ClassName;
    bool Inherited = false;
    std::string Caption; // UTF-8
    int ClientWidth = 0;
    int ClientHeight = 0;
    TFont Font;
    TColor Color = 0;
    TFormBorderStyle BorderStyle = bsSizeable;
    TBorderIcons BorderIcons = 0;
    std::span<const std::uint8_t> Icon; // Icon.Data, as stored
    TSceneMenu Menu;
    std::vector<TSceneControl> Controls;
    std::vector<TSceneOmission> Omitted;
    // What the status line counts: controls drawn (by the kind their class name names), hidden,
    // left out (nested too deep, inside an outline, no page of a page control or beyond the
    // objects read), outlined.
    int Drawn = 0;
    int DrawnByName = 0;
    int Hidden = 0;
    int LeftOut = 0;
    int Outlined = 0;
    int ItemsLeftOut = 0; // tabs, columns, panels, lines and items beyond the bounds on them
    // What the status line names, as UTF-8: the components not drawn ("Name: Class"), and the
    // pages not shown (a page without a name by its caption, else as "page N of CONTAINER").
    std::vector<std::string> NotDrawn;
    std::vector<std::string> PagesNotShown;
    // The status line below the form, as UTF-8: what is drawn, and what is not, with no picture
    // left empty (SceneStatus tells those a drawing left empty).
    std::string Status;
};

// What a scene shows beyond what the layout stores.
struct TSceneOptions {
    // The object whose page is shown, by its place among the form's objects (-1: none): every
    // page-like container that holds it shows the page it lies on, whatever page the layout
    // makes active.
    int ShownObject = -1;
    // Components whose Visible is False are drawn too, each marked Hidden.
    bool ShowHidden = false;
};

// The scene of a form's tree, whose pictures' bytes lie in tree. Sizes and areas that depend on
// the drawing are asked of measure.
TScene BuildPreviewScene(const TFormDocument& tree, TSceneMeasure& measure,
                         const TSceneOptions& options = {});
// The scene of a form stream, read as a preview reads it (ReadPreviewTree, which tells what it
// raises), the tree kept in its Document.
TScene ReadPreviewScene(std::span<const std::uint8_t> stream, TSceneMeasure& measure,
                        const TSceneOptions& options = {});

// The bytes of the binary values that a tree keeps (its pictures, as a preview reads it), each
// object's before its children's and a property's before those of the collection items it
// holds, for decoding them ahead.
std::vector<std::span<const std::uint8_t>> PicturesOf(const TFormDocument& tree);

// A page of a page-like container of the form, in the form's object order.
struct TScenePage {
    int Object = -1;     // its place among the form's objects
    std::string Name;    // as stored, Windows-1252
    std::string Caption; // UTF-8; empty where it stores none
    int Index = 0;       // among its container's pages, from 0
    int End = -1;        // the place after its own objects: it holds the places Object to End
    // What names it: its name, else its caption, else its index (UTF-8).
    std::string Title() const;
};
std::vector<TScenePage> ScenePages(const TFormDocument& tree);

// The place of the object of the page that text names (UTF-8): the first page of that name
// (case not told apart), else of that caption (with or without its accelerator's "&"), else,
// for a number, the first at that index among its container's pages; -1 where none is.
int FindScenePage(const std::vector<TScenePage>& pages, std::string_view text);

// The place of the innermost page that holds the object at place object (or is it); -1 where no
// page holds it.
int PageHolding(const std::vector<TScenePage>& pages, int object);

// The status line of a scene whose drawing left so many pictures empty for want of room in
// its picture budget.
std::string SceneStatus(const TScene& scene, int picturesLeftEmpty);

// The scene as JSON, for tools and tests: the form (its id 0, caption, client size) and one
// entry per component in drawing order with its id, name, class, kind, parent (its parent's id,
// null on the form), bounds [x, y, width, height] in the form's client coordinates, visible and
// text; the components not drawn with their id, "drawn": false and why.
std::string SceneJson(const TScene& scene);

} // namespace vorlith
