/*
 * Answers a page's calls about one open resource file: lists its form entries, turns one into text
 * or a laid-out scene, and hands out the scene's pictures. The C functions share a single state
 * object, so a call works on what earlier ones left there: vorlith_open fills the entries, an
 * index into them selects a form, and vorlith_picture looks in the scene that vorlith_scene built
 * last. Results and failure reasons are kept in that state for the caller to fetch. Scene building
 * gets its text sizes from a measure class that turns fonts into CSS and asks the page, or
 * estimates where the page has no measure.
 */
#include "web/WebInterface.h"

#include "base/Exceptions.h"
#include "base/JsonWriter.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "preview/PictureFormat.h"
#include "preview/PreviewScene.h"
#include "preview/PreviewTree.h"
#include "resources/ErrorCodes.h"
#include "resources/FormsType.h"
#include "resources/ResourceModule.h"
#include "resources/ResourceStream.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's own measure (Module.measureText(font, text) giving [width, height]); -1 where the
// page gives none, as under node.
EM_JS(int, vorlith_page_measure, (const char* font, const char* text, int* height), {
    var measure = Module["measureText"];
    if (!measure)
        return -1;
    var extent = measure(UTF8ToString(font), UTF8ToString(text));
    HEAP32[height >> 2] = extent[1] | 0;
    return extent[0] | 0;
});
#endif

