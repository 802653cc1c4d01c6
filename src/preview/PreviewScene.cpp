/*
 * Turns the object tree of a form into a TScene: a flat list of controls with kind, style, content
 * and bounds, plus a record of what was omitted and a status text. TSceneBuilder first walks the
 * tree, adding controls to the scene and their indexes to areas, and only then places them area by
 * area, since aligned children need their owner's final bounds. Clipped captions are marked last,
 * because that compares measured text with placed widths. Objects are identified by their place in
 * a depth-first walk, and the page look-up functions at the end count the same way, so their
 * numbers match the controls' Ids. Texts are measured and frames sized through the caller's
 * TSceneMeasure.
 */
#include "preview/PreviewScene.h"

#include "preview/PictureFormat.h"
#include "preview/SceneColors.h"
#include "preview/detail/SceneReading.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vorlith {

namespace {

// The components that the status line names; the others it counts.
constexpr int MaxNamedInStatus = 20;

// Sorted by class name, for the look-up.
constexpr TSceneKindDefaults Kinds[] = {
    {"TBevel", TSceneKind::Bevel, 50, 50, alNone, kcParent},
    {"TBitBtn", TSceneKind::BitBtn, 75, 25, alNone, kcFace},
    {"TButton", TSceneKind::Button, 75, 25, alNone, kcFace},
    {"TCheckBox", TSceneKind::CheckBox, 97, 17, alNone, kcParent},
    {"TCheckListBox", TSceneKind::CheckListBox, 121, 97, alNone, kcWindow},
    {"TComboBox", TSceneKind::ComboBox, 145, 21, alNone, kcWindow},
    {"TDrawGrid", TSceneKind::Grid, 320, 120, alNone, kcWindow},
    {"TEdit", TSceneKind::Edit, 121, 21, alNone, kcWindow},
    {"TGroupBox", TSceneKind::GroupBox, 185, 105, alNone, kcParent},
    {"TImage", TSceneKind::Image, 105, 105, alNone, kcParent},
    {"TLabel", TSceneKind::Label, 65, 13, alNone, kcParent},
    {"TListBox", TSceneKind::ListBox, 121, 97, alNone, kcWindow},
    {"TListView", TSceneKind::ListView, 250, 150, alNone, kcWindow},
    {"TMaskEdit", TSceneKind::Edit, 121, 21, alNone, kcWindow},
    {"TMemo", TSceneKind::Memo, 185, 89, alNone, kcWindow},
    {"TNotebook", TSceneKind::Container, 150, 150, alNone, kcParent},
    {"TPage", TSceneKind::Page, 0, 0, alClient, kcParent},
    {"TPageControl", TSceneKind::PageControl, 289, 193, alNone, kcFace},
    {"TPaintBox", TSceneKind::PaintBox, 105, 105, alNone, kcParent},
    {"TPanel", TSceneKind::Panel, 185, 41, alNone, kcFace},
    {"TProgressBar", TSceneKind::ProgressBar, 150, 16, alNone, kcFace},
    {"TRadioButton", TSceneKind::RadioButton, 113, 17, alNone, kcParent},
    {"TRadioGroup", TSceneKind::RadioGroup, 185, 105, alNone, kcParent},
    {"TRichEdit", TSceneKind::Memo, 185, 89, alNone, kcWindow},
    {"TScrollBox", TSceneKind::ScrollBox, 185, 41, alNone, kcFace},
    {"TShape", TSceneKind::Shape, 65, 65, alNone, kcParent},
    {"TSpeedButton", TSceneKind::SpeedButton, 23, 22, alNone, kcParent},
    {"TSplitter", TSceneKind::Splitter, 3, 100, alLeft, kcParent},
    {"TStaticText", TSceneKind::StaticText, 65, 17, alNone, kcParent},
    {"TStatusBar", TSceneKind::StatusBar, 19, 19, alBottom, kcFace},
    {"TStringGrid", TSceneKind::Grid, 320, 120, alNone, kcWindow},
    {"TTabControl", TSceneKind::TabControl, 289, 193, alNone, kcFace},
    {"TToolBar", TSceneKind::ToolBar, 150, 29, alTop, kcFace},
    {"TTrackBar", TSceneKind::TrackBar, 150, 45, alNone, kcFace},
    {"TTreeView", TSceneKind::TreeView, 121, 97, alNone, kcWindow},
    {"TUpDown", TSceneKind::UpDown, 16, 24, alNone, kcFace},
};

// A class that the preview does not know, with a place: drawn as a frame with its name.
constexpr TSceneKindDefaults FrameKind = {"", TSceneKind::Frame, 0, 0, alNone, kcParent};

// Indexed by the value of TSceneKind, so a new kind needs its name at the same position here. The
// check below compares only the count, with Container as the last enumerator; it does not notice
// two names in the wrong order.
constexpr std::array<std::string_view, 35> KindNames = {
    "frame",        "label",     "static_text", "button",         "bit_button", "speed_button",
    "edit",         "memo",      "list_box",    "check_list_box", "combo_box",  "check_box",
    "radio_button", "group_box", "radio_group", "panel",          "bevel",      "shape",
    "image",        "paint_box", "scroll_box",  "page_control",   "page",       "tab_control",
    "list_view",    "tree_view", "grid",        "progress_bar",   "track_bar",  "up_down",
    "status_bar",   "tool_bar",  "tool_button", "splitter",       "container",
};
static_assert(KindNames.size() == static_cast<std::size_t>(TSceneKind::Container) + 1);

// What a control's children inherit from it.
struct TStyle {
    // Starts as the parent's font and is changed only by the font properties that the object
    // stores itself.
    TFont Font;
    TColor Color = 0;      // the control's colour, for its children's ParentColor
    TColor WindowRole = 0; // the colour that its window role holds
};

// The tree's object and class names are taken as Windows-1252, while the scene's texts are UTF-8.
// Property values do not pass here: they are read with Utf8TextOf.
std::string Utf8Of(std::string_view windows1252) {
    return Utf8FromWindows1252(windows1252);
}

// Gives absent when the property is missing or is not a string. A string that is stored but empty
// is returned as it is, so an explicitly emptied caption does not fall back to the default.
std::string StringOf(const TFormObject& object, std::string_view name,
                     std::string_view absent = {}) {
    const TFormValue* value = object.Find(name);
    return value && value->Kind == TFormValue::String ? Utf8TextOf(*value) : std::string(absent);
}

// The items of a collection (list view columns, status bar panels) as a control's items: each
// item's text and its width, 50 where it stores none.
void AddCollectionItems(TSceneControl& c, const TFormObject& o, std::string_view collection,
                        std::string_view text) {
    // Each item adds one text and one width, also when it stores neither, so that Items and
    // ItemWidths stay parallel. A property that is missing or is no collection adds nothing.
    const TFormValue* items = o.Find(collection);
    if (!items || items->Kind != TFormValue::Collection)
        return;
    for (const TFormItem& item : items->Items) {
        const TFormValue* caption = FindProperty(item.Properties, text);
        c.Items.push_back(caption ? Utf8TextOf(*caption) : std::string());
        const TFormValue* width = FindProperty(item.Properties, "Width");
        c.ItemWidths.push_back(width && width->Kind == TFormValue::Integer
                                   ? Clamped(width->Int, 0, MaxPreviewExtent)
                                   : 50);
    }
}

// The span refers to the value's own bytes and copies nothing, so a picture taken from it is valid
// only as long as the tree's value is. A missing or non-binary property gives an empty span.
std::span<const std::uint8_t> BytesOf(const TFormObject& object, std::string_view name) {
    const TFormValue* value = object.Find(name);
    if (!value || value->Kind != TFormValue::Binary)
        return {};
    return value->Bytes;
}

// A size in points at 96 pixels per inch, rounded half away from zero as the system's MulDiv.
std::int64_t PixelsOfPoints(std::int64_t points) {
    // Half the divisor is added with the sign of the value, because integer division cuts towards
    // zero. 8 points give 768, then 804 / 72 = 11; 10 points give 960, then 996 / 72 = 13.
    const std::int64_t scaled = points * 96;
    return (scaled + (scaled < 0 ? -36 : 36)) / 72;
}

// Begins with a copy of the parent's font, so that each property the object does not store is
// inherited, one by one.
TFont FontOf(const TFormObject& object, const TFont& parent) {
    TFont font = parent;
    // TFont keeps the name in Windows-1252 while the tree's text is read as UTF-8, so the name
    // goes through UTF-16.
    if (const TFormValue* name = object.Find("Font.Name"); name && name->Kind == TFormValue::String)
        font.Name =
            Windows1252FromUtf16(Utf16FromUtf8(Utf8TextOf(*name)).value_or(std::u16string()));
    // Height wins over Size, and zero counts as not stored for both. A size is turned into a
    // negative height, which in a Windows font means the height of the characters rather than of
    // the whole cell: Size 8 gives -11. The clamp keeps either within 256 pixels.
    if (const TFormValue* height = object.Find("Font.Height");
        height && height->Kind == TFormValue::Integer && height->Int != 0)
        font.Height = Clamped(height->Int, -256, 256);
    else if (const TFormValue* size = object.Find("Font.Size");
             size && size->Kind == TFormValue::Integer && size->Int != 0)
        font.Height = -Clamped(PixelsOfPoints(size->Int), -256, 256);
    // A stored set replaces the parent's style as a whole, so an empty set switches an inherited
    // bold off.
    if (const TFormValue* style = object.Find("Font.Style");
        style && style->Kind == TFormValue::Set)
        font.Style = KnownSetBits(FontStyleNames, style->Strings);
    // A colour that is missing or cannot be resolved leaves the inherited one.
    font.Color = ColorOf(object.Find("Font.Color")).value_or(font.Color);
    return font;
}

// Leaves the colour out on purpose of the comparison: ResolveStyle reports a different text colour
// apart, in OwnTextColor.
bool SameFace(const TFont& a, const TFont& b) {
    return a.Name == b.Name && a.Height == b.Height && a.Style == b.Style;
}

// A place may be negative, for a control partly outside its parent, but a size may not. Left and
// Top count as 0 when they are not stored, Width and Height as the kind's own size. These are the
// stored bounds; alignment is applied later, in Place.
TBounds BoundsOf(const TFormObject& object, const TSceneKindDefaults& kind) {
    const auto place = [&](std::string_view name) {
        return Clamped(IntegerOf(object, name, 0), -MaxPreviewExtent, MaxPreviewExtent);
    };
    const auto size = [&](std::string_view name, int absent) {
        return Clamped(IntegerOf(object, name, absent), 0, MaxPreviewExtent);
    };
    return {place("Left"), place("Top"), size("Width", kind.Width), size("Height", kind.Height)};
}

// The result keeps the coordinate system of bounds: {0, 0, 100, 50} with edges of 2 on each side
// becomes {2, 2, 96, 46}.
TBounds Inside(TBounds bounds, TEdges edges) {
    return {bounds.Left + edges.Left, bounds.Top + edges.Top,
            bounds.Width - edges.Left - edges.Right, bounds.Height - edges.Top - edges.Bottom};
}

TEdges Plus(TEdges a, TEdges b) {
    return {a.Left + b.Left, a.Top + b.Top, a.Right + b.Right, a.Bottom + b.Bottom};
}

// Counts the object itself with all its descendants. In the depth-first order they follow it
// directly, so its place plus this count is the first place after its subtree; ScenePages relies
// on that.
int ObjectsIn(const TFormObject& object) {
    int count = 1;
    for (const TFormObject& child : object.Children)
        count += ObjectsIn(child);
    return count;
}

const TFormObject* FindObject(const TFormObject& parent, std::string_view name) {
    for (const TFormObject& child : parent.Children)
        if (child.Name == name)
            return &child;
    return nullptr;
}

// The direct children are tried before any of them is searched deeper, so at each level a direct
// child wins over a nested object of the same name. Among equals the first in the tree's order is
// found.
const TFormObject* FindNested(const TFormObject& parent, std::string_view name) {
    if (const TFormObject* found = FindObject(parent, name))
        return found;
    for (const TFormObject& child : parent.Children)
        if (const TFormObject* found = FindNested(child, name))
            return found;
    return nullptr;
}

// The caption that each kind of bit button has when the layout gives none.
constexpr std::array<std::string_view, 11> BitBtnCaptions = {
    "", "OK", "Cancel", "&Help", "&Yes", "&No", "&Close", "Abort", "&Retry", "&Ignore", "&All"};

// Keeps the first max of a control's items (and their widths), counting the others.
void KeepItems(TSceneControl& c, std::size_t max, int& itemsLeftOut) {
    // With a max of 3, five items keep the first three and add 2 to itemsLeftOut. ItemWidths is
    // cut separately and only when it is longer, because lists that have texts alone leave it
    // empty and a plain resize would fill it with zero widths.
    if (c.Items.size() <= max)
        return;
    itemsLeftOut += static_cast<int>(c.Items.size() - max);
    c.Items.resize(max);
    if (c.ItemWidths.size() > max)
        c.ItemWidths.resize(max);
}

template <class T>
T EnumOf(const TFormObject& o, std::string_view name, TEnumNames names, T absent) {
    // The index in names is cast straight to T, so a table of names must list its identifiers in
    // the order of the enumerators.
    return static_cast<T>(IdentIndexOf(o, name, names, absent));
}

// A progress bar's or a track bar's range, Max not below Min, with its position within it.
void ResolveRange(TSceneStyle& s, const TFormObject& o, int max) {
    // max is the kind's default for Max. Max is raised to Min before the position is clamped,
    // since std::clamp needs its low bound not above its high one: Min 10 with Max 5 gives a range
    // of 10 to 10 and the position 10.
    s.Min = IntegerOf(o, "Min", 0);
    s.Max = std::max(s.Min, IntegerOf(o, "Max", max));
    s.Position = std::clamp(IntegerOf(o, "Position", s.Min), s.Min, s.Max);
}

// How a kind draws what it shows (TSceneStyle), from its layout with its kind's defaults.
void ResolveLook(TSceneControl& c, const TFormObject& o) {
    // Needs c.Kind and c.Layout to be set already; the grid derives its visible cells from the
    // layout. Each property that the layout leaves out gets the default of its kind, and numbers
    // that a drawing divides by or loops over are clamped.
    TSceneStyle& s = c.Style;
    s.TabOrder = IntegerOf(o, "TabOrder", -1);
    switch (c.Kind) {
    case TSceneKind::Label:
    case TSceneKind::StaticText:
        // Labels and static texts share these reads. A property that the object does not store
        // takes its default.
        s.Alignment = EnumOf(o, "Alignment", AlignmentNames, taLeftJustify);
        s.TextLayout = EnumOf(o, "Layout", TextLayoutNames, tlTop);
        s.ShowAccelChar = BooleanOf(o, "ShowAccelChar", true);
        s.AutoSize = BooleanOf(o, "AutoSize", true);
        s.WordWrap = BooleanOf(o, "WordWrap", false);
        s.StaticBorder = EnumOf(o, "BorderStyle", StaticBorderStyleNames, sbsNone);
        break;
    case TSceneKind::Button:
    case TSceneKind::BitBtn:
        s.Default = BooleanOf(o, "Default", false);
        // A glyph bitmap may hold up to four images side by side, one for each state of the
        // button.
        s.NumGlyphs = Clamped(IntegerOf(o, "NumGlyphs", 1), 1, 4);
        break;
    case TSceneKind::SpeedButton:
        s.NumGlyphs = Clamped(IntegerOf(o, "NumGlyphs", 1), 1, 4);
        s.Flat = BooleanOf(o, "Flat", false);
        break;
    case TSceneKind::Edit:
    case TSceneKind::Memo:
    case TSceneKind::ScrollBox: {
        // Index 0 is the entry without a border, and a missing BorderStyle counts as 1, so these
        // controls have a border unless the layout takes it away.
        s.Border = IdentIndexOf(o, "BorderStyle", BorderStyleNames, 1) != 0;
        s.ReadOnly = BooleanOf(o, "ReadOnly", false);
        s.HideSelection = BooleanOf(o, "HideSelection", true);
        s.WordWrap = BooleanOf(o, "WordWrap", true);
        s.ScrollBars = EnumOf(o, "ScrollBars", ScrollStyleNames, ssNone);
        // The VCL's value for "no masking" is the character #0, which can arrive as a string of
        // one zero byte. That and an empty string both leave the text readable.
        const std::string echo = StringOf(o, "PasswordChar");
        s.Password = !echo.empty() && echo != std::string(1, '\0');
        break;
    }
    case TSceneKind::ListBox:
        s.ItemHeight = Clamped(IntegerOf(o, "ItemHeight", 13), 1, 255);
        s.MultiSelect = BooleanOf(o, "MultiSelect", false);
        break;
    case TSceneKind::ComboBox:
        s.ComboStyle = EnumOf(o, "Style", ComboBoxStyleNames, csDropDown);
        break;
    case TSceneKind::CheckBox:
    case TSceneKind::RadioButton:
        // In the VCL the default taRightJustify puts the caption to the right of the box, unlike
        // the label's default above.
        s.Alignment = EnumOf(o, "Alignment", AlignmentNames, taRightJustify);
        break;
    case TSceneKind::RadioGroup:
        // At least one column, so that the items can be divided among them.
        s.Columns = Clamped(IntegerOf(o, "Columns", 1), 1, 16);
        break;
    case TSceneKind::Panel:
        s.Alignment = EnumOf(o, "Alignment", AlignmentNames, taCenter);
        s.ShowAccelChar = BooleanOf(o, "ShowAccelChar", true);
        s.BevelOuter = EnumOf(o, "BevelOuter", BevelCutNames, bvRaised);
        s.BevelInner = EnumOf(o, "BevelInner", BevelCutNames, bvNone);
        s.BorderWidth = Clamped(IntegerOf(o, "BorderWidth", 0), 0, 64);
        break;
    case TSceneKind::Bevel:
        s.BevelShape = EnumOf(o, "Shape", BevelShapeNames, bsBox);
        // Index 1 is the raised style; a missing Style counts as 0, lowered.
        s.Raised = IdentIndexOf(o, "Style", BevelStyleNames, 0) == 1;
        break;
    case TSceneKind::Shape:
        s.ShapeType = EnumOf(o, "Shape", ShapeTypeNames, stRectangle);
        s.Brush = ColorOf(o.Find("Brush.Color")).value_or(clWhite);
        // In the VCL's order of styles the clear brush has index 1 and, further down, the clear
        // pen has index 5. Both default to 0, solid. The clear flags are kept beside the colours,
        // so a clear shape still has a brush and a pen colour.
        s.ClearBrush = IdentIndexOf(o, "Brush.Style", BrushStyleNames, 0) == 1;
        s.Pen = ColorOf(o.Find("Pen.Color")).value_or(clBlack);
        s.ClearPen = IdentIndexOf(o, "Pen.Style", PenStyleNames, 0) == 5;
        s.PenWidth = Clamped(IntegerOf(o, "Pen.Width", 1), 1, 64);
        break;
    case TSceneKind::Image:
        s.Stretch = BooleanOf(o, "Stretch", false);
        s.Center = BooleanOf(o, "Center", false);
        s.Proportional = BooleanOf(o, "Proportional", false);
        s.TransparentPicture = BooleanOf(o, "Transparent", false);
        break;
    case TSceneKind::PageControl:
        s.TabPosition = EnumOf(o, "TabPosition", TabPositionNames, tpTop);
        break;
    case TSceneKind::ListView:
        s.ViewStyle = EnumOf(o, "ViewStyle", ViewStyleNames, vsIcon);
        s.ColumnHeaders = BooleanOf(o, "ShowColumnHeaders", true);
        break;
    case TSceneKind::Grid: {
        // Width and height are at least 1, so that the divisions below never divide by zero, even
        // with a line width of 0.
        s.ColumnWidth = Clamped(IntegerOf(o, "DefaultColWidth", 64), 1, MaxPreviewExtent);
        s.RowHeight = Clamped(IntegerOf(o, "DefaultRowHeight", 24), 1, MaxPreviewExtent);
        s.LineWidth = Clamped(IntegerOf(o, "GridLineWidth", 1), 0, 16);
        s.ColumnCount = Clamped(IntegerOf(o, "ColCount", 5), 0, 256);
        s.RowCount = Clamped(IntegerOf(o, "RowCount", 5), 0, 256);
        // No more cells than the grid's place can show.
        s.ColumnsShown =
            std::min(s.ColumnCount, c.Layout.Width / (s.ColumnWidth + s.LineWidth) + 1);
        s.RowsShown = std::min(s.RowCount, c.Layout.Height / (s.RowHeight + s.LineWidth) + 1);
        // Fixed cells are part of the cells shown, so they are limited by ColumnsShown and
        // RowsShown and not by the full counts.
        s.FixedColumns = Clamped(IntegerOf(o, "FixedCols", 1), 0, s.ColumnsShown);
        s.FixedRows = Clamped(IntegerOf(o, "FixedRows", 1), 0, s.RowsShown);
        break;
    }
    case TSceneKind::ProgressBar:
        ResolveRange(s, o, 100);
        s.Vertical = IdentIndexOf(o, "Orientation", ProgressOrientationNames, 0) == 1;
        break;
    case TSceneKind::TrackBar:
        ResolveRange(s, o, 10);
        // At least 1, as a step of 0 between two ticks would never reach the end of the range.
        s.Frequency = Clamped(IntegerOf(o, "Frequency", 1), 1, 1 << 30);
        s.TickMarks = EnumOf(o, "TickMarks", TickMarkNames, tmBottomRight);
        // Index 0 is the style without ticks; a missing TickStyle counts as 1, ticks drawn
        // automatically.
        s.Ticks = IdentIndexOf(o, "TickStyle", TickStyleNames, 1) != 0;
        s.Vertical = IdentIndexOf(o, "Orientation", TrackOrientationNames, 0) == 1;
        break;
    case TSceneKind::UpDown:
        // Its range may run down: Max below Min.
        s.Min = IntegerOf(o, "Min", 0);
        // ResolveRange is not used here, because it would raise Max to Min and lose a descending
        // range.
        s.Max = IntegerOf(o, "Max", 100);
        s.Position = IntegerOf(o, "Position", 0);
        // An up-down control is vertical by default, so a missing Orientation counts as 1 here,
        // while the progress bar and the track bar count it as 0.
        s.Vertical = IdentIndexOf(o, "Orientation", UpDownOrientationNames, 1) == 1;
        break;
    case TSceneKind::ToolBar:
        s.Flat = BooleanOf(o, "Flat", false);
        s.ShowCaptions = BooleanOf(o, "ShowCaptions", false);
        break;
    default:
        break;
    }
}

// What a kind shows that a drawing needs beyond its place: texts, items, state, pictures, how
// it draws them. Lists keep as many entries as the scene's bounds allow, the others counted in
// itemsLeftOut.
void ResolveContent(TSceneControl& c, const TFormObject& o, int& itemsLeftOut) {
    // The look comes first and Caption is taken as the text for each kind; the cases then replace
    // the text where a kind shows something else. What State holds depends on the kind: an item or
    // tab index, a check state, or whether a button is down.
    ResolveLook(c, o);
    c.Text = StringOf(o, "Caption");
    switch (c.Kind) {
    case TSceneKind::Label:
        c.Transparent = BooleanOf(o, "Transparent", false);
        // The same labels that TextRoom later checks for clipping: those that neither fit their
        // size to the text nor wrap it.
        if (!BooleanOf(o, "AutoSize", true) && !BooleanOf(o, "WordWrap", false))
            c.CaptionIndent = 0;
        break;
    case TSceneKind::StaticText:
        if (!BooleanOf(o, "AutoSize", true))
            c.CaptionIndent = 0;
        break;
    case TSceneKind::BitBtn: {
        // The kind is an index into BitBtnCaptions, whose order must match BitBtnKindNames. Index
        // 1 gives "OK" when no Caption is stored; index 0, the custom kind, has no caption of its
        // own. A stored Caption wins.
        const int kind = IdentIndexOf(o, "Kind", BitBtnKindNames, 0);
        c.Text = StringOf(o, "Caption", BitBtnCaptions[static_cast<std::size_t>(kind)]);
        c.Picture = BytesOf(o, "Glyph.Data");
        break;
    }
    case TSceneKind::SpeedButton:
        c.Picture = BytesOf(o, "Glyph.Data");
        c.State = BooleanOf(o, "Down", false);
        break;
    case TSceneKind::Edit:
        c.Text = StringOf(o, "Text");
        break;
    case TSceneKind::Memo:
        c.Items = StringsOf(o, "Lines.Strings");
        KeepItems(c, MaxSceneItems, itemsLeftOut);
        break;
    case TSceneKind::ListBox:
    case TSceneKind::CheckListBox:
    case TSceneKind::ComboBox:
    case TSceneKind::RadioGroup:
        c.Items = StringsOf(o, "Items.Strings");
        KeepItems(c, MaxSceneItems, itemsLeftOut);
        // -1 stands for no selected item.
        c.State = IntegerOf(o, "ItemIndex", -1);
        if (c.Kind == TSceneKind::ComboBox)
            c.Text = StringOf(o, "Text");
        break;
    case TSceneKind::CheckBox:
        // A stored State wins. Otherwise Checked supplies the index, false as 0 and true as 1, so
        // the third, grayed state can come from State alone.
        c.State = IdentIndexOf(o, "State", CheckBoxStateNames, BooleanOf(o, "Checked", false));
        c.CaptionIndent = 0;
        break;
    case TSceneKind::RadioButton:
        c.State = BooleanOf(o, "Checked", false);
        c.CaptionIndent = 0;
        break;
    case TSceneKind::Image:
        c.Picture = BytesOf(o, "Picture.Data");
        break;
    case TSceneKind::TabControl:
        c.Items = StringsOf(o, "Tabs.Strings");
        KeepItems(c, MaxSceneTabs, itemsLeftOut);
        // The first tab is the default, and an index outside the tabs that were kept returns to
        // it: TabIndex 5 with three tabs becomes 0. Without tabs it is -1. This must follow
        // KeepItems, which may have removed the tab that the index names.
        c.State = IntegerOf(o, "TabIndex", c.Items.empty() ? -1 : 0);
        if (c.State < 0 || static_cast<std::size_t>(c.State) >= c.Items.size())
            c.State = c.Items.empty() ? -1 : 0;
        break;
    case TSceneKind::ListView:
        AddCollectionItems(c, o, "Columns", "Caption");
        KeepItems(c, MaxSceneTabs, itemsLeftOut);
        break;
    case TSceneKind::StatusBar:
        // A simple status bar shows one text instead of its panels. Its single item gets the
        // largest width there is, so that it reaches across the whole bar.
        if (BooleanOf(o, "SimplePanel", false)) {
            c.Items.push_back(StringOf(o, "SimpleText"));
            c.ItemWidths.push_back(MaxPreviewExtent);
        } else {
            AddCollectionItems(c, o, "Panels", "Text");
            KeepItems(c, MaxSceneTabs, itemsLeftOut);
        }
        break;
    case TSceneKind::Frame:
        // Replaces the caption, so that an unknown control can be recognised in the drawing by its
        // name and class.
        c.Text = Utf8Of(o.Name + ": " + o.ClassName);
        break;
    default:
        break;
    }
}

// The picture of a collection item: its own picture, or that of the first item of a collection
// it holds.
std::span<const std::uint8_t> ItemPicture(const TFormProperties& item, int depth = 0) {
    // Properties are tried in stored order and the first picture found wins. A binary property
    // counts only when it has bytes and KeepsPictureBytes accepts its name. A nested collection is
    // entered through its first item, at most two collections deep, which bounds the recursion.
    for (const TFormProperty& property : item) {
        if (property.Value.Kind == TFormValue::Binary && !property.Value.Bytes.empty() &&
            KeepsPictureBytes(property.Name))
            return property.Value.Bytes;
        if (property.Value.Kind == TFormValue::Collection && depth < 2 &&
            !property.Value.Items.empty())
            if (const std::span<const std::uint8_t> picture =
                    ItemPicture(property.Value.Items.front().Properties, depth + 1);
                !picture.empty())
                return picture;
    }
    return {};
}

// An image list stores its pictures either as one bitmap, which is taken first, or as a
// collection. Width and Height are the size of one image, 16 when not stored.
TSceneImages ImagesOf(const TFormObject& list) {
    TSceneImages images;
    images.Width = Clamped(IntegerOf(list, "Width", 16), 1, MaxPictureSide);
    images.Height = Clamped(IntegerOf(list, "Height", 16), 1, MaxPictureSide);
    if (const TFormValue* bitmap = list.Find("Bitmap");
        bitmap && bitmap->Kind == TFormValue::Binary && !bitmap->Bytes.empty()) {
        images.Bitmap = bitmap->Bytes;
        return images;
    }
    // The first collection in which at least one item has a picture is taken; others are passed
    // over.
    for (const TFormProperty& property : list.Properties) {
        if (property.Value.Kind != TFormValue::Collection)
            continue;
        std::vector<std::span<const std::uint8_t>> pictures;
        bool any = false;
        for (const TFormItem& item : property.Value.Items) {
            // An item without a picture still adds an empty span, because a button's ImageIndex
            // counts positions in the collection. Leaving it out would shift the images after it.
            pictures.push_back(ItemPicture(item.Properties));
            any = any || !pictures.back().empty();
        }
        if (any) {
            images.Items = std::move(pictures);
            return images;
        }
    }
    return images;
}

// A drawn control's children are placed in an area: the form's client area, or one inside a
// control, which a drawing's own parts (asked of the measure) and the layout's margins make
// smaller; their own places are counted from an origin inside it.
struct TArea {
    enum TShape : std::uint8_t {
        InControl, // the control's own bounds, less its parts and margins
        InScroll,  // a scroll box's scrolled area, as large as what it holds
        InPage,    // a page of a page control: all of it
    };
    // An index into the scene's Controls, or -1 for the form's client area, which has no control
    // of its own.
    int Owner = -1;
    TShape Shape = InControl;
    // Taken off the area in addition to the parts that the measure reports.
    TEdges Margins;
    int OriginLeft = 0;
    int OriginTop = 0;
    // The farthest right and bottom edges of a scroll box's children.
    int ContentWidth = 0;
    int ContentHeight = 0;
    // Indexes into the scene's Controls, in the order the controls were made. Place hands them to
    // PlaceControls in this order.
    std::vector<int> Controls;
};

// How the status line names a page that is not shown: by its name, else by its caption, else
// as "page N of CONTAINER" (N from 1 among the container's pages).
std::string PageName(const TFormObject& page, int index, const TFormObject& container) {
    if (!page.Name.empty())
        return Utf8Of(page.Name);
    if (std::string caption = StringOf(page, "Caption"); !caption.empty())
        return caption;
    return "page " + std::to_string(index + 1) + " of " +
           Utf8Of(container.Name.empty() ? container.ClassName : container.Name);
}

// Builds one scene from one tree. The constructor numbers the objects and Build is then called
// once. The tree, the measure and the scene are held by reference and must outlive the builder,
// and the tree must not change meanwhile, since FPlaces and FShownPath are keyed by the addresses
// of its objects. Controls and areas refer to each other by index, because both vectors grow
// during the walk.
class TSceneBuilder {
public:
    TSceneBuilder(const TFormDocument& tree, TSceneMeasure& measure, TScene& scene,
                  const TSceneOptions& options)
        : FTree(tree), FMeasure(measure), FScene(scene), FShowHidden(options.ShowHidden) {
        IndexObjects(options.ShownObject);
    }

