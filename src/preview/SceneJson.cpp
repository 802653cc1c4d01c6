// The scene as JSON: one line per component, for tools, tests and diffs.
#include "base/JsonWriter.h"
#include "formdocument/FormEnums.h"
#include "preview/PreviewScene.h"
#include "text/Utf8.h"

#include <cstdio>

namespace vorlith {

namespace {

// The last two numbers are sizes, not edges: [8, 16, 75, 25] describes a control whose right side
// lies at 8 + 75 = 83.
void BoundsJson(JsonWriter& json, const TBounds& b) {
    json.Key("bounds").BeginArray();
    for (const int side : {b.Left, b.Top, b.Width, b.Height})
        json.Integer(side);
    json.EndArray();
}

// A component's id, name and class.
void ObjectJson(JsonWriter& json, int id, const std::string& name, const std::string& className) {
    json.Key("id").Integer(id);
    // Component and class names go through the Windows-1252 conversion, as font names do;
    // captions, texts and items are written as the scene holds them. Converting those as well
    // would encode their non-ASCII characters twice if they are already UTF-8.
    json.Key("name")
        .String(Utf8FromWindows1252(name))
        .Key("class")
        .String(Utf8FromWindows1252(className));
}

// An enumeration's value by its name.
void Name(JsonWriter& json, std::string_view key, TEnumNames names, int value) {
    // A value outside the names, such as -1 or names.size(), is written as an empty string, so the
    // key is present in either case and the array is not read past its end.
    json.Key(key).String(value >= 0 && static_cast<std::size_t>(value) < names.size()
                             ? names[static_cast<std::size_t>(value)]
                             : std::string_view());
}

// A colour as its stored value in hexadecimal: "0x8000000F" (a system colour), "0x000000FF".
void ColorJson(JsonWriter& json, std::string_view key, TColor color) {
    // Two characters for "0x", eight digits and the terminating null make 11.
    char text[11];
    // The unsigned cast prints a negative colour as its bit pattern, which %X requires.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(color));
    json.Key(key).String(text);
}

void FontJson(JsonWriter& json, const TFont& font) {
    json.Key("font").BeginObject().Key("name").String(Utf8FromWindows1252(font.Name));
    json.Key("height").Integer(font.Height).Key("style").BeginArray();
    // Style is a set of bits, and bit i stands for FontStyleNames[i]. A Style of 5 has bits 0 and
    // 2 set, so the first and third names are written; 0 leaves the array empty.
    for (std::size_t i = 0; i < std::size(FontStyleNames); ++i)
        if (font.Style >> i & 1u)
            json.String(FontStyleNames[i]);
    json.EndArray();
    ColorJson(json, "color", font.Color);
    json.EndObject();
}

// The numbers carry no names of their own, so their order at each call is part of the format.
void IntegersJson(JsonWriter& json, std::string_view key, std::initializer_list<int> values) {
    json.Key(key).BeginArray();
    for (const int value : values)
        json.Integer(value);
    json.EndArray();
}

// What a kind draws beyond its place and text, as the scene resolved it: its style's values
// that the kind reads, and its state, pictures and item widths.
void KindJson(JsonWriter& json, const TSceneControl& c) {
    const TSceneStyle& s = c.Style;
    // State has a different meaning from kind to kind: a pressed or checked flag, the index of an
    // item or tab, or an index into a table of names. Each case has to write it in its own sense,
    // and a new kind that uses State needs a case here.
    switch (c.Kind) {
    case TSceneKind::Label:
    case TSceneKind::StaticText:
        Name(json, "alignment", AlignmentNames, s.Alignment);
        Name(json, "layout", TextLayoutNames, s.TextLayout);
        json.Key("show_accel_char").Bool(s.ShowAccelChar).Key("auto_size").Bool(s.AutoSize);
        json.Key("word_wrap").Bool(s.WordWrap);
        if (c.Kind == TSceneKind::StaticText)
            Name(json, "border_style", StaticBorderStyleNames, s.StaticBorder);
        break;
    case TSceneKind::Button:
        json.Key("default").Bool(s.Default);
        break;
    case TSceneKind::BitBtn:
        json.Key("default").Bool(s.Default).Key("num_glyphs").Integer(s.NumGlyphs);
        break;
    case TSceneKind::SpeedButton:
        json.Key("num_glyphs").Integer(s.NumGlyphs).Key("flat").Bool(s.Flat);
        // Any State other than 0 counts as pressed.
        json.Key("down").Bool(c.State != 0);
        break;
    case TSceneKind::Edit:
    case TSceneKind::Memo:
        json.Key("border").Bool(s.Border).Key("read_only").Bool(s.ReadOnly);
        if (c.Kind == TSceneKind::Edit) {
            json.Key("password").Bool(s.Password);
        } else {
            json.Key("word_wrap").Bool(s.WordWrap).Key("hide_selection").Bool(s.HideSelection);
            Name(json, "scroll_bars", ScrollStyleNames, s.ScrollBars);
        }
        break;
    case TSceneKind::ListBox:
        json.Key("item_height").Integer(s.ItemHeight).Key("multi_select").Bool(s.MultiSelect);
        json.Key("item_index").Integer(c.State);
        break;
    case TSceneKind::CheckListBox:
        json.Key("item_index").Integer(c.State);
        break;
    case TSceneKind::ComboBox:
        Name(json, "style", ComboBoxStyleNames, s.ComboStyle);
        json.Key("item_index").Integer(c.State);
        break;
    case TSceneKind::CheckBox:
        Name(json, "alignment", AlignmentNames, s.Alignment);
        // Here State selects one of several names, whereas a radio button's State is reduced to
        // true or false.
        Name(json, "state", CheckBoxStateNames, c.State);
        break;
    case TSceneKind::RadioButton:
        Name(json, "alignment", AlignmentNames, s.Alignment);
        json.Key("checked").Bool(c.State != 0);
        break;
    case TSceneKind::RadioGroup:
        json.Key("columns").Integer(s.Columns).Key("item_index").Integer(c.State);
        break;
    case TSceneKind::Panel:
        Name(json, "alignment", AlignmentNames, s.Alignment);
        json.Key("show_accel_char").Bool(s.ShowAccelChar);
        Name(json, "bevel_outer", BevelCutNames, s.BevelOuter);
        Name(json, "bevel_inner", BevelCutNames, s.BevelInner);
        json.Key("border_width").Integer(s.BorderWidth);
        break;
    case TSceneKind::Bevel:
        Name(json, "shape", BevelShapeNames, s.BevelShape);
        // Raised serves as an index here: 0 writes the first style name and 1 the second.
        Name(json, "style", BevelStyleNames, s.Raised);
        break;
    case TSceneKind::Shape:
        Name(json, "shape", ShapeTypeNames, s.ShapeType);
        // The brush and pen colours are written even when clear_brush or clear_pen is true, so a
        // reader has to look at the flag before using the colour.
        ColorJson(json, "brush", s.Brush);
        json.Key("clear_brush").Bool(s.ClearBrush);
        ColorJson(json, "pen", s.Pen);
        json.Key("clear_pen").Bool(s.ClearPen).Key("pen_width").Integer(s.PenWidth);
        break;
    case TSceneKind::Image:
        json.Key("stretch").Bool(s.Stretch).Key("center").Bool(s.Center);
        json.Key("proportional").Bool(s.Proportional).Key("transparent").Bool(s.TransparentPicture);
        break;
    case TSceneKind::ScrollBox:
        json.Key("border").Bool(s.Border);
        IntegersJson(json, "content", {s.ContentWidth, s.ContentHeight});
        break;
    case TSceneKind::PageControl:
        Name(json, "tab_position", TabPositionNames, s.TabPosition);
        json.Key("tab_index").Integer(c.State);
        break;
    case TSceneKind::TabControl:
        json.Key("tab_index").Integer(c.State);
        break;
    case TSceneKind::ListView:
        Name(json, "view_style", ViewStyleNames, s.ViewStyle);
        json.Key("column_headers").Bool(s.ColumnHeaders);
        break;
    case TSceneKind::Grid:
        // The pairs in this case put the horizontal value first: column width before row height,
        // and column counts before row counts.
        IntegersJson(json, "cell", {s.ColumnWidth, s.RowHeight});
        json.Key("line_width").Integer(s.LineWidth);
        IntegersJson(json, "cells", {s.ColumnCount, s.RowCount});
        IntegersJson(json, "cells_shown", {s.ColumnsShown, s.RowsShown});
        IntegersJson(json, "fixed", {s.FixedColumns, s.FixedRows});
        break;
    case TSceneKind::ProgressBar:
    case TSceneKind::TrackBar:
    case TSceneKind::UpDown:
        IntegersJson(json, "range", {s.Min, s.Max});
        json.Key("position").Integer(s.Position).Key("vertical").Bool(s.Vertical);
        // The three kinds share range, position and direction; the tick settings are added for a
        // track bar alone.
        if (c.Kind == TSceneKind::TrackBar) {
            json.Key("frequency").Integer(s.Frequency);
            Name(json, "tick_marks", TickMarkNames, s.TickMarks);
            json.Key("ticks").Bool(s.Ticks);
        }
        break;
    case TSceneKind::ToolBar:
        json.Key("flat").Bool(s.Flat).Key("show_captions").Bool(s.ShowCaptions);
        // An image list is described by its image size and its byte counts, not by its contents.
        // One whole bitmap gives a single number, and separate items give one number each: items
        // of 120 and 340 bytes become [120, 340]. A tool bar with no images has no "images" key.
        if (!c.Images.Empty()) {
            json.Key("images").BeginObject();
            IntegersJson(json, "size", {c.Images.Width, c.Images.Height});
            if (!c.Images.Bitmap.empty())
                json.Key("bitmap_bytes").Integer(static_cast<std::int64_t>(c.Images.Bitmap.size()));
            else {
                json.Key("item_bytes").BeginArray();
                for (const std::span<const std::uint8_t> item : c.Images.Items)
                    json.Integer(static_cast<std::int64_t>(item.size()));
                json.EndArray();
            }
            json.EndObject();
        }
        break;
    case TSceneKind::ToolButton:
        // State holds the button's style for this kind, so the pressed flag comes from Style.Down,
        // unlike a speed button's.
        Name(json, "style", ToolButtonStyleNames, c.State);
        json.Key("image_index").Integer(c.ImageIndex).Key("down").Bool(s.Down);
        json.Key("flat").Bool(s.Flat).Key("show_captions").Bool(s.ShowCaptions);
        break;
    // Kinds without a case add nothing of their own, but the item widths and picture size below
    // are still written for them.
    default:
        break;
    }
    if (!c.ItemWidths.empty()) {
        json.Key("item_widths").BeginArray();
        for (const int width : c.ItemWidths)
            json.Integer(width);
        json.EndArray();
    }
    // The size alone shows that a picture was found, without putting its bytes into the text.
    if (!c.Picture.empty())
        json.Key("picture_bytes").Integer(static_cast<std::int64_t>(c.Picture.size()));
}

// How a control is drawn beyond its kind: alignment, margins, bevel edge, its own font and
// colours (the others it takes from its parent), hidden and transparent.
void LookJson(JsonWriter& json, const TSceneControl& c) {
    // The keys in this function appear only when they differ from the plain case, so a missing key
    // means no alignment, zero margins, no bevel, inherited font and colour, or a false flag.
    if (c.Align != alNone)
        Name(json, "align", AlignNames, c.Align);
    // One margin other than zero is enough to write all four: 0, 0, 8, 0 gives [0, 0, 8, 0].
    if (c.Margins.Left || c.Margins.Top || c.Margins.Right || c.Margins.Bottom)
        IntegersJson(json, "margins",
                     {c.Margins.Left, c.Margins.Top, c.Margins.Right, c.Margins.Bottom});
    if (c.BevelKind != bkNone) {
        Name(json, "bevel_kind", BevelKindNames, c.BevelKind);
        IntegersJson(
            json, "bevel_edges",
            {c.BevelEdges.Left, c.BevelEdges.Top, c.BevelEdges.Right, c.BevelEdges.Bottom});
    }
    // The text colour is stored in the font, so a control that sets only its text colour still
    // writes the whole font, including the parts that it did not set itself.
    if (c.OwnFont || c.OwnTextColor)
        FontJson(json, c.Font);
    if (c.OwnColor)
        ColorJson(json, "color", c.Color);
    if (c.Hidden)
        json.Key("hidden").Bool(true);
    if (c.Transparent)
        json.Key("transparent").Bool(true);
}

// Writes just the array, so the caller must have written a key first. It calls itself for
// submenus, one level of recursion for each level of the menu.
void MenuJson(JsonWriter& json, const std::vector<TSceneMenuItem>& items) {
    json.BeginArray();
    for (const TSceneMenuItem& item : items) {
        json.BeginObject();
        ObjectJson(json, item.Id, item.Name, "TMenuItem");
        json.Key("caption").String(item.Caption);
        if (item.ShortCut)
            json.Key("short_cut").Integer(item.ShortCut);
        if (!item.Enabled)
            json.Key("enabled").Bool(false);
        if (item.Checked)
            json.Key("checked").Bool(true);
        // The flag decides, not the number of items: a submenu with nothing in it is written with
        // an empty "items" array and stays distinct from a plain item.
        if (item.Submenu) {
            json.Key("items");
            MenuJson(json, item.Items);
        }
        json.EndObject();
    }
    json.EndArray();
}

void ControlJson(JsonWriter& json, const TScene& scene, const TSceneControl& c) {
    json.BeginObject();
    ObjectJson(json, c.Id, c.Name, c.ClassName);
    json.Key("kind").String(SceneKindName(c.Kind));
    // Parent is an index into scene.Controls, but the output gives that control's id. If Parent is
    // 2 and Controls[2].Id is 7, the line says 7. A negative index means no parent control and
    // gives null; any other must lie within Controls.
    json.Key("parent");
    if (c.Parent < 0)
        json.Null();
    else
        json.Integer(scene.Controls[static_cast<std::size_t>(c.Parent)].Id);
    BoundsJson(json, c.Bounds);
    json.Key("visible").Bool(c.Visible).Key("text").String(c.Text);
    if (!c.Items.empty()) {
        json.Key("items").BeginArray();
        for (const std::string& item : c.Items)
            json.String(item);
        json.EndArray();
    }
    if (c.ByName)
        json.Key("by_name").Bool(true);
    if (c.Outline)
        json.Key("outline").Bool(true);
    if (!c.Enabled)
        json.Key("enabled").Bool(false);
    // The needed width is written only together with "clipped".
    if (c.Clipped)
        json.Key("clipped").Bool(true).Key("needed_width").Integer(c.NeededWidth);
    LookJson(json, c);
    // Written for every control, so a kind with nothing to add has an empty object here.
    json.Key("style").BeginObject();
    KindJson(json, c);
    json.EndObject();
    json.EndObject();
}

} // namespace

// Writes the form first, then the status, then the components, closing each object before the next
// key of its parent.
std::string SceneJson(const TScene& scene) {
    JsonWriter json;
    json.BeginObject().Key("form").BeginObject();
    // The form itself takes id 0.
    ObjectJson(json, 0, scene.Name, scene.ClassName);
    json.Key("caption").String(scene.Caption);
    json.Key("client").BeginArray().Integer(scene.ClientWidth).Integer(scene.ClientHeight);
    json.EndArray();
    // The style indexes the names directly, without the range check that Name makes, so the scene
    // must hold a valid value.
    json.Key("border_style").String(FormBorderStyleNames[scene.BorderStyle]);
    // The key is present even without a menu, with null as its value. An Id of 0 or more marks a
    // menu, and only then do the id and the items follow.
    json.Key("menu");
    if (scene.Menu.Id >= 0)
        json.String(Utf8FromWindows1252(scene.Menu.Name));
    else
        json.Null();
    if (scene.Menu.Id >= 0) {
        json.Key("menu_id").Integer(scene.Menu.Id).Key("menu_items");
        MenuJson(json, scene.Menu.Items);
    }
    FontJson(json, scene.Font);
    ColorJson(json, "color", scene.Color);
    json.EndObject();
    json.Key("status").String(scene.Status);
    json.Key("components").BeginArrayOfLines();
    for (const TSceneControl& control : scene.Controls)
        ControlJson(json, scene, control);
    // Omitted components follow the drawn ones in the same array. They are told apart by "drawn":
    // false and carry a reason in place of bounds and style; drawn controls have no "drawn" key.
    for (const TSceneOmission& omitted : scene.Omitted) {
        json.BeginObject();
        ObjectJson(json, omitted.Id, omitted.Name, omitted.ClassName);
        json.Key("drawn").Bool(false).Key("why").String(OmissionText(omitted.Why));
        json.EndObject();
    }
    json.EndArray().EndObject();
    // The text is taken once the array and the outer object are closed, and ends with a line
    // break.
    return json.TakeText() + '\n';
}

} // namespace vorlith
