// The form window's controller with no toolkit: a view that records what it is told, over a form
// of two pages, a hidden button and a letter beyond ASCII. The outline, text and preview follow
// each other; find, go to line, Escape and saving behave as the windows drawing it show them;
// the edited text is followed after its pause, and a changed copy of the program written.
#include "formwindow/FormWindowController.h"

#include "base/Exceptions.h"
#include "resources/ByteSource.h"
#include "resources/ResourceWriter.h"
#include "support/TempFolder.h"
#include "text/Windows1252.h"
#include "writers/FormStreamWriter.h"
#include "writers/PeWriter.h"

#include <algorithm>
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

// A measure that gives every text no room but 7 pixels a character on one line: where things are
// placed does not matter here, what a text needs does.
class TNoMeasure final : public TSceneMeasure {
public:
    TBounds TextSize(const TSceneControl&) override { return {}; }
    TEdges ClientMargins(const TSceneControl&) override { return {}; }
    int TextWidth(const TSceneControl& control) override {
        return 7 * static_cast<int>(control.Text.size());
    }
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
    void MarkLine(std::size_t character) override { LineMarked = character; }
    void FocusText() override { ++TextFocused; }
    void ShowPosition(const std::string& text) override { Position = text; }
    void SetTextEditable(bool editable) override { Editable = editable; }
    std::u16string EditedText() const override { return Edited; }
    void StartEditPause(int milliseconds) override { Pause = milliseconds; }
    void LoadText(std::string_view text) override {
        Loaded = text;
        Selection = {};
    }
    std::vector<TClippedComponent> ClippedComponents() const override {
        std::vector<TClippedComponent> clipped;
        for (const TSceneControl& control : Scene.Controls)
            if (control.Clipped)
                clipped.push_back({control.Id, control.Name, control.Text, control.NeededWidth,
                                   control.Layout.Width});
        return clipped;
    }
    void MarkObjects(std::span<const int> objects) override {
        Marked.assign(objects.begin(), objects.end());
    }
    void ShowFindings(std::span<const TFinding> findings) override {
        Findings.clear();
        for (const TFinding& finding : findings)
            Findings.push_back(finding.Text);
    }
    std::optional<std::string> ChooseOpenFile(const std::string&,
                                              const std::vector<std::string>&) override {
        return Opened;
    }
    void ShowTextError(std::size_t character, const std::string& message) override {
        ErrorAt = character;
        TextError = message;
    }
    void ShowMessage(const std::string& text) override { Message = text; }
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