    void Build() {
        // Comes first: the children inherit FormStyle, the client size set here is their first
        // Extent, and KindOf has to know the form's main menu in order to pass it by.
        BuildForm();
        Extent = {0, 0, FScene.ClientWidth, FScene.ClientHeight};
        const int area = NewArea(-1, TArea::InControl, {}, 0, 0);
        BuildChildren(FTree.Root, area, FormStyle);
        // Only now are all controls and areas known. The counts and the status text follow, the
        // status last because it quotes the counts. It gets 0 pictures left empty, as nothing has
        // been drawn yet.
        Place();
        FScene.LeftOut += FTree.ObjectsLeftOut;
        FScene.Outlined = FBudget.ControlsOutlined();
        FScene.Status = SceneStatus(FScene, 0);
    }

private:
    // Walks the tree with a stack. Children are pushed in reverse, so that the first one is popped
    // first: a root with children A and B, where A holds A1, gets root 0, A 1, A1 2, B 3. A
    // shownObject that is negative or past the last object matches nothing and leaves FShownPath
    // empty.
    void IndexObjects(int shownObject) {
        // The objects' places in the stream's order: the tree holds them in that order, depth
        // first; the object shown and the objects that hold it.
        std::unordered_map<const TFormObject*, const TFormObject*> parents;
        const TFormObject* shown = nullptr;
        std::vector<const TFormObject*> pending{&FTree.Root};
        while (!pending.empty()) {
            const TFormObject* object = pending.back();
            pending.pop_back();
            // Before the object is entered, the size of FPlaces is the place it is about to get.
            if (static_cast<int>(FPlaces.size()) == shownObject)
                shown = object;
            FPlaces.emplace(object, static_cast<int>(FPlaces.size()));
            for (auto child = object->Children.rbegin(); child != object->Children.rend();
                 ++child) {
                pending.push_back(&*child);
                if (shownObject >= 0)
                    parents.emplace(&*child, object);
            }
        }
        // Climbs from the object shown to the root, which has no entry in parents and so ends the
        // loop.
        for (; shown; shown = parents.contains(shown) ? parents.at(shown) : nullptr)
            FShownPath.insert(shown);
    }

