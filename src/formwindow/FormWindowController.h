// The window of one form without a toolkit: its text, an outline of its objects, the chosen
// object's properties and its preview, each following what is chosen in the others; find, go to
// line, the colours of a line's structure, and saving the text. A backend (Qt, Win32) draws it:
// it implements TFormWindowView, makes one TFormWindowController over itself and hands every
// user event to it. The controller decides what is shown; the view only shows it.
//
// What a backend provides:
//   - Three panes side by side that the user sizes: the outline over the property table, the
//     text, the preview. Below the text a find bar (a field, "Match case", the count) and a
//     go-to-line bar, one at a time; a status line.
//   - The text read-only (CR LF line breaks, each one character: positions are the controller's
//     characters, TFormTextIndex::CharacterOfOffset), its lines coloured as they come into view
//     by StructureOfViewLine and TextPieceColour, so a text of any size opens at once. Editable
//     while the controller says so (SetTextEditable), each change told (TextEdited), the pause
//     after the last one timed (StartEditPause, then EditPaused), the line of an error marked
//     and its message on one line below the text (ShowTextError).
//   - Once the text is first painted, a call of TextShown: the outline, the properties and the
//     preview come later, on ShowOutline and ShowPreview.
//   - Events handed on: the outline's current row (OutlineChosen), the text cursor
//     (TextCursorMoved), a left click on the preview (PreviewClicked, with the object drawn
//     there; the drawn controls themselves take no click and no focus), the find bar's field and
//     "Match case" as they change (Find forward, not from the selection) and its Enter (Find
//     forward from the selection), the line bar's Enter (GoToLineEntered), Escape.
//   - A list of findings below the properties (ShowFindings; a click on one: FindingChosen), and
//     marks on objects, in the outline and in red around their components (MarkObjects).
//   - Commands, on these keys: File > "Translate from PO..." (where CanTranslate,
//     TranslateFromPo), "Save text as..." (Ctrl+S, SaveTextAs), "Save program copy as..."
//     (SaveProgramCopyAs), "Close" (Ctrl+W); Edit > "Edit" (checked, Ctrl+E,
//     SetEditing), "Copy" (the text's selection), "Find..." (Ctrl+F, ShowFindBar), "Find next"
//     (F3, Find forward from the selection), "Find previous" (Shift+F3), "Go to line..." (Ctrl+G,
//     ShowLineBar); View > "Show hidden components" (checked, SetShowHidden).
//
// Texts handed to the view are UTF-8 unless said otherwise: the form's own text, labels and
// property values are Windows-1252, as the form text is; paths are in the system's spelling of
// file names (UTF-8 on Windows).
#pragma once

#include "formdiff/FormDiff.h"
#include "formwindow/FormTextIndex.h"
#include "preview/PreviewScene.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorlith {

struct TFormDocument;

// What a drawing prepares of a form away from the window's thread (its decoded pictures, say).
class TPreparedDrawing {
public:
    virtual ~TPreparedDrawing() = default;
};

// The text view's cursor and selection, in characters.
struct TTextSelection {
    std::size_t Cursor = 0;
    std::size_t Start = 0;
    std::size_t Size = 0;
};

// A file chosen in a save dialog: its path, and which of the offered kinds was chosen.
struct TSaveChoice {
    std::string Path;
    std::size_t Kind = 0;
};
// What a save dialog saves, offers and suggests: its title, the kinds of file (as "Description
// (*.ext)"), and the file name (the system's spelling) in the folder where it starts (the
// program's own for a copy of it, else where the dialog was last).
struct TSaveRequest {
    enum TWhat : std::uint8_t { Text, ProgramCopy };
    TWhat What = Text;
    std::string Title;
    std::vector<std::string> Kinds;
    std::string SuggestedName;
    std::string Folder;
};

// A component whose one-line text does not fit its stored width under the drawing's measure.
struct TClippedComponent {
    int Object = -1;  // its id: its place among the form's objects
    std::string Name; // Windows-1252
    std::string Text; // UTF-8
    int NeededWidth = 0;
    int Width = 0;
};

// A line of the findings list: what was found (UTF-8), and the object it is about (-1: none).
struct TFinding {
    int Object = -1;
    std::string Text;
};

// A form translated: its new stream, and a line for each entry that was not applied.
struct TTranslatedForm {
    std::vector<std::uint8_t> Stream;
    std::vector<std::string> Notes;
};
// Translates the stream of the form formName (Windows-1252) with the PO file at poPath; raises
// an Exception saying why it cannot.
using TFormTranslator = std::function<TTranslatedForm(
    std::span<const std::uint8_t> stream, const std::string& formName, const std::string& poPath)>;

