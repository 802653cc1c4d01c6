#include "formwindow/FormWindowController.h"

#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "formwindow/detail/SavedFile.h"
#include "preview/PreviewTree.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"
#include "ui/Components.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vorlith {

namespace {

// The form text of stream, the value kinds of later class-library versions read; the stream is
// handed back as it came.
std::vector<std::uint8_t> TextOfStream(std::vector<std::uint8_t>& stream) {
    TMemoryStream input(std::move(stream));
    TMemoryStream output(RoomForTextOf(input.Size()));
    input.SetPosition(0);
    FormStreamToText(input, output, TFormTextOptions{.LaterKinds = true});
    stream = input.TakeBytes();
    return output.TakeBytes();
}

// Sets a flag for as long as it lives.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

} // namespace

std::uint32_t TextPieceColour(TTextPiece piece) noexcept {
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
    std::string ascii(line.size(), 'x');
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] < 0x80)
            ascii[i] = static_cast<char>(line[i]);
    StructureOfLine(ascii, spans);
}

struct TFormWindowController::TAnalysis {
    TFormTextIndex Index;
    std::unique_ptr<TFormDocument> Tree;
    std::shared_ptr<TPreparedDrawing> Prepared;
    std::vector<TScenePage> Pages;
    std::string TreeFailure;
};

TFormWindowController::TFormWindowController(TFormWindowView& view, std::string fileName,
                                             std::string formName,
                                             std::span<const std::uint8_t> stream)
    : FView(view), FFileName(std::move(fileName)), FFormName(std::move(formName)),
      FStream(stream.begin(), stream.end()), FText(TextOfStream(FStream)) {
    if (!HasOnlyCrLfLineBreaks(Text()))
        FShown = WithCrLfLineBreaks(Text());
}

TFormWindowController::~TFormWindowController() {
    Stop();
}

void TFormWindowController::Stop() {
    if (FWorker.joinable())
        FWorker.join();
}

const TFormDocument* TFormWindowController::Tree() const noexcept {
    return FAnalysis ? FAnalysis->Tree.get() : nullptr;
}

void TFormWindowController::TextShown() {
    if (std::exchange(FRead, true))
        return;
    // The objects and the preview's layout are read while the text is on the screen, and shown
    // when they are there.
    auto read = [this, shown = Shown(), bytes = std::move(FStream)] {
        auto analysis = std::make_shared<TAnalysis>();
        analysis->Index = TFormTextIndex(shown);
        try {
            analysis->Tree = std::make_unique<TFormDocument>(ReadPreviewTree(bytes));
            analysis->Prepared = FView.PrepareDrawing(*analysis->Tree);
            analysis->Pages = ScenePages(*analysis->Tree);
        } catch (const std::exception& failure) {
            analysis->Tree.reset();
            analysis->TreeFailure = failure.what();
        }
        FView.Post([this, analysis] { TakeAnalysis(analysis); });
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    read(); // a build without threads reads at once; the view is told later all the same
#else
    FWorker = std::jthread(std::move(read));
#endif
}

void TFormWindowController::TakeAnalysis(std::shared_ptr<TAnalysis> analysis) {
    FIndex = std::make_unique<TFormTextIndex>(std::move(analysis->Index));
    FView.ShowOutline();
    if (analysis->Tree) {
        FAnalysis = std::move(analysis);
        ShowPreview(-1);
    } else {
        FView.ShowPreviewFailure("No preview: " + analysis->TreeFailure);
    }
    TextCursorMoved(FView.TextSelection().Cursor);
}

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

void TFormWindowController::OutlineChosen(int object) {
    if (!FLinking)
        Link(object, TFrom::Outline);
}

void TFormWindowController::Link(int object, TFrom from) {
    if (!FIndex || object < 0 || static_cast<std::size_t>(object) >= FIndex->Objects().size())
        return;
    FSelected = object;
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

void TFormWindowController::ShowPreview(int shownObject) {
    FView.ShowPreview(*FAnalysis->Tree, FAnalysis->Prepared.get(), {shownObject, FShowHidden});
    FShownObject = shownObject;
    FShownPage = PageHolding(FAnalysis->Pages, shownObject);
}

void TFormWindowController::OutlineComponent(int object) {
    if (!FAnalysis)
        return;
    // An object on a page that the preview does not show: the preview shows that page.
    if (const int page = PageHolding(FAnalysis->Pages, object);
        page >= 0 && page != FShownPage && !FView.ComponentShown(object))
        ShowPreview(object);
    FView.OutlineComponent(object);
}

void TFormWindowController::SetShowHidden(bool shown) {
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
    const bool representable = Utf16FromWindows1252(pattern) == query;
    const TTextSearch search(pattern, matchCase);
    const std::string_view text = Shown();
    const TTextSelection selection = FView.TextSelection();
    const std::size_t start = FIndex->OffsetOfCharacter(selection.Start);
    std::size_t found = std::string_view::npos;
    if (representable && !search.Empty()) {
        if (forward) {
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
    const TTextSearch::TCount count = search.Count(text, found + 1);
    FView.ShowFindCount(std::to_string(count.Before) + " of " + std::to_string(count.Total));
}

void TFormWindowController::GoToLine(int line) {
    if (!FIndex || FIndex->LineCount() == 0)
        return;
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
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n')
            text[kept++] = text[i];
    text.resize(kept);
    return text;
}

bool TFormWindowController::SaveText(const std::string& path, bool utf8) const {
    const std::string bytes = SavedText(utf8);
    return SaveFileBytes(path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

void TFormWindowController::SaveTextAs() {
    const TSaveRequest request{
        "Save text as",
        {"Form text, Windows-1252 with CR LF (*.txt)", "Form text, UTF-8 with LF (*.txt)"},
        FFormName + ".txt"};
    const std::optional<TSaveChoice> choice = FView.ChooseSaveFile(request);
    if (!choice)
        return;
    if (!SaveText(choice->Path, choice->Kind == 1))
        FView.ShowError("The text could not be saved in " + choice->Path + ".");
}

} // namespace vorlith