    // The pages of a page-like container, the one that holds the object shown in front.
    TPages PagesShown(const TFormObject& container) const {
        // PagesOf gives the page that the layout has in front. A page on the way to the object
        // shown replaces it; pages of one container are siblings, so at most one of them can be on
        // that way.
        TPages pages = PagesOf(container);
        for (const TFormObject* page : pages.Pages)
            if (FShownPath.contains(page))
                pages.Active = page;
        return pages;
    }

    // Only for objects of FTree, all of which IndexObjects has entered; at() throws for any other.
    int PlaceOf(const TFormObject& object) const { return FPlaces.at(&object); }

    // The component of the form that has this name, at any depth; null when there is none.
    const TFormObject* FindComponent(std::string_view name) const {
        return name.empty() ? nullptr : FindNested(FTree.Root, name);
    }

    void BuildForm() {
        const TFormObject& form = FTree.Root;
        FScene.Name = form.Name;
        FScene.ClassName = form.ClassName;
        FScene.Inherited = form.Inherited();
        FScene.Caption = StringOf(form, "Caption");
        // The index is used both as a number and as a TFormBorderStyle, so FormBorderStyleNames
        // must follow the enumerators. A form that stores no style is sizeable.
        const int style = IdentIndexOf(form, "BorderStyle", FormBorderStyleNames, bsSizeable);
        FScene.BorderStyle = static_cast<TFormBorderStyle>(style);
        if (const TFormValue* icons = form.Find("BorderIcons");
            icons && icons->Kind == TFormValue::Set)
            FScene.BorderIcons = KnownSetBits(BorderIconNames, icons->Strings);
        else
            FScene.BorderIcons = biSystemMenu | biMinimize | biMaximize;
        // A dialog keeps at most its system menu and help icons, a tool window the system menu
        // alone. The mask only removes icons: help remains on a dialog only when the layout lists
        // it, as the default set does not contain it.
        if (style == bsDialog || style >= bsToolWindow)
            FScene.BorderIcons &= biSystemMenu | (style == bsDialog ? biHelp : 0);
        FScene.Icon = BytesOf(form, "Icon.Data");
        // A stored client size is used as it is. Otherwise the frame is taken off the outer size,
        // 300 when that is missing too: 300 - 8 gives a client width of 292, and 300 - 27 a client
        // height of 273. The difference is taken in 64 bits, so an extreme stored value cannot
        // overflow before the clamp.
        const auto clientSide = [&](std::string_view client, std::string_view outer, int frame) {
            const TFormValue* value = form.Find(client);
            if (value && value->Kind == TFormValue::Integer)
                return Clamped(value->Int, 1, MaxPreviewExtent);
            return Clamped(std::int64_t{IntegerOf(form, outer, 300)} - frame, 1, MaxPreviewExtent);
        };
        FScene.ClientWidth = clientSide("ClientWidth", "Width", 8);
        FScene.ClientHeight = clientSide("ClientHeight", "Height", 27);
        // The form has no parent to inherit from, so a default TFont stands in for the parent's.
        // FormStyle is what the form's direct children inherit.
        FormStyle.Font = FontOf(form, TFont{});
        FormStyle.Color = ColorOf(form.Find("Color")).value_or(clBtnFace);
        FormStyle.WindowRole = FormStyle.Color;
        FScene.Font = FormStyle.Font;
        FScene.Color = FormStyle.Color;
        // The menu must be a direct child of the form and a TMainMenu. FMenu is remembered so that
        // KindOf skips the object without listing it as not drawn.
        if (const std::string menu = IdentOf(form, "Menu"); !menu.empty())
            if (const TFormObject* found = FindObject(form, menu);
                found && found->ClassName == "TMainMenu") {
                FMenu = found;
                FScene.Menu.Id = PlaceOf(*found);
                FScene.Menu.Name = found->Name;
                FScene.Menu.Items = MenuItems(*found, 0);
            }
    }

