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
//     by StructureOfViewLine and TextPieceColour, so a text of any size opens at once.
//   - Once the text is first painted, a call of TextShown: the outline, the properties and the
//     preview come later, on ShowOutline and ShowPreview.
//   - Events handed on: the outline's current row (OutlineChosen), the text cursor
//     (TextCursorMoved), a left click on the preview (PreviewClicked, with the object drawn
//     there; the drawn controls themselves take no click and no focus), the find bar's field and
//     "Match case" as they change (Find forward, not from the selection) and its Enter (Find
//     forward from the selection), the line bar's Enter (GoToLineEntered), Escape.
//   - Commands, on these keys: File > "Save text as..." (Ctrl+S, SaveTextAs), "Close" (Ctrl+W);
//     Edit > "Copy" (the text's selection), "Find..." (Ctrl+F, ShowFindBar), "Find next" (F3,
//     Find forward from the selection), "Find previous" (Shift+F3), "Go to line..." (Ctrl+G,
//     ShowLineBar); View > "Show hidden components" (checked, SetShowHidden).
//
// Texts handed to the view are UTF-8 unless said otherwise: the form's own text, labels and
// property values are Windows-1252, as the form text is; paths are in the system's spelling of
// file names (UTF-8 on Windows).
#pragma once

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
// What a save dialog offers: its title, the kinds of file (as "Description (*.ext)") and the
// name it suggests (Windows-1252).
struct TSaveRequest {
    std::string Title;
    std::vector<std::string> Kinds;
    std::string SuggestedName;
};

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
    // The form text as the conversion wrote it.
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

private:
    enum class TFrom { Outline, Text, Preview };
    struct TAnalysis;

    void TakeAnalysis(std::shared_ptr<TAnalysis> analysis);
    void Link(int object, TFrom from);
    void OutlineComponent(int object);
    void ShowPreview(int shownObject);

    TFormWindowView& FView;
    std::string FFileName;
    std::string FFormName;
    // The form stream, until the worker takes it.
    std::vector<std::uint8_t> FStream;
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
    // Reads the objects and the preview's layout once the text is shown; joined first.
    std::jthread FWorker;
};

} // namespace vorlith
