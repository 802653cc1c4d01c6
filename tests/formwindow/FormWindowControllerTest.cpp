// The form window's controller with no toolkit: a view that records what it is told, over a form
// of two pages, a hidden button and a letter beyond ASCII. The outline, text and preview follow
// each other; find, go to line, Escape and saving behave as the windows drawing it show them.
#include "formwindow/FormWindowController.h"

#include "base/Exceptions.h"
#include "support/TempFolder.h"
#include "writers/FormStreamWriter.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <sstream>

namespace vorlith {
namespace {

// A measure that gives every text no room: where things are placed does not matter here.
class TNoMeasure final : public TSceneMeasure {
public:
    TBounds TextSize(const TSceneControl&) override { return {}; }
    TEdges ClientMargins(const TSceneControl&) override { return {}; }
};

class TRecordingView final : public TFormWindowView {
public:
    TFormWindowController* Controller = nullptr;

    // Tells what was posted and waits, up to a while, for it to be run here.
    bool RunPosted() {
        std::unique_lock lock(FMutex);
        if (!FPosted.wait_for(lock, std::chrono::seconds(20), [this] { return !FTasks.empty(); }))
            return false;
        std::function<void()> task = std::move(FTasks.front());
        FTasks.pop_front();
        lock.unlock();
        task();
        return true;
    }

    void Post(std::function<void()> task) override {
        const std::lock_guard lock(FMutex);
        FTasks.push_back(std::move(task));
        FPosted.notify_one();
    }
    void ShowOutline() override { ++OutlinesShown; }
    void SelectOutlineRow(int object) override {
        OutlineRow = object;
        // As a toolkit tells the change of its current row back.
        Controller->OutlineChosen(object);
    }
    void SelectText(std::size_t character, std::size_t size) override {
        Selection = {character, character, size};
        Controller->TextCursorMoved(character);
    }
    TTextSelection TextSelection() const override { return Selection; }
    void MarkLine(std::size_t character) override { Marked = character; }
    void FocusText() override { ++TextFocused; }
    void ShowPosition(const std::string& text) override { Position = text; }
    void ShowProperties(std::span<const TFormTextProperty> properties) override {
        Properties.clear();
        for (const TFormTextProperty& property : properties)
            Properties.push_back(std::string(property.Name) + " = " + property.Value);
    }
    void ShowPreview(const TFormDocument& tree, TPreparedDrawing*,
                     const TSceneOptions& options) override {
        TNoMeasure measure;
        Scene = BuildPreviewScene(tree, measure, options);
        Previews.push_back(options);
    }
    void ShowPreviewFailure(const std::string& message) override { Failure = message; }
    bool ComponentShown(int object) const override {
        for (const TSceneControl& control : Scene.Controls)
            if (control.Id == object)
                return control.Visible;
        return false;
    }
    void OutlineComponent(int object) override { Outlined = object; }
    void ShowBar(TFormWindowBar bar, const std::string& hint) override {
        Bar = bar;
        Hint = hint;
    }
    void ShowFindCount(const std::string& text) override { Count = text; }
    std::optional<TSaveChoice> ChooseSaveFile(const TSaveRequest& request) override {
        Offered = request;
        return Choice;
    }
    void ShowError(const std::string& text) override { Error = text; }
    void Close() override { Closed = true; }