    // The items of a menu that are shown, as far as MaxDrawnDepth menus deep.
    std::vector<TSceneMenuItem> MenuItems(const TFormObject& menu, int depth) const {
        // An item that is not visible is dropped together with its submenu. The recursion stops at
        // MaxDrawnDepth; a deeper item has neither the Submenu mark nor Items.
        std::vector<TSceneMenuItem> items;
        for (const TFormObject& child : menu.Children) {
            if (child.ClassName != "TMenuItem" || !BooleanOf(child, "Visible", true))
                continue;
            TSceneMenuItem item;
            item.Id = PlaceOf(child);
            item.Name = child.Name;
            item.Caption = StringOf(child, "Caption");
            // A VCL shortcut is a 16-bit value, so the higher bits are cut off.
            item.ShortCut = static_cast<TShortCut>(IntegerOf(child, "ShortCut", 0) & 0xFFFF);
            item.Enabled = BooleanOf(child, "Enabled", true);
            item.Checked = BooleanOf(child, "Checked", false);
            item.Submenu = !child.Children.empty() && depth < MaxDrawnDepth && !item.Separator();
            if (item.Submenu)
                item.Items = MenuItems(child, depth + 1);
            items.push_back(std::move(item));
        }
        return items;
    }

    // Returns an index and not a reference, since the next new area may move the vector's
    // contents. An area that has an owner is made after the owner was added to the scene, so Place
    // can go through the areas in the order they were made.
    int NewArea(int owner, TArea::TShape shape, TEdges margins, int originLeft, int originTop) {
        TArea area;
        area.Owner = owner;
        area.Shape = shape;
        area.Margins = margins;
        area.OriginLeft = originLeft;
        area.OriginTop = originTop;
        FAreas.push_back(std::move(area));
        return static_cast<int>(FAreas.size()) - 1;
    }

