/*
 * Decides what one form's window shows and tells the view, FView, to show it. The constructor
 * turns the form stream into text; TextShown then starts a worker that indexes that text and
 * prepares the preview, and TakeAnalysis takes the result over. Until then FIndex and FAnalysis
 * are null and the methods that need them return early. A choice made in the outline or the text
 * goes through Link, which brings the other panes into line. Edits and translations replace the
 * text through TakeText and the picture through TakeStream, so after an edit that does not convert
 * the text is newer than the picture. Two controllers can be paired to compare their forms, each
 * holding a plain pointer to the other.
 */
#include "formwindow/FormWindowController.h"

#include "base/Streams.h"
#include "changedcopy/ChangedCopy.h"
#include "changedcopy/ReplacedFile.h"
#include "formstream/EditedForm.h"
#include "formstream/FormStreamToText.h"
#include "preview/PreviewTree.h"
#include "resources/FormsType.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"
#include "ui/Components.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <map>
#include <utility>

namespace vorlith {

namespace {

// The form text of stream, the value kinds of later class-library versions read.
std::vector<std::uint8_t> TextOfStream(std::span<const std::uint8_t> stream) {
    TMemoryStream input(std::vector<std::uint8_t>(stream.begin(), stream.end()));
    TMemoryStream output(RoomForTextOf(input.Size()));
    FormStreamToText(input, output, TFormTextOptions{.LaterKinds = true});
    return output.TakeBytes();
}

// How the window reads form text back: as the conversion writes it, the later kinds included.
TFormStreamOptions TextReading() {
    // EditPaused and SaveProgramCopy both read with these options, to match TextOfStream, which
    // writes the later kinds into the text.
    TFormStreamOptions options;
    options.LaterKinds = true;
    return options;
}

// The line (from 0) of the first character of text that Windows-1252 cannot hold (a NUL too, at
// which an 8-bit text would end); none when it holds them all.
std::optional<std::size_t> LineNot1252(std::u16string_view text) {
    std::size_t line = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // CR LF counts once, at its LF, and a lone CR or LF counts as a break too. In "a", CR LF,
        // "b", CR, then a Chinese character, the result is 2. Characters from 0x80 on are tried
        // one at a time by a round trip through Windows-1252.
        if (c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++line;
        else if (c == 0 || (c >= 0x80 && Utf16FromWindows1252(Windows1252FromUtf16(
                                             text.substr(i, 1))) != text.substr(i, 1)))
            return line;
    }
    return std::nullopt;
}

// Sets a flag for as long as it lives.
class TFlagScope {
public:
    // The destructor also clears the flag when a view call throws. It sets false rather than the
    // earlier value, so a second scope nested on the same flag would end the outer one early.
    explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

// The folder of a path and its file name, apart.
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
    // Cuts at the last separator of either kind: "C:\apps\tool.exe" gives "C:\apps" and
    // "tool.exe". A path without a separator gives an empty folder.
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

std::uint32_t TextPieceColour(TTextPiece piece) noexcept {
    // Indexed by the value of the TTextPiece, so the rows must stay in the order of its
    // enumerators; a new enumerator needs a row here.
    static constexpr std::uint32_t colours[] = {
        0x1F3F9F, // keywords
        0x704010, // names
        0x006A70, // class names
        0x2A702A, // strings
        0x8A2A6A, // numbers
        0x808080, // binary values
    };
    return colours[static_cast<std::size_t>(piece)];
}

void StructureOfViewLine(std::u16string_view line, std::vector<TTextSpan>& spans) {
    // One byte for each UTF-16 unit, so that the spans found in the copy fit the view's line
    // unchanged. A UTF-8 copy would give an accented letter two bytes and shift the spans after
    // it. Anything beyond ASCII is read as the letter x.
    std::string ascii(line.size(), 'x');
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] < 0x80)
            ascii[i] = static_cast<char>(line[i]);
    StructureOfLine(ascii, spans);
}

// What is worked out from one state of the form. Either Tree, Prepared and Pages are filled, or
// Tree is null and TreeFailure says why. Index only carries the worker's result: TakeAnalysis
// moves it into FIndex and TakeStream leaves it empty, so read FIndex and not this one.
struct TFormWindowController::TAnalysis {
    TFormTextIndex Index;
    std::unique_ptr<TFormDocument> Tree;
    std::shared_ptr<TPreparedDrawing> Prepared;
    std::vector<TScenePage> Pages;
    std::string TreeFailure;
};

// FText is converted from FStored, and members are initialised in the order of their declaration,
// so FStored must be declared before FText. FShown is filled only when the text has line breaks
// other than CR LF; FText keeps the exact bytes of the conversion.
TFormWindowController::TFormWindowController(TFormWindowView& view, std::string fileName,
                                             std::string formName,
                                             std::span<const std::uint8_t> stream)
    : FView(view), FFileName(std::move(fileName)), FFormName(std::move(formName)),
      FStored(stream.begin(), stream.end()), FText(TextOfStream(FStored)) {
    if (!HasOnlyCrLfLineBreaks(Text()))
        FShown = WithCrLfLineBreaks(Text());
}

// The worker uses this object and views of its text and stream, so it must end before the members
// go. The partner's pointer is cleared so that it does not call a controller that is gone.
TFormWindowController::~TFormWindowController() {
    Stop();
    if (FCompared)
        FCompared->FCompared = nullptr;
}

// Waits until the whole reading is done, as the task looks at no stop request; a second call finds
// nothing to join. The worker calls PrepareDrawing and Post on the view, so the view must still be
// whole when this is called.
void TFormWindowController::Stop() {
    if (FWorker.joinable())
        FWorker.join();
}

// Null before the analysis arrives and when the form gave no preview. The pointer holds until
// TakeStream replaces FAnalysis.
const TFormDocument* TFormWindowController::Tree() const noexcept {
    return FAnalysis ? FAnalysis->Tree.get() : nullptr;
}

void TFormWindowController::TextShown() {
    // Only the first call starts the worker, however often the view reports the text as shown.
    if (std::exchange(FRead, true))
        return;
    // The objects and the preview's layout are read while the text is on the screen, and shown
    // when they are there.
    auto read = [this, shown = Shown(), bytes = std::span<const std::uint8_t>(FStored)] {
        // From here on this runs on the worker thread. The text and the bytes are views into the
        // controller's members, not copies, so these must not change before the task ends;
        // EditPaused and ShowTranslation keep to that by returning until Ready.
        auto analysis = std::make_shared<TAnalysis>();
        analysis->Index = TFormTextIndex(shown);
        // The index is built outside the try, so a form whose preview cannot be read still gets
        // its outline. A failure in any of the three steps drops the tree, and its message travels
        // in TreeFailure.
        try {
            analysis->Tree = std::make_unique<TFormDocument>(ReadPreviewTree(bytes));
            analysis->Prepared = FView.PrepareDrawing(*analysis->Tree);
            analysis->Pages = ScenePages(*analysis->Tree);
        } catch (const std::exception& failure) {
            analysis->Tree.reset();
            analysis->TreeFailure = failure.what();
        }
        // The members and the panes are changed in the posted task, not on this thread. The
        // analysis is a shared_ptr because a std::function must be copyable.
        FView.Post([this, analysis] { TakeAnalysis(analysis); });
    };
    FWorker = std::jthread(std::move(read));
}

void TFormWindowController::TakeAnalysis(std::shared_ptr<TAnalysis> analysis) {
    // Set before the calls below, as TextCursorMoved and Link do nothing without an index.
    FIndex = std::make_unique<TFormTextIndex>(std::move(analysis->Index));
    FView.ShowOutline();
    // Without a tree FAnalysis stays null: OutlineComponent and SetShowHidden then leave the
    // preview alone, while the outline and the text still follow each other.
    if (analysis->Tree) {
        FAnalysis = std::move(analysis);
        ShowPreview(-1);
    } else {
        FView.ShowPreviewFailure("No preview: " + analysis->TreeFailure);
    }
    // Cursor moves before this point were ignored for want of an index, so the object under the
    // cursor is linked now.
    TextCursorMoved(FView.TextSelection().Cursor);
    // The old side of the pair does the comparing. Either window may be ready last, so both ask
    // for it here, and TryCompare returns until both are.
    if (FCompared)
        (FOld ? this : FCompared)->TryCompare();
}

// The result is a view into the shown text, valid until TakeText replaces that text. An object out
// of range gives an empty label.
std::string_view TFormWindowController::ObjectLabel(int object) const {
    if (!FIndex || object < 0 || static_cast<std::size_t>(object) >= FIndex->Objects().size())
        return {};
    const TFormTextObject& o = FIndex->Objects()[static_cast<std::size_t>(object)];
    return Shown().substr(o.LabelStart, o.LabelSize);
}

bool TFormWindowController::ObjectInherited(int object) const {
    return FIndex && object >= 0 && static_cast<std::size_t>(object) < FIndex->Objects().size() &&
           FIndex->Objects()[static_cast<std::size_t>(object)].Inherited;
}

// Selecting a row from within Link can come back here as a choice; FLinking drops that echo.
void TFormWindowController::OutlineChosen(int object) {
    if (!FLinking)
        Link(object, TFrom::Outline);
}

// Brings the panes to one object. The pane that the choice came from is not set again: a click in
// the middle of an object's text must not throw the cursor back to its header line. An object out
// of range, -1 included, changes nothing, so the earlier choice stays.
void TFormWindowController::Link(int object, TFrom from) {
    if (!FIndex || object < 0 || static_cast<std::size_t>(object) >= FIndex->Objects().size())
        return;
    FSelected = object;
    // Held through the view calls below, which can report back to OutlineChosen and
    // TextCursorMoved; without it they would start another Link inside this one.
    const TFlagScope linking(FLinking);
    const std::size_t line = FIndex->Objects()[static_cast<std::size_t>(object)].HeaderLine;
    const std::size_t position = FIndex->CharacterOfLine(line);
    if (from != TFrom::Outline)
        FView.SelectOutlineRow(object);
    if (from != TFrom::Text)
        FView.SelectText(position, 0);
    FView.MarkLine(position);
    FView.ShowProperties(PropertiesOf(*FIndex, Shown(), object));
    OutlineComponent(object);
}

// Draws the preview with the page of shownObject in front, -1 for no object in particular. It
// needs FAnalysis and does not check it. The object and its page are remembered for later redraws
// and for OutlineComponent, and the marks are handed over again after the new drawing.
void TFormWindowController::ShowPreview(int shownObject) {
    FView.ShowPreview(*FAnalysis->Tree, FAnalysis->Prepared.get(), {shownObject, FShowHidden});
    FShownObject = shownObject;
    FShownPage = PageHolding(FAnalysis->Pages, shownObject);
    if (!FMarked.empty())
        FView.MarkObjects(FMarked);
}

// Expects text with CR LF breaks, as FShown is cleared rather than filled. Equal text returns at
// once, which keeps the choice and the outline. Otherwise the index is built after FText and
// FShown are set, since it reads Shown(), and the choice is dropped because its number belonged to
// the old index.
void TFormWindowController::TakeText(std::string text) {
    if (text == Shown())
        return;
    FText.assign(text.begin(), text.end());
    FShown.clear();
    FIndex = std::make_unique<TFormTextIndex>(Shown());
    FSelected = -1;
    FView.ShowOutline();
}

// Builds everything in a local analysis before it touches a member, so a stream that cannot be
// read throws with FEdited, FAnalysis and the picture unchanged. EditPaused relies on this to keep
// the last good picture.
void TFormWindowController::TakeStream(std::vector<std::uint8_t> stream) {
    auto analysis = std::make_shared<TAnalysis>();
    analysis->Tree = std::make_unique<TFormDocument>(ReadPreviewTree(stream));
    analysis->Prepared = FView.PrepareDrawing(*analysis->Tree);
    analysis->Pages = ScenePages(*analysis->Tree);
    FEdited = std::move(stream);
    FAnalysis = std::move(analysis);
    ShowPreview(FShownObject);
}

void TFormWindowController::TranslateFromPo() {
    if (!FTranslator || !Ready())
        return;
    const std::optional<std::string> path =
        FView.ChooseOpenFile("Translate from PO", {"PO files (*.po)", "All files (*)"});
    if (!path)
        return;
    try {
        // Starts from FStored, the form as it was read, so edits and an earlier translation do not
        // carry over into the new one.
        TTranslatedForm translated = FTranslator(FStored, FFormName, *path);
        ShowTranslation(std::move(translated.Stream), translated.Notes);
    } catch (const Exception& failure) {
        FView.ShowError("The form could not be translated.\n" + failure.Message());
    }
}

void TFormWindowController::ShowTranslation(std::vector<std::uint8_t> stream,
                                            std::span<const std::string> notes) {
    if (!Ready())
        return;
    SetEditing(false);
    // Made before the stream is moved away. This and TakeStream come ahead of TakeText, so a
    // stream that does not convert leaves the shown text as it was.
    const std::vector<std::uint8_t> text = TextOfStream(stream);
    TakeStream(std::move(stream));
    TakeText(WithCrLfLineBreaks({reinterpret_cast<const char*>(text.data()), text.size()}));
    FView.LoadText(Shown());
    FTranslated = true;
    FTextError.clear();
    FView.ShowTextError(0, {});

    // Asked for only after TakeStream has drawn the translated form, since the widths are those of
    // the preview.
    FClipped = FView.ClippedComponents();
    FMarked.clear();
    FFindings.clear();
    // A finding reads like: Button1: "Abbrechen" needs 62 pixels, has 50. The name is converted
    // from Windows-1252, while the clipped text is added as it comes.
    for (const TClippedComponent& clipped : FClipped) {
        FMarked.push_back(clipped.Object);
        FFindings.push_back({clipped.Object, Utf8FromWindows1252(clipped.Name) + ": \"" +
                                                 clipped.Text + "\" needs " +
                                                 std::to_string(clipped.NeededWidth) +
                                                 " pixels, has " + std::to_string(clipped.Width)});
    }
    for (const std::string& note : notes)
        FFindings.push_back({-1, note});
    FView.MarkObjects(FMarked);
    FView.ShowFindings(FFindings);
    TextCursorMoved(FView.TextSelection().Cursor);
}

// This window becomes the old side and other the new one. Former partners are released first: with
// A and B paired, A.CompareWith(C) clears B's pointer before A and C are joined, so no window
// points at one that has moved on.
void TFormWindowController::CompareWith(TFormWindowController& other) {
    if (&other == this)
        return;
    for (TFormWindowController* window : {this, &other})
        if (window->FCompared)
            window->FCompared->FCompared = nullptr;
    FCompared = &other;
    FOld = true;
    other.FCompared = this;
    other.FOld = false;
    // TryCompare takes a filled FChanges as a comparison already made, so it must be empty for the
    // new pair.
    FChanges.clear();
    TryCompare();
}

void TFormWindowController::ShowMarks(std::vector<int> marked, std::vector<TFinding> findings) {
    FMarked = std::move(marked);
    FFindings = std::move(findings);
    FView.MarkObjects(FMarked);
    FView.ShowFindings(FFindings);
}

// Does nothing unless called on the old side with both windows ready. Equal forms leave FChanges
// empty, so a later call compares them again.
void TFormWindowController::TryCompare() {
    TFormWindowController* other = FCompared;
    if (!other || !FOld || !Ready() || !other->Ready() || !FChanges.empty())
        return;
    // Every object and value kept, as vorlith-dump --diff reads them.
    TFormLimits limits;
    limits.MaxObjects = 1'000'000;
    limits.MaxValues = 5'000'000;
    limits.Tags |= LaterFormTags;
    try {
        const TFormDocument before = ReadFormDocument(Stream(), limits);
        const TFormDocument after = ReadFormDocument(other->Stream(), limits);
        FChanges = DiffForms(before, after, FFormName);
        // The objects by their paths as the comparison names them, in the order of the text.
        const auto places = [](const TFormDocument& document) {
            // Numbers the objects from 0, parents before children, to match the object numbers of
            // the text index that marks and findings use. A form Form1 holding an unnamed TLabel,
            // Button1 and another unnamed TLabel gives Form1 0, "Form1.<TLabel 1>" 1,
            // "Form1.Button1" 2 and "Form1.<TLabel 2>" 3. These paths must be spelled as DiffForms
            // spells them, or the look-up finds nothing.
            std::map<std::string, int> ids;
            std::vector<std::pair<const TFormObject*, std::string>> pending{
                {&document.Root, document.Root.Name.empty() ? "<" + document.Root.ClassName + " 1>"
                                                            : document.Root.Name}};
            int id = 0;
            while (!pending.empty()) {
                auto [object, path] = std::move(pending.back());
                pending.pop_back();
                // When a path occurs twice the first object keeps it, but the number is used up
                // all the same, so the objects after it stay in step with the text.
                ids.emplace(path, id++);
                std::map<std::string_view, int> ordinals;
                std::vector<std::pair<const TFormObject*, std::string>> children;
                for (const TFormObject& child : object->Children)
                    children.emplace_back(
                        &child, path + "." +
                                    (child.Name.empty()
                                         ? "<" + child.ClassName + " " +
                                               std::to_string(++ordinals[child.ClassName]) + ">"
                                         : child.Name));
                // Pushed in reverse, so that the first child is popped next and its whole subtree
                // is numbered before its sibling.
                pending.insert(pending.end(), std::make_move_iterator(children.rbegin()),
                               std::make_move_iterator(children.rend()));
            }
            return ids;
        };
        const std::map<std::string, int> oldIds = places(before);
        const std::map<std::string, int> newIds = places(after);
        const auto find = [](const std::map<std::string, int>& ids, const std::string& path) {
            const auto found = ids.find(path);
            return found == ids.end() ? -1 : found->second;
        };
        std::vector<int> oldMarks, newMarks;
        std::vector<TFinding> oldFindings, newFindings;
        for (const TFormChange& change : FChanges) {
            // An added object has no number on the old side and a removed one none on the new
            // side. The change is still listed in both windows, with -1 where there is nothing to
            // go to.
            const int oldId =
                change.Kind == TFormChange::ObjectAdded ? -1 : find(oldIds, change.Path);
            const int newId =
                change.Kind == TFormChange::ObjectRemoved ? -1 : find(newIds, change.Path);
            const char mark =
                change.Kind == TFormChange::ObjectAdded || change.Kind == TFormChange::PropertyAdded
                    ? '+'
                : change.Kind == TFormChange::ObjectRemoved ||
                        change.Kind == TFormChange::PropertyRemoved
                    ? '-'
                    : '~';
            std::string line = std::string(1, mark) + " " + change.Path;
            if (!change.Property.empty())
                line += "." + change.Property;
            // A changed property reads "~ Form1.Button1.Width: 75 -> 90", one with a single value
            // "- Form1.Button1.Width: 75", and an added object without values "+ Form1.Button1
            // (TButton)".
            if (!change.OldText.empty() && !change.NewText.empty())
                line += ": " + change.OldText + " -> " + change.NewText;
            else if (!change.OldText.empty() || !change.NewText.empty())
                line += ": " + change.OldText + change.NewText;
            else if (change.IsObjectChange())
                line += " (" + change.ClassName + ")";
            line = Utf8FromWindows1252(line);
            // An object with three changed properties enters the marks three times; they are not
            // made unique here.
            if (oldId >= 0)
                oldMarks.push_back(oldId);
            if (newId >= 0)
                newMarks.push_back(newId);
            oldFindings.push_back({oldId, line});
            newFindings.push_back({newId, line});
        }
        if (FChanges.empty())
            oldFindings = newFindings = {{-1, "The forms are the same"}};
        ShowMarks(std::move(oldMarks), std::move(oldFindings));
        other->ShowMarks(std::move(newMarks), std::move(newFindings));
    } catch (const std::exception& failure) {
        for (TFormWindowController* window : {this, other})
            window->ShowMarks({}, {{-1, std::string("No comparison: ") + failure.what()}});
    }
}

// The line is an index into FFindings, so the view must list the findings in the order it was
// given them. Notes and changes without an object here carry -1 and choose nothing.
void TFormWindowController::FindingChosen(std::size_t line) {
    if (line < FFindings.size() && FFindings[line].Object >= 0)
        SelectObject(FFindings[line].Object);
}

void TFormWindowController::OutlineComponent(int object) {
    if (!FAnalysis)
        return;
    // An object on a page that the preview does not show: the preview shows that page.
    if (const int page = PageHolding(FAnalysis->Pages, object);
        page >= 0 && page != FShownPage && !FView.ComponentShown(object))
        ShowPreview(object);
    // Comes after a possible redraw, so that the outline is placed on the page now shown.
    FView.OutlineComponent(object);
}

void TFormWindowController::SetShowHidden(bool shown) {
    // Kept even without an analysis, so that the first drawing already follows it.
    FShowHidden = shown;
    if (FAnalysis) {
        ShowPreview(FShownObject);
        if (FSelected >= 0)
            OutlineComponent(FSelected);
    }
}

void TFormWindowController::TextCursorMoved(std::size_t character) {
    if (!FIndex)
        return;
    const std::size_t line = FIndex->LineOfCharacter(character);
    // The position is shown even while Link runs, as the cursor has moved all the same; only the
    // linking back is held off below.
    FView.ShowPosition("Line " + std::to_string(line + 1) + " of " +
                       std::to_string(FIndex->LineCount()));
    if (FLinking)
        return;
    if (const int object = FIndex->ObjectAtLine(line); object != FSelected)
        Link(object, TFrom::Text);
}

void TFormWindowController::ShowFindBar() {
    FBar = TFormWindowBar::Find;
    FView.ShowBar(FBar, {});
}

void TFormWindowController::ShowLineBar() {
    FBar = TFormWindowBar::Line;
    FView.ShowBar(FBar, FIndex ? "1 to " + std::to_string(FIndex->LineCount()) : std::string());
}

void TFormWindowController::Find(std::u16string_view query, bool matchCase, bool forward,
                                 bool fromSelection) {
    if (query.empty() && fromSelection && FBar != TFormWindowBar::Find) {
        ShowFindBar();
        return;
    }
    if (!FIndex)
        return;
    // The text is 8-bit: a character that it cannot hold is found nowhere.
    const std::string pattern = Windows1252FromUtf16(query);
    // A query that does not survive the round trip skips the search and ends in "No matches";
    // otherwise its altered form could match text that nobody asked for.
    const bool representable = Utf16FromWindows1252(pattern) == query;
    const TTextSearch search(pattern, matchCase);
    const std::string_view text = Shown();
    const TTextSelection selection = FView.TextSelection();
    // The view counts characters, the search byte offsets; the index translates between them.
    const std::size_t start = FIndex->OffsetOfCharacter(selection.Start);
    std::size_t found = std::string_view::npos;
    if (representable && !search.Empty()) {
        if (forward) {
            // With a match selected at offset 10, a repeated search starts at 11 to get past it,
            // while one with fromSelection false starts at 10, so the same match can hold as the
            // query grows. A search that finds nothing goes on from the other end of the text.
            found = search.Next(text, start + (fromSelection && selection.Size > 0 ? 1 : 0));
            if (found == std::string_view::npos)
                found = search.Next(text, 0);
        } else {
            found = search.Previous(text, start);
            if (found == std::string_view::npos)
                found = search.Previous(text, text.size());
        }
    }
    if (found == std::string_view::npos) {
        FView.ShowFindCount(query.empty() ? std::string() : "No matches");
        return;
    }
    const std::size_t character = FIndex->CharacterOfOffset(found);
    // Up to its last character and one on, so that a match that ends a row of a long line leaves
    // the row's wrap mark out.
    FView.SelectText(character,
                     FIndex->CharacterOfOffset(found + search.Size() - 1) + 1 - character);
    // The offset one past the start of the match makes the count include the match itself, so the
    // third of seven shows "3 of 7".
    const TTextSearch::TCount count = search.Count(text, found + 1);
    FView.ShowFindCount(std::to_string(count.Before) + " of " + std::to_string(count.Total));
}

void TFormWindowController::GoToLine(int line) {
    if (!FIndex || FIndex->LineCount() == 0)
        return;
    // Raised to 1 before the cast, as a negative number would turn into a huge unsigned one. With
    // 40 lines, -5 and 0 give index 0, 12 gives 11 and 99 gives 39. The check above keeps
    // LineCount() - 1 from wrapping on an empty text.
    const std::size_t index = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max(line, 1)) - 1, 0, FIndex->LineCount() - 1);
    FView.SelectText(FIndex->CharacterOfLine(index), 0);
    FView.FocusText();
}

