#include "preview/PreviewLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vorlith {

int Clamped(long long value, int low, int high) {
    return static_cast<int>(std::clamp<long long>(value, low, high));
}

namespace {

// The words of class names and the kinds they name; an empty kind names a component that has
// no place on the form.
struct TKindWord {
    std::string_view Word;
    std::string_view KindClass;
};
constexpr TKindWord KindWords[] = {
    {"Label", "TLabel"},
    {"StaticText", "TStaticText"},
    {"Button", "TButton"},
    {"BitBtn", "TBitBtn"},
    {"SpeedButton", "TSpeedButton"},
    {"Edit", "TEdit"},
    {"Memo", "TMemo"},
    {"RichEdit", "TRichEdit"},
    {"RichView", "TRichEdit"},
    {"ComboBox", "TComboBox"},
    {"ListBox", "TListBox"},
    {"ImageListBox", "TListBox"},
    {"CheckListBox", "TCheckListBox"},
    {"CheckBox", "TCheckBox"},
    {"RadioButton", "TRadioButton"},
    {"RadioGroup", "TRadioGroup"},
    {"GroupBox", "TGroupBox"},
    {"ProgressBar", "TProgressBar"},
    {"TabSet", "TTabControl"},
    {"TabControl", "TTabControl"},
    {"PageControl", "TPageControl"},
    {"Image", "TImage"},
    {"Panel", "TPanel"},
    {"Notebook", "TNotebook"},
    {"PageList", "TNotebook"},
    {"Page", "TPage"},
    {"NotebookPage", "TPage"},
    {"TabSheet", "TPage"},
    {"ListView", "TListView"},
    {"TreeView", "TTreeView"},
    {"Grid", "TDrawGrid"},
    {"StringGrid", "TStringGrid"},
    {"TrackBar", "TTrackBar"},
    {"StatusBar", "TStatusBar"},
    {"ToolBar", "TToolBar"},
    {"Bevel", "TBevel"},
    {"ScrollBox", "TScrollBox"},
    {"Splitter", "TSplitter"},
    // Components without a place of their own.
    {"ImageList", ""},
    {"ImageCollection", ""},
    {"Dialog", ""},
    {"Timer", ""},
    {"ActionList", ""},
    {"ActionManager", ""},
    {"PopupMenu", ""},
    {"MainMenu", ""},
    {"MenuItem", ""},
    {"DataSource", ""},
    {"DataSet", ""},
    {"Database", ""},
    {"Connection", ""},
    {"Query", ""},
    {"Session", ""},
    {"Transaction", ""},
    {"ApplicationEvents", ""},
};

} // namespace

TKindByName KindByName(std::string_view className) {
    const TKindWord* best = nullptr;
    for (const TKindWord& word : KindWords)
        if (className.find(word.Word) != std::string_view::npos &&
            (!best || word.Word.size() > best->Word.size()))
            best = &word;
    if (!best)
        return {};
    if (best->KindClass.empty())
        return {TKindByName::NotControl, {}};
    return {TKindByName::Control, best->KindClass};
}

void PlaceControls(std::span<TPlacement> controls, TBounds client, int originLeft, int originTop) {
    int left = client.Left, top = client.Top;
    int right = client.Left + std::max(0, client.Width);
    int bottom = client.Top + std::max(0, client.Height);
    const auto edgeOrder = [](const TPlacement& control) {
        const TBounds& b = control.Own;
        switch (control.Align) {
        case alTop:
            return b.Top;
        case alBottom:
            return -(b.Top + b.Height);
        case alLeft:
            return b.Left;
        case alRight:
            return -(b.Left + b.Width);
        default:
            return 0;
        }
    };
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TPlacement*> edge;
        for (TPlacement& control : controls)
            if (control.Align == align)
                edge.push_back(&control);
        std::stable_sort(edge.begin(), edge.end(), [&](const TPlacement* a, const TPlacement* b) {
            return edgeOrder(*a) < edgeOrder(*b);
        });
        for (TPlacement* control : edge) {
            const TEdges& m = control->Margins;
            const int restWidth = std::max(0, right - left);
            const int restHeight = std::max(0, bottom - top);
            // The control with its margins takes the edge; the control sits inside them.
            const TBounds outer{control->Own.Left, control->Own.Top,
                                control->Own.Width + m.Left + m.Right,
                                control->Own.Height + m.Top + m.Bottom};
            const TBounds at = AlignedBounds(align, outer, restWidth, restHeight);
            control->At = {left + at.Left + m.Left, top + at.Top + m.Top,
                           std::max(0, at.Width - m.Left - m.Right),
                           std::max(0, at.Height - m.Top - m.Bottom)};
            const int width = std::min(at.Width, restWidth);
            const int height = std::min(at.Height, restHeight);
            if (align == alTop)
                top += height;
            else if (align == alBottom)
                bottom -= height;
            else if (align == alLeft)
                left += width;
            else if (align == alRight)
                right -= width;
        }
    }
    for (TPlacement& control : controls)
        if (control.Align == alNone)
            control.At = {originLeft + control.Own.Left, originTop + control.Own.Top,
                          control.Own.Width, control.Own.Height};
}

bool TPreviewBudget::Take(std::int64_t& left, int& refused, std::int64_t amount) {
    if (amount > left) {
        ++refused;
        return false;
    }
    left -= amount;
    return true;
}

} // namespace vorlith