    // Records this object alone. Callers that drop a whole subtree add its size to LeftOut
    // themselves, where it is to be counted.
    void Omit(const TFormObject& object, TSceneOmission::TWhy why) {
        FScene.Omitted.push_back({PlaceOf(object), object.Name, object.ClassName, why});
    }

    void BuildChildren(const TFormObject& object, int area, const TStyle& style,
                       bool skipToolButtons = false) {
        // skipToolButtons is for a tool bar, whose buttons BuildToolButtons has already added.
        // FDepth is 1 while the form's direct children are made, and BuildControl compares it with
        // MaxDrawnDepth.
        if (object.Children.empty())
            return;
        // A page-like container shows its active page, filling it, and none of the others.
        const TPages pages = IsPageLike(object) ? PagesShown(object) : TPages{};
        ++FDepth;
        for (const TFormObject& child : object.Children) {
            if (skipToolButtons && child.ClassName == "TToolButton")
                continue;
            // For a container that is not page-like the list of pages is empty, so the search ends
            // at once and the child is an ordinary control.
            const auto at = std::find(pages.Pages.begin(), pages.Pages.end(), &child);
            const bool page = at != pages.Pages.end();
            if (page && &child != pages.Active) {
                FScene.PagesNotShown.push_back(
                    PageName(child, static_cast<int>(at - pages.Pages.begin()), object));
                Omit(child, TSceneOmission::PageNotShown);
            } else {
                BuildControl(child, area, style, page);
            }
        }
        --FDepth;
    }

    // The kind that an object is drawn as; null for one that is not drawn.
    const TSceneKindDefaults* KindOf(const TFormObject& object, bool page, bool& byName) {
        // The tests go from certain to vague: a class in the table, the form's own menu, a kind
        // read from the class name, a page, and last whether a size is stored. Call it once for an
        // object, because an object taken for a non-control is entered in NotDrawn and Omitted
        // here. The main menu gives null without such an entry.
        if (const TSceneKindDefaults* kind = FindSceneKind(object.ClassName))
            return kind;
        if (&object == FMenu)
            return nullptr;
        const TKindByName named = KindByName(object.ClassName);
        if (named.Match == TKindByName::Control) {
            byName = true;
            return FindSceneKind(named.KindClass);
        }
        // The active page of a container is drawn as a page even when its class is unknown and it
        // stores no size, since it fills its container anyway.
        if (page)
            return FindSceneKind("TPage");
        // An unknown object that stores neither Width nor Height is taken for a component without
        // a visible part, such as one that only holds data.
        if (named.Match == TKindByName::NotControl ||
            (!object.Find("Width") && !object.Find("Height"))) {
            FScene.NotDrawn.push_back(Utf8Of(object.Name + ": " + object.ClassName));
            Omit(object, TSceneOmission::NotControl);
            return nullptr;
        }
        return &FrameKind;
    }

    // An area of -1 is for the pages of a page control: PlacePages gives them their bounds, so
    // they belong to no area's list.
    int Add(TSceneControl control, int area) {
        const int index = static_cast<int>(FScene.Controls.size());
        FScene.Controls.push_back(std::move(control));
        if (area >= 0)
            FAreas[static_cast<std::size_t>(area)].Controls.push_back(index);
        return index;
    }

    // Fills what controls, tool buttons and outlines have in common. Parent is the index of the
    // area's owner, -1 directly on the form. Visible turns false while anything is made inside a
    // page that is not in front.
    TSceneControl ControlOf(const TFormObject& object, int area, TSceneKind kind) const {
        TSceneControl control;
        control.Id = PlaceOf(object);
        control.Name = object.Name;
        control.ClassName = object.ClassName;
        control.Parent = FAreas[static_cast<std::size_t>(area)].Owner;
        control.Kind = kind;
        control.Visible = FUnseen == 0;
        return control;
    }

    // Decides first whether the object is drawn at all: by its kind, then whether it is hidden,
    // then its depth. Only after that does it count as drawn and take from the painting budget.
    // The control is then completed, added to the scene, and its children are made. An object
    // dropped here takes its whole subtree with it.
    void BuildControl(const TFormObject& object, int area, const TStyle& parent, bool page) {
        bool byName = false;
        const TSceneKindDefaults* kind = KindOf(object, page, byName);
        if (!kind)
            return;
        const bool hidden = !BooleanOf(object, "Visible", true);
        // Counted in Hidden also when hidden controls are shown; FShowHidden decides only whether
        // it is dropped.
        if (hidden) {
            ++FScene.Hidden;
            if (!FShowHidden) {
                Omit(object, TSceneOmission::Hidden);
                return;
            }
        }
        if (FDepth > MaxDrawnDepth) {
            FScene.LeftOut += ObjectsIn(object);
            Omit(object, TSceneOmission::TooDeep);
            return;
        }
        ++FScene.Drawn;
        FScene.DrawnByName += byName;

        TSceneControl control = ControlOf(object, area, kind->Kind);
        control.ByName = byName;
        control.Hidden = hidden;
        control.ColorKind = kind->Color;
        // A page fills its container, whatever Align it stores.
        control.Align =
            page ? alClient
                 : static_cast<TAlign>(IdentIndexOf(object, "Align", AlignNames, kind->Align));
        control.Layout = BoundsOf(object, *kind);
        control.Margins = MarginsOf(object);
        // The area it paints: its own size, or its parent's along the edge it is aligned to.
        const TBounds painted =
            AlignedBounds(control.Align, control.Layout, Extent.Width, Extent.Height);
        // The product is taken in 64 bits, as two large sides could overflow an int. The budget is
        // used up in the order of the tree, so earlier controls are painted and later ones become
        // outlines.
        if (!FBudget.TakePaint(std::int64_t{painted.Width} * painted.Height)) {
            // Only its outline, with nothing inside it.
            control.Outline = true;
            Add(std::move(control), area);
            // Minus 1, because the control itself is in the scene as an outline and was counted in
            // Drawn. Omitted lists the direct children alone, while LeftOut counts the whole
            // subtree.
            FScene.LeftOut += ObjectsIn(object) - 1;
            for (const TFormObject& child : object.Children)
                Omit(child, TSceneOmission::LeftOut);
            return;
        }
        // The style has to be set before the text is measured below, since TextSize reads the font
        // from the control.
        const TStyle style = ResolveStyle(control, object, parent);
        control.Enabled = BooleanOf(object, "Enabled", true);
        control.BevelKind = BevelKindOf(object);
        control.BevelEdges = BevelEdgesOf(object);
        ResolveContent(control, object, FScene.ItemsLeftOut);
        // Each radio item becomes a widget inside the group, so besides the limit of 256 the items
        // draw on a total shared by the whole scene.
        if (control.Kind == TSceneKind::RadioGroup)
            control.Items.resize(static_cast<std::size_t>(TakeWidgetRoom(
                static_cast<int>(std::min<std::size_t>(control.Items.size(), 256)))));
        // A label that sizes itself takes the measured size of its text instead of the stored one.
        // This needs the text from ResolveContent and must come before Add moves the control away.
        if ((control.Kind == TSceneKind::Label || control.Kind == TSceneKind::StaticText) &&
            BooleanOf(object, "AutoSize", true)) {
            const TBounds text = FMeasure.TextSize(control);
            control.Layout.Width = text.Width;
            control.Layout.Height = text.Height;
        }
        // Add moves the control into the scene, so what BuildInside needs of it is copied first.
        // Afterwards the control is reached by its index, as a reference would not survive the
        // children being added.
        const TSceneKind drawnKind = control.Kind;
        const TEdges bevel = control.BevelEdges;
        const int index = Add(std::move(control), area);
        // While the children are made, Extent is this control's painted size, against which their
        // alignment is estimated for the budget. It must be put back afterwards, or the siblings
        // that follow would be measured against the wrong parent.
        const TBounds outer = std::exchange(Extent, painted);
        BuildInside(object, index, drawnKind, style, bevel);
        Extent = outer;
    }

