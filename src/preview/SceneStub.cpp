// Stand-in for the scene's builder until it lands: each component at its own bounds, in the
// kind its class names. Dropped when the real builder arrives.
#include "preview/PreviewScene.h"
#include "resources/Windows1252.h"

#include <algorithm>
#include <cstdio>

namespace vorlith {

namespace {

// Add searches this table by class name and SceneKindName searches it by kind. TMemo and TRichEdit
// share a kind, so TMemo must stay first: the reverse search stops there and gives "Memo".
constexpr std::pair<std::string_view, TSceneKind> Kinds[] = {
    {"TLabel", TSceneKind::Label},
    {"TStaticText", TSceneKind::StaticText},
    {"TButton", TSceneKind::Button},
    {"TBitBtn", TSceneKind::BitBtn},
    {"TSpeedButton", TSceneKind::SpeedButton},
    {"TEdit", TSceneKind::Edit},
    {"TMemo", TSceneKind::Memo},
    {"TRichEdit", TSceneKind::Memo},
    {"TListBox", TSceneKind::ListBox},
    {"TCheckListBox", TSceneKind::CheckListBox},
    {"TComboBox", TSceneKind::ComboBox},
    {"TCheckBox", TSceneKind::CheckBox},
    {"TRadioButton", TSceneKind::RadioButton},
    {"TGroupBox", TSceneKind::GroupBox},
    {"TRadioGroup", TSceneKind::RadioGroup},
    {"TPanel", TSceneKind::Panel},
    {"TImage", TSceneKind::Image},
    {"TPageControl", TSceneKind::PageControl},
    {"TPage", TSceneKind::Page},
    {"TTabControl", TSceneKind::TabControl},
    {"TListView", TSceneKind::ListView},
    {"TTreeView", TSceneKind::TreeView},
    {"TProgressBar", TSceneKind::ProgressBar},
    {"TTrackBar", TSceneKind::TrackBar},
    {"TUpDown", TSceneKind::UpDown},
    {"TStatusBar", TSceneKind::StatusBar},
    {"TToolBar", TSceneKind::ToolBar},
    {"TToolButton", TSceneKind::ToolButton},
};

std::string Utf8Of(const TPreviewObject& object, std::string_view name) {
    const TPreviewValue* value = object.Find(name);
    return value && value->Kind == TPreviewValue::String ? value->Text : std::string();
}

// Walks the tree depth first, appending a parent before its children. index numbers the visited
// components, omitted ones included, while parent is a position in scene.Controls, so the two must
// not be mixed. left and top are the origin of the parent's client area in form coordinates.
void Add(TScene& scene, const TPreviewObject& object, int parent, int left, int top, int& index,
         TSceneMeasure& measure) {
    ++index;
    const TKindByName byName = KindByName(object.ClassName);
    if (byName.Match == TKindByName::NotControl) {
        scene.Omitted.push_back({index, &object, TSceneOmission::NotControl});
        return;
    }
    TSceneControl control;
    control.Object = index;
    control.Parent = parent;
    control.Source = &object;
    for (const auto& [name, kind] : Kinds)
        if (byName.KindClass == name)
            control.Kind = kind;
    // A stored Width of 9000 becomes 4096 and one of -5 becomes 0. The limits hold for Own; Bounds
    // adds up the offsets of the parents and can pass them.
    control.Own = {Clamped(IntegerOf(object, "Left", 0), -4096, 4096),
                   Clamped(IntegerOf(object, "Top", 0), -4096, 4096),
                   Clamped(IntegerOf(object, "Width", 75), 0, 4096),
                   Clamped(IntegerOf(object, "Height", 25), 0, 4096)};
    if (control.Kind == TSceneKind::ToolButton)
        control.Own.Width = 23, control.Own.Height = 22;
    // With a parent at 10 whose left margin is 2, left is 12, and a control with Left 5 lands at
    // 17.
    control.Bounds = {left + control.Own.Left, top + control.Own.Top, control.Own.Width,
                      control.Own.Height};
    control.Text = Utf8Of(object, "Caption");
    if (control.Text.empty())
        control.Text = Utf8Of(object, "Text");
    control.Items = StringsOf(object, "Items.Strings");
    if (control.Items.empty())
        control.Items = StringsOf(object, "Lines.Strings");
    control.Font = scene.Font;
    control.Color = IntegerOf(object, "Color", scene.Color);
    // A true Checked gives 1 and outranks ItemIndex; with neither, the state is -1.
    control.State = BooleanOf(object, "Checked", false) ? 1 : IntegerOf(object, "ItemIndex", -1);
    if (control.Kind == TSceneKind::ProgressBar || control.Kind == TSceneKind::TrackBar)
        control.State = IntegerOf(object, "Position", 0);
    if (const TPreviewValue* picture = object.Find("Picture.Data"))
        control.Picture = picture->Bytes;
    if (const TPreviewValue* glyph = object.Find("Glyph.Data"))
        control.Picture = glyph->Bytes;
    // Measured only now because TextSize is given the control itself, with its text and font
    // already set. A missing AutoSize counts as true. Own and Bounds change together to keep one
    // size.
    if (control.Kind == TSceneKind::Label && BooleanOf(object, "AutoSize", true)) {
        const TBounds size = measure.TextSize(control);
        control.Own.Width = control.Bounds.Width = size.Width;
        control.Own.Height = control.Bounds.Height = size.Height;
    }
    scene.Controls.push_back(control);
    // The calls below append to Controls, so children get the parent's position and a copy of its
    // bounds, not a reference into a growing container.
    const int self = static_cast<int>(scene.Controls.size()) - 1;
    const TEdges margins = measure.ClientMargins(scene.Controls.back());
    const TBounds at = control.Bounds;
    for (const TPreviewObject& child : object.Children)
        Add(scene, child, self, at.Left + margins.Left, at.Top + margins.Top, index, measure);
}

} // namespace

// Drops the leading T, so TBitBtn gives "BitBtn". The result points into the literals of Kinds and
// stays valid.
std::string_view SceneKindName(TSceneKind kind) noexcept {
    for (const auto& [name, k] : Kinds)
        if (k == kind)
            return name.substr(1);
    return "frame";
}

// The value of why is the index, so the texts must keep the order of the TWhy enumerators.
std::string_view OmissionText(TSceneOmission::TWhy why) noexcept {
    static constexpr std::string_view Texts[] = {"not a control", "page not shown", "hidden",
                                                 "nested too deep", "left out"};
    return Texts[why];
}

// The scene keeps pointers into tree (Form, Menu and the source of each control), so tree must
// outlive it.
TScene BuildPreviewScene(const TPreviewTree& tree, TSceneMeasure& measure) {
    TScene scene;
    scene.Form = &tree.Root;
    scene.Caption = Utf8Of(tree.Root, "Caption");
    scene.ClientWidth = Clamped(IntegerOf(tree.Root, "ClientWidth", 300), 1, 4096);
    scene.ClientHeight = Clamped(IntegerOf(tree.Root, "ClientHeight", 200), 1, 4096);
    // The high byte 0x80 marks a system colour, which ColorRefOf looks up by the low byte, here
    // 15. It must be set before the loop, since Add uses it for controls without a Color.
    scene.Color = static_cast<TColor>(0x8000000F);
    scene.BorderStyle = bsDialog;
    scene.BorderIcons = biSystemMenu;
    const std::string menu = IdentOf(tree.Root, "Menu");
    int index = 0;
    for (const TPreviewObject& child : tree.Root.Children) {
        // Without the empty test, a form with no Menu would match a child with no name.
        if (!menu.empty() && child.Name == menu)
            scene.Menu = &child;
        Add(scene, child, -1, 0, 0, index, measure);
    }
    scene.Status = std::to_string(scene.Controls.size()) + " controls drawn";
    return scene;
}

std::string SceneJson(const TScene& scene) {
    std::string json = "{\"form\": {\"caption\": \"" + scene.Caption + "\", \"client\": [" +
                       std::to_string(scene.ClientWidth) + ", " +
                       std::to_string(scene.ClientHeight) + "]}, \"components\": [";
    for (const TSceneControl& c : scene.Controls) {
        // Four numbers of at most 11 characters, three separators of two and the brackets make 52,
        // plus the terminator, so 80 is enough.
        char bounds[80];
        std::snprintf(bounds, sizeof bounds, "[%d, %d, %d, %d]", c.Bounds.Left, c.Bounds.Top,
                      c.Bounds.Width, c.Bounds.Height);
        json += std::string(&c == &scene.Controls.front() ? "" : ", ") + "{\"name\": \"" +
                c.Source->Name + "\", \"kind\": \"" + std::string(SceneKindName(c.Kind)) +
                "\", \"bounds\": " + bounds + "}";
    }
    return json + "]}\n";
}

} // namespace vorlith