void TFormWindowController::GoToLineEntered(int line) {
    FBar = TFormWindowBar::None;
    FView.ShowBar(FBar, {});
    GoToLine(line);
}

// Closes the open bar only when the focus is in it; with the focus elsewhere the window closes,
// even if a bar is open.
void TFormWindowController::Escape(bool focusInBar) {
    if (FBar != TFormWindowBar::None && focusInBar) {
        FBar = TFormWindowBar::None;
        FView.ShowBar(FBar, {});
        FView.FocusText();
        return;
    }
    FView.Close();
}

std::string TFormWindowController::SavedText(bool utf8) const {
    if (!utf8)
        return std::string(Text());
    std::string text = Utf8FromWindows1252(Text());
    // Squeezes the text in place; kept never passes i, so no character is overwritten before it is
    // read. Only a CR right before an LF is dropped: "a", CR LF, "b", CR, "c" keeps its lone CR.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n')
            text[kept++] = text[i];
    text.resize(kept);
    return text;
}

bool TFormWindowController::SaveText(const std::string& path, bool utf8) const {
    const std::string bytes = SavedText(utf8);
    try {
        ReplacedFile file(path);
        file.Stream().Write(bytes.data(), bytes.size());
        file.Commit();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void TFormWindowController::SaveTextAs() {
    const TSaveRequest request{
        TSaveRequest::Text,
        "Save text as",
        {"Form text, Windows-1252 with CR LF (*.txt)", "Form text, UTF-8 with LF (*.txt)"},
        Utf8FromWindows1252(FFormName) + ".txt",
        {}};
    const std::optional<TSaveChoice> choice = FView.ChooseSaveFile(request);
    if (!choice)
        return;
    // Kind is the place of the chosen entry in the request's list, where 1 is UTF-8; reordering
    // that list would swap the formats.
    if (!SaveText(choice->Path, choice->Kind == 1))
        FView.ShowError("The text could not be saved in " + choice->Path + ".");
}

void TFormWindowController::SetEditing(bool editing) {
    if (!Ready() || editing == FEditing)
        return;
    FEditing = editing;
    FView.SetTextEditable(editing);
}

void TFormWindowController::TextEdited() {
    // Text loaded while editing is off, as ShowTranslation does, starts no pause and so no
    // conversion.
    if (FEditing)
        FView.StartEditPause(EditPause);
}

void TFormWindowController::EditPaused() {
    if (!Ready())
        return;
    const std::u16string edited = FView.EditedText();
    std::string text = WithCrLfLineBreaks(Windows1252FromUtf16(edited));
    // Looked for in the UTF-16 text, as the converted text no longer tells which character did not
    // fit. The error is raised only after TakeText, through the same handler as the errors of the
    // conversion.
    const std::optional<std::size_t> badLine = LineNot1252(edited);
    // The outline and the properties follow the text whether or not it converts.
    TakeText(std::move(text));
    try {
        if (badLine)
            throw EFormTextError("line " + std::to_string(*badLine + 1) +
                                     ": a character that Windows-1252 cannot hold",
                                 static_cast<std::int64_t>(*badLine + 1), 0);
        // FText holds the edited text by now; FStored is the form it was made from.
        TMemoryStream input(std::vector<std::uint8_t>(FText.begin(), FText.end()));
        TakeStream(EditedFormStream(input, FStored, TextReading()));
        FTextError.clear();
        FView.ShowTextError(0, {});
    } catch (const EFormTextError& error) {
        // The preview keeps its last good picture.
        FTextError = error.Message();
        const auto line = static_cast<std::size_t>(std::max<std::int64_t>(error.Line(), 1) - 1);
        FView.ShowTextError(FIndex->CharacterOfLine(std::min(line, FIndex->LineCount())),
                            FTextError);
    } catch (const std::exception& failure) {
        FTextError = failure.what();
        FView.ShowTextError(0, FTextError);
    }
    // TakeText may have dropped the choice; this links the object under the cursor again, after
    // the picture has been brought up to date.
    TextCursorMoved(FView.TextSelection().Cursor);
}

std::string TFormWindowController::SaveProgramCopy(const std::string& path) const {
    // Checked before anything is written, as the copy is made by reading FFileName.
    if (SameFile(FFileName, path))
        throw EFileError(path + ": a copy cannot replace the program it is made from; "
                                "choose another name");
    const ResourceWriteResult result =
        WriteChangedCopy({FFileName, path}, [&](ResourceWriter& writer) {
            // A type or form that is not found falls back to the id it would have, so that the
            // look-up of languages comes out empty and the one error below reports it.
            const ResourceId type =
                FindFormsType(writer).value_or(ResourceId::FromNumber(FormsTypeNumber));
            const ResourceId id =
                FindFormNamed(writer, type, FFormName).value_or(ResourceId::FromName(FFormName));
            const std::vector<std::uint16_t> languages =
                FormLanguages(writer, type, id, std::nullopt);
            if (languages.empty())
                throw EResourceWriteError(FFileName + ": " + NoFormNamed(FFormName));
            // Writes FText, the text as it stands now, and not FEdited, which is older when the
            // last edit did not convert.
            ReplaceFormText(writer, type, id, languages, FText, TextReading());
        });
    std::string told = "The copy was written to " + path + ".";
    if (result.CertificateRemoved)
        told += " Its certificate table was removed, as the change makes it invalid; sign the "
                "copy again.";
    return told;
}

void TFormWindowController::SaveProgramCopyAs() {
    auto [folder, name] = FolderAndName(FFileName);
    const std::size_t dot = name.rfind('.');
    // Goes before the extension: "tool.exe" becomes "tool-changed.exe". Without a dot, or with the
    // only dot in front, it goes at the end: ".tool" becomes ".tool-changed".
    name.insert(dot == std::string::npos || dot == 0 ? name.size() : dot, "-changed");
    const std::optional<TSaveChoice> choice = FView.ChooseSaveFile(
        {TSaveRequest::ProgramCopy,
         "Save program copy as",
         {"Programs and libraries (*.exe *.dll *.bpl *.ocx *.cpl *.scr)", "All files (*)"},
         name,
         folder});
    if (!choice)
        return;
    try {
        FView.ShowMessage(SaveProgramCopy(choice->Path));
    } catch (const Exception& failure) {
        FView.ShowError("The copy could not be written.\n" + failure.Message());
    }
}

} // namespace vorlith