    // A control's font and colours, from its own and its parent's.
    static TStyle ResolveStyle(TSceneControl& control, const TFormObject& object,
                               const TStyle& parent) {
        // The colour is the stored one, else the parent's where ParentColor holds, else the kind's
        // default. ParentColor defaults to true only for kinds that have no colour of their own,
        // so a panel on a red form stays clBtnFace while a check box there turns red.
        TStyle style;
        style.Font = FontOf(object, parent.Font);
        const TKindColor kind = control.ColorKind;
        const TColor absent = kind == kcWindow ? clWindow
                              : kind == kcFace ? clBtnFace
                                               : parent.Color;
        const bool parentColor = BooleanOf(object, "ParentColor", kind == kcParent);
        style.Color = ColorOf(object.Find("Color")).value_or(parentColor ? parent.Color : absent);
        // An edit-like control paints its field in its own colour but passes on its parent's
        // window role; for other kinds the role becomes their own colour.
        style.WindowRole = kind == kcWindow ? parent.WindowRole : style.Color;
        control.Font = style.Font;
        control.Color = style.Color;
        control.WindowRole = style.WindowRole;
        control.OwnFont = !SameFace(style.Font, parent.Font);
        control.OwnTextColor = style.Font.Color != parent.Font.Color;
        // Tells whether the control needs a colour set on it. An edit on a red form that stores no
        // colour has clWindow, so OwnColor is false, though its role is red. A clBtnFace panel on
        // the same form differs from the role it would take over, so it is true.
        control.OwnColor =
            kind == kcWindow ? style.Color != clWindow : style.Color != parent.WindowRole;
        return style;
    }

    // What a drawn control holds: its children, or a tool bar's buttons and a page control's
    // pages.
    void BuildInside(const TFormObject& object, int index, TSceneKind drawnKind,
                     const TStyle& style, TEdges bevel) {
        switch (drawnKind) {
        case TSceneKind::ToolBar: {
            // The bevel moves the origin of the buttons but is no margin of this area.
            const int bar = NewArea(index, TArea::InControl, {}, bevel.Left, bevel.Top);
            BuildToolButtons(object, bar, style);
            // Other controls on the bar are placed as anywhere else.
            BuildChildren(object, bar, style, true);
            break;
        }
        case TSceneKind::PageControl:
            BuildPages(object, index, style);
            break;
        case TSceneKind::ScrollBox:
            BuildScrolled(object, index, style, bevel);
            break;
        default: {
            // The border narrows the area that aligned children fill, while the origin moves by
            // the bevel alone. A child with its own Left and Top is therefore not shifted by
            // BorderWidth.
            const int border = drawnKind == TSceneKind::Panel
                                   ? Clamped(IntegerOf(object, "BorderWidth", 0), 0, 64)
                                   : 0;
            const int inner =
                NewArea(index, TArea::InControl, Plus({border, border, border, border}, bevel),
                        bevel.Left, bevel.Top);
            BuildChildren(object, inner, style);
            break;
        }
        }
    }

    // Grants as many of count as are left and books them: with 5 left, a request for 8 gets 5 and
    // the next one gets 0. FInnerWidgets never passes the maximum, so the clamp's bounds stay in
    // order.
    int TakeWidgetRoom(int count) {
        const int room = std::clamp(MaxPreviewInnerWidgets - FInnerWidgets, 0, count);
        FInnerWidgets += room;
        return room;
    }

    // Tool buttons without a place of their own follow each other from the left.
    void BuildToolButtons(const TFormObject& bar, int area, const TStyle& style) {
        // The buttons go into the scene directly and not through BuildControl, so they neither
        // count in Drawn nor take from the painting budget. Size, flatness and captions come from
        // the bar, since they are the same for its buttons.
        const int buttonWidth = Clamped(IntegerOf(bar, "ButtonWidth", 23), 1, MaxPreviewExtent);
        const int buttonHeight = Clamped(IntegerOf(bar, "ButtonHeight", 22), 1, MaxPreviewExtent);
        const bool captions = BooleanOf(bar, "ShowCaptions", false);
        // Images names a component that may lie at any depth of the form. Its pictures are kept
        // once on the bar's control, and the buttons refer to them by ImageIndex.
        if (const TFormObject* list = FindComponent(IdentOf(bar, "Images")))
            FScene.Controls[static_cast<std::size_t>(FAreas[static_cast<std::size_t>(area)].Owner)]
                .Images = ImagesOf(*list);
        int left = 0;
        for (const TFormObject& child : bar.Children) {
            if (child.ClassName != "TToolButton")
                continue;
            const bool hidden = !BooleanOf(child, "Visible", true);
            if (hidden && !FShowHidden) {
                Omit(child, TSceneOmission::Hidden);
                continue;
            }
            TSceneControl button = ControlOf(child, area, TSceneKind::ToolButton);
            button.Hidden = hidden;
            button.State = IdentIndexOf(child, "Style", ToolButtonStyleNames, 0);
            // In the VCL's order of styles the separator is 3 and the divider 4; these have a
            // width of their own, 8 when none is stored. A button, a separator and a button
            // without a stored Left are placed at 0, 23 and 31.
            const int width = button.State >= 3
                                  ? Clamped(IntegerOf(child, "Width", 8), 0, MaxPreviewExtent)
                                  : buttonWidth;
            button.Layout = {
                Clamped(IntegerOf(child, "Left", left), -MaxPreviewExtent, MaxPreviewExtent),
                Clamped(IntegerOf(child, "Top", 2), -MaxPreviewExtent, MaxPreviewExtent), width,
                buttonHeight};
            button.Text = captions ? StringOf(child, "Caption") : std::string();
            button.ImageIndex = IntegerOf(child, "ImageIndex", -1);
            button.Style.Flat = BooleanOf(bar, "Flat", false);
            button.Style.ShowCaptions = captions;
            button.Style.Down = BooleanOf(child, "Down", false);
            button.Enabled = BooleanOf(child, "Enabled", true);
            button.Font = style.Font;
            button.Color = style.Color;
            button.WindowRole = style.WindowRole;
            // Follows the button's real place, so a button with a stored Left also moves the ones
            // after it.
            left = button.Layout.Left + button.Layout.Width;
            Add(std::move(button), area);
        }
    }