    int OutlinesShown = 0;
    int OutlineRow = -1;
    TTextSelection Selection;
    std::size_t Marked = 0;
    int TextFocused = 0;
    std::string Position;
    std::vector<std::string> Properties;
    TScene Scene;
    std::vector<TSceneOptions> Previews;
    std::string Failure;
    int Outlined = -1;
    TFormWindowBar Bar = TFormWindowBar::None;
    std::string Hint;
    std::string Count;
    TSaveRequest Offered;
    std::optional<TSaveChoice> Choice;
    std::string Error;
    bool Closed = false;

private:
    std::mutex FMutex;
    std::condition_variable FPosted;
    std::deque<std::function<void()>> FTasks;
};

// Form1 holds a page control of two pages, each with a control, and a hidden button.
std::vector<std::uint8_t> PagedForm() {
    test::FormStreamWriter w;
    w.Signature().Object("TForm1", "Form1").Property("Caption").Str("Caf\xE9 item");
    w.Property("ClientWidth").Int(300).Property("ClientHeight").Int(200).EndList();
    w.Object("TPageControl", "Pages").Property("Width").Int(300).Property("Height").Int(150);
    w.Property("ActivePage").Identifier("PageOne").EndList();
    w.Object("TTabSheet", "PageOne").Property("Caption").Str("One").EndList();
    w.Object("TEdit", "Edit1").Property("Left").Int(8).Property("Text").Str("Item iTem");
    w.EndList().EndList();
    w.EndList(); // PageOne's children
    w.Object("TTabSheet", "PageTwo").Property("Caption").Str("Two").EndList();
    w.Object("TButton", "Button2").Property("Left").Int(8).Property("Caption").Str("ITEM");
    w.EndList().EndList();
    w.EndList(); // PageTwo's children
    w.EndList(); // Pages' children
    w.Object("TButton", "Secret").Property("Top").Int(160).Property("Visible").Bool(false);
    w.EndList().EndList();
    w.EndList(); // Form1's children
    return w.Bytes();
}

class FormWindowController : public ::testing::Test {
protected:
    void SetUp() override {
        Window = std::make_unique<TFormWindowController>(View, "/some/where/forms.dll", "TFORM1",
                                                         PagedForm());
        View.Controller = Window.get();
        Window->TextShown();
        ASSERT_TRUE(View.RunPosted());
        ASSERT_TRUE(Window->Ready());
    }

    // The object whose label is label.
    int Object(std::string_view label) const {
        for (std::size_t i = 0; i < Window->Index()->Objects().size(); ++i)
            if (Window->ObjectLabel(static_cast<int>(i)) == label)
                return static_cast<int>(i);
        ADD_FAILURE() << "no object " << label;
        return -1;
    }
    std::size_t LineCharacter(int object) const {
        const TFormTextIndex& index = *Window->Index();
        return index.CharacterOfLine(index.Objects()[static_cast<std::size_t>(object)].HeaderLine);
    }

