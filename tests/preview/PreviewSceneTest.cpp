// The preview's scene without any toolkit: what each component of the sample's forms and of
// hostile layouts is drawn as, where, and what the status line says, with a measure of fixed
// metrics standing in for a drawing's fonts.
#include "preview/PreviewScene.h"

#include "SampleForms.h"
#include "main/MainForm.h"
#include "preview/PreviewTree.h"
#include "preview/SceneColors.h"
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
// Stands outside the unnamed namespace so that gtest's comparison templates find it by
// argument-dependent lookup; without it EXPECT_EQ on two places would not compile.
bool operator==(const TBounds& a, const TBounds& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

namespace {

using test::FormStreamWriter;

// Six pixels a character of a text (its accelerator marks not counted), the font's height
// and two more a line; fixed parts for the containers that have them.
class TFixedMeasure final : public TSceneMeasure {
public:
    // Gives sizes that can be worked out by hand: "&Name:" at a font height of -20 is 5 x 6 = 30
    // wide and 20 + 2 = 22 high. A height of zero or more counts as 13, and an empty text is 0
    // wide but still a line high.
    TBounds TextSize(const TSceneControl& control) override {
        int characters = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so an accented
        // letter counts once. A doubled "&&" counts for nothing, as both marks are skipped.
        for (const char c : control.Text)
            characters += c != '&' && (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return {0, 0, 6 * characters, (control.Font.Height < 0 ? -control.Font.Height : 13) + 2};
    }
    // Fixed edges by kind, in the order left, top, right, bottom. The expected places of aligned
    // children below are worked out from these numbers, so changing one moves the expectations of
    // several tests.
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

// Reads the stream into a tree and builds the scene from it. The tree is kept in a static list
// that outlives the call, since the returned scene still refers to it. The measure is local, so
// the scene may not use it after building.
TScene SceneOf(std::span<const std::uint8_t> stream, const TSceneOptions& options = {}) {
    TFixedMeasure measure;
    static std::vector<TFormDocument> trees; // the scene points into its tree
    trees.push_back(ReadPreviewTree(stream));
    return BuildPreviewScene(trees.back(), measure, options);
}

// The same for a layout written on the spot. The callback writes the whole stream, signature and
// form included; FormScene below adds these for tests that only care about the children.
TScene SceneOf(const std::function<void(FormStreamWriter&)>& write) {
    FormStreamWriter w;
    write(w);
    return SceneOf(w.Bytes());
}

// Finds the first control of that name in scene order, or null when none was drawn, which tests
// also use to check absence. The pointer leads into the scene, so it is good for as long as the
// scene lives; on a temporary scene that is the end of the full expression.
const TSceneControl* Named(const TScene& scene, std::string_view name) {
    for (const TSceneControl& control : scene.Controls)
        if (control.Name == name)
            return &control;
    return nullptr;
}

// The counterpart of Named for components that the scene lists as not drawn, with the reason in
// Why. A component may be found by neither, as the form's own main menu and controls on hidden
// tabs show.
const TSceneOmission* Omitted(const TScene& scene, std::string_view name) {
    for (const TSceneOmission& omitted : scene.Omitted)
        if (omitted.Name == name)
            return &omitted;
    return nullptr;
}

struct TExpected {
    const char* Name;
    TSceneKind Kind;
    TBounds Bounds;
    const char* Text;
};

// Compares kind, place and text of the controls listed and ignores the others, so a scene may hold
// more than a test names. A missing control ends this function but not the test that called it, so
// code after the call must not count on the control being there.
void ExpectControls(const TScene& scene, std::initializer_list<TExpected> cases) {
    for (const TExpected& c : cases) {
        const TSceneControl* control = Named(scene, c.Name);
        ASSERT_TRUE(control) << c.Name;
        // Kinds are compared by their names so that a failure prints a readable word instead of a
        // number.
        EXPECT_EQ(SceneKindName(control->Kind), SceneKindName(c.Kind)) << c.Name;
        EXPECT_EQ(control->Bounds, c.Bounds) << c.Name;
        EXPECT_EQ(control->Text, c.Text) << c.Name;
    }
}

// A form of 400 x 300 pixels with the children that children writes.
TScene FormScene(const std::function<void(FormStreamWriter&)>& children) {
    // An object in the stream has two lists, its properties and then its children, and each is
    // closed by an EndList. The one in the next lines closes the form's properties, the last one
    // its children, so the callback must leave its own lists balanced.
    return SceneOf([&](FormStreamWriter& w) {
        w.Signature().Object("TTestForm", "TestForm");
        w.Property("ClientWidth").Int(400).Property("ClientHeight").Int(300).EndList();
        children(w);
        w.EndList();
    });
}

// Checks the caption, frame and menu of a form with many kinds of controls, its tool buttons in a
// row, and the order of the control list. The first control can only pass the order check with a
// negative Parent, which is how a control directly on the form is marked.
TEST(PreviewScene, SettingsFormIsDrawnInItsParentsEdgeOrder) {
    const TScene scene = SceneOf([](FormStreamWriter& w) { sample::WriteKinds(w); });
    EXPECT_EQ(scene.Caption, "Sample settings");
    EXPECT_EQ(scene.ClientWidth, 760);
    EXPECT_EQ(scene.ClientHeight, 440);
    EXPECT_EQ(scene.BorderStyle, bsDialog);
    EXPECT_EQ(scene.BorderIcons, biSystemMenu | biHelp);
    EXPECT_EQ(scene.Menu.Name, "MainMenu1");
    EXPECT_GT(scene.Menu.Id, 0);
    ExpectControls(scene, {
                              {"ToolBar1", TSceneKind::ToolBar, {0, 0, 760, 29}, "ToolBar1"},
                              {"OpenButton", TSceneKind::ToolButton, {48, 2, 48, 22}, "Open"},
                              {"ToolSep", TSceneKind::ToolButton, {96, 2, 8, 22}, ""},
                          });
    // Every control comes after the control it is drawn in.
    for (std::size_t i = 0; i < scene.Controls.size(); ++i)
        EXPECT_LT(scene.Controls[i].Parent, static_cast<int>(i)) << scene.Controls[i].Name;
    // Looked up by kind rather than by name. If there were several status bars the last would be
    // taken.
    const TSceneControl* status = nullptr;
    for (const TSceneControl& control : scene.Controls)
        if (control.Kind == TSceneKind::StatusBar)
            status = &control;
    ASSERT_TRUE(status);
    // The bar's lower edge has to meet the client height of 440 exactly, and its width is that of
    // the form.
    EXPECT_EQ(status->Bounds.Top + status->Bounds.Height, 440);
    EXPECT_EQ(status->Bounds.Width, 760);
    // A menu that serves as the form's menu bar is held in scene.Menu, so it appears neither among
    // the controls nor among what is not drawn.
    EXPECT_FALSE(Named(scene, "MainMenu1"));
    EXPECT_FALSE(Omitted(scene, "MainMenu1"));
}

// Covers two complete layouts: the status sentence with its list of name and class, the reason
// recorded for a dialog component, and the items and pictures that controls take from their stored
// properties.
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
    // Lines are kept as stored, with the tab inside the second and the empty one at the end, which
    // must not be dropped.
    EXPECT_EQ(Named(dialog, "Comments")->Items,
              (std::vector<std::string>{"First line", "Tab\there", ""}));
    // For a list view the items of the scene are the captions of its columns.
    EXPECT_EQ(Named(dialog, "Versions")->Items, (std::vector<std::string>{"Name", "Version"}));
    EXPECT_FALSE(Named(dialog, "ProgramIcon")->Picture.empty());
}

// A container of an unknown class is drawn as a frame labelled with its name and class, and its
// shown page fills it from corner to corner. The page is at the same 400 x 250 as Book, so its
// children keep their stored places.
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
    // Fixes the order of the sentences: the count, those recognised by their class name, those not
    // drawn, and the pages not shown.
    EXPECT_EQ(scene.Status,
              "6 components drawn. 4 drawn as the kind that their class name names. Not drawn: "
              "Glyphs: TImageList, SaveDialog: TSaveDialog. Pages not shown: WelcomePage, "
              "DonePage.");
    EXPECT_EQ(Named(scene, "KeysCheck")->State, 1);
    EXPECT_EQ(Named(scene, "KeysCheck")->Font.Name, "Segoe UI");
    // The control has a font of its own, not just the one its parents use, and the flag has to say
    // so.
    EXPECT_TRUE(Named(scene, "KeysCheck")->OwnFont);
    EXPECT_EQ(Omitted(scene, "WelcomePage")->Why, TSceneOmission::PageNotShown);
    // In this kind of container the controls on a page not shown are missing from the scene,
    // unlike those of a page control, which stay in it as invisible.
    EXPECT_FALSE(Named(scene, "WelcomeLabel"));
}

// Checks that children are placed in the room their container leaves. The tool bar is at 7, 4 and
// its flat bevel takes a pixel, so the first button starts at 8, 5. The second half does the same
// for page controls and nested panel edges.
TEST(PreviewScene, ContainersGiveTheirChildrenWhatTheirPartsLeave) {
    const TScene tools = SceneOf(test::ToolsForm());
    ExpectControls(tools, {
                              {"Tools", TSceneKind::ToolBar, {7, 4, 386, 30}, ""},
                              // Inside the flat bevel's edge of a pixel.
                              {"RedButton", TSceneKind::ToolButton, {8, 5, 23, 22}, ""},
                              {"Group", TSceneKind::GroupBox, {8, 50, 200, 120}, "Options"},
                              {"GroupCheck", TSceneKind::CheckBox, {16, 66, 180, 17}, "Word wrap"},
                          });
    // Own is the place within the parent, Bounds the place on the form: the group at 8, 50 plus 8,
    // 16 gives the 16, 66 above. The group box's margins do not shift a child without an
    // alignment.
    EXPECT_EQ(Named(tools, "GroupCheck")->Own, (TBounds{8, 16, 180, 17}));
    // The bar draws the bitmap of the image list that it names.
    EXPECT_EQ(Named(tools, "Tools")->Images.Bitmap.size(), test::ImageListStream(2, 16).size());
    // The button keeps its position in the image list, whose bitmap is held once by the bar and
    // not by the button.
    EXPECT_EQ(Named(tools, "GreenButton")->ImageIndex, 1);

    const TScene pages = FormScene([](FormStreamWriter& w) {
        w.Object("TPageControl", "Pages").Property("Align").Identifier("alClient");
        w.Property("ActivePage").Identifier("Second").EndList();
        // Writes three sheets, each with a button aligned to its bottom. The sheet's own
        // properties are closed before the button, and the last EndList of the body closes the
        // sheet's children.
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
        // This panel lies on the form itself, as the EndList before it closed the page control. It
        // stores no size, so the default of 185 x 41 applies.
        w.Object("TPanel", "Framed").Property("Left").Int(10).Property("Top").Int(10);
        w.Property("BorderWidth").Int(3).Property("BevelKind").Identifier("bkTile").EndList();
        w.Object("TLabel", "Inside").Property("Align").Identifier("alClient");
        w.Property("Caption").Str("&Fits").EndList().EndList();
        w.EndList();
    });
    // The page control's margins of 4, 24, 4, 4 leave 392 x 272 at 4, 24, and a button of 25 at
    // the bottom of that starts at 24 + 272 - 25 = 271. In the panel 1 + 3 + 2 = 6 pixels go on
    // each side: 10 + 6 = 16, 185 - 12 = 173 and 41 - 12 = 29.
    ExpectControls(pages, {
                              {"Pages", TSceneKind::PageControl, {0, 0, 400, 300}, ""},
                              {"First", TSceneKind::Page, {4, 24, 392, 272}, "First"},
                              {"SecondButton", TSceneKind::Button, {4, 271, 392, 25}, ""},
                              // Frame 1, border 3, bevel 2 on each side.
                              {"Inside", TSceneKind::Label, {16, 16, 173, 29}, "&Fits"},
                          });
    // The hidden sheet has no tab, so the list holds two captions, and State is the position of
    // the shown tab in that list.
    EXPECT_EQ(Named(pages, "Pages")->Items, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(Named(pages, "Pages")->State, 1);
    // Controls of an unselected tab stay in the scene with Visible off. Those of a sheet whose tab
    // is hidden are not in it, as the last check says.
    EXPECT_FALSE(Named(pages, "FirstButton")->Visible);
    EXPECT_TRUE(Named(pages, "SecondButton")->Visible);
    EXPECT_EQ(Omitted(pages, "Hidden")->Why, TSceneOmission::TabHidden);
    EXPECT_FALSE(Named(pages, "HiddenButton"));
}

// A label that sizes itself takes its width and height from the measure: five counted characters
// make 30, and a font of 20 makes 22. With AutoSize off the stored width of 40 and the default
// height of 13 stand, whatever the text.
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
    // The two labels also differ here: the one of fixed size has an indent of 0, the one sized to
    // its text has -1.
    EXPECT_EQ(Named(scene, "Fixed")->CaptionIndent, 0);
    EXPECT_EQ(Named(scene, "Auto")->CaptionIndent, -1);
}

TEST(PreviewScene, AFontSizeInPointsIsItsHeightInPixelsRoundedAsTheSystemRoundsIt) {
    // Pixels are points times 96 / 72, rounded to the nearest: 8 gives 10.67 and so 11, 10 gives
    // 13.33 and so 13, 11 gives 14.67 and so 15. The negative row checks that rounding works the
    // same below zero.
    const struct { int Points, Pixels; } cases[] = {{8, 11}, {10, 13}, {11, 15}, {-8, -11}};
    for (const auto& c : cases) {
        const TScene scene = FormScene([&](FormStreamWriter& w) {
            w.Object("TLabel", "Sized").Property("Caption").Str("Sized");
            w.Property("Font.Size").Int(c.Points).EndList().EndList();
        });
        ASSERT_TRUE(Named(scene, "Sized"));
        // The height has the opposite sign of the size in points, so 8 points are stored as -11
        // and -8 points as 11.
        EXPECT_EQ(Named(scene, "Sized")->Font.Height, -c.Pixels) << c.Points;
    }
}

// Feeds sizes, places and nesting at the ends of their ranges and expects each to be brought
// within its bounds before it is used. The form is written by hand because FormScene fixes the
// client size.
TEST(PreviewScene, HostileSizesPlacesAndNestingStayWithinBounds) {
    const TScene scene = SceneOf([](FormStreamWriter& w) {
        w.Signature().Object("TTestForm", "TestForm");
        w.Property("ClientWidth").Int(100000).Property("ClientHeight").Int32Value(-100000);
        w.EndList();
        w.Object("TImage", "Far").Property("Left").Int32Value(INT32_MIN);
        w.Property("Top").Int32Value(INT32_MAX).Property("Width").Int32Value(INT32_MAX);
        w.Property("Height").Int32Value(-5).EndList().EndList();
        // The smallest integer cannot be negated without overflow, and the measure negates
        // negative heights, so the font height must be limited to -256 before the label is
        // measured.
        w.Object("TLabel", "Huge").Property("Font.Height").Int32Value(INT32_MIN);
        w.Property("Caption").Str("x").EndList().EndList();
        // The child lists of these panels stay open, which puts each panel inside the one before;
        // the loop after it closes all 150.
        for (int i = 0; i < 150; ++i) // panels inside each other
            w.Object("TPanel", "P").EndList();
        for (int i = 0; i < 150; ++i)
            w.EndList();
        w.EndList();
    });
    // Too large a width is cut to the limit, while a negative height becomes 1, so the form keeps
    // an area. A control's negative height becomes 0 instead, as the next check shows.
    EXPECT_EQ(scene.ClientWidth, MaxPreviewExtent);
    EXPECT_EQ(scene.ClientHeight, 1);
    EXPECT_EQ(Named(scene, "Far")->Bounds,
              (TBounds{-MaxPreviewExtent, MaxPreviewExtent, MaxPreviewExtent, 0}));
    EXPECT_EQ(Named(scene, "Huge")->Font.Height, -256);
    // The form's children are at depth 1; those below depth 100 are not drawn.
    EXPECT_EQ(scene.Drawn, 102);
    // Far, Huge and the panels at depths 1 to 100 make the 102 drawn. The 50 panels below are
    // counted as left out.
    EXPECT_EQ(scene.LeftOut, 50);
    EXPECT_EQ(scene.Status, "102 components drawn. 50 more components left out.");
    EXPECT_EQ(scene.Omitted.back().Why, TSceneOmission::TooDeep);
}

// With the largest number of objects the painting budget runs out partway. The rest are still in
// the scene and counted as drawn, but marked to be drawn as outlines.
TEST(PreviewScene, ControlsBeyondThePaintingBudgetAreOutlinesAndSaySo) {
    const TScene scene = SceneOf(test::ManyButtonsForm(MaxPreviewObjects));
    // How many controls of the largest extent both ways fit into the budget. The expectations hold
    // as long as the form's buttons each use up that much of it.
    const int painted =
        static_cast<int>(MaxPreviewPaintedArea / (MaxPreviewExtent * MaxPreviewExtent));
    EXPECT_EQ(scene.Outlined, MaxPreviewObjects - painted);
    EXPECT_EQ(scene.Status, "3000 components drawn. " +
                                std::to_string(MaxPreviewObjects - painted) +
                                " components drawn as outlines: the preview paints no more "
                                "control area.");
    // The budget is spent in scene order: the control at position painted - 1 is the last one
    // painted in full and the one after it is the first outline.
    EXPECT_FALSE(scene.Controls[static_cast<std::size_t>(painted) - 1].Outline);
    EXPECT_TRUE(scene.Controls[static_cast<std::size_t>(painted)].Outline);
    // The sentence about pictures is added when the drawing reports how many it left empty. It
    // must begin right behind the count, so its position equals the length of that first sentence,
    // with the outlines after it.
    EXPECT_EQ(SceneStatus(scene, 2).find("2 pictures left empty: the preview holds no more "
                                         "picture pixels. "),
              std::string("3000 components drawn. ").size());
}

// Each component has its id, its place in the form's objects (the form 0), and names its
// parent by that id.
TEST(PreviewScene, JsonListsEachComponentOnALineOfItsOwn) {
    // One component of each sort for the JSON: drawn, not a control, hidden, and one nested
    // without a name. The name ends in the single byte E9, which has to come out as the UTF-8 pair
    // C3 A9, and the caption holds a quote and a line break to be escaped.
    const TScene scene = FormScene([](FormStreamWriter& w) {
        w.Object("TButton", "Caf\xE9").Property("Left").Int(-3).Property("Caption");
        w.Str("Say \"hi\"\n").EndList().EndList();
        w.Object("TTimer", "Tick").EndList().EndList();
        w.Object("TEdit", "Gone").Property("Visible").Bool(false).EndList().EndList();
        // Just the panel's properties are closed here, so the unnamed button that follows is its
        // child; the last EndList on the next line closes the panel.
        w.Object("TPanel", "Box").Property("Top").Int(30).EndList();
        w.Object("TButton", "").EndList().EndList().EndList();
    });
    const std::string json = SceneJson(scene);
    // Compares the complete text, so key order, spacing and line breaks are part of what is fixed.
    // Drawn components come first and those not drawn after them, which is why id 4 stands before
    // id 2. The nested button's bounds are those on the form, 30 down with its panel.
    EXPECT_EQ(json,
              "{\"form\":{\"id\":0,\"name\":\"TestForm\",\"class\":\"TTestForm\","
              "\"caption\":\"\",\"client\":[400,300],\"border_style\":\"bsSizeable\","
              "\"menu\":null,\"font\":{\"name\":\"MS Sans Serif\",\"height\":-11,\"style\":[],"
              "\"color\":\"0x80000008\"},\"color\":\"0x8000000F\"},\"status\":\"3 components "
              "drawn. Not drawn: Tick: TTimer. 1 hidden component.\",\"components\":[\n"
              "{\"id\":1,\"name\":\"Caf\xC3\xA9\",\"class\":\"TButton\",\"kind\":\"button\","
              "\"parent\":null,\"bounds\":[-3,0,75,25],\"visible\":true,"
              "\"text\":\"Say \\\"hi\\\"\\n\",\"style\":{\"default\":false}},\n"
              "{\"id\":4,\"name\":\"Box\",\"class\":\"TPanel\",\"kind\":\"panel\","
              "\"parent\":null,\"bounds\":[0,30,185,41],\"visible\":true,\"text\":\"\","
              "\"style\":{\"alignment\":\"taCenter\",\"show_accel_char\":true,"
              "\"bevel_outer\":\"bvRaised\",\"bevel_inner\":\"bvNone\",\"border_width\":0}},\n"
              "{\"id\":5,\"name\":\"\",\"class\":\"TButton\",\"kind\":\"button\","
              "\"parent\":4,\"bounds\":[0,30,75,25],\"visible\":true,\"text\":\"\","
              "\"style\":{\"default\":false}},\n"
              "{\"id\":2,\"name\":\"Tick\",\"class\":\"TTimer\",\"drawn\":false,"
              "\"why\":\"not a control\"},\n"
              "{\"id\":3,\"name\":\"Gone\",\"class\":\"TEdit\",\"drawn\":false,"
              "\"why\":\"hidden\"}\n"
              "]}\n");
}

// A form of 400 x 300 pixels whose own properties form writes (its list still open) and whose
// children children writes.
TScene FormScene(const std::function<void(FormStreamWriter&)>& form,
                 const std::function<void(FormStreamWriter&)>& children) {
    // Differs from the form above in that the callback form runs while the property list is open.
    // It must therefore write properties and not close the list, as that is done right after it.
    return SceneOf([&](FormStreamWriter& w) {
        w.Signature().Object("TTestForm", "TestForm");
        w.Property("ClientWidth").Int(400).Property("ClientHeight").Int(300);
        form(w);
        w.EndList();
        children(w);
        w.EndList();
    });
}

// An object with the integer properties given, and no children.
void Leaf(FormStreamWriter& w, std::string_view className, std::string_view name,
          std::initializer_list<std::pair<const char*, int>> integers = {},
          const std::function<void(FormStreamWriter&)>& more = {}) {
    // Writes the integers first and then whatever more adds, with the property list still open.
    // The two EndLists at the end close the properties and the empty list of children.
    w.Object(className, name);
    for (const auto& [property, value] : integers)
        w.Property(property).Int(value);
    // Tested because calling an empty std::function throws, and most callers leave it out.
    if (more)
        more(w);
    w.EndList().EndList();
}

void Aligned(FormStreamWriter& w, std::string_view name, const char* align,
             std::initializer_list<std::pair<const char*, int>> integers,
             const std::function<void(FormStreamWriter&)>& more = {}) {
    // The alignment goes behind the integers and before the caller's own properties. The lambda
    // may hold references, as Leaf calls it before returning.
    Leaf(w, "TPanel", name, integers, [&](FormStreamWriter& p) {
        p.Property("Align").Identifier(align);
        if (more)
            more(p);
    });
}

// Follows one form through its edges: bottom first, then left, then right, then the client area.
// What a control takes, margins included, is gone for those after it.
TEST(PreviewScene, EdgesAreTakenInTheirOrderAndGiveTheNextWhatIsLeft) {
    const TScene scene = FormScene([](FormStreamWriter& w) {
        // Stored top first, the lower one takes the bottom edge first.
        Aligned(w, "High", "alBottom", {{"Top", 100}, {"Height", 30}});
        // Its Top of 250 is below High's 100, so it gets the bottom edge although it is stored
        // later: 300 - 20 = 280, and High ends there at 280 - 30 = 250.
        Aligned(w, "Low", "alBottom", {{"Top", 250}, {"Height", 20}});
        // Its right margin is room that the next control on the edge does not get.
        Aligned(w, "Kept", "alLeft", {{"Width", 50}, {"Margins.Left", 2}, {"Margins.Right", 10}},
                [](FormStreamWriter& p) { p.Property("AlignWithMargins").Bool(true); });
        // Left values set the order on this edge. Kept takes 2 + 50 + 10 = 62, so Next starts at
        // 62 and ends at 102.
        Aligned(w, "Next", "alLeft", {{"Left", 100}, {"Width", 40}});
        // Wider than the room left: it takes all of it, and the rest get none (a right-aligned
        // control is placed from the right edge of no room, over it).
        Aligned(w, "Wide", "alLeft", {{"Left", 200}, {"Width", 500}});
        // Wide has used up the room to 400, so this is placed at 400 - 30 = 370, and the client
        // control after it is left with a width of 0 at 400.
        Aligned(w, "AfterWide", "alRight", {{"Width", 30}});
        Aligned(w, "Rest", "alClient", {});
    });
    const int top = 3; // the default margins of a control that keeps margins
    // Wide keeps its stored width of 500, reaching past the form, although 298 pixels were left:
    // placing does not shrink a control to its room.
    ExpectControls(scene, {
                              {"Low", TSceneKind::Panel, {0, 280, 400, 20}, ""},
                              {"High", TSceneKind::Panel, {0, 250, 400, 30}, ""},
                              {"Kept", TSceneKind::Panel, {2, top, 50, 250 - 2 * top}, ""},
                              {"Next", TSceneKind::Panel, {62, 0, 40, 250}, ""},
                              {"Wide", TSceneKind::Panel, {102, 0, 500, 250}, ""},
                              {"AfterWide", TSceneKind::Panel, {370, 0, 30, 250}, ""},
                              {"Rest", TSceneKind::Panel, {400, 0, 0, 250}, ""},
                          });
}

// In a notebook, a child that stores any part of a place is drawn as a control of its own and
// takes no page index. The unnamed page is therefore page 0 and Second is page 1, with Tall
// outside the count.
TEST(PreviewScene, APageContainersChildrenWithBoundsAreNoPages) {
    const TScene scene = FormScene([](FormStreamWriter& w) {
        w.Object("TNotebook", "Book").Property("Width").Int(300).Property("Height").Int(200);
        w.Property("PageIndex").Int(1).EndList();
        // An unnamed page is not the one that an empty ActivePage names.
        Leaf(w, "TPage", "");
        w.Object("TPage", "Second").EndList();
        Leaf(w, "TButton", "OnSecond", {{"Left", 5}, {"Top", 6}});
        w.EndList();
        // Storing only its height, it has a place of its own.
        Leaf(w, "TButton", "Tall", {{"Height", 30}});
        w.EndList();
    });
    ExpectControls(scene, {
                              {"Second", TSceneKind::Page, {0, 0, 300, 200}, ""},
                              {"OnSecond", TSceneKind::Button, {5, 6, 75, 25}, ""},
                              {"Tall", TSceneKind::Button, {0, 0, 75, 30}, ""},
                          });
    // Stops the test before the pointer is used, as ExpectControls returns early on a missing
    // control without ending the test.
    ASSERT_TRUE(Named(scene, "OnSecond"));
    EXPECT_TRUE(Named(scene, "OnSecond")->Visible);
    ASSERT_EQ(scene.PagesNotShown.size(), 1u);
    // Named by its place among the container's pages, having neither name nor caption.
    EXPECT_EQ(scene.PagesNotShown[0], "page 1 of Book");
}

// A page control whose second page holds a notebook of two unnamed pages, the second holding
// the button Deep: the form 0, Outer 1, First 2, FirstButton 3, Second 4, Inner 5, the
// notebook's pages 6 and 7, Deep 8.
std::vector<std::uint8_t> NestedPagesForm() {
    // Outer stores First as its active page and Inner stores none, so Deep is hidden twice over:
    // by the tab of Outer and by the page of Inner.
    FormStreamWriter w;
    w.Signature().Object("TTestForm", "TestForm");
    w.Property("ClientWidth").Int(400).Property("ClientHeight").Int(300).EndList();
    w.Object("TPageControl", "Outer").Property("Align").Identifier("alClient");
    w.Property("ActivePage").Identifier("First").EndList();
    w.Object("TTabSheet", "First").Property("Caption").Str("&General").EndList();
    Leaf(w, "TButton", "FirstButton", {{"Left", 8}, {"Top", 8}});
    w.EndList();
    w.Object("TTabSheet", "Second").Property("Caption").Str("&Lists").EndList();
    w.Object("TNotebook", "Inner").Property("Align").Identifier("alClient").EndList();
    w.Object("TPage", "").Property("Caption").Str("Start").EndList().EndList();
    w.Object("TPage", "").EndList();
    Leaf(w, "TButton", "Deep", {{"Left", 5}, {"Top", 6}});
    // Five lists are still open behind Deep: those of its page, Inner, Second, Outer and the form.
    w.EndList().EndList().EndList().EndList().EndList();
    return w.Bytes();
}

// Lists the pages of nested containers in one row, each with its object id, its index within its
// own container and a title. The title is the name, else the caption without its mark, else the
// index, so the last page, having neither, is titled 1.
TEST(PreviewScene, PagesAreNamedByNameCaptionOrIndex) {
    const std::vector<TScenePage> pages = ScenePages(ReadPreviewTree(NestedPagesForm()));
    std::vector<std::string> listed;
    for (const TScenePage& page : pages)
        listed.push_back(std::to_string(page.Object) + " " + std::to_string(page.Index) + " " +
                         page.Title());
    EXPECT_EQ(listed, (std::vector<std::string>{"2 0 First", "4 1 Second", "6 0 Start", "7 1 1"}));

    // Texts a user may give for a page. Index 1 fits both Second and the last page, and the
    // earlier one, 4, is taken. The name of a button is no page, and an empty text must not match
    // a page that has no name; both give -1.
    const struct {
        const char* Text;
        int Object;
    } cases[] = {
        {"First", 2},    {"second", 4},               // names, case not told apart
        {"&General", 2}, {"Lists", 4},  {"Start", 6}, // captions, with or without their "&"
        {"1", 4},        {"0", 2},                    // the first page at that index
        {"2", -1},       {"Deep", -1},  {"", -1},     {"-1", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindScenePage(pages, c.Text), c.Object) << c.Text;
}

// Asking for an object selects the pages that lead to it, at each level of nesting, over what the
// layout stores. Without such a wish the stored pages are shown.
TEST(PreviewScene, TheObjectShownSwitchesEveryPageOnTheWayToIt) {
    const TScene asStored = SceneOf(NestedPagesForm());
    EXPECT_EQ(Named(asStored, "Outer")->State, 0);
    EXPECT_TRUE(Named(asStored, "FirstButton")->Visible);
    EXPECT_FALSE(Named(asStored, "Deep")); // on the notebook's page not shown

    // Object 8 is Deep. Outer has to switch to its second tab and Inner to its second page before
    // the button can be seen.
    const TScene deep = SceneOf(NestedPagesForm(), {8});
    EXPECT_EQ(Named(deep, "Outer")->State, 1);
    EXPECT_FALSE(Named(deep, "FirstButton")->Visible);
    ASSERT_TRUE(Named(deep, "Deep"));
    EXPECT_TRUE(Named(deep, "Deep")->Visible);
    // Outer's margins put the page at 4, 24; Inner fills it without edges of its own, so Deep at
    // 5, 6 lands at 4 + 5 = 9 and 24 + 6 = 30.
    EXPECT_EQ(Named(deep, "Deep")->Bounds, (TBounds{9, 30, 75, 25}));
    // A page itself is shown as the object shown, and an object on no page changes nothing.
    EXPECT_EQ(Named(SceneOf(NestedPagesForm(), {4}), "Outer")->State, 1);
    // Object 1 is Outer itself, which lies on no page, so the stored tab stays.
    EXPECT_EQ(Named(SceneOf(NestedPagesForm(), {1}), "Outer")->State, 0);
}

// The float of the 80-bit extended 12.5.
void Extended12Point5(FormStreamWriter& w) {
    // The exponent 4002 is 3 above the bias of 3FFF, and the leading bits 1.1001 are 1.5625; times
    // 8 that makes 12.5.
    w.Float(0x4002, 0xC800000000000000);
}

// Numbers are not converted from other kinds: the string "40" is not parsed, 12.5 is not rounded
// and true is not read as 1. Width and Height fall back to the button's 75 x 25, while the integer
// Left next to them is still used.
TEST(PreviewScene, AValueOfAnotherKindCountsAsNone) {
    const std::pair<const char*, std::function<void(FormStreamWriter&)>> values[] = {
        {"float", Extended12Point5},
        {"string", [](FormStreamWriter& w) { w.Str("40"); }},
        {"identifier", [](FormStreamWriter& w) { w.Identifier("Forty"); }},
        {"boolean", [](FormStreamWriter& w) { w.Bool(true); }},
    };
    for (const auto& [kind, value] : values) {
        // The value is captured through an initializer because a structured binding cannot be
        // captured directly in C++17.
        const TScene scene = FormScene([&, value = value](FormStreamWriter& w) {
            w.Object("TButton", "Button").Property("Left").Int(4).Property("Width");
            value(w);
            w.Property("Height");
            value(w);
            w.EndList().EndList();
        });
        ASSERT_TRUE(Named(scene, "Button")) << kind;
        EXPECT_EQ(Named(scene, "Button")->Bounds, (TBounds{4, 0, 75, 25})) << kind;
    }
}

// A button straight on a page control belongs to no tab. It is counted as left out, with its own
// reason in the JSON, while the timer beside it is named in the status as not being a control.
TEST(PreviewScene, APageControlsChildThatIsNoPageIsListedAsLeftOut) {
    const TScene scene = FormScene([](FormStreamWriter& w) {
        w.Object("TPageControl", "Pages").Property("Width").Int(300).EndList();
        w.Object("TTabSheet", "Sheet").Property("Caption").Str("Sheet").EndList().EndList();
        Leaf(w, "TButton", "Stray", {{"Left", 10}, {"Top", 40}});
        Leaf(w, "TTimer", "Tick");
        w.EndList();
    });
    EXPECT_TRUE(Named(scene, "Sheet"));
    EXPECT_FALSE(Named(scene, "Stray"));
    ASSERT_TRUE(Omitted(scene, "Stray"));
    EXPECT_EQ(Omitted(scene, "Stray")->Why, TSceneOmission::LeftOut);
    ASSERT_TRUE(Omitted(scene, "Tick"));
    EXPECT_EQ(Omitted(scene, "Tick")->Why, TSceneOmission::NotControl);
    // The count is one although the sheet is in the scene too. Stray is counted but not named, in
    // contrast to Tick.
    EXPECT_EQ(scene.Status, "1 component drawn. Not drawn: Tick: TTimer. 1 more component "
                            "left out.");
    EXPECT_NE(
        SceneJson(scene).find("{\"id\":3,\"name\":\"Stray\",\"class\":\"TButton\",\"drawn\":false,"
                              "\"why\":\"left out\"}"),
        std::string::npos);
    // Passing the number of empty pictures adds one sentence to the status, in the singular for 1.
    EXPECT_EQ(SceneStatus(scene, 1),
              scene.Status + " 1 picture left empty: the preview holds no more picture pixels.");
}

// Stores no size for any kind, so the scene must supply it. A change to a default shows up here by
// class name.
TEST(PreviewScene, EachKindHasItsSizeWhenItsLayoutGivesNone) {
    struct Case {
        const char* ClassName;
        std::string_view Kind;
        TBounds Bounds;
    };
    // Some kinds also have a default alignment, seen against the form of 400 x 300: the splitter
    // is 300 high, the tool bar 400 wide, and the status bar sits at 300 - 19 = 281. Several
    // classes share a kind, such as TMemo and TRichEdit.
    const Case cases[] = {
        {"TBevel", "bevel", {0, 0, 50, 50}},
        {"TBitBtn", "bit_button", {0, 0, 75, 25}},
        {"TButton", "button", {0, 0, 75, 25}},
        {"TCheckBox", "check_box", {0, 0, 97, 17}},
        {"TCheckListBox", "check_list_box", {0, 0, 121, 97}},
        {"TComboBox", "combo_box", {0, 0, 145, 21}},
        {"TDrawGrid", "grid", {0, 0, 320, 120}},
        {"TEdit", "edit", {0, 0, 121, 21}},
        {"TGroupBox", "group_box", {0, 0, 185, 105}},
        {"TImage", "image", {0, 0, 105, 105}},
        {"TListBox", "list_box", {0, 0, 121, 97}},
        {"TListView", "list_view", {0, 0, 250, 150}},
        {"TMaskEdit", "edit", {0, 0, 121, 21}},
        {"TMemo", "memo", {0, 0, 185, 89}},
        {"TNotebook", "container", {0, 0, 150, 150}},
        {"TPageControl", "page_control", {0, 0, 289, 193}},
        {"TPaintBox", "paint_box", {0, 0, 105, 105}},
        {"TPanel", "panel", {0, 0, 185, 41}},
        {"TProgressBar", "progress_bar", {0, 0, 150, 16}},
        {"TRadioButton", "radio_button", {0, 0, 113, 17}},
        {"TRadioGroup", "radio_group", {0, 0, 185, 105}},
        {"TRichEdit", "memo", {0, 0, 185, 89}},
        {"TScrollBox", "scroll_box", {0, 0, 185, 41}},
        {"TShape", "shape", {0, 0, 65, 65}},
        {"TSpeedButton", "speed_button", {0, 0, 23, 22}},
        {"TSplitter", "splitter", {0, 0, 3, 300}},
        {"TStatusBar", "status_bar", {0, 281, 400, 19}},
        {"TStringGrid", "grid", {0, 0, 320, 120}},
        {"TTabControl", "tab_control", {0, 0, 289, 193}},
        {"TToolBar", "tool_bar", {0, 0, 400, 29}},
        {"TTrackBar", "track_bar", {0, 0, 150, 45}},
        {"TTreeView", "tree_view", {0, 0, 121, 97}},
        {"TUpDown", "up_down", {0, 0, 16, 24}},
        // Sized to its text when it sizes itself, and the stored default when it does not.
        {"TLabel", "label", {0, 0, 0, 13}},
        {"TStaticText", "static_text", {0, 0, 0, 13}},
    };
    for (const Case& c : cases) {
        const TScene scene = FormScene([&](FormStreamWriter& w) { Leaf(w, c.ClassName, "C"); });
        // Exactly one control is expected, which also shows that the form itself is not in the
        // list, and makes reading the first entry valid.
        ASSERT_EQ(scene.Controls.size(), 1u) << c.ClassName;
        EXPECT_EQ(SceneKindName(scene.Controls[0].Kind), c.Kind) << c.ClassName;
        EXPECT_EQ(scene.Controls[0].Bounds, c.Bounds) << c.ClassName;
    }
    // With AutoSize off the text is not measured and the two kinds differ in height: 13 for the
    // label and 17 for the static text. In the table both are 0 wide, having no characters.
    const TScene fixed = FormScene([](FormStreamWriter& w) {
        Leaf(w, "TLabel", "Label", {},
             [](FormStreamWriter& p) { p.Property("AutoSize").Bool(false); });
        Leaf(w, "TStaticText", "Text", {{"Left", 100}},
             [](FormStreamWriter& p) { p.Property("AutoSize").Bool(false); });
    });
    EXPECT_EQ(Named(fixed, "Label")->Bounds, (TBounds{0, 0, 65, 13}));
    EXPECT_EQ(Named(fixed, "Text")->Bounds, (TBounds{100, 0, 65, 17}));
}

// For a class with no known word in its name, a stored width or height is the sign that it is
// something visible. One of the two is enough, and the other counts as 0.
TEST(PreviewScene, AClassItDoesNotKnowIsAFrameWhenItStoresASize) {
    const TScene scene = FormScene([](FormStreamWriter& w) {
        Leaf(w, "TFancy", "Wide", {{"Width", 60}});
        Leaf(w, "TFancy", "High", {{"Left", 70}, {"Height", 20}});
        // A position alone is not enough, since components that are no controls store one too, so
        // this one is listed as not drawn.
        Leaf(w, "TFancy", "Placed", {{"Left", 10}, {"Top", 20}});
        // Two kind words of the same length: the first in the list of words wins.
        Leaf(w, "TImagePanel", "Both", {{"Top", 100}});
    });
    ExpectControls(scene, {
                              {"Wide", TSceneKind::Frame, {0, 0, 60, 0}, "Wide: TFancy"},
                              {"High", TSceneKind::Frame, {70, 0, 0, 20}, "High: TFancy"},
                              {"Both", TSceneKind::Image, {0, 100, 105, 105}, ""},
                          });
    ASSERT_TRUE(Omitted(scene, "Placed"));
    EXPECT_EQ(Omitted(scene, "Placed")->Why, TSceneOmission::NotControl);
}

// OwnFont and OwnColor say whether a control differs from what it would have anyway, not whether a
// property was stored.
TEST(PreviewScene, ControlsKeepTheFontAndColourTheyStoreThoughTheirParentsLookAlike) {
    const TScene scene = FormScene([](FormStreamWriter& w) {
        Leaf(w, "TLabel", "Bold", {}, [](FormStreamWriter& p) {
            p.Property("Caption").Str("Bold").Property("Font.Style").SetValue({"fsBold"});
        });
        Leaf(w, "TLabel", "Plain", {}, [](FormStreamWriter& p) {
            p.Property("Caption").Str("Plain").Property("Font.Style").SetValue({});
        });
        Leaf(w, "TEdit", "Face", {},
             [](FormStreamWriter& p) { p.Property("Color").Identifier("clBtnFace"); });
        Leaf(w, "TEdit", "Window", {},
             [](FormStreamWriter& p) { p.Property("Color").Identifier("clWindow"); });
        Leaf(w, "TPanel", "Panel", {},
             [](FormStreamWriter& p) { p.Property("Color").Identifier("clBtnFace"); });
    });
    const TSceneControl* bold = Named(scene, "Bold");
    EXPECT_TRUE(bold->OwnFont);
    EXPECT_EQ(bold->Font.Style, fsBold);
    // An empty style set is stored, but it gives the same font as the form's, so the font does not
    // count as its own.
    EXPECT_FALSE(Named(scene, "Plain")->OwnFont);
    // This is the form's colour as well, yet it counts as the edit's own, because an edit without
    // a stored colour has clWindow. The other edit stores just that default and so has no colour
    // of its own.
    EXPECT_EQ(Named(scene, "Face")->Color, clBtnFace);
    EXPECT_TRUE(Named(scene, "Face")->OwnColor);
    EXPECT_EQ(Named(scene, "Window")->Color, clWindow);
    EXPECT_FALSE(Named(scene, "Window")->OwnColor);
    EXPECT_FALSE(Named(scene, "Panel")->OwnColor); // the form's own colour
}

// Children without an alignment move by the bevel alone. In the tiled panel that is 10 + 2 + 5 =
// 17 both ways; the flat one has an edge at the top only, so the button is at 200 + 5 = 205 across
// and 0 + 1 + 5 = 6 down. The panel's frame of a pixel is not added.
TEST(PreviewScene, ABevelEdgeMovesTheControlsPlacedInside) {
    const TScene scene = FormScene([](FormStreamWriter& w) {
        w.Object("TPanel", "Tiled").Property("Left").Int(10).Property("Top").Int(10);
        w.Property("BevelKind").Identifier("bkTile").EndList();
        Leaf(w, "TButton", "InTile", {{"Left", 5}, {"Top", 5}});
        w.EndList();
        w.Object("TPanel", "TopEdge").Property("Left").Int(200).Property("BevelKind");
        w.Identifier("bkFlat").Property("BevelEdges").SetValue({"beTop"}).EndList();
        Leaf(w, "TButton", "BelowEdge", {{"Left", 5}, {"Top", 5}});
        w.EndList();
    });
    ExpectControls(scene, {
                              {"InTile", TSceneKind::Button, {17, 17, 75, 25}, ""},
                              {"BelowEdge", TSceneKind::Button, {205, 6, 75, 25}, ""},
                          });
}

// Lays out buttons that mostly store no place: each starts where the one before it ends, 23
// further on for a plain button and 8 for a divider.
TEST(PreviewScene, ToolButtonsFollowEachOtherAndTheHiddenTakeNoRoom) {
    const TScene scene = FormScene([](FormStreamWriter& w) {
        Leaf(w, "TImageList", ""); // no list of the bar's, though its name is empty
        w.Object("TToolBar", "Bar").EndList();
        Leaf(w, "TToolButton", "First", {{"ImageIndex", 0}});
        Leaf(w, "TToolButton", "Hidden", {},
             [](FormStreamWriter& p) { p.Property("Visible").Bool(false); });
        Leaf(w, "TToolButton", "Second");
        // A stored place is kept and becomes the new starting point across: the next button is at
        // 100 + 23 = 123. Its Top of 4 is not passed on, and the row goes on at 2.
        Leaf(w, "TToolButton", "Placed", {{"Left", 100}, {"Top", 4}});
        Leaf(w, "TToolButton", "AfterPlaced");
        Leaf(w, "TToolButton", "Divider", {},
             [](FormStreamWriter& p) { p.Property("Style").Identifier("tbsDivider"); });
        Leaf(w, "TToolButton", "Last", {{"ImageIndex", 2}});
        w.EndList();
    });
    ExpectControls(scene, {
                              {"First", TSceneKind::ToolButton, {0, 2, 23, 22}, ""},
                              {"Second", TSceneKind::ToolButton, {23, 2, 23, 22}, ""},
                              {"Placed", TSceneKind::ToolButton, {100, 4, 23, 22}, ""},
                              {"AfterPlaced", TSceneKind::ToolButton, {123, 2, 23, 22}, ""},
                              {"Divider", TSceneKind::ToolButton, {146, 2, 8, 22}, ""},
                              {"Last", TSceneKind::ToolButton, {154, 2, 23, 22}, ""},
                          });
    EXPECT_EQ(Omitted(scene, "Hidden")->Why, TSceneOmission::Hidden);
    // The bar names no image list, and an unnamed list on the form must not be taken for it. The
    // buttons keep the indexes they store even so, and one that stores none has -1.
    EXPECT_TRUE(Named(scene, "Bar")->Images.Empty());
    EXPECT_EQ(Named(scene, "First")->ImageIndex, 0);
    EXPECT_EQ(Named(scene, "Second")->ImageIndex, -1);
    EXPECT_EQ(Named(scene, "Last")->ImageIndex, 2);
}

// The stored icons are cut down to what the border style can show. Each row gives a style, the
// icons stored and the icons left.
TEST(PreviewScene, TheFormsIconsAndMenuAreThoseItsStyleAndClassAllow) {
    struct Case {
        const char* Style;                   // null: none stored
        std::vector<std::string_view> Icons; // empty: none stored
        TBorderIcons Expected;
    };
    // For example, a dialog drops the minimize button from the stored set but keeps help, and a
    // tool window keeps the system menu alone, both with its default icons and when help is
    // stored.
    const Case cases[] = {
        {nullptr, {}, biSystemMenu | biMinimize | biMaximize},
        {nullptr, {"biSystemMenu", "biMinimize"}, biSystemMenu | biMinimize},
        {"bsSingle", {"biSystemMenu", "biMaximize", "biHelp"}, biSystemMenu | biMaximize | biHelp},
        {"bsDialog", {"biSystemMenu", "biMinimize", "biHelp"}, biSystemMenu | biHelp},
        {"bsToolWindow", {}, biSystemMenu},
        {"bsSizeToolWin", {"biSystemMenu", "biHelp"}, biSystemMenu},
    };
    for (const Case& c : cases) {
        const TScene scene = FormScene(
            [&](FormStreamWriter& w) {
                // A null style or an empty list writes no property at all, which is what brings
                // out the defaults; an empty set would be a stored value.
                if (c.Style)
                    w.Property("BorderStyle").Identifier(c.Style);
                if (!c.Icons.empty()) {
                    // The set is written piece by piece, as its names come from a vector: the type
                    // byte, the names as short strings, then the byte that ends it.
                    w.Property("BorderIcons").Byte(FormStreamWriter::Set);
                    for (const std::string_view icon : c.Icons)
                        w.ShortString(icon);
                    w.Byte(FormStreamWriter::End);
                }
            },
            [](FormStreamWriter&) {});
        EXPECT_EQ(scene.BorderIcons, c.Expected)
            << (c.Style ? c.Style : "") << ' ' << c.Icons.size();
    }

    // Only a main menu is the form's menu bar.
    const TScene popup =
        FormScene([](FormStreamWriter& w) { w.Property("Menu").Identifier("Popup"); },
                  [](FormStreamWriter& w) { Leaf(w, "TPopupMenu", "Popup"); });
    // The Menu property names a component that exists but is of the wrong class, so the id stays
    // -1, the JSON has null, and the popup is listed among what is not drawn.
    EXPECT_EQ(popup.Menu.Id, -1);
    EXPECT_NE(SceneJson(popup).find("\"menu\":null"), std::string::npos);
    EXPECT_EQ(popup.Status, "0 components drawn. Not drawn: Popup: TPopupMenu.");
}

// A column or panel keeps its entry even with no caption or width, so that Items and ItemWidths
// run in step. The second half checks that the selected tab is a valid position in the list of
// tabs.
TEST(PreviewScene, ItemsKeepTheirWidthsAndTheTabShownIsOneOfTheTabs) {
    const TScene scene = FormScene([](FormStreamWriter& w) {
        w.Object("TListView", "View").Property("Columns").BeginCollection();
        w.Item().Property("Caption").Str("Empty").Property("Width").Int(0).EndList();
        w.Item().Property("Caption").Str("Unsized").EndList();
        w.Item().Property("Width").Int(100000).EndList();
        // Closes the collection, then the list view's properties, then its children; the items
        // have closed themselves.
        w.EndList().EndList().EndList();
        w.Object("TStatusBar", "Status").Property("Panels").BeginCollection();
        w.Item().Property("Width").Int(0).Property("Text").Str("none").EndList();
        w.Item().EndList();
        w.EndList().EndList().EndList();
    });
    EXPECT_EQ(Named(scene, "View")->Items, (std::vector<std::string>{"Empty", "Unsized", ""}));
    // A stored 0 is kept, a missing width becomes 50, and 100000 is cut to the largest extent.
    EXPECT_EQ(Named(scene, "View")->ItemWidths, (std::vector<int>{0, 50, MaxPreviewExtent}));
    EXPECT_EQ(Named(scene, "Status")->Items, (std::vector<std::string>{"none", ""}));
    EXPECT_EQ(Named(scene, "Status")->ItemWidths, (std::vector<int>{0, 50}));

    struct Case {
        int TabIndex; // INT32_MIN: none stored
        int Tabs;
        int Shown;
    };
    // With two tabs, index 1 is taken as stored while 2 and -1 fall back to 0. Without tabs the
    // answer is -1, even where an index of 0 is stored, so that nobody looks up a tab that is not
    // there.
    for (const Case& c : {Case{INT32_MIN, 2, 0}, Case{1, 2, 1}, Case{2, 2, 0}, Case{-1, 2, 0},
                          Case{0, 0, -1}, Case{INT32_MIN, 0, -1}}) {
        const TScene tabs = FormScene([&](FormStreamWriter& w) {
            w.Object("TTabControl", "Tabs").Property("Tabs.Strings").BeginList();
            for (int i = 0; i < c.Tabs; ++i)
                w.Str(std::string(1, static_cast<char>('A' + i)));
            w.EndList();
            // The smallest integer stands for a property that is not written, which differs from
            // storing 0.
            if (c.TabIndex != INT32_MIN)
                w.Property("TabIndex").Int(c.TabIndex);
            w.EndList().EndList();
        });
        EXPECT_EQ(Named(tabs, "Tabs")->State, c.Shown) << c.TabIndex << " of " << c.Tabs;
    }
}

// Real wizards hold pages without names: the status line names each page not shown by its
// caption, else by its place among its container's pages, and the controls on a page without a
// name name it by its id.
TEST(PreviewScene, UnnamedPagesAreNamedByCaptionElseByPlace) {
    // Four pages, the first one shown: one with neither name nor caption, one with a caption,
    // another with neither, and one with both.
    const TScene scene = FormScene([](FormStreamWriter& w) {
        w.Object("TNotebook", "Book").Property("Width").Int(300).Property("Height").Int(200);
        w.Property("PageIndex").Int(0).EndList();
        w.Object("TPage", "").EndList();
        Leaf(w, "TButton", "OnFirst");
        w.EndList();
        w.Object("TPage", "").Property("Caption").Str("Options").EndList().EndList();
        w.Object("TPage", "").EndList().EndList();
        w.Object("TPage", "Named").Property("Caption").Str("Ignored").EndList().EndList();
        w.EndList();
    });
    // The place counts from one and includes the pages before it, shown or not, so the third page
    // is "page 3". A name comes before a caption, which is why "Ignored" does not appear.
    EXPECT_EQ(scene.PagesNotShown,
              (std::vector<std::string>{"Options", "page 3 of Book", "Named"}));
    EXPECT_NE(scene.Status.find("Pages not shown: Options, page 3 of Book, Named."),
              std::string::npos)
        << scene.Status;
    const TSceneControl* button = Named(scene, "OnFirst");
    ASSERT_TRUE(button);
    // Checked before the cast below, as a negative parent would turn into a huge index.
    ASSERT_GE(button->Parent, 0);
    const TSceneControl& page = scene.Controls[static_cast<std::size_t>(button->Parent)];
    // Parent is a position in the scene's list, while Id is the object's number in the form: the
    // form is 0, Book 1 and this page 2. The JSON writes the id, so its parent is 2.
    EXPECT_EQ(page.Id, 2);
    EXPECT_EQ(page.Name, "");
    EXPECT_NE(SceneJson(scene).find("\"name\":\"OnFirst\",\"class\":\"TButton\","
                                    "\"kind\":\"button\",\"parent\":2,"),
              std::string::npos);
}

// Every list that a drawing adds entry by entry holds at most its bound; the entries beyond
// are counted on the status line, and a list at its bound loses nothing.
TEST(PreviewScene, ListsHoldAtMostTheirBound) {
    struct TCase {
        int Count;
        std::size_t Tabs, Items;
        int LeftOut;
    };
    // Seven beyond the larger bound, so that both the tab bound and the item bound are exceeded in
    // one run.
    constexpr int Over = MaxSceneItems + 7;
    // The first row fills three lists exactly to the tab bound and loses nothing. In the second,
    // three lists lose Over - MaxSceneTabs entries each and two lose 7 each, which adds up to the
    // expected number.
    for (const TCase& c : {
             TCase{MaxSceneTabs, MaxSceneTabs, MaxSceneTabs, 0},
             TCase{Over, MaxSceneTabs, MaxSceneItems, 3 * (Over - MaxSceneTabs) + 2 * 7},
         }) {
        const TScene scene = SceneOf(test::LongListsForm(c.Count));
        for (const char* name : {"Tabs", "Columns", "Panels"}) {
            ASSERT_TRUE(Named(scene, name)) << name;
            EXPECT_EQ(Named(scene, name)->Items.size(), c.Tabs) << name << c.Count;
            // Entries are numbered from 0, so the last one kept must carry the bound less one: the
            // list is cut at its end, and the first entries survive.
            std::string last = std::string_view(name) == "Tabs" ? "T" : "C";
            last.append(std::to_string(c.Tabs - 1));
            EXPECT_EQ(Named(scene, name)->Items.back(), last);
        }
        // The widths have to be cut together with the captions, or the two lists would no longer
        // match.
        EXPECT_EQ(Named(scene, "Columns")->ItemWidths.size(), c.Tabs);
        for (const char* name : {"Items", "Lines"}) {
            ASSERT_TRUE(Named(scene, name)) << name;
            EXPECT_EQ(Named(scene, name)->Items.size(), c.Items) << name << c.Count;
        }
        EXPECT_EQ(scene.ItemsLeftOut, c.LeftOut) << c.Count;
        // The shortened word fits both "entry" and "entries". The sentence must be there exactly
        // when something was left out.
        EXPECT_EQ(scene.Status.find("list entr") != std::string::npos, c.LeftOut > 0)
            << scene.Status;
    }
}

// Each kind's style is resolved once, in the scene: values within their bounds, a value of
// another kind or an unknown name counting as none, and the kind's defaults.
TEST(PreviewScene, EachKindsStyleIsResolvedWithinItsBoundsAndDefaults) {
    using TWrite = std::function<void(FormStreamWriter&)>;
    // One row per kind: the integers and further properties to store, and the checks on the
    // resulting style. An empty More is fine, as Leaf tests it before calling.
    struct TCase {
        const char* Class;
        std::initializer_list<std::pair<const char*, int>> Integers;
        TWrite More;
        std::function<void(const TSceneStyle&)> Check;
    };
    const TCase cases[] = {
        {"TStringGrid",
         {{"Width", 200},
          {"Height", 60},
          {"DefaultColWidth", 0},
          {"DefaultRowHeight", 9000},
          {"GridLineWidth", 40},
          {"ColCount", 1000},
          {"FixedCols", 300}},
         {},
         [](const TSceneStyle& s) {
             // The values stored are outside their bounds and come out at the nearest one: a width
             // of 0 as 1, a line of 40 as 16, 1000 columns as 256.
             EXPECT_EQ(s.ColumnWidth, 1);
             EXPECT_EQ(s.RowHeight, MaxPreviewExtent);
             EXPECT_EQ(s.LineWidth, 16);
             EXPECT_EQ(s.ColumnCount, 256);
             EXPECT_EQ(s.ColumnsShown, 200 / 17 + 1); // as many as its width shows
             EXPECT_EQ(s.RowCount, 5);
             // One row is higher than the grid's 60 pixels, so a single row is shown. The row
             // count of 5 and the one fixed row are defaults.
             EXPECT_EQ(s.RowsShown, 1);
             EXPECT_EQ(s.FixedColumns, s.ColumnsShown);
             EXPECT_EQ(s.FixedRows, 1);
         }},
        {"TProgressBar",
         {{"Min", 50}, {"Max", 10}, {"Position", 99}},
         [](FormStreamWriter& w) { w.Property("Orientation").Identifier("pbVertical"); },
         [](const TSceneStyle& s) {
             // Min wins over a smaller Max, which is raised to 50; the position of 99 is then
             // limited to the range that is left, a single value.
             EXPECT_EQ(s.Min, 50);
             EXPECT_EQ(s.Max, 50);
             EXPECT_EQ(s.Position, 50);
             EXPECT_TRUE(s.Vertical);
         }},
        {"TTrackBar",
         {{"Min", -5}, {"Position", -9}, {"Frequency", 0}},
         [](FormStreamWriter& w) {
             w.Property("TickStyle")
                 .Identifier("tsNone")
                 .Property("TickMarks")
                 .Identifier("tmBoth");
         },
         [](const TSceneStyle& s) {
             // No Max is stored, so it is 10. The position of -9 is raised to Min, and a tick
             // frequency of 0 becomes 1.
             EXPECT_EQ(s.Max, 10);
             EXPECT_EQ(s.Position, -5);
             EXPECT_EQ(s.Frequency, 1);
             EXPECT_FALSE(s.Ticks);
             EXPECT_EQ(s.TickMarks, tmBoth);
             EXPECT_FALSE(s.Vertical);
         }},
        {"TUpDown",
         {{"Min", 10}, {"Max", -10}, {"Position", 3}},
         [](FormStreamWriter& w) { w.Property("Orientation").Identifier("udHorizontal"); },
         [](const TSceneStyle& s) {
             EXPECT_EQ(s.Min, 10); // its range may run down
             EXPECT_EQ(s.Max, -10);
             // Lies between the two ends although Min is the larger, so limiting it must not
             // assume that Min comes first.
             EXPECT_EQ(s.Position, 3);
             EXPECT_FALSE(s.Vertical);
         }},
        {"TShape",
         {{"Pen.Width", 500}},
         [](FormStreamWriter& w) {
             w.Property("Shape").Identifier("stCircle").Property("Brush.Style");
             w.Identifier("bsClear").Property("Pen.Color").Identifier("clRed");
         },
         [](const TSceneStyle& s) {
             EXPECT_EQ(s.ShapeType, stCircle);
             EXPECT_TRUE(s.ClearBrush);
             // The brush keeps its default colour although it is clear; ClearBrush alone says that
             // it is not painted.
             EXPECT_EQ(s.Brush, clWhite);
             // Colours hold red in the lowest byte, so clRed is 0000FF and not FF0000.
             EXPECT_EQ(s.Pen, 0x0000FF);
             EXPECT_FALSE(s.ClearPen);
             EXPECT_EQ(s.PenWidth, 64);
         }},
        {"TBitBtn",
         {{"NumGlyphs", 9}},
         [](FormStreamWriter& w) { w.Property("Default").Bool(true); },
         [](const TSceneStyle& s) {
             EXPECT_EQ(s.NumGlyphs, 4);
             EXPECT_TRUE(s.Default);
         }},
        {"TListBox",
         {{"ItemHeight", 0}},
         {},
         [](const TSceneStyle& s) { EXPECT_EQ(s.ItemHeight, 1); }},
        {"TRadioGroup",
         {{"Columns", 40}},
         {},
         [](const TSceneStyle& s) { EXPECT_EQ(s.Columns, 16); }},
        {"TPanel",
         {{"BorderWidth", 100}},
         [](FormStreamWriter& w) {
             w.Property("BevelOuter").Identifier("bvNowhere").Property("BevelInner");
             w.Identifier("bvLowered").Property("Alignment").Str("taLeftJustify");
         },
         [](const TSceneStyle& s) {
             // Cut to the largest border width of 64 from the 100 stored.
             EXPECT_EQ(s.BorderWidth, 64);
             EXPECT_EQ(s.BevelOuter, bvRaised); // an unknown name counts as none
             EXPECT_EQ(s.BevelInner, bvLowered);
             EXPECT_EQ(s.Alignment, taCenter); // a string is no identifier
         }},
        {"TCheckBox", {}, {}, [](const TSceneStyle& s) { EXPECT_EQ(s.Alignment, taRightJustify); }},
        {"TMemo",
         {},
         [](FormStreamWriter& w) {
             w.Property("ScrollBars").Identifier("ssBoth").Property("BorderStyle");
             w.Identifier("bsNone");
         },
         [](const TSceneStyle& s) {
             // Wrapping is on by default, while the border, also a default, has been turned off by
             // the stored bsNone.
             EXPECT_TRUE(s.WordWrap);
             EXPECT_EQ(s.ScrollBars, ssBoth);
             EXPECT_FALSE(s.Border);
         }},
        {"TEdit",
         {},
         [](FormStreamWriter& w) { w.Property("PasswordChar").Str("*"); },
         [](const TSceneStyle& s) {
             // A stored password character is what makes this a password field; the border is the
             // default one.
             EXPECT_TRUE(s.Password);
             EXPECT_TRUE(s.Border);
         }},
        {"TListView",
         {},
         [](FormStreamWriter& w) { w.Property("ViewStyle").Identifier("vsReport"); },
         [](const TSceneStyle& s) {
             EXPECT_EQ(s.ViewStyle, vsReport);
             // Column headers are shown unless the layout says otherwise.
             EXPECT_TRUE(s.ColumnHeaders);
         }},
    };
    for (const TCase& c : cases) {
        const TScene scene = FormScene(
            [&](FormStreamWriter& w) { Leaf(w, c.Class, "Control", c.Integers, c.More); });
        // The checks run in lambdas shared by no name, so this adds the class to each failure
        // message.
        SCOPED_TRACE(c.Class);
        ASSERT_TRUE(Named(scene, "Control"));
        c.Check(Named(scene, "Control")->Style);
    }

    // The JSON writes what is drawn: a grid's cells as the scene bounds them.
    const TScene grid = FormScene([](FormStreamWriter& w) {
        // The width of -4 becomes 1, so with a line of 1 there would be room for 100 / 2 + 1 = 51
        // columns, but the grid has 5. Rows of 24 and a line in the default height of 120 give 120
        // / 25 + 1 = 5.
        Leaf(w, "TDrawGrid", "Grid", {{"Width", 100}, {"DefaultColWidth", -4}});
    });
    EXPECT_NE(SceneJson(grid).find("\"style\":{\"cell\":[1,24],\"line_width\":1,\"cells\":[5,5],"
                                   "\"cells_shown\":[5,5],\"fixed\":[1,1]}"),
              std::string::npos)
        << SceneJson(grid);
}

// The main menu is resolved into the items it shows: the hidden and those of other classes
// left out, each with its caption, shortcut and state, separators and submenus as stored.
TEST(PreviewScene, TheMainMenuIsTheTreeOfTheItemsItShows) {
    // The form names its menu, and the items are written as nested objects under it, shown, hidden
    // and of another class, to see which of them end up in the tree.
    const TScene scene =
        FormScene([](FormStreamWriter& w) { w.Property("Menu").Identifier("Main"); },
                  [](FormStreamWriter& w) {
                      // The lists of children of the menu and of File stay open here, so that the
                      // items after them are nested; File is closed behind Quit and the menu at
                      // the very end.
                      w.Object("TMainMenu", "Main").EndList();
                      w.Object("TMenuItem", "File").Property("Caption").Str("&File").EndList();
                      Leaf(w, "TMenuItem", "Open", {{"ShortCut", 0x4F | 0x4000}},
                           [](FormStreamWriter& i) { i.Property("Caption").Str("&Open"); });
                      Leaf(w, "TMenuItem", "Line", {},
                           [](FormStreamWriter& i) { i.Property("Caption").Str("-"); });
                      Leaf(w, "TMenuItem", "Gone", {},
                           [](FormStreamWriter& i) { i.Property("Visible").Bool(false); });
                      Leaf(w, "TMenuItem", "Quit", {}, [](FormStreamWriter& i) {
                          i.Property("Caption").Str("Quit").Property("Enabled").Bool(false);
                          i.Property("Checked").Bool(true);
                      });
                      w.EndList();
                      // Lies in the menu but is no menu item, so it must not appear as an entry.
                      Leaf(w, "TAction", "Stray");
                      w.Object("TMenuItem", "Empty").Property("Caption").Str("Empty").EndList();
                      Leaf(w, "TMenuItem", "Hidden", {},
                           [](FormStreamWriter& i) { i.Property("Visible").Bool(false); });
                      w.EndList();
                      w.EndList();
                  });
    EXPECT_EQ(scene.Menu.Name, "Main");
    EXPECT_EQ(scene.Menu.Id, 1);
    // File and Empty are left, as Stray is of another class. The size must be right before the
    // entries are read by position.
    ASSERT_EQ(scene.Menu.Items.size(), 2u);
    const TSceneMenuItem& file = scene.Menu.Items[0];
    EXPECT_EQ(file.Caption, "&File");
    EXPECT_EQ(file.Id, 2);
    ASSERT_TRUE(file.Submenu);
    // Open, the line and Quit; the hidden item is gone and leaves no gap, so Quit is at position
    // 2.
    ASSERT_EQ(file.Items.size(), 3u);
    EXPECT_EQ(file.Items[0].Name, "Open");
    // The shortcut is passed on as the stored number, without being split into key and modifiers.
    EXPECT_EQ(file.Items[0].ShortCut, 0x4F | 0x4000);
    // The caption "-" is what makes an item a separator.
    EXPECT_TRUE(file.Items[1].Separator());
    EXPECT_EQ(file.Items[2].Name, "Quit");
    EXPECT_FALSE(file.Items[2].Enabled);
    EXPECT_TRUE(file.Items[2].Checked);
    // Quit has no items of its own in the layout, so it opens nothing, unlike the item checked
    // next.
    EXPECT_FALSE(file.Items[2].Submenu);
    // An item whose items are all hidden still opens its (empty) submenu.
    const TSceneMenuItem& empty = scene.Menu.Items[1];
    EXPECT_EQ(empty.Name, "Empty");
    EXPECT_TRUE(empty.Submenu);
    EXPECT_TRUE(empty.Items.empty());
}

} // namespace
} // namespace vorlith