// The bar shown below the text.
enum class TFormWindowBar : std::uint8_t { None, Find, Line };

class TFormWindowView {
public:
    virtual ~TFormWindowView() = default;
    TFormWindowView() = default;
    TFormWindowView(const TFormWindowView&) = delete;
    TFormWindowView& operator=(const TFormWindowView&) = delete;

    // Runs task on the window's thread, after the call that posts it has returned; called from
    // the controller's worker thread too. A task posted to a window that has gone is dropped.
    virtual void Post(std::function<void()> task) = 0;
    // Called on the worker thread once the preview's tree is read: decodes what the drawing
    // takes from it (pictures), so that the window's thread does not. Null: nothing to keep.
    virtual std::shared_ptr<TPreparedDrawing> PrepareDrawing(const TFormDocument& tree) {
        (void)tree;
        return nullptr;
    }

    // The objects are there: fills the outline from the controller's Index (rows as
    // ObjectLabel, an inherited object's in italics), unfolded whole where UnfoldWholeOutline,
    // else its first level.
    virtual void ShowOutline() = 0;
    // Makes object's row the current one, shown. The change it tells back is ignored.
    virtual void SelectOutlineRow(int object) = 0;

    // Selects size characters from character (size 0: the cursor goes there), in view.
    virtual void SelectText(std::size_t character, std::size_t size) = 0;
    virtual TTextSelection TextSelection() const = 0;
    // Marks the whole line that starts at character as the chosen object's.
    virtual void MarkLine(std::size_t character) = 0;
    virtual void FocusText() = 0;
    // The status line: "Line 3 of 17".
    virtual void ShowPosition(const std::string& text) = 0;

    // Makes the text editable, or read-only again.
    virtual void SetTextEditable(bool editable) = 0;
    // The text as the view holds it now (UTF-16; lines apart by LF, CR LF or CR), once edited.
    virtual std::u16string EditedText() const = 0;
    // (Re)starts the pause after an edit: EditPaused is called once milliseconds have passed
    // with no further edit.
    virtual void StartEditPause(int milliseconds) = 0;
    // Replaces the whole text by text (Windows-1252, CR LF line breaks), the cursor at its start.
    virtual void LoadText(std::string_view text) = 0;
    // Marks the whole line that starts at character as the one in error, with message (one
    // line) below the text; message empty: no error, no mark.
    virtual void ShowTextError(std::size_t character, const std::string& message) = 0;
    // A passing message on the status line: what a save did.
    virtual void ShowMessage(const std::string& text) = 0;

    // The chosen object's properties, as its text gives them.
    virtual void ShowProperties(std::span<const TFormTextProperty> properties) = 0;

    // Draws the preview of tree afresh under options (the page shown, the hidden components),
    // with what PrepareDrawing made of it. The first call shows the preview for the first time.
    virtual void ShowPreview(const TFormDocument& tree, TPreparedDrawing* prepared,
                             const TSceneOptions& options) = 0;
    // There is no preview: the one-line reason ("No preview: ...") in its place.
    virtual void ShowPreviewFailure(const std::string& message) = 0;
    // Whether the preview draws the component of object where it can be seen.
    virtual bool ComponentShown(int object) const = 0;
    // Outlines the component of object in the preview (none where it draws none), in view.
    virtual void OutlineComponent(int object) = 0;

    // Shows bar (hiding the other), its field focused: the find bar's text selected, the line
    // bar's emptied with hint ("1 to 753") in it; None hides both.
    virtual void ShowBar(TFormWindowBar bar, const std::string& hint) = 0;
    // The find bar's count: "3 of 17", "No matches", or empty.
    virtual void ShowFindCount(const std::string& text) = 0;

    // The components of the preview drawn now whose text it clips (its scene's Clipped ones).
    virtual std::vector<TClippedComponent> ClippedComponents() const = 0;
    // Marks objects in the outline and outlines their components in red; none: no marks.
    virtual void MarkObjects(std::span<const int> objects) = 0;
    // The findings list, one line each; empty: the list is not shown.
    virtual void ShowFindings(std::span<const TFinding> findings) = 0;

    // Asks for a file to open, of kinds ("Description (*.ext)"); nothing when the user cancels.
    virtual std::optional<std::string> ChooseOpenFile(const std::string& title,
                                                      const std::vector<std::string>& kinds) = 0;
    // Asks for a file to save into; nothing when the user cancels.
    virtual std::optional<TSaveChoice> ChooseSaveFile(const TSaveRequest& request) = 0;
    // An error box with text.
    virtual void ShowError(const std::string& text) = 0;
    virtual void Close() = 0;
};