    // A page control's pages: each a tab, the one it shows in front, every page's controls
    // drawn on it.
    void BuildPages(const TFormObject& object, int owner, const TStyle& style) {
        // Goes through the pages twice: first to collect the tabs and find the one in front, then
        // to make the pages, whose visibility depends on that result.
        const TPages sheets = PagesShown(object);
        // Its other children have no place of their own: a control among them is left out.
        for (const TFormObject& child : object.Children) {
            bool byName = false;
            // KindOf has already recorded a child that is no control, so only one with a kind is
            // counted here.
            if (std::find(sheets.Pages.begin(), sheets.Pages.end(), &child) == sheets.Pages.end() &&
                KindOf(child, false, byName)) {
                FScene.LeftOut += ObjectsIn(child);
                Omit(child, TSceneOmission::LeftOut);
            }
        }
        // An index into tabs, not into all pages. With A's tab hidden and C active among A, B and
        // C, the tabs are B and C and shown is 1. When the active page has no tab, the first tab
        // is shown instead; without any tab it stays -1.
        int shown = -1;
        std::vector<std::string> tabs;
        std::vector<int> pages;
        for (const TFormObject* child : sheets.Pages) {
            if (!BooleanOf(*child, "TabVisible", true) || !BooleanOf(*child, "Visible", true)) {
                Omit(*child, TSceneOmission::TabHidden);
                continue;
            }
            if (child == sheets.Active)
                shown = static_cast<int>(tabs.size());
            tabs.push_back(StringOf(*child, "Caption", Utf8Of(child->Name)));
        }
        if (shown < 0 && !tabs.empty())
            shown = 0;
        // This reference is used only up to the loop below, where Add may move the scene's
        // controls.
        TSceneControl& control = FScene.Controls[static_cast<std::size_t>(owner)];
        control.Items = tabs;
        control.State = shown;
        int tab = 0;
        for (const TFormObject* child : sheets.Pages) {
            // The same test as in the first loop. If the two differed, tab would no longer point
            // at this page's caption.
            if (!BooleanOf(*child, "TabVisible", true) || !BooleanOf(*child, "Visible", true))
                continue;
            // A counter and not a flag, because page controls can be nested: controls on the front
            // page of an inner control are still unseen when the outer page is not in front. The
            // same amount is taken off after the page's children are made.
            FUnseen += tab != shown;
            TSceneControl page;
            page.Id = PlaceOf(*child);
            page.Name = child->Name;
            page.ClassName = child->ClassName;
            page.Parent = owner;
            page.Kind = TSceneKind::Page;
            page.Visible = FUnseen == 0;
            page.Align = alClient;
            page.Text = tabs[static_cast<std::size_t>(tab)];
            page.Font = style.Font;
            page.Color = style.Color;
            page.WindowRole = style.WindowRole;
            const int index = Add(std::move(page), -1);
            // Links the page to its control for PlacePages, as the page is in no area.
            FPageControls.emplace_back(owner, index);
            BuildChildren(*child, NewArea(index, TArea::InPage, {}, 0, 0), style);
            FUnseen -= tab != shown;
            ++tab;
        }
    }

    // A scroll box's children, in an area that reaches as far as the farthest of them.
    void BuildScrolled(const TFormObject& object, int owner, const TStyle& style, TEdges bevel) {
        const int area = NewArea(owner, TArea::InScroll, bevel, bevel.Left, bevel.Top);
        // Valid only until BuildChildren, which may add areas and move this one. That is why the
        // content size is complete, and copied to the control's style, before the children are
        // made.
        TArea& scrolled = FAreas[static_cast<std::size_t>(area)];
        for (const TFormObject& child : object.Children) {
            // Children at Left 10 with Width 100 and at Left 150 with Width 75 give a content
            // width of 225. The stored numbers are used, a missing one as 0, and the sum is taken
            // in 64 bits before the clamp.
            scrolled.ContentWidth =
                std::max(scrolled.ContentWidth, Clamped(std::int64_t{IntegerOf(child, "Left", 0)} +
                                                            IntegerOf(child, "Width", 0),
                                                        0, MaxPreviewExtent));
            scrolled.ContentHeight =
                std::max(scrolled.ContentHeight, Clamped(std::int64_t{IntegerOf(child, "Top", 0)} +
                                                             IntegerOf(child, "Height", 0),
                                                         0, MaxPreviewExtent));
        }
        TSceneStyle& look = FScene.Controls[static_cast<std::size_t>(owner)].Style;
        look.ContentWidth = scrolled.ContentWidth;
        look.ContentHeight = scrolled.ContentHeight;
        BuildChildren(object, area, style);
    }

    // Every area's controls placed, each area after the one its owner is placed in.
    void Place() {
        // Areas are in the order they were made, and an owner is placed through an earlier area
        // or, for a page, by PlacePages right after its page control. Its Bounds are therefore
        // final when its own area's turn comes. No area or control is added here, so references
        // stay valid.
        for (TArea& area : FAreas) {
            if (area.Controls.empty())
                continue;
            TBounds client{0, 0, FScene.ClientWidth, FScene.ClientHeight};
            int left = 0, top = 0;
            if (area.Owner >= 0) {
                const TSceneControl& owner = FScene.Controls[static_cast<std::size_t>(area.Owner)];
                const TBounds b = owner.Bounds;
                // left and top turn places counted from the owner's corner into places on the
                // form's client area.
                left = b.Left;
                top = b.Top;
                client = {0, 0, b.Width, b.Height};
                if (area.Shape == TArea::InScroll) {
                    // Here the frame moves left and top, and the children's places count from the
                    // scrolled area itself. The area is as large as the view inside the frame or
                    // the content, whichever is larger: a view of 181 with content of 225 gives
                    // 225.
                    const TEdges frame = FMeasure.ClientMargins(owner);
                    left += frame.Left;
                    top += frame.Top;
                    client = {0, 0,
                              std::max({0, owner.Layout.Width - frame.Left - frame.Right,
                                        area.ContentWidth}),
                              std::max({0, owner.Layout.Height - frame.Top - frame.Bottom,
                                        area.ContentHeight})};
                } else if (area.Shape == TArea::InControl) {
                    // Here the client area starts inside the control, so the children's places
                    // still count from the control's corner. A page skips this step, as all of it
                    // is client area.
                    client = Inside(client, FMeasure.ClientMargins(owner));
                }
                client = Inside(client, area.Margins);
            }
            std::vector<TPlacement> placements;
            placements.reserve(area.Controls.size());
            for (const int index : area.Controls) {
                const TSceneControl& c = FScene.Controls[static_cast<std::size_t>(index)];
                // One placement for each control in the same order, so that the results can be
                // copied back by position.
                placements.push_back({c.Layout, c.Align, c.Margins, {}});
            }
            PlaceControls(placements, client, area.OriginLeft, area.OriginTop);
            for (std::size_t i = 0; i < placements.size(); ++i) {
                TSceneControl& c = FScene.Controls[static_cast<std::size_t>(area.Controls[i])];
                // Own is the place inside the owner, Bounds the place on the form's client area.
                // PlacePages must follow at once, because later areas belong to the pages and read
                // their Bounds.
                c.Own = placements[i].At;
                c.Bounds = {left + c.Own.Left, top + c.Own.Top, c.Own.Width, c.Own.Height};
                PlacePages(area.Controls[i]);
            }
        }
    }

    // A page control's pages fill what its tabs and frame leave of it.
    void PlacePages(int pageControl) {
        const TSceneControl& owner = FScene.Controls[static_cast<std::size_t>(pageControl)];
        if (owner.Kind != TSceneKind::PageControl)
            return;
        // The margins are the same for each page of the control, so they are asked for once, and
        // not at all when it has no pages. Pages behind the front one get the same bounds.
        bool measured = false;
        TEdges parts;
        for (const auto& [control, page] : FPageControls) {
            if (control != pageControl)
                continue;
            if (!std::exchange(measured, true))
                parts = FMeasure.ClientMargins(owner);
            TSceneControl& p = FScene.Controls[static_cast<std::size_t>(page)];
            p.Own = Inside({0, 0, owner.Bounds.Width, owner.Bounds.Height}, parts);
            p.Bounds = {owner.Bounds.Left + p.Own.Left, owner.Bounds.Top + p.Own.Top, p.Own.Width,
                        p.Own.Height};
        }
    }

    const TFormDocument& FTree;
    TSceneMeasure& FMeasure;
    TScene& FScene;
    // Each object's place in the depth-first order, which is used as the Id of controls, menu
    // items and omissions.
    std::unordered_map<const TFormObject*, int> FPlaces;
    // The object to be shown and the objects that hold it, up to the root; empty when none was
    // asked for.
    std::unordered_set<const TFormObject*> FShownPath;
    const TFormObject* FMenu = nullptr; // the main menu that the form names
    bool FShowHidden = false;
    std::vector<TArea> FAreas;
    std::vector<std::pair<int, int>> FPageControls; // a page control and one of its pages
    TStyle FormStyle;
    TPreviewBudget FBudget;
    // The size of the area whose children are being made, for the painting budget.
    TBounds Extent;
    // How many levels of BuildChildren are open.
    int FDepth = 0;
    int FUnseen = 0; // pages not shown that the controls being made are on
    // Inner widgets granted so far in the whole scene, not in one control.
    int FInnerWidgets = 0;
};

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// Names, as many as the status line names, with how many more there are.
std::string NamesOf(const std::vector<std::string>& names) {
    std::string line;
    // With 23 names the line lists 20 and ends in " and 3 more."
    const std::size_t named = std::min<std::size_t>(names.size(), MaxNamedInStatus);
    for (std::size_t i = 0; i < named; ++i)
        line += (i > 0 ? ", " : "") + names[i];
    if (names.size() > named)
        line += " and " + std::to_string(names.size() - named) + " more";
    return line + '.';
}

} // namespace

// There is no range check, so kind must be one of the enumerators.
std::string_view SceneKindName(TSceneKind kind) noexcept {
    return KindNames[static_cast<std::size_t>(kind)];
}