    TRecordingView View;
    std::unique_ptr<TFormWindowController> Window;
};

TEST_F(FormWindowController, ShowsOutlineAndPreviewOnceTheTextIsOnTheScreen) {
    EXPECT_EQ(View.OutlinesShown, 1);
    EXPECT_TRUE(Window->UnfoldWholeOutline());
    EXPECT_EQ(Window->ObjectLabel(0), "Form1: TForm1");
    EXPECT_EQ(Window->Index()->ChildrenOf(0).size(), 2u);
    ASSERT_EQ(View.Previews.size(), 1u);
    EXPECT_EQ(View.Previews[0].ShownObject, -1);
    EXPECT_FALSE(View.Previews[0].ShowHidden);
    ASSERT_NE(Window->Tree(), nullptr);
    // The cursor at the start chooses the form.
    EXPECT_EQ(Window->SelectedObject(), 0);
    EXPECT_EQ(View.OutlineRow, 0);
    EXPECT_EQ(View.Outlined, 0);
    EXPECT_EQ(View.Position, "Line 1 of " + std::to_string(Window->Index()->LineCount()));
    EXPECT_EQ(View.Properties.front(), "Caption = 'Caf\xE9 item'");

    // A stream that is no form opens no window.
    TRecordingView other;
    const std::vector<std::uint8_t> junk{'T', 'P', 'F', '1'};
    EXPECT_THROW(TFormWindowController(other, "f.dll", "JUNK", junk), Exception);
}

TEST_F(FormWindowController, AChoiceAnywhereMovesTheOthersAndShowsItsPage) {
    const int edit = Object("Edit1: TEdit");
    const int button = Object("Button2: TButton");
    const int secret = Object("Secret: TButton");
    EXPECT_TRUE(View.ComponentShown(edit));
    EXPECT_FALSE(View.ComponentShown(button));

    // From the outline: the text moves, the page of the button is shown and it is outlined.
    View.OutlineRow = -1;
    Window->OutlineChosen(button);
    EXPECT_EQ(Window->SelectedObject(), button);
    EXPECT_EQ(View.OutlineRow, -1); // the outline is where the choice came from
    EXPECT_EQ(View.Selection.Cursor, LineCharacter(button));
    EXPECT_EQ(View.Marked, LineCharacter(button));
    EXPECT_EQ(View.Properties, (std::vector<std::string>{"Left = 8", "Caption = 'ITEM'"}));
    ASSERT_EQ(View.Previews.size(), 2u);
    EXPECT_EQ(View.Previews.back().ShownObject, button);
    EXPECT_TRUE(View.ComponentShown(button));
    EXPECT_EQ(View.Outlined, button);

    // From the preview: the outline and the text follow, and the first page comes back.
    Window->PreviewClicked(edit);
    EXPECT_EQ(View.OutlineRow, edit);
    EXPECT_EQ(View.Selection.Cursor, LineCharacter(edit));
    ASSERT_EQ(View.Previews.size(), 3u);
    EXPECT_TRUE(View.ComponentShown(edit));
    EXPECT_EQ(View.Outlined, edit);

    // From the text: a property line of the hidden button chooses it, the cursor stays; it is on
    // no page, so the preview stays as it is.
    const std::size_t inside = LineCharacter(secret) + 20;
    View.Selection = {inside, inside, 0};
    Window->TextCursorMoved(inside);
    EXPECT_EQ(Window->SelectedObject(), secret);
    EXPECT_EQ(View.OutlineRow, secret);
    EXPECT_EQ(View.Selection.Cursor, inside);
    EXPECT_EQ(View.Previews.size(), 3u);
    EXPECT_EQ(View.Outlined, secret);
    const std::size_t line = Window->Index()->LineOfCharacter(inside);
    EXPECT_EQ(View.Position, "Line " + std::to_string(line + 1) + " of " +
                                 std::to_string(Window->Index()->LineCount()));

    // Hidden components shown: drawn afresh for the page shown, the choice outlined again.
    Window->SetShowHidden(true);
    ASSERT_EQ(View.Previews.size(), 4u);
    EXPECT_TRUE(View.Previews.back().ShowHidden);
    EXPECT_EQ(View.Previews.back().ShownObject, edit);
    EXPECT_TRUE(View.ComponentShown(secret));

    // Out of range: nothing changes.
    Window->SelectObject(1000);
    Window->SelectObject(-1);
    EXPECT_EQ(Window->SelectedObject(), secret);
}

TEST_F(FormWindowController, FindCountsMatchesRoundTheEnds) {
    // "item" stands in the caption, the edit's text twice and the button's caption.
    struct Case {
        std::u16string Query;
        bool MatchCase;
        bool Forward;
        std::string Count;
    };
    const Case cases[] = {
        {u"item", false, true, "1 of 4"},      {u"item", true, true, "1 of 1"},
        {u"ITEM", true, true, "1 of 1"},       {u"iteM", true, true, "No matches"},
        {u"caf\u00E9", false, true, "1 of 1"}, {u"caf\u4E00", false, true, "No matches"},
        {u"item", false, false, "4 of 4"},     {u"", false, true, ""},
    };
    for (const Case& c : cases) {
        View.Selection = {};
        View.Count = "unchanged";
        Window->Find(c.Query, c.MatchCase, c.Forward, false);
        EXPECT_EQ(View.Count, c.Count) << std::string(c.Query.begin(), c.Query.end());
    }

    // Stepping on from the match selected, and round from the last to the first.
    View.Selection = {};
    Window->Find(u"item", false, true, false);
    const std::size_t first = View.Selection.Start;
    EXPECT_EQ(View.Selection.Size, 4u);
    EXPECT_EQ(std::string(Window->Shown().substr(Window->Index()->OffsetOfCharacter(first), 4)),
              "item");
    for (const char* count : {"2 of 4", "3 of 4", "4 of 4", "1 of 4"}) {
        Window->Find(u"item", false, true, true);
        EXPECT_EQ(View.Count, count);
    }
    EXPECT_EQ(View.Selection.Start, first);
    Window->Find(u"item", false, false, true);
    EXPECT_EQ(View.Count, "4 of 4");

    // F3 with nothing to find opens the find bar; once it is open, nothing more.
    Window->Find(u"", false, true, true);
    EXPECT_EQ(View.Bar, TFormWindowBar::Find);
    EXPECT_EQ(Window->Bar(), TFormWindowBar::Find);
    View.Count = "unchanged";
    Window->Find(u"", false, true, true);
    EXPECT_EQ(View.Count, "");
}

TEST_F(FormWindowController, GoToLineKeepsWithinTheTextAndEscapeLeavesTheBarFirst) {
    const std::size_t lines = Window->Index()->LineCount();
    Window->ShowLineBar();
    EXPECT_EQ(View.Bar, TFormWindowBar::Line);
    EXPECT_EQ(View.Hint, "1 to " + std::to_string(lines));
    Window->GoToLineEntered(3);
    EXPECT_EQ(View.Bar, TFormWindowBar::None);
    EXPECT_EQ(View.Selection.Cursor, Window->Index()->CharacterOfLine(2));
    EXPECT_EQ(View.TextFocused, 1);
    for (const auto& [asked, line] :
         {std::pair{0, std::size_t{0}}, {-5, 0}, {100000, lines - 1}, {int(lines), lines - 1}}) {
        Window->GoToLine(asked);
        EXPECT_EQ(View.Selection.Cursor, Window->Index()->CharacterOfLine(line)) << asked;
    }

    Window->ShowFindBar();
    Window->Escape(true);
    EXPECT_EQ(View.Bar, TFormWindowBar::None);
    EXPECT_FALSE(View.Closed);
    Window->ShowFindBar();
    Window->Escape(false); // the focus is in the text: the window closes
    EXPECT_TRUE(View.Closed);
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(FormWindowController, SavesTheExactBytesOrUtf8WithLineFeeds) {
    const test::TempFolder folder;
    const std::filesystem::path exact = folder.Path() / "exact.txt";
    const std::filesystem::path utf8 = folder.Path() / "utf8.txt";
    ASSERT_TRUE(Window->SaveText(exact.string(), false));
    ASSERT_TRUE(Window->SaveText(utf8.string(), true));
    EXPECT_EQ(FileText(exact), Window->Text());
    const std::string text = FileText(utf8);
    EXPECT_NE(text.find("Caption = 'Caf\xC3\xA9 item'\n  ClientWidth"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);

    // Save text as: the kinds offered, the one chosen, and a failure told with the path.
    View.Choice = TSaveChoice{exact.string(), 1};
    Window->SaveTextAs();
    EXPECT_EQ(View.Offered.Kinds,
              (std::vector<std::string>{"Form text, Windows-1252 with CR LF (*.txt)",
                                        "Form text, UTF-8 with LF (*.txt)"}));
    EXPECT_EQ(View.Offered.SuggestedName, "TFORM1.txt");
    EXPECT_EQ(FileText(exact), text);
    EXPECT_EQ(View.Error, "");
    const std::string nowhere = (folder.Path() / "no folder" / "x.txt").string();
    View.Choice = TSaveChoice{nowhere, 0};
    Window->SaveTextAs();
    EXPECT_EQ(View.Error, "The text could not be saved in " + nowhere + ".");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

TEST(FormWindowColours, ALineAsTheViewHoldsItHasTheStructureOfItsBytes) {
    // Characters beyond ASCII are no part of the structure, wherever they stand.
    for (const auto& [view, bytes] : {std::pair<std::u16string_view, std::string_view>{
                                          u"  Caption = 'caf\u00E9'", "  Caption = 'cafx'"},
                                      {u"  object \u00C9t\u00E9: TForm", "  object xtx: TForm"},
                                      {u"  Top = 16", "  Top = 16"}}) {
        std::vector<TTextSpan> fromView, fromBytes;
        StructureOfViewLine(view, fromView);
        StructureOfLine(bytes, fromBytes);
        ASSERT_EQ(fromView.size(), fromBytes.size());
        ASSERT_FALSE(fromView.empty());
        for (std::size_t i = 0; i < fromView.size(); ++i)
            EXPECT_TRUE(fromView[i].Start == fromBytes[i].Start &&
                        fromView[i].Size == fromBytes[i].Size &&
                        fromView[i].Piece == fromBytes[i].Piece);
    }
}

} // namespace
} // namespace vorlith