// The colour of a piece of a line's structure, as 0xRRGGBB.
std::uint32_t TextPieceColour(TTextPiece piece) noexcept;
// Appends the pieces of a line as a text view holds it (UTF-16, without its line break) to
// spans, as StructureOfLine tells them: the structure is told by ASCII alone.
void StructureOfViewLine(std::u16string_view line, std::vector<TTextSpan>& spans);

class TFormWindowController {
public:
    // Objects up to this many open with the whole outline unfolded; more, with its first level.
    static constexpr std::size_t UnfoldedObjects = 2000;

    // The form stream of the form formName of the file fileName (as the system spells it),
    // drawn by view. Raises what FormStreamToText raises for a stream that is no readable form.
    // Calls nothing of view yet.
    TFormWindowController(TFormWindowView& view, std::string fileName, std::string formName,
                          std::span<const std::uint8_t> stream);
    // Waits for the worker, which may still post to the view.
    ~TFormWindowController();
    TFormWindowController(const TFormWindowController&) = delete;
    TFormWindowController& operator=(const TFormWindowController&) = delete;

    const std::string& FileName() const noexcept { return FFileName; }
    const std::string& FormName() const noexcept { return FFormName; }
    // The form text as the conversion wrote it, or as last edited.
    std::string_view Text() const noexcept {
        return {reinterpret_cast<const char*>(FText.data()), FText.size()};
    }
    // The text as the view holds it: its line breaks CR LF.
    std::string_view Shown() const noexcept { return FShown.empty() ? Text() : FShown; }

    // The text is on the screen: the objects and the preview's layout are read on a worker
    // thread from now on, and shown when they are there (ShowOutline, ShowPreview).
    void TextShown();
    // Waits for the worker; nothing it read is shown then.
    void Stop();
    // Whether the outline and the preview are there.
    bool Ready() const noexcept { return FIndex != nullptr; }
    const TFormTextIndex* Index() const noexcept { return FIndex.get(); }
    // The label of an object's row, "Name: Class" (Windows-1252), and whether it is inherited.
    std::string_view ObjectLabel(int object) const;
    bool ObjectInherited(int object) const;
    bool UnfoldWholeOutline() const noexcept {
        return FIndex && FIndex->Objects().size() <= UnfoldedObjects;
    }
    // The preview's tree; null until it is read, or when it cannot be.
    const TFormDocument* Tree() const noexcept;

    // The object chosen in the outline, the text and the preview; -1 for none.
    int SelectedObject() const noexcept { return FSelected; }
    // Chooses object as a click on its row of the outline does.
    void SelectObject(int object) { Link(object, TFrom::Outline); }
    // The user's choices: a row of the outline, a place in the text, a component.
    void OutlineChosen(int object);
    void TextCursorMoved(std::size_t character);
    void PreviewClicked(int object) { Link(object, TFrom::Preview); }

    // The scene options the preview is drawn with now.
    TSceneOptions PreviewOptions() const noexcept { return {FShownObject, FShowHidden}; }
    bool ShowHidden() const noexcept { return FShowHidden; }
    void SetShowHidden(bool shown);

    TFormWindowBar Bar() const noexcept { return FBar; }
    void ShowFindBar();
    void ShowLineBar();
    // Finds query (UTF-16, as the find bar holds it) forward or backward from the cursor, round
    // the end; fromSelection: past the match selected (F3, Enter), else from its start (as
    // the query is typed). A character that the text cannot hold is found nowhere.
    void Find(std::u16string_view query, bool matchCase, bool forward, bool fromSelection);
    // Moves to line (from 1, kept within the text) as Ctrl+G does.
    void GoToLine(int line);
    // The line bar's Enter: the bar goes and the cursor moves.
    void GoToLineEntered(int line);
    // Escape: leaves the bar that has the focus, else closes the window.
    void Escape(bool focusInBar);

    // The form text's bytes as saved: exact, or as UTF-8 with LF line ends.
    std::string SavedText(bool utf8) const;
    // Writes them into path, replacing what is there only once all is written; false when the
    // file cannot be written.
    bool SaveText(const std::string& path, bool utf8) const;
    // File > Save text as...: asks for a file and a kind, saves, and tells a failure.
    void SaveTextAs();