// A binary search that depends on Kinds being sorted byte by byte; an entry in the wrong place may
// not be found. lower_bound gives the first entry not below the name, so the name is compared
// again: "TMyEdit" lands on "TNotebook" and gives null.
const TSceneKindDefaults* FindSceneKind(std::string_view className) {
    const auto* end = std::end(Kinds);
    const auto* found = std::lower_bound(std::begin(Kinds), end, className,
                                         [](const TSceneKindDefaults& kind, std::string_view name) {
                                             return kind.ClassName < name;
                                         });
    return found != end && found->ClassName == className ? found : nullptr;
}

// The texts stand in the order of TWhy, so a new reason needs its text at the same position.
std::string_view OmissionText(TSceneOmission::TWhy why) noexcept {
    static constexpr std::array<std::string_view, 6> Texts = {
        "not a control", "page not shown", "hidden", "nested too deep", "left out", "tab hidden"};
    return Texts[static_cast<std::size_t>(why)];
}

namespace {

// The room that a kind keeps beside its one-line text, as the system draws it: a button's edges,
// a check box's box and gap, a group box's indent on both sides; -1 for a kind that shows no
// such text.
int TextRoom(const TSceneControl& control) {
    switch (control.Kind) {
    case TSceneKind::Button:
    case TSceneKind::BitBtn:
        return 6;
    case TSceneKind::CheckBox:
    case TSceneKind::RadioButton:
        return 17;
    case TSceneKind::GroupBox:
    case TSceneKind::RadioGroup:
        return 16;
    case TSceneKind::Label:
    case TSceneKind::StaticText:
        // A label that sizes itself, or wraps its lines, never cuts its text on one line.
        if (control.Style.AutoSize || control.Style.WordWrap)
            return -1;
        // Nothing is kept beside the text, so the label is cut as soon as the text is wider than
        // the label itself.
        return 0;
    default:
        return -1;
    }
}

// Runs after the scene is built, since it needs the placed bounds and not the stored ones. A
// button 75 wide with a text of 72 needs 72 + 6 = 78 and is clipped; a check box 97 wide with a
// text of 80 needs exactly 97 and is not. A negative width from the measure means there is nothing
// to compare, and the control is left as it is.
void MarkClipped(TScene& scene, TSceneMeasure& measure) {
    for (TSceneControl& control : scene.Controls) {
        const int room = TextRoom(control);
        if (room < 0 || control.Text.empty() || control.Outline)
            continue;
        const int width = measure.TextWidth(control);
        if (width < 0)
            continue;
        control.NeededWidth = width + room;
        control.Clipped = control.NeededWidth > control.Bounds.Width;
    }
}

} // namespace

// Pictures in the scene are spans taken from the tree's values, and the tree is not kept here, so
// the caller has to keep it as long as the scene's pictures are used. ReadPreviewScene does that
// through Document.
TScene BuildPreviewScene(const TFormDocument& tree, TSceneMeasure& measure,
                         const TSceneOptions& options) {
    TScene scene;
    TSceneBuilder(tree, measure, scene, options).Build();
    MarkClipped(scene, measure);
    return scene;
}

TScene ReadPreviewScene(std::span<const std::uint8_t> stream, TSceneMeasure& measure,
                        const TSceneOptions& options) {
    // The tree is put in shared storage before the scene is built from it. Moving the pointer into
    // the scene afterwards leaves the tree where it is, so the spans that point into it remain
    // valid.
    auto tree = std::make_shared<const TFormDocument>(ReadPreviewTree(stream));
    TScene scene = BuildPreviewScene(*tree, measure, options);
    scene.Document = std::move(tree);
    return scene;
}

// Falls back from the name to the caption and then to the bare index, which counts from 0, unlike
// the number in PageName.
std::string TScenePage::Title() const {
    if (!Name.empty())
        return Utf8Of(Name);
    return Caption.empty() ? std::to_string(Index) : Caption;
}

std::vector<TScenePage> ScenePages(const TFormDocument& tree) {
    // Depth first in the stream's order, as the scene numbers the objects; a container's pages
    // come after it in that order.
    std::vector<TScenePage> pages;
    // Filled when a container is visited, which is before any of its pages is taken from the
    // stack, so a page finds its entry when its turn comes.
    std::unordered_map<const TFormObject*, int> indexes; // of pages among their container's
    int place = 0;
    std::vector<const TFormObject*> pending{&tree.Root};
    while (!pending.empty()) {
        // The walk must stay the same as in IndexObjects, or the places would no longer match the
        // Ids in the scene.
        const TFormObject* object = pending.back();
        pending.pop_back();
        // The last value is the first place after the page's subtree: a page at place 5 with three
        // descendants ends at 5 + 4 = 9.
        if (const auto page = indexes.find(object); page != indexes.end())
            pages.push_back({place, object->Name, StringOf(*object, "Caption"), page->second,
                             place + ObjectsIn(*object)});
        ++place;
        if (IsPageLike(*object)) {
            const TPages found = PagesOf(*object);
            for (std::size_t i = 0; i < found.Pages.size(); ++i)
                indexes.emplace(found.Pages[i], static_cast<int>(i));
        }
        // Reversed, so that the first child is on top of the stack.
        for (auto child = object->Children.rbegin(); child != object->Children.rend(); ++child)
            pending.push_back(&*child);
    }
    return pages;
}

int PageHolding(const std::vector<TScenePage>& pages, int object) {
    // In the stream's order, a page inside another comes after it.
    int holding = -1;
    // The last match wins and is therefore the innermost page. With an outer page from 2 to 20 and
    // an inner one from 5 to 9, object 6 gives 5 and object 12 gives 2. A page holds itself, and
    // an object on no page gives -1.
    for (const TScenePage& page : pages)
        if (page.Object <= object && object < page.End)
            holding = page.Object;
    return holding;
}

// Tries names first, then captions, then the number of a page within its container, so a page
// named or captioned "2" wins over the page with index 2. Names match in any letter case, captions
// only exactly. The result is the page's place in the tree, not its index, or -1; among equals the
// first in the tree's order is taken.
int FindScenePage(const std::vector<TScenePage>& pages, std::string_view text) {
    // The four-iterator form of std::equal also compares the lengths. The casts are needed because
    // std::tolower is undefined for negative char values.
    const auto folded = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        });
    };
    // "&Open" becomes "Open" and "A && B" becomes "A & B". An "&" at the very end has nothing to
    // mark and is kept.
    const auto withoutAccelerator = [](std::string_view caption) {
        std::string plain;
        // "&&" stands for "&" itself.
        for (std::size_t i = 0; i < caption.size(); ++i)
            plain += caption[caption[i] == '&' && i + 1 < caption.size() ? ++i : i];
        return plain;
    };
    for (const TScenePage& page : pages)
        if (!page.Name.empty() && folded(Utf8Of(page.Name), text))
            return page.Object;
    for (const TScenePage& page : pages)
        if (!page.Caption.empty() &&
            (page.Caption == text || withoutAccelerator(page.Caption) == text))
            return page.Object;
    // At most nine digits, so the number always fits an int and std::stoi cannot throw. An index
    // counts from 0 and can occur in several containers.
    const bool number =
        !text.empty() && text.size() < 10 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    for (const TScenePage& page : pages)
        if (number && page.Index == std::stoi(std::string(text)))
            return page.Object;
    return -1;
}

// The first sentence is always there; each of the others is added only when it has something to
// report. Three components drawn and one hidden give "3 components drawn. 1 hidden component." The
// number of pictures left empty comes from the caller, because the scene itself does not count
// them.
std::string SceneStatus(const TScene& scene, int picturesLeftEmpty) {
    std::string line = Counted(scene.Drawn, "component", "components") + " drawn.";
    // Puts the space before each further sentence, so the line never ends in one.
    const auto add = [&line](const std::string& part) { line += ' ' + part; };
    if (scene.DrawnByName > 0)
        add(std::to_string(scene.DrawnByName) + " drawn as the kind that their class name names.");
    if (scene.Inherited)
        add("This form inherits from a form that is not part of it: only what its own layout "
            "holds is drawn.");
    if (!scene.NotDrawn.empty())
        add("Not drawn: " + NamesOf(scene.NotDrawn));
    if (!scene.PagesNotShown.empty())
        add("Pages not shown: " + NamesOf(scene.PagesNotShown));
    if (scene.Hidden > 0)
        add(Counted(scene.Hidden, "hidden component", "hidden components") + '.');
    if (scene.LeftOut > 0)
        add(Counted(scene.LeftOut, "more component", "more components") + " left out.");
    if (scene.ItemsLeftOut > 0)
        add(Counted(scene.ItemsLeftOut, "more list entry", "more list entries") +
            " left out: a control shows at most " + std::to_string(MaxSceneTabs) +
            " tabs, columns or panels and " + std::to_string(MaxSceneItems) + " lines or items.");
    if (picturesLeftEmpty > 0)
        add(Counted(picturesLeftEmpty, "picture", "pictures") +
            " left empty: the preview holds no more picture pixels.");
    if (scene.Outlined > 0)
        add(Counted(scene.Outlined, "component", "components") +
            " drawn as outlines: the preview paints no more control area.");
    return line;
}

} // namespace vorlith