namespace vorlith::web {

namespace {

// The classic Windows faces, each followed by installed faces of its metrics.
std::string FontFamilies(const std::string& face) {
    // The lower-case copy serves only to choose the fallback list; the CSS keeps the face's own
    // spelling.
    std::string lower = face;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string quoted = "\"";
    // Quotes, backslashes, semicolons and control characters are dropped so that the name stays
    // one quoted CSS string. The cast keeps the bytes of UTF-8 characters above 0x7F, which would
    // compare as negative where char is signed.
    for (const char c : Utf8FromWindows1252(face))
        if (c != '"' && c != '\\' && c != ';' && static_cast<unsigned char>(c) >= 0x20)
            quoted += c;
    quoted += "\", ";
    if (lower.find("courier") != std::string::npos || lower.find("fixedsys") != std::string::npos ||
        lower.find("terminal") != std::string::npos)
        return quoted + "\"Courier New\", \"Liberation Mono\", monospace";
    // "serif" counts only at the start of the name, so "MS Sans Serif" is not taken for a serif
    // face and reaches the last list.
    if (lower.find("times") != std::string::npos || lower.find("serif") == 0)
        return quoted + "\"Times New Roman\", \"Liberation Serif\", serif";
    if (lower.find("arial") != std::string::npos || lower.find("helvetica") != std::string::npos)
        return quoted + "Arial, \"Liberation Sans\", sans-serif";
    return quoted + "\"MS Sans Serif\", \"Microsoft Sans Serif\", Tahoma, \"Liberation Sans\", "
                    "Arial, sans-serif";
}

// A font's CSS: its style, its weight, its size in pixels and its faces. A positive height is
// the character cell's, of which the characters take about seven eighths.
std::string CssFont(const TFont& font) {
    // A negative height is the character size itself: -11 gives 11 pixels, while a cell height of
    // 16 gives 16 * 7 / 8 = 14.
    int pixels = font.Height < 0 ? -font.Height : font.Height * 7 / 8;
    // A height that comes to zero, given as 0 or rounded down from 1, falls back to 11 pixels.
    pixels = std::clamp(pixels == 0 ? 11 : pixels, 1, 1000);
    std::string css;
    if (font.Style & fsItalic)
        css += "italic ";
    if (font.Style & fsBold)
        css += "bold ";
    return css + std::to_string(pixels) + "px " + FontFamilies(font.Name);
}

// A one-line text as a control shows it: "&x" shows x, "&&" an ampersand.
std::string ShownText(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skipping the marker copies the next character whatever it is, so "&&" leaves one
        // ampersand and the second cannot start a new marker. An ampersand at the very end has
        // nothing to mark and is shown.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Texts measured by the page's canvas in the browser, estimated elsewhere; the parts of the
// containers as the classic Windows controls take them.
class TPageMeasure final : public TSceneMeasure {
public:
    // Splits the text at line feeds, takes the widest line as the width and adds up the line
    // heights. The body runs at least once, so an empty text is still measured as one empty line.
    TBounds TextSize(const TSceneControl& control) override {
        const std::string font = CssFont(control.Font);
        int width = 0;
        int height = 0;
        std::string_view rest = control.Text;
        do {
            const std::size_t end = rest.find('\n');
            std::string line = ShownText(rest.substr(0, end));
            // Lines may end in CR LF; the carriage return left by the split must not count as a
            // character.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const TTextExtent extent = MeasureText(font.c_str(), line.c_str());
            width = std::max(width, extent.Width);
            height += extent.Height;
            // Nothing remains after a final line feed, so "a\n" counts as one line, whereas the
            // empty line inside "a\n\nb" is counted.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        } while (!rest.empty());
        return {0, 0, width, height};
    }

    // Measures the whole text as one line, without the split that TextSize makes.
    int TextWidth(const TSceneControl& control) override {
        return MeasureText(CssFont(control.Font).c_str(), ShownText(control.Text).c_str()).Width;
    }

    TEdges ClientMargins(const TSceneControl& control) override {
        constexpr int edge = 2; // a sunken or raised edge
        switch (control.Kind) {
        case TSceneKind::GroupBox:
        case TSceneKind::RadioGroup:
            return {edge, LineHeight(control) + edge, edge, edge};
        case TSceneKind::TabControl:
        case TSceneKind::PageControl:
            // A page control without items has no row of tabs, so it takes no margins at all; a
            // tab control keeps them even when empty.
            if (control.Kind == TSceneKind::PageControl && control.Items.empty())
                return {};
            return {4, LineHeight(control) + 10, 4, 4}; // the tabs' row, and the frame's edges
        case TSceneKind::ScrollBox:
        case TSceneKind::Edit:
        case TSceneKind::Memo:
        case TSceneKind::ListBox:
        case TSceneKind::CheckListBox:
        case TSceneKind::ListView:
        case TSceneKind::TreeView:
        case TSceneKind::Grid:
            return {edge, edge, edge, edge};
        default:
            return {};
        }
    }

private:
    // The sample has a capital and a descender, so a measured height covers both. With the
    // estimate, an 11 pixel font gives 14, which makes a group box's second margin 14 + 2 = 16.
    int LineHeight(const TSceneControl& control) {
        return MeasureText(CssFont(control.Font).c_str(), "Ag").Height;
    }
};

// What the interface keeps between calls: the open file, its forms' entries, the last scene
// with the tree it points into, and the last result.
struct TState {
    std::unique_ptr<ResourceModule> Module;
    // Empty when no file is open or the open file has no forms type.
    std::optional<ResourceId> Type;
    // In the order the module enumerates them; the index that the page passes is a place in this
    // list.
    std::vector<ResourceEntry> Entries;
    std::unique_ptr<TFormDocument> Tree;
    TScene Scene;
    std::vector<std::uint8_t> Result;
    std::string Message;
    // A setting of the page rather than of the file: vorlith_close leaves it as it is.
    bool LaterKinds = false;
};

// Made at the first call and kept for the life of the module. The C functions carry no handle, so
// this is the one place where they meet.
TState& State() {
    static TState state;
    return state;
}

void SetResult(std::string_view text) {
    State().Result.assign(text.begin(), text.end());
}

// Keeps the reason for vorlith_message and returns 1, so that a C function can fail with a single
// return statement.
int Fail(std::string message) {
    State().Message = std::move(message);
    return 1;
}

// The entry at index and its bytes' place, or the reason there is none.
const ResourceEntry* EntryAt(int index) {
    TState& state = State();
    // The sign is tested before the cast, which would turn a negative index into a huge one. The
    // pointer returned below points into Entries and holds only until the next open or close.
    if (!state.Module || index < 0 || static_cast<std::size_t>(index) >= state.Entries.size()) {
        Fail("no type-10 resource at that place");
        return nullptr;
    }
    const ResourceEntry& entry = state.Entries[static_cast<std::size_t>(index)];
    // HasData is tested first, so the place in Info is looked at only for an entry that has data.
    if (!entry.HasData || state.Module->IsCutShort(entry.Info)) {
        Fail("Incorrect format (" +
             (entry.HasData ? CutShortText({"the data", entry.Info.Offset, entry.Info.Size,
                                            state.Module->FileSize()})
                            : std::string("its directory entry holds no data")) +
             ")");
        return nullptr;
    }
    return &entry;
}

} // namespace

TTextExtent MeasureText(const char* cssFont, const char* utf8Text) {
#ifdef __EMSCRIPTEN__
    int height = 0;
    const int width = vorlith_page_measure(cssFont, utf8Text, &height);
    // A negative width means that the page has no measure, and the estimate below takes over.
    if (width >= 0)
        return {width, height};
#endif
    // Half the font's size a character, and a line a quarter more than the size.
    const std::string_view font(cssFont);
    const std::size_t px = font.find("px");
    int size = 11;
    if (px != std::string_view::npos) {
        // The size is the number between the last space before "px" and "px" itself: "bold italic
        // 11px ..." gives 11. atoi stops at the "p".
        const std::size_t start = font.find_last_of(' ', px);
        size = std::atoi(font.substr(start == std::string_view::npos ? 0 : start + 1).data());
    }
    int characters = 0;
    for (const char* c = utf8Text; *c; ++c)
        characters += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
    // Both are rounded up: three characters at 11 pixels are (33 + 1) / 2 = 17 wide, and a line is
    // (55 + 3) / 4 = 14 high.
    return {(characters * size + 1) / 2, (size * 5 + 3) / 4};
}

} // namespace vorlith::web

using namespace vorlith;
using namespace vorlith::web;

extern "C" {

int vorlith_open(const unsigned char* bytes, std::size_t size) {
    // Closing first means that a failed open leaves no entries, scene or result of the previous
    // file behind.
    vorlith_close();
    TState& state = State();
    std::uint32_t code = 0;
    std::string why;
    state.Module =
        ResourceModule::LoadFromMemory(std::vector<std::uint8_t>(bytes, bytes + size), code, &why);
    if (!state.Module) {
        state.Message = OpenFailureText(code, why);
        return static_cast<int>(code);
    }
    // A file without a forms type still opens with 0; vorlith_names is the call that reports it.
    state.Type = FindFormsType(*state.Module);
    if (state.Type)
        state.Module->EnumEntries(
            *state.Type,
            [](const ResourceModule&, const ResourceId&, const ResourceEntry& entry, void*) {
                // The callback captures nothing and so reaches the list through State().
                State().Entries.push_back(entry);
                return true;
            },
            nullptr);
    return 0;
}

void vorlith_close() {
    TState& state = State();
    // The scene goes before the tree it points into, and the entries before the module they were
    // read from.
    state.Scene = {};
    state.Tree.reset();
    state.Entries.clear();
    state.Type.reset();
    state.Module.reset();
    state.Result.clear();
    state.Message.clear();
}

int vorlith_names() {
    TState& state = State();
    state.Result.clear();
    if (!state.Module)
        return Fail("no file is open");
    // Asked before the missing type is reported, so that a directory cut short is named as the
    // reason rather than a file without forms.
    if (const std::optional<CutShortPart> cut = state.Module->DirectoryCutShort(state.Type))
        return Fail(CutShortText(*cut));
    if (!state.Type)
        return Fail(SNoFormsFound);
    JsonWriter json;
    json.BeginArrayOfLines();
    for (const ResourceEntry& entry : state.Entries) {
        ResourceInfo head = entry.Info;
        // At most the first 64 bytes of each resource are read, as only its kind is to be told
        // here. The limit is set on a copy, so the stored entry keeps its full size for
        // vorlith_text and vorlith_scene.
        head.Size = std::min<std::uint32_t>(head.Size, 64);
        const std::vector<std::uint8_t> bytes =
            entry.HasData ? state.Module->ReadResource(head) : std::vector<std::uint8_t>();
        // An entry without data is judged by an empty vector. It is still listed, which keeps the
        // places in the array equal to the indexes that the other calls take.
        const char* why = WhatIsNoForm(bytes);
        json.BeginObject().Key("name").String(Utf8FromWindows1252(ResourceIdToText(entry.Name)));
        json.Key("form").Bool(why == nullptr);
        if (why)
            json.Key("why").String(why);
        json.EndObject();
    }
    json.EndArray();
    SetResult(json.TakeText());
    state.Message.clear();
    return 0;
}

int vorlith_text(int index) {
    TState& state = State();
    state.Result.clear();
    const ResourceEntry* entry = EntryAt(index);
    if (!entry)
        return 1;
    ResourceStream input(*state.Module, entry->Info);
    TMemoryStream output;
    TFormTextOptions options;
    options.LaterKinds = state.LaterKinds;
    int status = 0;
    try {
        FormStreamToText(input, output, options);
        state.Message.clear();
    } catch (const Exception& e) {
        status = Fail("Incorrect format (" + e.Message() + ")");
    }
    // Taken after a failure too, so the page gets the text written before the error together with
    // the message.
    state.Result = output.TakeBytes();
    return status;
}

int vorlith_scene(int index) {
    TState& state = State();
    state.Result.clear();
    // The old scene is dropped before its tree. A failure from here on leaves both empty, so
    // vorlith_picture cannot find pictures of the form shown before.
    state.Scene = {};
    state.Tree.reset();
    const ResourceEntry* entry = EntryAt(index);
    if (!entry)
        return 1;
    try {
        const std::vector<std::uint8_t> stream = state.Module->ReadResource(entry->Info);
        state.Tree = std::make_unique<TFormDocument>(ReadPreviewTree(stream));
        TPageMeasure measure;
        // The scene points into the tree, so the tree is kept in the state beside it instead of in
        // a local variable.
        state.Scene = BuildPreviewScene(*state.Tree, measure);
    } catch (const Exception& e) {
        state.Tree.reset();
        return Fail("Incorrect format (" + e.Message() + ")");
    }
    SetResult(SceneJson(state.Scene));
    state.Message.clear();
    return 0;
}

int vorlith_picture(int id) {
    TState& state = State();
    state.Result.clear();
    std::span<const std::uint8_t> data;
    // Without a tree there is no last scene, and id 0 then has no icon to give.
    if (id == 0 && state.Tree)
        data = state.Scene.Icon;
    for (const TSceneControl& control : state.Scene.Controls)
        if (control.Id == id)
            data = control.Picture;
    const TPictureFile picture = FindPicture(data);
    if (!picture)
        return 0;
    // Copied into the result buffer, so the bytes stay readable there even if the scene is
    // replaced, until a call changes the result.
    state.Result.assign(picture.Bytes.begin(), picture.Bytes.end());
    switch (picture.Kind) {
    case TPictureKind::Bitmap:
        return 1;
    case TPictureKind::Png:
        return 2;
    case TPictureKind::Jpeg:
        return 3;
    case TPictureKind::Icon:
        return 4;
    case TPictureKind::None:
        break;
    }
    return 0;
}

void vorlith_set_later_kinds(int on) {
    // Takes effect at the next vorlith_text; a text already in the result is not converted again.
    State().LaterKinds = on != 0;
}

// The pointer holds until a call changes the result buffer. It may be null when the result is
// empty, so it is to be read together with vorlith_result_size.
const unsigned char* vorlith_result() {
    return State().Result.data();
}

std::size_t vorlith_result_size() {
    return State().Result.size();
}

// Points into the stored message, so it must be copied before a call that sets or clears it. The
// text is empty after a successful open, names, text or scene call.
const char* vorlith_message() {
    return State().Message.c_str();
}

} // extern "C"