    // The pause after the last edit before the preview follows the text.
    static constexpr int EditPause = 400;
    // Edit: the text editable (once the outline and the preview are there), or read-only again.
    bool Editing() const noexcept { return FEditing; }
    void SetEditing(bool editing);
    // The text has changed: the pause starts again.
    void TextEdited();
    // The pause has passed: the outline follows the text, and the preview does where the text
    // converts into a form stream; else the error's line is marked with its message and the
    // preview stays as it was last drawn.
    void EditPaused();
    // The message of the last edit's error; empty when the text converts.
    const std::string& TextError() const noexcept { return FTextError; }
    // The form stream the preview shows: the stored one, or that of the text as last edited.
    std::span<const std::uint8_t> Stream() const noexcept {
        return FEdited ? std::span<const std::uint8_t>(*FEdited) : FStored;
    }

    // The translation of the form with a PO file, where the program has one.
    void SetTranslator(TFormTranslator translator) { FTranslator = std::move(translator); }
    bool CanTranslate() const noexcept { return FTranslator != nullptr; }
    // File > Translate from PO...: asks for a PO file and shows the form translated with it.
    void TranslateFromPo();
    // Shows the form as stream gives it (a translation of it), read-only: its text, outline and
    // preview, the components whose text the preview clips outlined in red and listed, with
    // notes (the entries not applied) after them.
    void ShowTranslation(std::vector<std::uint8_t> stream, std::span<const std::string> notes);
    // Whether the form shown is a translation.
    bool Translated() const noexcept { return FTranslated; }
    // The clipped components that the translation shows, as the list names them.
    const std::vector<TClippedComponent>& Clipped() const noexcept { return FClipped; }
    // The findings list shown now.
    const std::vector<TFinding>& Findings() const noexcept { return FFindings; }
    // A click on a line of the findings list: chooses its object.
    void FindingChosen(std::size_t line);

    // Compares the form with other's, the same form of another file: this one the old, other
    // the new. Once both are read, each marks what changed (this one the objects removed,
    // moved, renamed or changed, other those added, moved, renamed or changed) in its outline
    // and around its components, and lists the changes, each choosing its object.
    void CompareWith(TFormWindowController& other);
    // The changes found; empty until both forms are read.
    const std::vector<TFormChange>& Changes() const noexcept { return FChanges; }

    // Writes a copy of the program into path in which the form (in every language stored
    // under its name) holds the stream of the text shown, as vorlith-dump --replace writes it:
    // what was not edited keeps its stored bytes. Returns what to tell the user: where the copy
    // went, with a line on a certificate table that had to go. Raises EFileError,
    // EResourceWriteError and EFormTextError.
    std::string SaveProgramCopy(const std::string& path) const;
    // File > Save program copy as...: asks for a file, writes the copy, tells what was done.
    void SaveProgramCopyAs();

private:
    enum class TFrom { Outline, Text, Preview };
    struct TAnalysis;

    void TakeAnalysis(std::shared_ptr<TAnalysis> analysis);
    void Link(int object, TFrom from);
    void OutlineComponent(int object);
    void ShowPreview(int shownObject);
    // Takes text as the form's text: the outline follows it.
    void TakeText(std::string text);
    // Takes stream as the form shown: the preview follows it; raises what reading the
    // preview's tree raises.
    void TakeStream(std::vector<std::uint8_t> stream);
    // Compares once both forms are read.
    void TryCompare();
    void ShowMarks(std::vector<int> marked, std::vector<TFinding> findings);

    TFormWindowView& FView;
    std::string FFileName;
    std::string FFormName;
    // The form stream as stored, and that of the text as last edited where it converted.
    const std::vector<std::uint8_t> FStored;
    std::optional<std::vector<std::uint8_t>> FEdited;
    std::vector<std::uint8_t> FText;
    bool FRead = false; // the worker has been started
    // The text as shown, its line breaks made CR LF where the conversion wrote others.
    std::string FShown;
    std::unique_ptr<TFormTextIndex> FIndex;
    int FSelected = -1;
    bool FLinking = false;
    // The preview's tree, pages and prepared drawing; the page shown and the object whose page
    // the preview was made to show (-1: the layout's own).
    std::shared_ptr<TAnalysis> FAnalysis;
    int FShownPage = -1;
    int FShownObject = -1;
    bool FShowHidden = false;
    TFormWindowBar FBar = TFormWindowBar::None;
    bool FEditing = false;
    TFormTranslator FTranslator;
    bool FTranslated = false;
    std::vector<TClippedComponent> FClipped;
    std::vector<TFinding> FFindings;
    std::vector<int> FMarked;
    // The window compared with, and whether this one holds the old form.
    TFormWindowController* FCompared = nullptr;
    bool FOld = false;
    std::vector<TFormChange> FChanges;
    std::string FTextError;
    // Reads the objects and the preview's layout once the text is shown; joined first.
    std::jthread FWorker;
};

} // namespace vorlith
