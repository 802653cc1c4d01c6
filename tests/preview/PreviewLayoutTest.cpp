// What the preview decides of a layout before anything is drawn: the kind a class name names,
// the pages of a page-like container, margins and edges, the placing of controls and the
// budgets; and the faces that stand in for the classic Windows faces.
#include "preview/PreviewLayout.h"

#include "preview/detail/SceneReading.h"
#include "ui/FontFaces.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorlith {
namespace {

// Checks which known kind a class name is taken for. Where several known words are in a name the
// longer decides: TEditButton holds Edit and Button and comes out as TButton. TJvImageListBox must
// stay a list box although the letters of TImageList, which is no control, are in it too.
TEST(PreviewLayout, ClassNamesNameTheKindOfTheirLongestWord) {
    struct Case {
        std::string_view ClassName;
        TKindByName::TMatch Match;
        std::string_view Kind;
    };
    // The rows tell three outcomes apart: a control with the class of its kind, a name known to be
    // no control, and a name that matches nothing. In the last two the kind is empty, and so is
    // the answer for an empty class name.
    const Case cases[] = {
        {"TSetupStaticText", TKindByName::Control, "TStaticText"},
        {"TJvCheckListBox", TKindByName::Control, "TCheckListBox"},
        {"TJvListBox", TKindByName::Control, "TListBox"},
        {"TJvImageListBox", TKindByName::Control, "TListBox"},
        {"TSetupButton", TKindByName::Control, "TButton"},
        {"TEditButton", TKindByName::Control, "TButton"},
        {"TNewEdit", TKindByName::Control, "TEdit"},
        {"TRichEditViewer", TKindByName::Control, "TRichEdit"},
        {"TNewProgressBar", TKindByName::Control, "TProgressBar"},
        {"TNewTabSet", TKindByName::Control, "TTabControl"},
        {"TBitmapImage", TKindByName::Control, "TImage"},
        {"TNewNotebook", TKindByName::Control, "TNotebook"},
        {"TNewNotebookPage", TKindByName::Control, "TPage"},
        {"TJvPageList", TKindByName::Control, "TNotebook"},
        {"TWizardPage", TKindByName::Control, "TPage"},
        {"TImageList", TKindByName::NotControl, ""},
        {"TImageCollection", TKindByName::NotControl, ""},
        {"TColorDialog", TKindByName::NotControl, ""},
        {"TAutoTimer", TKindByName::NotControl, ""},
        {"TFancyWidget", TKindByName::None, ""},
        {"", TKindByName::None, ""},
    };
    for (const Case& c : cases) {
        const TKindByName kind = KindByName(c.ClassName);
        EXPECT_EQ(kind.Match, c.Match) << c.ClassName;
        EXPECT_EQ(kind.KindClass, c.Kind) << c.ClassName;
    }
}

// Builds an object straight in memory, so these tests depend on no stream reader. Children are
// pushed on afterwards by the test that needs them.
TFormObject Object(std::string className, std::string name,
                   std::vector<TFormProperty> properties = {}) {
    TFormObject object;
    object.ClassName = std::move(className);
    object.Name = std::move(name);
    object.Properties = std::move(properties);
    return object;
}

TFormProperty Int(std::string name, int value) {
    TFormValue v;
    v.Kind = TFormValue::Integer;
    v.Int = value;
    return {std::move(name), std::move(v)};
}

TFormProperty Ident(std::string name, std::string text) {
    TFormValue v;
    v.Kind = TFormValue::Ident;
    v.Text = std::move(text);
    return {std::move(name), std::move(v)};
}

TFormProperty Bool(std::string name, bool value) {
    TFormValue v;
    v.Kind = TFormValue::Boolean;
    // A boolean is held in the same Int member as a number, as 0 or 1; Kind alone tells the two
    // apart.
    v.Int = value;
    return {std::move(name), std::move(v)};
}

// Which children count as pages and which of them is active. Placed stores a position and Timer is
// no control, so neither is a page, while Third stays a page although it stores Left, since its
// class is a page's.
TEST(PreviewLayout, PagesAreTheChildrenWithoutBoundsAndOneIsShown) {
    TFormObject book = Object("TWizardBook", "Book");
    book.Children.push_back(Object("TWizardPage", "First"));
    book.Children.push_back(Object("TButton", "Placed", {Int("Left", 8)}));
    book.Children.push_back(Object("TTimer", "Timer"));
    book.Children.push_back(Object("TWizardPage", "Second"));
    book.Children.push_back(Object("TTabSheet", "Third", {Int("Left", 0)}));
    // Writes the pages in order with a star behind the active one, so that a single string
    // comparison covers the selection, the order and the active page.
    const auto names = [](const TPages& pages) {
        std::string text;
        for (const TFormObject* page : pages.Pages)
            text += page->Name + (page == pages.Active ? "* " : " ");
        return text;
    };
    EXPECT_FALSE(IsPageLike(book)); // neither of the family nor showing a page
    EXPECT_EQ(names(PagesOf(book)), "First* Second Third ");
    // The index counts pages, not children: page 2 is Third, whereas child 2 is Timer. Storing the
    // property is also what makes this unknown class page-like.
    book.Properties = {Int("PageIndex", 2)};
    EXPECT_TRUE(IsPageLike(book));
    EXPECT_EQ(names(PagesOf(book)), "First Second Third* ");
    // Index 9 is past the three pages, so the name in ActivePage decides.
    book.Properties = {Int("PageIndex", 9), Ident("ActivePage", "Second")};
    EXPECT_EQ(names(PagesOf(book)), "First Second* Third ");
    // With an index out of range and no name to go by, the first page is shown.
    book.Properties = {Int("PageIndex", 9)};
    EXPECT_EQ(names(PagesOf(book)), "First* Second Third ");
    // These objects have no properties and no children, so the class name alone has to decide here
    // and in the loop below.
    for (const char* family : {"TNotebook", "TPageControl", "TJvPageList", "TTabControl"})
        EXPECT_TRUE(IsPageLike(Object(family, "x"))) << family;
    for (const char* page : {"TPage", "TTabSheet", "TWizardPage", "TPanel"})
        EXPECT_FALSE(IsPageLike(Object(page, "x"))) << page;
}

TEST(PreviewLayout, AlignedControlsKeepTheirMarginsAndOthersTheirPlaces) {
    const TEdges none = MarginsOf(Object("TToolBar", "x", {Int("Margins.Left", 7)}));
    EXPECT_EQ(none.Left + none.Top + none.Right + none.Bottom, 0); // not AlignWithMargins
    // Left and Top are stored and kept, Right is absent and gets the default of 3, and the
    // negative Bottom is raised to 0.
    const TEdges margins = MarginsOf(Object("TToolBar", "x",
                                            {Bool("AlignWithMargins", true), Int("Margins.Left", 7),
                                             Int("Margins.Top", 4), Int("Margins.Bottom", -2)}));
    EXPECT_EQ(margins.Left, 7);
    EXPECT_EQ(margins.Top, 4);
    EXPECT_EQ(margins.Right, 3); // as a control's margins are when the layout gives none
    EXPECT_EQ(margins.Bottom, 0);

    TPlacement controls[] = {
        {{0, 0, 10, 30}, alTop, {7, 4, 7, 0}, {}},
        {{0, 0, 50, 10}, alLeft, {}, {}},
        {{0, 0, 10, 10}, alClient, {2, 2, 2, 2}, {}},
        {{5, 6, 11, 13}, alNone, {9, 9, 9, 9}, {}}, // margins only go with an alignment
    };
    // Traced through the area from (1, 1) of 400 x 300: the top control gets 400 - 7 - 7 = 386 of
    // width at 1 + 4 = 5 and ends at 35. The left one takes 50 of the remaining 266 rows' width,
    // and the client control fills 350 x 266 less its margins of 2, which is 346 x 262. The
    // unaligned control just moves by 1 each way.
    PlaceControls(controls, {1, 1, 400, 300}, 1, 1);
    const auto same = [](TBounds a, TBounds b) {
        return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
    };
    EXPECT_TRUE(same(controls[0].At, {8, 5, 386, 30}));
    EXPECT_TRUE(same(controls[1].At, {1, 35, 50, 266}));
    EXPECT_TRUE(same(controls[2].At, {53, 37, 346, 262}));
    EXPECT_TRUE(same(controls[3].At, {6, 7, 11, 13}));
}

TEST(PreviewLayout, BevelEdgesAreOnTheSidesTheyName) {
    // A flat bevel is one pixel wide and, with no BevelEdges stored, lies on four sides, hence the
    // sum of 4. The tiled bevel below is two pixels wide but is kept to the sides in its set.
    const TEdges flat = BevelEdgesOf(Object("TToolBar", "x", {Ident("BevelKind", "bkFlat")}));
    EXPECT_EQ(flat.Left + flat.Top + flat.Right + flat.Bottom, 4);
    TFormObject tile = Object("TPanel", "x", {Ident("BevelKind", "bkTile")});
    TFormValue sides;
    sides.Kind = TFormValue::Set;
    sides.Strings = {"beTop", "beBottom"};
    tile.Properties.push_back({"BevelEdges", sides});
    const TEdges edges = BevelEdgesOf(tile);
    EXPECT_EQ(edges.Left, 0);
    EXPECT_EQ(edges.Top, 2);
    EXPECT_EQ(edges.Right, 0);
    EXPECT_EQ(edges.Bottom, 2);
    EXPECT_EQ(BevelEdgesOf(Object("TPanel", "x")).Top, 0);
}

TEST(PreviewLayout, BudgetsRefuseWhatNoLongerFitsAndCountIt) {
    TPreviewBudget budget;
    const std::int64_t side = 4096 * 4096;
    // Counts the pictures accepted out of 80 equal ones. The expected quotient must not exceed 80,
    // or the loop would end before the budget does and the comparison would fail.
    int pictures = 0;
    for (int i = 0; i < 80; ++i)
        pictures += budget.TakePicture(side);
    EXPECT_EQ(pictures, static_cast<int>(MaxPreviewPicturePixels / side));
    EXPECT_EQ(budget.PicturesLeftEmpty(), 80 - pictures);
    EXPECT_TRUE(budget.TakePicture(16 * 16)); // a small one still fits in what is left
    // The painting budget is apart from the picture budget: it can still be taken whole, up to and
    // including its limit, after pictures were refused. One unit more is refused and counted as an
    // outlined control.
    EXPECT_TRUE(budget.TakePaint(MaxPreviewPaintedArea));
    EXPECT_FALSE(budget.TakePaint(1));
    EXPECT_EQ(budget.ControlsOutlined(), 1);
}

TEST(FontFaces, ClassicFacesHaveMetricCompatibleStandIns) {
    struct Case {
        std::string_view Face;
        std::string_view First;
    };
    // The list type is spelled out because a range-based for cannot deduce it from nested braces.
    // The second row checks that letter case is ignored in the face asked for.
    for (const Case& c : std::initializer_list<Case>{{"MS Sans Serif", "MS Sans Serif"},
                                                     {"ms sans serif", "MS Sans Serif"},
                                                     {"MS Shell Dlg 2", "Tahoma"},
                                                     {"Tahoma", "Tahoma"},
                                                     {"Segoe UI", "Tahoma"},
                                                     {"Arial", "Liberation Sans"},
                                                     {"Times New Roman", "Liberation Serif"},
                                                     {"Courier New", "Liberation Mono"},
                                                     {"Calibri", "Carlito"}}) {
        const auto faces = StandInFaces(c.Face);
        // Must stop the test here when the list is empty, as front() of an empty container is
        // undefined.
        ASSERT_FALSE(faces.empty()) << c.Face;
        EXPECT_EQ(faces.front(), c.First) << c.Face;
    }
    EXPECT_TRUE(StandInFaces("Comic Sans MS").empty());
    EXPECT_EQ(WineFaceFiles("Tahoma").Bold, "tahomabd.ttf");
    EXPECT_TRUE(WineFaceFiles("Liberation Sans").Regular.empty());
}

} // namespace
} // namespace vorlith