    std::string Loaded;
    std::vector<int> Marked;
    std::vector<std::string> Findings;
    std::optional<std::string> Opened;
    bool Editable = false;
    std::u16string Edited;
    int Pause = 0;
    std::size_t ErrorAt = 0;
    std::string TextError;
    std::string Message;
    int OutlinesShown = 0;
    int OutlineRow = -1;
    TTextSelection Selection;
    std::size_t LineMarked = 0;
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

// Form1 holds a page control of two pages, each with a control, and a hidden button; the edit's
// Tag is stored wider than it needs.
std::vector<std::uint8_t> PagedForm(std::string_view buttonCaption = "ITEM") {
    test::FormStreamWriter w;
    w.Signature().Object("TForm1", "Form1").Property("Caption").Str("Caf\xE9 item");
    w.Property("ClientWidth").Int(300).Property("ClientHeight").Int(200).EndList();
    w.Object("TPageControl", "Pages").Property("Width").Int(300).Property("Height").Int(150);
    w.Property("ActivePage").Identifier("PageOne").EndList();
    w.Object("TTabSheet", "PageOne").Property("Caption").Str("One").EndList();
    w.Object("TEdit", "Edit1").Property("Left").Int(8).Property("Text").Str("Item iTem");
    w.Property("Tag").Int32Value(5);
    w.EndList().EndList();
    w.EndList(); // PageOne's children
    w.Object("TTabSheet", "PageTwo").Property("Caption").Str("Two").EndList();
    w.Object("TButton", "Button2").Property("Left").Int(8).Property("Caption").Str(buttonCaption);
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
    EXPECT_EQ(View.LineMarked, LineCharacter(button));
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

// The text as a view holds it after an edit: LF line ends, one change made.
std::u16string Edited(std::string_view text, std::string_view from, std::string_view to) {
    std::string edited(text);
    edited.replace(edited.find(from), from.size(), to);
    std::u16string view;
    for (std::size_t i = 0; i < edited.size(); ++i)
        if (edited[i] != '\r')
            view += Utf16FromWindows1252(std::string_view(&edited[i], 1));
    return view;
}

std::string SceneText(const TScene& scene, std::string_view name) {
    for (const TSceneControl& control : scene.Controls)
        if (control.Name == name)
            return control.Text;
    return "(not drawn)";
}

TEST_F(FormWindowController, TheEditedTextIsFollowedAfterItsPause) {
    EXPECT_FALSE(View.Editable);
    Window->TextEdited(); // not editing: no pause
    EXPECT_EQ(View.Pause, 0);
    Window->SetEditing(true);
    EXPECT_TRUE(View.Editable);
    Window->TextEdited();
    EXPECT_EQ(View.Pause, TFormWindowController::EditPause);

    // A caption changed: the preview draws it; every other value keeps its stored bytes (the
    // wide Tag among them), and the text is held with CR LF line ends again.
    const std::string original(Window->Text());
    View.Edited = Edited(original, "'ITEM'", "'Press'");
    Window->EditPaused();
    ASSERT_EQ(View.Previews.size(), 2u);
    EXPECT_EQ(SceneText(View.Scene, "Button2"), "Press");
    EXPECT_EQ(std::vector<std::uint8_t>(Window->Stream().begin(), Window->Stream().end()),
              PagedForm("Press"));
    EXPECT_EQ(View.TextError, "");
    std::string expected = original;
    expected.replace(expected.find("'ITEM'"), 6, "'Press'");
    EXPECT_EQ(Window->Text(), expected);
    EXPECT_EQ(View.Properties.front(), "Caption = 'Caf\xE9 item'"); // the cursor's object

    // Errors: the line marked with its message, the preview and the stream as they were, the
    // outline following the text all the same.
    const std::vector<std::uint8_t> good(Window->Stream().begin(), Window->Stream().end());
    const int outlines = View.OutlinesShown;
    struct Case {
        std::string_view From, To;
        std::string Message;
    };
    const Case cases[] = {
        {"Left = 8\r\n        Caption = 'Press'", "Left = \r\n        Caption = 'Press'", "line "},
        {"'Press'", "'Pr\xE9ss' + ", "line "},
        {"object Secret: TButton", "object Secret: TButton\r\n  object More: TLabel\r\n  end",
         "line "},
    };
    for (const Case& c : cases) {
        View.Edited = Edited(expected, c.From, c.To);
        Window->EditPaused();
        EXPECT_TRUE(View.TextError.starts_with(c.Message)) << View.TextError;
        EXPECT_EQ(Window->TextError(), View.TextError);
        EXPECT_EQ(View.Previews.size(), 2u);
        EXPECT_EQ(std::vector<std::uint8_t>(Window->Stream().begin(), Window->Stream().end()),
                  good);
    }
    EXPECT_EQ(View.OutlinesShown, outlines + 3);

    // A character that the form's code page cannot hold is an error of its line.
    std::u16string foreign = Edited(expected, "'Press'", "'Pr?ss'");
    const std::size_t at = foreign.find(u"Pr?ss") + 2;
    foreign[at] = u'\u4E00';
    const std::size_t line = std::count(foreign.begin(), foreign.begin() + at, u'\n');
    View.Edited = foreign;
    Window->EditPaused();
    EXPECT_EQ(View.TextError,
              "line " + std::to_string(line + 1) + ": a character that Windows-1252 cannot hold");
    EXPECT_EQ(View.ErrorAt, Window->Index()->CharacterOfLine(line));

    // Mended, the preview follows again and the error goes.
    View.Edited = Edited(expected, "'Press'", "'Go'");
    Window->EditPaused();
    EXPECT_EQ(View.TextError, "");
    EXPECT_EQ(View.Previews.size(), 3u);
    EXPECT_EQ(SceneText(View.Scene, "Button2"), "Go");

    Window->SetEditing(false);
    EXPECT_FALSE(View.Editable);
}

TEST_F(FormWindowController, ATranslationIsShownWithWhatItClips) {
    EXPECT_FALSE(Window->CanTranslate());
    std::string asked;
    Window->SetTranslator([&asked](std::span<const std::uint8_t> stream, const std::string& form,
                                   const std::string& po) {
        EXPECT_EQ(std::vector<std::uint8_t>(stream.begin(), stream.end()), PagedForm());
        asked = form + " " + po;
        if (po == "broken.po")
            throw Exception("broken.po: not a PO file");
        return TTranslatedForm{PagedForm("Press here to go on"),
                               {"\"TFORM1|Gone.Caption\": names no text of the form; left out"}};
    });
    EXPECT_TRUE(Window->CanTranslate());
    Window->TranslateFromPo(); // cancelled
    EXPECT_EQ(asked, "");

    Window->SetEditing(true);
    View.Opened = "de.po";
    Window->TranslateFromPo();
    EXPECT_EQ(asked, "TFORM1 de.po");
    EXPECT_TRUE(Window->Translated());
    EXPECT_FALSE(View.Editable); // a translation is shown read-only
    EXPECT_FALSE(Window->Editing());
    EXPECT_EQ(View.Loaded, Window->Shown());
    EXPECT_NE(View.Loaded.find("Caption = 'Press here to go on'"), std::string::npos);
    EXPECT_EQ(std::vector<std::uint8_t>(Window->Stream().begin(), Window->Stream().end()),
              PagedForm("Press here to go on"));

    // The button's caption needs 19 characters of 7 pixels and its own margins; a button is 75
    // wide.
    const int button = Object("Button2: TButton");
    EXPECT_EQ(View.Marked, std::vector<int>{button});
    EXPECT_EQ(View.Findings, (std::vector<std::string>{
                                 "Button2: \"Press here to go on\" needs 139 pixels, has 75",
                                 "\"TFORM1|Gone.Caption\": names no text of the form; left out"}));
    // A finding chooses its component, on its page; the marks stay on the preview drawn anew.
    View.Marked.clear();
    Window->FindingChosen(0);
    EXPECT_EQ(Window->SelectedObject(), button);
    EXPECT_TRUE(View.ComponentShown(button));
    EXPECT_EQ(View.Marked, std::vector<int>{button});
    Window->FindingChosen(1); // no object
    Window->FindingChosen(7);
    EXPECT_EQ(Window->SelectedObject(), button);

    // A translation that fails says why and leaves what is shown.
    View.Opened = "broken.po";
    Window->TranslateFromPo();
    EXPECT_EQ(View.Error, "The form could not be translated.\nbroken.po: not a PO file");
    EXPECT_EQ(View.Findings.size(), 2u);
}

TEST_F(FormWindowController, AComparisonMarksWhatChangedInBothWindows) {
    TRecordingView newView;
    TFormWindowController newer(newView, "/else/where/forms.dll", "TFORM1", PagedForm("Press"));
    newView.Controller = &newer;
    // Asked before the other form is read: nothing yet, then both marked once it is.
    Window->CompareWith(newer);
    EXPECT_TRUE(Window->Changes().empty());
    newer.TextShown();
    ASSERT_TRUE(newView.RunPosted());
    ASSERT_EQ(Window->Changes().size(), 1u);
    const int button = Object("Button2: TButton");
    const std::string line = "~ Form1.Pages.PageTwo.Button2.Caption: 'ITEM' -> 'Press'";
    EXPECT_EQ(View.Marked, std::vector<int>{button});
    EXPECT_EQ(newView.Marked, std::vector<int>{button});
    EXPECT_EQ(View.Findings, std::vector<std::string>{line});
    EXPECT_EQ(newView.Findings, std::vector<std::string>{line});
    newer.FindingChosen(0);
    EXPECT_EQ(newer.SelectedObject(), button);

    // The same form on both sides; a window that goes leaves the other alone.
    {
        TRecordingView sameView;
        TFormWindowController same(sameView, "f.dll", "TFORM1", PagedForm());
        sameView.Controller = &same;
        same.TextShown();
        ASSERT_TRUE(sameView.RunPosted());
        Window->CompareWith(same);
        EXPECT_EQ(View.Findings, std::vector<std::string>{"The forms are the same"});
        EXPECT_TRUE(View.Marked.empty());
    }
    Window->SelectObject(button);
    EXPECT_EQ(View.Outlined, button);
}

// The bytes of each language of form name in the program at path.
std::vector<std::vector<std::uint8_t>> StoredForms(const std::string& path, std::string_view name) {
    std::uint32_t code = 0;
    const std::unique_ptr<ByteSource> source = OpenFileBytes(path, code);
    const ResourceWriter reader(*source);
    const ResourceId type = ResourceId::FromNumber(10);
    const ResourceId id = ResourceId::FromName(std::string(name));
    std::vector<std::vector<std::uint8_t>> forms;
    for (const std::uint16_t language : reader.Languages(type, id))
        forms.push_back(reader.Read(type, id, language));
    return forms;
}

TEST(FormWindowProgramCopy, HoldsTheEditedFormInEveryLanguageAndNothingElseChanged) {
    const test::TempFolder folder;
    const std::string program = folder.File("forms.dll");
    const std::vector<std::uint8_t> other{'T', 'P', 'F', '0', 0};
    test::PeWriter()
        .Add(10, "TFORM1", 0, PagedForm())
        .Add(10, "TFORM1", 0x407, PagedForm())
        .Add(10, "TOTHER", 0, other)
        .Build()
        .SaveTo(program);
    const std::vector<std::vector<std::uint8_t>> before = StoredForms(program, "TFORM1");

    TRecordingView view;
    TFormWindowController window(view, program, "TFORM1", PagedForm());
    view.Controller = &window;
    window.TextShown();
    ASSERT_TRUE(view.RunPosted());
    window.SetEditing(true);
    view.Edited = Edited(window.Text(), "'ITEM'", "'Press'");
    window.EditPaused();

    // The copy: the form's new stream in both languages, the other form as it was; the program
    // itself unchanged.
    const std::string copy = folder.File("forms-changed.dll");
    view.Choice = TSaveChoice{copy, 0};
    window.SaveProgramCopyAs();
    EXPECT_EQ(view.Offered.SuggestedName, "forms-changed.dll");
    EXPECT_EQ(view.Offered.Folder, folder.Path().string());
    EXPECT_EQ(view.Error, "");
    EXPECT_EQ(view.Message, "The copy was written to " + copy + ".");
    EXPECT_EQ(StoredForms(copy, "TFORM1"),
              (std::vector<std::vector<std::uint8_t>>(2, PagedForm("Press"))));
    EXPECT_EQ(StoredForms(copy, "TOTHER"), std::vector<std::vector<std::uint8_t>>{other});
    EXPECT_EQ(StoredForms(program, "TFORM1"), before);

    // Never over the program itself; a text that does not convert writes nothing.
    EXPECT_THROW(window.SaveProgramCopy(program), Exception);
    view.Edited = Edited(window.Text(), "'Press'", "'Press' +");
    window.EditPaused();
    ASSERT_NE(window.TextError(), "");
    const std::string failed = folder.File("failed.dll");
    view.Choice = TSaveChoice{failed, 0};
    window.SaveProgramCopyAs();
    EXPECT_TRUE(view.Error.starts_with("The copy could not be written.\nline ")) << view.Error;
    EXPECT_FALSE(std::filesystem::exists(failed));
    EXPECT_EQ(StoredForms(program, "TFORM1"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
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
