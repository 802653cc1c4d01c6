// The preview's scene without any toolkit: what each component of the sample's forms and of
// hostile layouts is drawn as, where, and what the status line says, with a measure of fixed
// metrics standing in for a drawing's fonts.
#include "preview/PreviewScene.h"

#include "SampleForms.h"
#include "main/MainForm.h"
#include "writers/FormShapes.h"
#include "writers/FormStreamWriter.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorlith {

// How gtest prints a place, in failures.
void PrintTo(const TBounds& b, std::ostream* out) {
    *out << '[' << b.Left << ", " << b.Top << ", " << b.Width << ", " << b.Height << ']';
}
bool operator==(const TBounds& a, const TBounds& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

namespace {

using test::FormStreamWriter;

// Six pixels a character of a text (its accelerator marks not counted), the font's height
// and two more a line; fixed parts for the containers that have them.
class TFixedMeasure final : public TSceneMeasure {
public:
    TBounds TextSize(const TSceneControl& control) override {
        int characters = 0;
        for (const char c : control.Text)
            characters += c != '&' && (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return {0, 0, 6 * characters, (control.Font.Height < 0 ? -control.Font.Height : 13) + 2};
    }
    TEdges ClientMargins(const TSceneControl& control) override {
        ++Asked;
        switch (control.Kind) {
        case TSceneKind::GroupBox:
        case TSceneKind::RadioGroup:
            return {2, 15, 2, 2};
        case TSceneKind::PageControl:
            return {4, 24, 4, 4};
        case TSceneKind::TabControl:
            return {2, 22, 2, 2};
        case TSceneKind::ScrollBox:
        case TSceneKind::Panel:
            return {1, 1, 1, 1};
        default:
            return {};
        }
    }
    int Asked = 0;
};

TScene SceneOf(std::span<const std::uint8_t> stream) {
    TFixedMeasure measure;
    static std::vector<TPreviewTree> trees; // the scene points into its tree
    trees.push_back(ReadPreviewTree(stream));
    return BuildPreviewScene(trees.back(), measure);
}

TScene SceneOf(const std::function<void(FormStreamWriter&)>& write) {
    FormStreamWriter w;
    write(w);
    return SceneOf(w.Bytes());
}

const TSceneControl* Named(const TScene& scene, std::string_view name) {
    for (const TSceneControl& control : scene.Controls)
        if (control.Source->Name == name)
            return &control;
    return nullptr;
}

const TSceneOmission* Omitted(const TScene& scene, std::string_view name) {
    for (const TSceneOmission& omitted : scene.Omitted)
        if (omitted.Source->Name == name)
            return &omitted;
    return nullptr;
}

struct TExpected {
    const char* Name;
    TSceneKind Kind;
    TBounds Bounds;
    const char* Text;
};

void ExpectControls(const TScene& scene, std::initializer_list<TExpected> cases) {
    for (const TExpected& c : cases) {
        const TSceneControl* control = Named(scene, c.Name);
        ASSERT_TRUE(control) << c.Name;
        EXPECT_EQ(SceneKindName(control->Kind), SceneKindName(c.Kind)) << c.Name;
        EXPECT_EQ(control->Bounds, c.Bounds) << c.Name;
        EXPECT_EQ(control->Text, c.Text) << c.Name;
    }
}

// A form of 400 x 300 pixels with the children that children writes.
TScene FormScene(const std::function<void(FormStreamWriter&)>& children) {
    return SceneOf([&](FormStreamWriter& w) {
        w.Signature().Object("TTestForm", "TestForm");
        w.Property("ClientWidth").Int(400).Property("ClientHeight").Int(300).EndList();
        children(w);
        w.EndList();
    });
}

TEST(PreviewScene, SettingsFormIsDrawnInItsParentsEdgeOrder) {
    const TScene scene = SceneOf([](FormStreamWriter& w) { sample::WriteKinds(w); });
    EXPECT_EQ(scene.Caption, "Sample settings");
    EXPECT_EQ(scene.ClientWidth, 760);
    EXPECT_EQ(scene.ClientHeight, 440);
    EXPECT_EQ(scene.BorderStyle, bsDialog);
    EXPECT_EQ(scene.BorderIcons, biSystemMenu | biHelp);
    ASSERT_TRUE(scene.Menu);
    EXPECT_EQ(scene.Menu->Name, "MainMenu1");
    ExpectControls(scene, {
                              {"ToolBar1", TSceneKind::ToolBar, {0, 0, 760, 29}, "ToolBar1"},
                              {"OpenButton", TSceneKind::ToolButton, {48, 2, 48, 22}, "Open"},
                              {"ToolSep", TSceneKind::ToolButton, {96, 2, 8, 22}, ""},
                          });
    // Every control comes after the control it is drawn in.
    for (std::size_t i = 0; i < scene.Controls.size(); ++i)
        EXPECT_LT(scene.Controls[i].Parent, static_cast<int>(i)) << scene.Controls[i].Source->Name;
    const TSceneControl* status = nullptr;
    for (const TSceneControl& control : scene.Controls)
        if (control.Kind == TSceneKind::StatusBar)
            status = &control;
    ASSERT_TRUE(status);
    EXPECT_EQ(status->Bounds.Top + status->Bounds.Height, 440);
    EXPECT_EQ(status->Bounds.Width, 760);
    EXPECT_FALSE(Named(scene, "MainMenu1"));
    EXPECT_FALSE(Omitted(scene, "MainMenu1"));
}

TEST(PreviewScene, MainFormAndDialogSayWhatIsNotDrawn) {
    const TScene main = SceneOf(MainFormLayout());
    EXPECT_EQ(main.Status, "5 components drawn. Not drawn: OpenDlg: TOpenDialog.");
    ASSERT_TRUE(Omitted(main, "OpenDlg"));
    EXPECT_EQ(Omitted(main, "OpenDlg")->Why, TSceneOmission::NotControl);
    EXPECT_EQ(main.Caption, "Vorlith");
    ExpectControls(main, {
                             {"NamesListBox", TSceneKind::ListBox, {10, 24, 201, 177}, ""},
                             {"Panel1", TSceneKind::Panel, {0, 210, 522, 25}, ""},
                             {"RichEdit", TSceneKind::Memo, {224, 24, 289, 177}, ""},
                         });

    const TScene dialog = SceneOf([](FormStreamWriter& w) { sample::WriteDialog(w); });
    EXPECT_EQ(dialog.Status, "6 components drawn.");
    ExpectControls(
        dialog, {
                    {"ProgramIcon", TSceneKind::Image, {16, 16, 105, 105}, ""},
                    {"ProductName", TSceneKind::Label, {96, 24, 120, 13}, "Sam's Sample Program"},
                    {"Versions", TSceneKind::ListView, {0, 0, 250, 150}, ""},
                });
    EXPECT_EQ(Named(dialog, "Comments")->Items,
              (std::vector<std::string>{"First line", "Tab\there", ""}));
    EXPECT_EQ(Named(dialog, "Versions")->Items, (std::vector<std::string>{"Name", "Version"}));
    EXPECT_FALSE(Named(dialog, "ProgramIcon")->Picture.empty());
}

TEST(PreviewScene, PagesFillTheirContainerAndTheOthersAreNamed) {
    const TScene scene = SceneOf(test::WizardForm());
    ExpectControls(
        scene, {
                   {"Book", TSceneKind::Frame, {0, 0, 400, 250}, "Book: TWizardBook"},
                   {"KeysPage", TSceneKind::Page, {0, 0, 400, 250}, "Keys"},
                   {"KeysText", TSceneKind::StaticText, {16, 24, 120, 17}, "Menu &keys:"},
                   {"KeysCheck", TSceneKind::CheckBox, {16, 48, 97, 17}, "Show the keys of menus"},
                   {"NextButton", TSceneKind::Button, {316, 264, 75, 25}, "&Next >"},
                   {"Fancy", TSceneKind::Frame, {8, 264, 60, 25}, "Fancy: TFancyWidget"},
               });
    EXPECT_EQ(scene.Status,
              "6 components drawn. 4 drawn as the kind that their class name names. Not drawn: "
              "Glyphs: TImageList, SaveDialog: TSaveDialog. Pages not shown: WelcomePage, "
              "DonePage.");
    EXPECT_EQ(Named(scene, "KeysCheck")->State, 1);
    EXPECT_EQ(Named(scene, "KeysCheck")->Font.Name, "Segoe UI");
    EXPECT_TRUE(Named(scene, "KeysCheck")->OwnFont);
    EXPECT_EQ(Omitted(scene, "WelcomePage")->Why, TSceneOmission::PageNotShown);
    EXPECT_FALSE(Named(scene, "WelcomeLabel"));
}

TEST(PreviewScene, ContainersGiveTheirChildrenWhatTheirPartsLeave) {
    const TScene tools = SceneOf(test::ToolsForm());
    ExpectControls(tools, {
                              {"Tools", TSceneKind::ToolBar, {7, 4, 386, 30}, ""},
                              // Inside the flat bevel's edge of a pixel.
                              {"RedButton", TSceneKind::ToolButton, {8, 5, 23, 22}, ""},
                              {"Group", TSceneKind::GroupBox, {8, 50, 200, 120}, "Options"},
                              {"GroupCheck", TSceneKind::CheckBox, {16, 66, 180, 17}, "Word wrap"},
                          });
    EXPECT_EQ(Named(tools, "GroupCheck")->Own, (TBounds{8, 16, 180, 17}));
    EXPECT_EQ(Named(tools, "Tools")->ImageList, Omitted(tools, "Images")->Source);
    EXPECT_EQ(Named(tools, "GreenButton")->ImageIndex, 1);

    const TScene pages = FormScene([](FormStreamWriter& w) {
        w.Object("TPageControl", "Pages").Property("Align").Identifier("alClient");
        w.Property("ActivePage").Identifier("Second").EndList();
        for (const char* name : {"First", "Second", "Hidden"}) {
            w.Object("TTabSheet", name).Property("Caption").Str(name);
            if (std::string_view(name) == "Hidden")
                w.Property("TabVisible").Bool(false);
            w.EndList();
            w.Object("TButton", std::string(name) + "Button").Property("Align");
            w.Identifier("alBottom").EndList().EndList();
            w.EndList();
        }
        w.EndList();
        w.Object("TPanel", "Framed").Property("Left").Int(10).Property("Top").Int(10);
        w.Property("BorderWidth").Int(3).Property("BevelKind").Identifier("bkTile").EndList();
        w.Object("TLabel", "Inside").Property("Align").Identifier("alClient");
        w.Property("Caption").Str("&Fits").EndList().EndList();
        w.EndList();
    });
    ExpectControls(pages, {
                              {"Pages", TSceneKind::PageControl, {0, 0, 400, 300}, ""},
                              {"First", TSceneKind::Page, {4, 24, 392, 272}, "First"},
                              {"SecondButton", TSceneKind::Button, {4, 271, 392, 25}, ""},
                              // Frame 1, border 3, bevel 2 on each side.
                              {"Inside", TSceneKind::Label, {16, 16, 173, 29}, "&Fits"},
                          });
    EXPECT_EQ(Named(pages, "Pages")->Items, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(Named(pages, "Pages")->State, 1);
    EXPECT_FALSE(Named(pages, "FirstButton")->Visible);
    EXPECT_TRUE(Named(pages, "SecondButton")->Visible);
    EXPECT_EQ(Omitted(pages, "Hidden")->Why, TSceneOmission::TabHidden);
    EXPECT_FALSE(Named(pages, "HiddenButton"));
}

TEST(PreviewScene, LabelsSizedToTheirTextAskTheMeasure) {
    const TScene scene = FormScene([](FormStreamWriter& w) {
        w.Object("TLabel", "Auto").Property("Left").Int(5).Property("Top").Int(6);
        w.Property("Caption").Str("&Name:").Property("Font.Height").Int(-20).EndList().EndList();
        w.Object("TLabel", "Fixed").Property("Width").Int(40).Property("AutoSize").Bool(false);
        w.Property("Caption").Str("Fixed").EndList().EndList();
    });
    ExpectControls(scene, {
                              {"Auto", TSceneKind::Label, {5, 6, 30, 22}, "&Name:"},
                              {"Fixed", TSceneKind::Label, {0, 0, 40, 13}, "Fixed"},
                          });
    EXPECT_EQ(Named(scene, "Fixed")->CaptionIndent, 0);
    EXPECT_EQ(Named(scene, "Auto")->CaptionIndent, -1);
}

TEST(PreviewScene, HostileSizesPlacesAndNestingStayWithinBounds) {
    const TScene scene = SceneOf([](FormStreamWriter& w) {
        w.Signature().Object("TTestForm", "TestForm");
        w.Property("ClientWidth").Int(100000).Property("ClientHeight").Int32Value(-100000);
        w.EndList();
        w.Object("TImage", "Far").Property("Left").Int32Value(INT32_MIN);
        w.Property("Top").Int32Value(INT32_MAX).Property("Width").Int32Value(INT32_MAX);
        w.Property("Height").Int32Value(-5).EndList().EndList();
        w.Object("TLabel", "Huge").Property("Font.Height").Int32Value(INT32_MIN);
        w.Property("Caption").Str("x").EndList().EndList();
        for (int i = 0; i < 150; ++i) // panels inside each other
            w.Object("TPanel", "P").EndList();
        for (int i = 0; i < 150; ++i)
            w.EndList();
        w.EndList();
    });
    EXPECT_EQ(scene.ClientWidth, MaxPreviewExtent);
    EXPECT_EQ(scene.ClientHeight, 1);
    EXPECT_EQ(Named(scene, "Far")->Bounds,
              (TBounds{-MaxPreviewExtent, MaxPreviewExtent, MaxPreviewExtent, 0}));
    EXPECT_EQ(Named(scene, "Huge")->Font.Height, -256);
    // The form's children are at depth 1; those below depth 100 are not drawn.
    EXPECT_EQ(scene.Drawn, 102);
    EXPECT_EQ(scene.LeftOut, 50);
    EXPECT_EQ(scene.Status, "102 components drawn. 50 more components left out.");
    EXPECT_EQ(scene.Omitted.back().Why, TSceneOmission::TooDeep);
}

TEST(PreviewScene, ControlsBeyondThePaintingBudgetAreOutlinesAndSaySo) {
    const TScene scene = SceneOf(test::ManyButtonsForm(MaxPreviewObjects));
    const int painted =
        static_cast<int>(MaxPreviewPaintedArea / (MaxPreviewExtent * MaxPreviewExtent));
    EXPECT_EQ(scene.Outlined, MaxPreviewObjects - painted);
    EXPECT_EQ(scene.Status, "3000 components drawn. " +
                                std::to_string(MaxPreviewObjects - painted) +
                                " components drawn as outlines: the preview paints no more "
                                "control area.");
    EXPECT_FALSE(scene.Controls[static_cast<std::size_t>(painted) - 1].Outline);
    EXPECT_TRUE(scene.Controls[static_cast<std::size_t>(painted)].Outline);
    EXPECT_EQ(SceneStatus(scene, 2).find("2 pictures left empty: the preview holds no more "
                                         "picture pixels. "),
              std::string("3000 components drawn. ").size());
}

TEST(PreviewScene, JsonListsEachComponentOnALineOfItsOwn) {
    const TScene scene = FormScene([](FormStreamWriter& w) {
        w.Object("TButton", "Caf\xE9").Property("Left").Int(-3).Property("Caption");
        w.Str("Say \"hi\"\n").EndList().EndList();
        w.Object("TTimer", "Tick").EndList().EndList();
        w.Object("TEdit", "Gone").Property("Visible").Bool(false).EndList().EndList();
    });
    const std::string json = SceneJson(scene);
    EXPECT_EQ(json, "{\"form\":{\"name\":\"TestForm\",\"class\":\"TTestForm\",\"caption\":\"\","
                    "\"client\":[400,300],\"border_style\":\"bsSizeable\",\"menu\":null},"
                    "\"status\":\"1 component drawn. Not drawn: Tick: TTimer. 1 hidden "
                    "component.\",\"components\":[\n"
                    "{\"name\":\"Caf\xC3\xA9\",\"class\":\"TButton\",\"kind\":\"button\","
                    "\"parent\":null,\"bounds\":[-3,0,75,25],\"visible\":true,"
                    "\"text\":\"Say \\\"hi\\\"\\n\"},\n"
                    "{\"name\":\"Tick\",\"class\":\"TTimer\",\"drawn\":false,"
                    "\"why\":\"not a control\"},\n"
                    "{\"name\":\"Gone\",\"class\":\"TEdit\",\"drawn\":false,\"why\":\"hidden\"}\n"
                    "]}\n");
}

} // namespace
} // namespace vorlith
