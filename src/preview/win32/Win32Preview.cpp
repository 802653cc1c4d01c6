#include "preview/win32/Win32Preview.h"

#include "base/Exceptions.h"
#include "preview/PictureFormat.h"
#include "preview/PreviewLayout.h"
#include "preview/SceneColors.h"
#include "preview/win32/Win32GraphicControls.h"
#include "preview/win32/Win32Imaging.h"
#include "preview/win32/Win32Pictures.h"
#include "text/WideText.h"
#include "ui/win32/Win32Windows.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

// windows.h first: the others build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

namespace vorlith {

namespace {

constexpr const wchar_t* FrameClass = L"VorlithPreview";
constexpr const wchar_t* ClientClass = L"VorlithPreviewClient";
// The window property that holds a window's control (its place among the scene's controls, plus
// one).
constexpr const wchar_t* ControlProperty = L"VorlithSceneControl";
// Windows nest no deeper than this (the system's own limit is not much more); the controls of
// deeper layouts are made in the deepest window at their places in the form.
constexpr int MaxWindowDepth = 24;
// A status bar has at most this many panels.
constexpr std::size_t MaxStatusPanels = 256;
constexpr std::size_t MaxColumns = 256;

// Strings of the layout are UTF-8; the font's name is Windows-1252, as stored.
std::wstring Wide(std::string_view utf8) {
    return WideFromUtf8(utf8);
}

// Adds a tab of the caption at the end of a tab control's tabs; the place of its tab.
RECT AddTab(HWND tabs, const std::string& caption) {
    std::wstring text = Wide(caption);
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    const LRESULT at = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
    SendMessageW(tabs, TCM_INSERTITEMW, at, reinterpret_cast<LPARAM>(&item));
    RECT place = {};
    SendMessageW(tabs, TCM_GETITEMRECT, at, reinterpret_cast<LPARAM>(&place));
    return place;
}

// Gives a tab control the control's tabs (the scene's items, which hold a page control's page
// captions before its area is measured), as many as a row of them as wide as width shows, and
// selects the selected one. A row shows its tabs from the first or, where the selected one lies
// beyond those, from the selected one, and arrows that scroll it where there are more: the
// control gets the tabs that show and one more, which it does not hold (it measures every tab
// anew for each one added).
void AddTabs(HWND tabs, const TSceneControl& control, int width) {
    const std::size_t count = control.Items.size();
    const std::size_t selected =
        control.State > 0 && static_cast<std::size_t>(control.State) < count
            ? static_cast<std::size_t>(control.State)
            : 0;
    // Adds tabs from first until one reaches beyond the row; the last one added.
    const auto addFrom = [&](std::size_t first) {
        for (std::size_t i = first; i < count; ++i)
            if (AddTab(tabs, control.Items[i]).right > width)
                return i;
        return count;
    };
    std::size_t first = 0;
    if (addFrom(0) < selected) {
        SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0);
        first = selected;
        addFrom(first);
    }
    if (control.State >= 0 && count > 0)
        SendMessageW(tabs, TCM_SETCURSEL, selected - first, 0);
}

// A font of the layout, made for this system; what one preview or measure made, kept until it
// ends.
class TFonts {
public:
    TFonts() = default;
    TFonts(const TFonts&) = delete;
    TFonts& operator=(const TFonts&) = delete;
    ~TFonts() {
        for (const auto& [key, font] : FFonts)
            DeleteObject(font);
    }

    HFONT Of(const TFont& font) {
        auto key = std::make_tuple(font.Name, font.Height, font.Charset, font.Style);
        if (const auto found = FFonts.find(key); found != FFonts.end())
            return found->second;
        const HFONT made =
            CreateFontW(font.Height, 0, 0, 0, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                        (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0,
                        (font.Style & fsStrikeOut) != 0, static_cast<BYTE>(font.Charset),
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, WideFromCodePage(font.Name, 1252).c_str());
        const HFONT kept = made ? made : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        if (made)
            FFonts.emplace(std::move(key), made);
        return kept;
    }

private:
    std::map<std::tuple<std::string, int, int, unsigned>, HFONT> FFonts;
};

void InitControls() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES |
                                                            ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES |
                                                            ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)done;
}

// The height of a line of text in font.
int LineHeight(HDC dc, HFONT font) {
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    return metrics.tmHeight;
}

} // namespace

// TWin32PreviewWindow

namespace {

// What the preview keeps of each window it made: the window's own procedure, which its inert
// one hands the messages on to, and how the window's children are coloured.
// A shape as its layout stores it: its type (ShapeTypeNames; none for other controls), its
// brush and its pen, either of them clear.
struct TShape {
    int Type = -1;
    COLORREF Brush = 0;
    COLORREF Pen = 0;
    bool ClearBrush = false;
    bool ClearPen = false;
    int PenWidth = 1;
};

struct TInert {
    WNDPROC Proc = nullptr;
    bool OwnColor = false;
    bool OwnTextColor = false;
    bool Transparent = false;
    COLORREF Back = 0;
    COLORREF Text = 0;
    HBRUSH Brush = nullptr; // its background, for its own colour or a transparent child's
    UINT Edge = 0;          // an edge drawn over what the control draws (BDR_ flags)
    UINT EdgeSides = BF_RECT;
    TShape Shape;
    // The controls without a window that lie in its client area, from the bottom up.
    std::vector<TGraphicControl> Graphics;
};

// Kept in the window's user data, which the system's controls leave to the program and which
// is read without asking the window system's server (a window property is not).
TInert* InertOf(HWND window) {
    return reinterpret_cast<TInert*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void SetInert(HWND window, TInert* inert) {
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(inert));
}

void DrawGraphics(HDC dc, const TInert& inert) {
    for (const TGraphicControl& graphic : inert.Graphics)
        DrawGraphicControl(dc, graphic);
}

void DrawEdgeOver(HWND window, HDC dc, const TInert& inert) {
    RECT area;
    GetClientRect(window, &area);
    DrawEdge(dc, &area, inert.Edge, inert.EdgeSides);
}

// A shape inside the control's client area, within its pen's width; a square, a round square
// and a circle centred in it.
void DrawShape(HWND window, HDC dc, const TShape& shape) {
    RECT area;
    GetClientRect(window, &area);
    const int inset = shape.PenWidth / 2, outset = (shape.PenWidth + 1) / 2;
    int left = area.left + inset, top = area.top + inset;
    int width = std::max(0, static_cast<int>(area.right - area.left) - inset - outset);
    int height = std::max(0, static_cast<int>(area.bottom - area.top) - inset - outset);
    if (shape.Type == 1 || shape.Type == 3 || shape.Type == 5) {
        const int side = std::min(width, height);
        left += (width - side) / 2;
        top += (height - side) / 2;
        width = height = side;
    }
    const HPEN pen = shape.ClearPen ? static_cast<HPEN>(GetStockObject(NULL_PEN))
                                    : CreatePen(PS_SOLID, shape.PenWidth, shape.Pen);
    const HBRUSH brush = shape.ClearBrush ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                                          : CreateSolidBrush(shape.Brush);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    if (shape.Type == 2 || shape.Type == 3) {
        const int radius = std::min(width, height) / 4;
        RoundRect(dc, left, top, left + width + 1, top + height + 1, 2 * radius, 2 * radius);
    } else if (shape.Type >= 4) {
        Ellipse(dc, left, top, left + width + 1, top + height + 1);
    } else {
        Rectangle(dc, left, top, left + width + 1, top + height + 1);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (!shape.ClearPen)
        DeleteObject(pen);
    if (!shape.ClearBrush)
        DeleteObject(brush);
}

// The colours that a child asks of its parent for its text and background, where the layout
// gives it colours of its own; null brush where it leaves them to the system.
HBRUSH ChildColors(HWND parent, HWND child, HDC dc) {
    const TInert* inert = InertOf(child);
    if (!inert)
        return nullptr;
    if (inert->OwnTextColor)
        SetTextColor(dc, inert->Text);
    if (inert->Transparent) {
        SetBkMode(dc, TRANSPARENT);
        const TInert* under = InertOf(parent);
        return under && under->Brush ? under->Brush : GetSysColorBrush(COLOR_BTNFACE);
    }
    if (inert->OwnColor) {
        SetBkColor(dc, inert->Back);
        return inert->Brush;
    }
    if (inert->OwnTextColor) {
        // The system's own background, with the text colour that was set.
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    return nullptr;
}

bool IsColorMessage(UINT message) {
    return message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN ||
           message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
}

// The procedure of every control of a preview: it takes no input (the mouse goes through it to
// the form, and no key reaches it), colours its children and draws its edge.
LRESULT CALLBACK InertProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TInert* inert = InertOf(window);
    if (!inert)
        return DefWindowProcW(window, message, wParam, lParam);
    const WNDPROC proc = inert->Proc;
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
        return 0;
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATEANDEAT;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        const LRESULT result = CallWindowProcW(proc, window, message, wParam, lParam);
        if (inert->Edge || inert->Shape.Type >= 0 || !inert->Graphics.empty()) {
            const HDC dc = message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam)
                           : wParam                  ? reinterpret_cast<HDC>(wParam)
                                                     : GetDC(window);
            if (inert->Shape.Type >= 0)
                DrawShape(window, dc, inert->Shape);
            DrawGraphics(dc, *inert);
            if (inert->Edge)
                DrawEdgeOver(window, dc, *inert);
            if (message == WM_PAINT && !wParam)
                ReleaseDC(window, dc);
        }
        return result;
    }
    case WM_NCDESTROY: {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
        SetInert(window, nullptr);
        RemovePropW(window, ControlProperty);
        if (inert->Brush && inert->OwnColor)
            DeleteObject(inert->Brush);
        delete inert;
        return CallWindowProcW(proc, window, message, wParam, lParam);
    }
    default:
        if (IsColorMessage(message))
            if (const HBRUSH brush = ChildColors(window, reinterpret_cast<HWND>(lParam),
                                                 reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
        return CallWindowProcW(proc, window, message, wParam, lParam);
    }
}

TInert& MakeInert(HWND window);

BOOL CALLBACK MakeChildInert(HWND child, LPARAM) {
    if (!InertOf(child))
        MakeInert(child);
    return TRUE;
}

// Makes a window inert, with what the preview keeps of it; its children (a combo box's edit, a
// list view's header) too.
TInert& MakeInert(HWND window) {
    auto* inert = new TInert;
    SetInert(window, inert);
    inert->Proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InertProc)));
    EnumChildWindows(window, MakeChildInert, 0);
    return *inert;
}

// What one control's window is made of.
struct TWindowKind {
    const wchar_t* Class = L"STATIC";
    DWORD Style = 0;
    DWORD ExStyle = 0;
    std::wstring Text;
};

DWORD StaticAlignment(const TSceneControl& control) {
    const TAlignment alignment = control.Style.Alignment;
    return alignment == taRightJustify ? SS_RIGHT : alignment == taCenter ? SS_CENTER : SS_LEFT;
}

DWORD AccelStyle(const TSceneControl& control, DWORD noPrefix) {
    return control.Style.ShowAccelChar ? 0 : noPrefix;
}

TWindowKind KindOfLabel(const TSceneControl& control) {
    DWORD style = StaticAlignment(control) | AccelStyle(control, SS_NOPREFIX);
    if (style == SS_LEFT && !control.Style.WordWrap)
        style = SS_LEFTNOWORDWRAP | AccelStyle(control, SS_NOPREFIX);
    if (control.Style.TextLayout == tlCenter)
        style |= SS_CENTERIMAGE;
    DWORD exStyle = 0;
    if (control.Kind == TSceneKind::StaticText) {
        if (control.Style.StaticBorder == sbsSunken)
            exStyle = WS_EX_STATICEDGE;
        else if (control.Style.StaticBorder == sbsSingle)
            style |= WS_BORDER;
    }
    return {L"STATIC", style, exStyle, Wide(control.Text)};
}

TWindowKind KindOfEdit(const TSceneControl& control) {
    DWORD style = ES_LEFT;
    const DWORD edge = control.Style.Border ? WS_EX_CLIENTEDGE : 0;
    if (control.Kind == TSceneKind::Edit)
        return {L"EDIT", style | ES_AUTOHSCROLL, edge, Wide(control.Text)};
    style |= ES_MULTILINE;
    const TScrollStyle bars = control.Style.ScrollBars;
    if (bars == ssVertical || bars == ssBoth)
        style |= WS_VSCROLL;
    if (bars == ssHorizontal || bars == ssBoth)
        style |= WS_HSCROLL;
    if (!control.Style.WordWrap)
        style |= ES_AUTOHSCROLL;
    std::string lines;
    for (const std::string& line : control.Items)
        lines += (lines.empty() && &line == &control.Items.front() ? "" : "\r\n") + line;
    return {L"EDIT", style, edge, Wide(control.Items.empty() ? control.Text : lines)};
}

TWindowKind KindOfButton(const TSceneControl& control) {
    const std::wstring text = Wide(control.Text);
    switch (control.Kind) {
    case TSceneKind::CheckBox: {
        DWORD style = control.State == 2 ? BS_3STATE : BS_CHECKBOX;
        if (control.Style.Alignment == taLeftJustify)
            style |= BS_LEFTTEXT;
        return {L"BUTTON", style, 0, text};
    }
    case TSceneKind::RadioButton:
        return {L"BUTTON", BS_RADIOBUTTON, 0, text};
    case TSceneKind::GroupBox:
    case TSceneKind::RadioGroup:
        return {L"BUTTON", BS_GROUPBOX, 0, text};
    case TSceneKind::ToolButton:
        if (control.State >= 3) // a separator or a divider
            return {L"STATIC", SS_ETCHEDVERT, 0, {}};
        return {L"BUTTON", BS_PUSHBUTTON | BS_FLAT, 0, text};
    case TSceneKind::SpeedButton:
        return {L"BUTTON", BS_PUSHBUTTON | BS_FLAT, 0, text};
    default:
        return {L"BUTTON",
                static_cast<DWORD>(control.Style.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                text};
    }
}

TWindowKind KindOfPanel(const TSceneControl& control) {
    const TAlignment alignment = control.Style.Alignment;
    const DWORD align = alignment == taLeftJustify    ? SS_LEFT
                        : alignment == taRightJustify ? SS_RIGHT
                                                      : SS_CENTER;
    return {L"STATIC", align | SS_CENTERIMAGE | SS_NOPREFIX, 0, Wide(control.Text)};
}

// The kinds that the common controls draw.
TWindowKind KindOfCommonControl(const TSceneControl& control) {
    switch (control.Kind) {
    case TSceneKind::PageControl:
    case TSceneKind::TabControl:
        return {WC_TABCONTROLW, 0, 0, {}};
    case TSceneKind::ListView:
    case TSceneKind::Grid: {
        DWORD style = LVS_REPORT | LVS_NOSORTHEADER;
        if (control.Kind == TSceneKind::ListView) {
            const TViewStyle view = control.Style.ViewStyle;
            style = view == vsReport      ? LVS_REPORT
                    : view == vsList      ? LVS_LIST
                    : view == vsSmallIcon ? LVS_SMALLICON
                                          : LVS_ICON;
        }
        return {WC_LISTVIEWW, style, WS_EX_CLIENTEDGE, {}};
    }
    case TSceneKind::TreeView:
        return {
            WC_TREEVIEWW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, WS_EX_CLIENTEDGE, {}};
    case TSceneKind::ProgressBar:
        return {
            PROGRESS_CLASSW, static_cast<DWORD>(control.Style.Vertical ? PBS_VERTICAL : 0), 0, {}};
    case TSceneKind::TrackBar:
        return {TRACKBAR_CLASSW,
                static_cast<DWORD>(TBS_AUTOTICKS | (control.Style.Vertical ? TBS_VERT : TBS_HORZ)),
                0,
                {}};
    case TSceneKind::UpDown:
        return {UPDOWN_CLASSW, static_cast<DWORD>(control.Style.Vertical ? 0 : UDS_HORZ), 0, {}};
    case TSceneKind::StatusBar:
        return {STATUSCLASSNAMEW, CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, {}};
    case TSceneKind::ToolBar:
        return {TOOLBARCLASSNAMEW,
                CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER | TBSTYLE_FLAT,
                0,
                {}};
    default:
        return {};
    }
}

TWindowKind KindOf(const TSceneControl& control) {
    if (control.Outline)
        return {L"STATIC", SS_GRAYFRAME, 0, {}};
    switch (control.Kind) {
    case TSceneKind::Label:
    case TSceneKind::StaticText:
        return KindOfLabel(control);
    case TSceneKind::Button:
    case TSceneKind::BitBtn:
    case TSceneKind::SpeedButton:
    case TSceneKind::CheckBox:
    case TSceneKind::RadioButton:
    case TSceneKind::GroupBox:
    case TSceneKind::RadioGroup:
    case TSceneKind::ToolButton:
        return KindOfButton(control);
    case TSceneKind::Edit:
    case TSceneKind::Memo:
        return KindOfEdit(control);
    case TSceneKind::ListBox:
    case TSceneKind::CheckListBox:
        return {L"LISTBOX", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, {}};
    case TSceneKind::ComboBox:
        return {L"COMBOBOX",
                static_cast<DWORD>(control.Style.ComboStyle == csDropDownList ? CBS_DROPDOWNLIST
                                                                              : CBS_DROPDOWN) |
                    WS_VSCROLL,
                0,
                {}};
    case TSceneKind::Panel:
        return KindOfPanel(control);
    case TSceneKind::Image:
        return {L"STATIC", static_cast<DWORD>(control.Style.Center ? SS_CENTERIMAGE : 0), 0, {}};
    case TSceneKind::Shape:
        // Drawn over its background with its brush and pen (ShapeOf).
        return {L"STATIC", SS_LEFT, 0, {}};
    case TSceneKind::ScrollBox:
        return {L"STATIC", 0, static_cast<DWORD>(control.Style.Border ? WS_EX_CLIENTEDGE : 0), {}};
    case TSceneKind::PageControl:
    case TSceneKind::TabControl:
    case TSceneKind::ListView:
    case TSceneKind::Grid:
    case TSceneKind::TreeView:
    case TSceneKind::ProgressBar:
    case TSceneKind::TrackBar:
    case TSceneKind::UpDown:
    case TSceneKind::StatusBar:
    case TSceneKind::ToolBar:
        return KindOfCommonControl(control);
    case TSceneKind::Frame:
        // Its name and class.
        return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX | WS_BORDER, 0, Wide(control.Text)};
    case TSceneKind::Bevel:
    case TSceneKind::PaintBox:
    case TSceneKind::Splitter:
    case TSceneKind::Page:
    case TSceneKind::Container:
        return {};
    }
    return {};
}

// The edge that the preview draws over a control: its bevel kind's on the sides it names, a
// panel's bevels, a bevel's shape.
void EdgeOf(const TSceneControl& control, TInert& inert) {
    if (control.Outline)
        return;
    if (control.BevelKind != bkNone) {
        const TEdges& sides = control.BevelEdges;
        inert.Edge = control.BevelKind == bkTile ? EDGE_ETCHED : BDR_SUNKENOUTER;
        inert.EdgeSides = (sides.Left > 0 ? BF_LEFT : 0) | (sides.Top > 0 ? BF_TOP : 0) |
                          (sides.Right > 0 ? BF_RIGHT : 0) | (sides.Bottom > 0 ? BF_BOTTOM : 0) |
                          (control.BevelKind == bkFlat ? BF_FLAT : 0);
    } else if (control.Kind == TSceneKind::Panel) {
        const TBevelCut outer = control.Style.BevelOuter;
        const TBevelCut inner = control.Style.BevelInner;
        inert.Edge = (outer == bvRaised    ? BDR_RAISEDOUTER
                      : outer == bvLowered ? BDR_SUNKENOUTER
                                           : 0) |
                     (inner == bvRaised    ? BDR_RAISEDINNER
                      : inner == bvLowered ? BDR_SUNKENINNER
                                           : 0);
    } else if (control.Kind == TSceneKind::Bevel) {
        const bool raised = control.Style.Raised;
        const TBevelShape shape = control.Style.BevelShape;
        inert.Edge = shape == bsFrame ? (raised ? EDGE_BUMP : EDGE_ETCHED)
                     : raised         ? BDR_RAISEDOUTER
                                      : BDR_SUNKENOUTER;
        inert.EdgeSides = shape == bsTopLine      ? BF_TOP
                          : shape == bsBottomLine ? BF_BOTTOM
                          : shape == bsLeftLine   ? BF_LEFT
                          : shape == bsRightLine  ? BF_RIGHT
                          : shape == bsSpacer     ? 0
                                                  : BF_RECT;
        if (!inert.EdgeSides)
            inert.Edge = 0;
    }
}

// The shape that a shape control draws: its type, brush and pen as its layout stores them.
void ShapeOf(const TSceneControl& control, TInert& inert) {
    if (control.Kind != TSceneKind::Shape || control.Outline)
        return;
    const TSceneStyle& style = control.Style;
    TShape& shape = inert.Shape;
    shape.Type = style.ShapeType;
    shape.Brush = ColorRefOf(style.Brush);
    shape.ClearBrush = style.ClearBrush;
    shape.Pen = ColorRefOf(style.Pen);
    shape.ClearPen = style.ClearPen;
    shape.PenWidth = style.PenWidth;
}

} // namespace

// TWin32SceneMeasure

struct TWin32SceneMeasure::TState {
    TFonts Fonts;
    HDC Dc = CreateCompatibleDC(nullptr);
    HWND Tabs = nullptr; // a tab control that is never shown, for the area of tabs
    ~TState() {
        if (Tabs)
            DestroyWindow(Tabs);
        DeleteDC(Dc);
    }
};

TWin32SceneMeasure::TWin32SceneMeasure() : FState(std::make_unique<TState>()) {
    InitControls();
}

TWin32SceneMeasure::~TWin32SceneMeasure() = default;

TBounds TWin32SceneMeasure::TextSize(const TSceneControl& control) {
    const HGDIOBJ old = SelectObject(FState->Dc, FState->Fonts.Of(control.Font));
    UINT format = DT_CALCRECT | DT_LEFT | DT_EXPANDTABS;
    if (!control.Style.ShowAccelChar)
        format |= DT_NOPREFIX;
    const bool wrap = control.Style.WordWrap;
    RECT extent = {0, 0, wrap ? control.Own.Width : 0, 0};
    format |= wrap ? DT_WORDBREAK : 0;
    const std::wstring text = Wide(control.Text);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(FState->Dc, &metrics);
    if (!text.empty())
        DrawTextW(FState->Dc, text.c_str(), static_cast<int>(text.size()), &extent, format);
    SelectObject(FState->Dc, old);
    int width = extent.right - extent.left;
    int height = std::max<int>(extent.bottom - extent.top, metrics.tmHeight);
    // A static text's border is part of its size.
    if (control.Kind == TSceneKind::StaticText) {
        const TStaticBorderStyle border = control.Style.StaticBorder;
        const int edge = border == sbsSunken   ? GetSystemMetrics(SM_CXEDGE)
                         : border == sbsSingle ? GetSystemMetrics(SM_CXBORDER)
                                               : 0;
        width += 2 * edge;
        height += 2 * edge;
    }
    return {control.Own.Left, control.Own.Top, wrap ? control.Own.Width : width, height};
}

int TWin32SceneMeasure::TextWidth(const TSceneControl& control) {
    // On one line, as the control draws it: an access key's "&" takes no room, where a label
    // shows no access keys it does.
    UINT format = DT_CALCRECT | DT_LEFT | DT_SINGLELINE | DT_EXPANDTABS;
    const bool label = control.Kind == TSceneKind::Label || control.Kind == TSceneKind::StaticText;
    if (label && !control.Style.ShowAccelChar)
        format |= DT_NOPREFIX;
    const std::wstring text = Wide(control.Text);
    RECT extent = {0, 0, 0, 0};
    const HGDIOBJ old = SelectObject(FState->Dc, FState->Fonts.Of(control.Font));
    DrawTextW(FState->Dc, text.c_str(), static_cast<int>(text.size()), &extent, format);
    SelectObject(FState->Dc, old);
    return static_cast<int>(extent.right - extent.left);
}

TEdges TWin32SceneMeasure::ClientMargins(const TSceneControl& control) {
    switch (control.Kind) {
    case TSceneKind::GroupBox:
    case TSceneKind::RadioGroup: {
        // The caption sits on the frame's top line, a line of the font high, over the frame's
        // two-pixel edge.
        const int line = LineHeight(FState->Dc, FState->Fonts.Of(control.Font));
        const int edge = GetSystemMetrics(SM_CXEDGE);
        return {edge, line + edge, edge, edge};
    }
    case TSceneKind::TabControl:
    case TSceneKind::PageControl: {
        if (!FState->Tabs)
            FState->Tabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                           nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!FState->Tabs)
            return {};
        const HWND tabs = FState->Tabs;
        SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(FState->Fonts.Of(control.Font)),
                     FALSE);
        SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0);
        // A row of tabs is as high as any one of them.
        if (!control.Items.empty())
            AddTab(tabs, control.Items.front());
        SetWindowPos(tabs, nullptr, 0, 0, control.Bounds.Width, control.Bounds.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        RECT area = {0, 0, control.Bounds.Width, control.Bounds.Height};
        SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        return {static_cast<int>(area.left), static_cast<int>(area.top),
                control.Bounds.Width - static_cast<int>(area.right),
                control.Bounds.Height - static_cast<int>(area.bottom)};
    }
    default: {
        // The frame of the control's window, and its scroll bars.
        const TWindowKind kind = KindOf(control);
        RECT frame = {0, 0, 0, 0};
        AdjustWindowRectEx(&frame, WS_CHILD | kind.Style, FALSE, kind.ExStyle);
        TEdges edges{-static_cast<int>(frame.left), -static_cast<int>(frame.top),
                     static_cast<int>(frame.right), static_cast<int>(frame.bottom)};
        if (kind.Style & WS_VSCROLL)
            edges.Right += GetSystemMetrics(SM_CXVSCROLL);
        if (kind.Style & WS_HSCROLL)
            edges.Bottom += GetSystemMetrics(SM_CYHSCROLL);
        return edges;
    }
    }
}

std::unique_ptr<TWin32PreviewForm> ReadWin32PreviewForm(std::span<const std::uint8_t> stream,
                                                        const TSceneOptions& options) {
    auto form = std::make_unique<TWin32PreviewForm>();
    TWin32SceneMeasure measure;
    form->Scene = ReadPreviewScene(stream, measure, options);
    return form;
}

struct TWin32PreviewWindow::TState {
    std::unique_ptr<TWin32PreviewForm> Form;
    TWin32PreviewWindow* Self = nullptr;
    HWND Frame = nullptr;
    HWND Client = nullptr;
    HWND Status = nullptr;
    HMENU Menu = nullptr;
    HICON Icon = nullptr;
    TFonts Fonts;
    TPreviewBudget Budget;
    // The colours of the form's client area, for the controls in it.
    TInert ClientColors;
    std::vector<TWin32Picture> Pictures;
    // Each scene control's window, null where none was made; and the window its children go in.
    std::vector<HWND> Windows;
    std::vector<HWND> Hosts;
    std::vector<int> Depths;

    ~TState() {
        if (Frame) {
            SetWindowLongPtrW(Frame, GWLP_USERDATA, 0);
            DestroyWindow(Frame); // with its menu
        }
        if (ClientColors.Brush)
            DeleteObject(ClientColors.Brush);
        if (Icon)
            DestroyIcon(Icon);
    }

    void MakeFrame(HWND owner);
    void ShowStatus(const std::string& text);
    void AddMenuItems(HMENU menu, const std::vector<TSceneMenuItem>& items);
    void MakeControls();
    HWND MakeControl(std::size_t index);
    void Fill(HWND window, const TSceneControl& control);
    void FillList(HWND window, const TSceneControl& control);
    void FillRadioGroup(HWND window, const TSceneControl& control);
    void FillColumns(HWND window, const TSceneControl& control);
    void FillStatusBar(HWND window, const TSceneControl& control);
    void FillPicture(HWND window, const TSceneControl& control);
    void FillGlyph(HWND window, const TSceneControl& control);
    TWin32Picture ToolButtonImage(const TSceneControl& control);
    // A control without a window of its own, drawn by the window it lies in.
    void AddGraphic(std::size_t index, HWND host);
    void FillRange(HWND window, const TSceneControl& control);
    void ShowOnButton(HWND window, TWin32Picture picture);
    // The images of an image list, cut from its one picture.
    struct TListImages {
        TWin32Picture Picture;
        TWin32Picture Mask; // set where an image is transparent
        int Width = 1;
        int Height = 1;
        int Columns = 1;
        int Count = 0;
    };
    std::map<const std::uint8_t*, TListImages> ListImages; // by the bitmap's bytes
    const TListImages& ImagesOf(const TSceneImages& list);

    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

namespace {

void RegisterClasses() {
    static const bool registered = [] {
        WNDCLASSEXW frame = {};
        frame.cbSize = sizeof frame;
        frame.lpfnWndProc = TWin32PreviewWindow::TState::FrameProc;
        frame.hInstance = GetModuleHandleW(nullptr);
        frame.hIcon = LoadIconW(frame.hInstance, L"MAINICON");
        frame.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        frame.lpszClassName = FrameClass;
        WNDCLASSEXW client = frame;
        client.lpfnWndProc = TWin32PreviewWindow::TState::ClientProc;
        client.hIcon = nullptr;
        client.lpszClassName = ClientClass;
        return RegisterClassExW(&frame) && RegisterClassExW(&client);
    }();
    if (!registered)
        throw EOutOfResources("Error creating window class");
}

HWND Checked(HWND window) {
    if (!window)
        throw EOutOfResources("Error creating window");
    return window;
}

} // namespace

LRESULT CALLBACK TWin32PreviewWindow::TState::FrameProc(HWND window, UINT message, WPARAM wParam,
                                                        LPARAM lParam) {
    auto* state = reinterpret_cast<TState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_CLOSE:
        ShowWindow(window, SW_HIDE);
        if (state && state->Self && state->Self->OnClosed)
            state->Self->OnClosed();
        return 0;
    case WM_COMMAND:
    case WM_SYSCOMMAND:
        // No command of the form's menu runs; the frame's own commands (moving it, closing it)
        // do.
        if (message == WM_COMMAND)
            return 0;
        break;
    case WM_GETMINMAXINFO:
        // As large as its form, whatever the screen's size: the system would keep it within.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = {32767, 32767};
        return 0;
    case WM_NCDESTROY:
        if (state)
            state->Frame = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TWin32PreviewWindow::TState::ClientProc(HWND window, UINT message, WPARAM wParam,
                                                         LPARAM lParam) {
    if (IsColorMessage(message))
        if (const HBRUSH brush =
                ChildColors(window, reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
            return reinterpret_cast<LRESULT>(brush);
    if (message == WM_COMMAND || message == WM_NOTIFY)
        return 0;
    if (message == WM_NCDESTROY)
        SetInert(window, nullptr);
    if (message == WM_PAINT || message == WM_PRINTCLIENT) {
        PAINTSTRUCT paint = {};
        const HDC dc =
            message == WM_PAINT ? BeginPaint(window, &paint) : reinterpret_cast<HDC>(wParam);
        if (const TInert* inert = InertOf(window))
            DrawGraphics(dc, *inert);
        if (message == WM_PAINT)
            EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND) {
        const TInert* inert = InertOf(window);
        if (inert && inert->Brush) {
            RECT area;
            GetClientRect(window, &area);
            FillRect(reinterpret_cast<HDC>(wParam), &area, inert->Brush);
            return 1;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void TWin32PreviewWindow::TState::AddMenuItems(HMENU menu,
                                               const std::vector<TSceneMenuItem>& items) {
    for (const TSceneMenuItem& item : items) {
        UINT flags = MF_STRING;
        if (!item.Enabled)
            flags |= MF_GRAYED;
        if (item.Checked)
            flags |= MF_CHECKED;
        if (item.Separator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (item.Submenu) {
            const HMENU popup = CreatePopupMenu();
            if (!popup)
                continue;
            AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                        Wide(item.Caption).c_str());
            AddMenuItems(popup, item.Items);
        } else {
            AppendMenuW(menu, flags, 0, Wide(item.Caption).c_str());
        }
    }
}

void TWin32PreviewWindow::TState::MakeFrame(HWND owner) {
    const TScene& scene = Form->Scene;
    const win32::TFrameStyle frame = win32::FrameStyleOf(scene.BorderStyle, scene.BorderIcons);
    const DWORD style = WS_CLIPCHILDREN | frame.Style;
    const DWORD exStyle = frame.ExStyle;
    Frame = Checked(CreateWindowExW(exStyle, FrameClass, Wide(scene.Caption).c_str(), style,
                                    CW_USEDEFAULT, CW_USEDEFAULT, 200, 100, owner, nullptr,
                                    GetModuleHandleW(nullptr), nullptr));
    SetWindowLongPtrW(Frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (scene.Menu.Id >= 0) {
        Menu = CreateMenu();
        if (Menu) {
            AddMenuItems(Menu, scene.Menu.Items);
            SetMenu(Frame, Menu);
        }
    }
    if (!scene.Icon.empty()) {
        TWin32Picture icon = ReadWin32Picture(scene.Icon, Budget);
        if (icon.Icon()) {
            Icon = CopyIcon(icon.Icon());
            SendMessageW(Frame, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon));
            SendMessageW(Frame, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon));
        }
    }
    Client = Checked(CreateWindowExW(0, ClientClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                     0, 0, scene.ClientWidth, scene.ClientHeight, Frame, nullptr,
                                     GetModuleHandleW(nullptr), nullptr));
    SetInert(Client, &ClientColors);
    if (scene.Color != clBtnFace) {
        ClientColors.OwnColor = true;
        ClientColors.Back = ColorRefOf(scene.Color);
        ClientColors.Brush = CreateSolidBrush(ClientColors.Back);
    }
    SendMessageW(Client, WM_SETFONT, reinterpret_cast<WPARAM>(Fonts.Of(scene.Font)), FALSE);

    // The status line below the form, in the system's own font.
    Status = Checked(CreateWindowExW(0, L"STATIC", L"",
                                     WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_SUNKEN, 0,
                                     scene.ClientHeight, scene.ClientWidth, 1, Frame, nullptr,
                                     GetModuleHandleW(nullptr), nullptr));
    SendMessageW(Status, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
}

void TWin32PreviewWindow::TState::ShowStatus(const std::string& text) {
    const TScene& scene = Form->Scene;
    const std::wstring wide = Wide(text);
    SetWindowTextW(Status, wide.c_str());
    // As high as its text takes, wrapped at the form's width.
    RECT outer, inner;
    GetWindowRect(Status, &outer);
    GetClientRect(Status, &inner);
    const int frameWidth = (outer.right - outer.left) - inner.right;
    const int frameHeight = (outer.bottom - outer.top) - inner.bottom;
    RECT extent = {0, 0, std::max(scene.ClientWidth - frameWidth, 1), 0};
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(screen, wide.c_str(), static_cast<int>(wide.size()), &extent,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const int height = static_cast<int>(extent.bottom - extent.top) + frameHeight + 4;
    SetWindowPos(Status, nullptr, 0, 0, scene.ClientWidth, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame around the form's client area and the status line, below the menu bar.
    win32::FitClientArea(Frame, scene.ClientWidth, scene.ClientHeight + height);
}

void TWin32PreviewWindow::TState::MakeControls() {
    const std::vector<TSceneControl>& controls = Form->Scene.Controls;
    Windows.assign(controls.size(), nullptr);
    Hosts.assign(controls.size(), nullptr);
    Depths.assign(controls.size(), 0);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const int parent = controls[i].Parent;
        const bool hasParent = parent >= 0 && static_cast<std::size_t>(parent) < i;
        Depths[i] = hasParent ? Depths[parent] + 1 : 1;
        // Children go in this control's window, or where it went where it has none or the
        // windows nest too deep already. A control on a page that is not shown is never drawn:
        // it has no window.
        const HWND host = hasParent ? Hosts[parent] : Client;
        HWND made = nullptr;
        if (controls[i].Visible && IsGraphicControl(controls[i]))
            AddGraphic(i, host);
        else if (controls[i].Visible)
            made = MakeControl(i);
        Windows[i] = made;
        Hosts[i] = made && Depths[i] < MaxWindowDepth ? made : host;
    }
}

HWND TWin32PreviewWindow::TState::MakeControl(std::size_t index) {
    const TSceneControl& control = Form->Scene.Controls[index];
    const int parent = control.Parent;
    const HWND host =
        parent >= 0 && static_cast<std::size_t>(parent) < index ? Hosts[parent] : Client;
    // The scene's bounds are the form's client coordinates: the place in the host's client
    // area is from where that area lies in the form, whatever frames the windows between have.
    POINT origin = {0, 0};
    MapWindowPoints(host, Client, &origin, 1);
    TWindowKind kind = KindOf(control);
    const TBounds& at = control.Bounds;
    // A combo box's window reaches down over its list.
    const int height = control.Kind == TSceneKind::ComboBox && !control.Outline
                           ? at.Height + 8 * std::max(at.Height, 1)
                           : at.Height;
    const HWND window = CreateWindowExW(kind.ExStyle, kind.Class, kind.Text.c_str(),
                                        WS_CHILD | (control.Visible ? WS_VISIBLE : 0) |
                                            WS_CLIPCHILDREN | WS_CLIPSIBLINGS | kind.Style,
                                        at.Left - origin.x, at.Top - origin.y, at.Width, height,
                                        host, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return nullptr;
    // Drawn over the controls before it, as the scene orders them.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetPropW(window, ControlProperty, reinterpret_cast<HANDLE>(index + 1));
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Fonts.Of(control.Font)), FALSE);
    if (!control.Outline)
        Fill(window, control);
    // Some controls size themselves when they are made (an up-down control without its edit);
    // each keeps the scene's bounds.
    if (control.Kind != TSceneKind::ComboBox || control.Outline)
        SetWindowPos(window, nullptr, 0, 0, at.Width, at.Height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    TInert& inert = MakeInert(window);
    // The system's controls paint their background in the face colour (the window's colour for
    // the kinds of that colour), not in their parent's: a control whose colour, its own or its
    // parent's, is another paints with a brush of it.
    inert.OwnColor =
        control.OwnColor || control.Color != (control.ColorKind == kcWindow ? clWindow : clBtnFace);
    inert.OwnTextColor = control.OwnTextColor;
    inert.Transparent = control.Transparent;
    inert.Back = ColorRefOf(control.Color);
    inert.Text = ColorRefOf(control.Font.Color);
    if (inert.OwnColor)
        inert.Brush = CreateSolidBrush(inert.Back);
    EdgeOf(control, inert);
    ShapeOf(control, inert);
    if (!control.Enabled)
        EnableWindow(window, FALSE);
    return window;
}

void TWin32PreviewWindow::TState::FillList(HWND window, const TSceneControl& control) {
    const bool combo = control.Kind == TSceneKind::ComboBox;
    const UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING;
    for (const std::string& item : control.Items)
        SendMessageW(window, add, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
    if (!combo) {
        if (control.State >= 0)
            SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(control.State), 0);
        SendMessageW(window, LB_SETTOPINDEX, 0, 0);
        return;
    }
    if (control.State >= 0)
        SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(control.State), 0);
    else
        SetWindowTextW(window, Wide(control.Text).c_str());
    // The field as high as the scene's bounds: the system sizes it to its font.
    RECT closed;
    GetWindowRect(window, &closed);
    for (int tries = 0; tries < 4; ++tries) {
        GetWindowRect(window, &closed);
        const LRESULT field = SendMessageW(window, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
        const LONG change = control.Bounds.Height - (closed.bottom - closed.top);
        if (field == CB_ERR || change == 0 || field + change <= 0)
            break;
        SendMessageW(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + change);
    }
}

void TWin32PreviewWindow::TState::FillRadioGroup(HWND window, const TSceneControl& control) {
    const std::size_t count = control.Items.size();
    if (count == 0)
        return;
    const int columns = control.Style.Columns;
    const int rows = static_cast<int>((count + columns - 1) / columns);
    const HDC screen = GetDC(nullptr);
    const int top = LineHeight(screen, Fonts.Of(control.Font));
    ReleaseDC(nullptr, screen);
    const int width = std::max(control.Bounds.Width - 16, 1) / columns;
    const int rowHeight = std::max(control.Bounds.Height - top - 4, 1) / rows;
    if (rowHeight < 1)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const int column = static_cast<int>(i) / rows;
        const int row = static_cast<int>(i) % rows;
        const HWND button =
            CreateWindowExW(0, L"BUTTON", Wide(control.Items[i]).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_RADIOBUTTON,
                            8 + column * width, top + row * rowHeight, width, rowHeight, window,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!button)
            break;
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(Fonts.Of(control.Font)), FALSE);
        if (static_cast<int>(i) == control.State)
            SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    }
}

void TWin32PreviewWindow::TState::FillColumns(HWND window, const TSceneControl& control) {
    int index = 0;
    const auto addColumn = [&](const std::string& caption, int width) {
        std::wstring text = Wide(caption);
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = text.data();
        column.cx = width;
        SendMessageW(window, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&column));
    };
    if (control.Kind == TSceneKind::Grid) {
        SendMessageW(window, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
        for (int i = 0; i < control.Style.ColumnCount; ++i)
            addColumn({}, control.Style.ColumnWidth);
        return;
    }
    const std::size_t count = std::min(control.Items.size(), MaxColumns);
    for (std::size_t i = 0; i < count; ++i)
        addColumn(control.Items[i], i < control.ItemWidths.size() ? control.ItemWidths[i] : 50);
}

void TWin32PreviewWindow::TState::FillStatusBar(HWND window, const TSceneControl& control) {
    const std::size_t count = std::min(control.Items.size(), MaxStatusPanels);
    if (count == 0)
        return;
    std::vector<int> edges(count);
    int right = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int width = i < control.ItemWidths.size() ? control.ItemWidths[i] : 50;
        right = Clamped(std::int64_t{right} + width, 0, 65535);
        edges[i] = i + 1 == count ? -1 : right;
    }
    SendMessageW(window, SB_SETPARTS, count, reinterpret_cast<LPARAM>(edges.data()));
    for (std::size_t i = 0; i < count; ++i)
        SendMessageW(window, SB_SETTEXTW, i,
                     reinterpret_cast<LPARAM>(Wide(control.Items[i]).c_str()));
}

// A button without a caption shows its picture. (The system's classic button shows a picture
// or a caption, not both.)
void TWin32PreviewWindow::TState::ShowOnButton(HWND window, TWin32Picture picture) {
    if (!picture)
        return;
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | BS_BITMAP);
    SendMessageW(window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture.Bitmap()));
    Pictures.push_back(std::move(picture));
}

// A bit button's or a speed button's glyph: the first of its NumGlyphs pictures side by side.
void TWin32PreviewWindow::TState::FillGlyph(HWND window, const TSceneControl& control) {
    if (!control.Text.empty() || control.Picture.empty())
        return;
    const TWin32Picture glyph = ReadWin32Picture(control.Picture, Budget);
    const int count = control.Style.NumGlyphs;
    TWin32Picture first =
        CropPicture(glyph, 0, 0, std::max(glyph.Width() / count, 1), glyph.Height());
    if (glyph.Premultiplied())
        ShowThroughAlpha(first, ColorRefOf(control.Color));
    else
        ShowThroughKeyColour(first, ColorRefOf(control.Color));
    ShowOnButton(window, std::move(first));
}

// The images of an image list: cut from the one picture that holds them all (an image list
// stream's bitmap in rows of four, or a picture of images side by side), decoded once per list.
const TWin32PreviewWindow::TState::TListImages&
TWin32PreviewWindow::TState::ImagesOf(const TSceneImages& list) {
    const auto found = ListImages.find(list.Bitmap.data());
    if (found != ListImages.end())
        return found->second;
    TListImages& images = ListImages[list.Bitmap.data()];
    if (list.Bitmap.empty())
        return images;
    if (const std::optional<TImageListFile> stream = ImageListAt(list.Bitmap)) {
        if (stream->Images)
            images.Picture = ReadWin32Picture(stream->Images.Bytes, Budget);
        if (stream->Masks)
            images.Mask = ReadWin32Picture(stream->Masks.Bytes, Budget);
        images.Width = stream->Width;
        images.Height = stream->Height;
        images.Columns = 4;
        images.Count = stream->Count;
        return images;
    }
    images.Picture = ReadWin32Picture(list.Bitmap, Budget);
    images.Width = list.Width;
    images.Height = list.Height;
    images.Columns = std::max(images.Picture.Width() / images.Width, 1);
    images.Count = images.Columns * (images.Picture.Height() / images.Height);
    return images;
}

// A tool button without a caption shows its image of its tool bar's image list.
TWin32Picture TWin32PreviewWindow::TState::ToolButtonImage(const TSceneControl& control) {
    const std::vector<TSceneControl>& controls = Form->Scene.Controls;
    if (!control.Text.empty() || control.State >= 3 || control.ImageIndex < 0 ||
        control.Parent < 0 || static_cast<std::size_t>(control.Parent) >= controls.size() ||
        controls[static_cast<std::size_t>(control.Parent)].Images.Bitmap.empty())
        return {};
    const TListImages& images = ImagesOf(controls[static_cast<std::size_t>(control.Parent)].Images);
    if (control.ImageIndex >= images.Count)
        return {};
    const int x = control.ImageIndex % images.Columns * images.Width;
    const int y = control.ImageIndex / images.Columns * images.Height;
    TWin32Picture image = CropPicture(images.Picture, x, y, images.Width, images.Height);
    const COLORREF face = ColorRefOf(control.Color);
    if (images.Mask)
        ShowThroughMask(image, CropPicture(images.Mask, x, y, images.Width, images.Height), face);
    else if (images.Picture.Premultiplied())
        ShowThroughAlpha(image, face);
    else // a picture of images has the colour of each one's bottom left pixel transparent
        ShowThroughKeyColour(image, face);
    if (!control.Enabled)
        GreyPicture(image, face);
    return image;
}

void TWin32PreviewWindow::TState::AddGraphic(std::size_t index, HWND host) {
    TInert* inert = InertOf(host);
    if (!inert)
        return;
    const TSceneControl& control = Form->Scene.Controls[index];
    POINT origin = {0, 0};
    MapWindowPoints(host, Client, &origin, 1);
    const TBounds& at = control.Bounds;
    TGraphicControl graphic;
    graphic.Control = &control;
    graphic.At = {at.Left - origin.x, at.Top - origin.y, at.Left - origin.x + at.Width,
                  at.Top - origin.y + at.Height};
    graphic.Font = Fonts.Of(control.Font);
    if (control.Kind == TSceneKind::ToolButton && !control.Outline) {
        graphic.Picture = ToolButtonImage(control);
        graphic.Flat = control.Style.Flat; // its tool bar's
    }
    inert->Graphics.push_back(std::move(graphic));
}

void TWin32PreviewWindow::TState::FillPicture(HWND window, const TSceneControl& control) {
    TWin32Picture picture = ReadWin32Picture(control.Picture, Budget);
    if (!picture)
        return;
    // Its transparent parts show what it lies on.
    if (picture.Premultiplied())
        ShowThroughAlpha(picture, ColorRefOf(control.Color));
    const bool stretch = control.Style.Stretch;
    if (picture.Bitmap() && stretch && control.Bounds.Width > 0 && control.Bounds.Height > 0 &&
        Budget.TakePicture(std::int64_t{control.Bounds.Width} * control.Bounds.Height)) {
        const HANDLE stretched = CopyImage(picture.Bitmap(), IMAGE_BITMAP, control.Bounds.Width,
                                           control.Bounds.Height, LR_CREATEDIBSECTION);
        if (stretched)
            picture = TWin32Picture(static_cast<HBITMAP>(stretched), nullptr, control.Bounds.Width,
                                    control.Bounds.Height);
    }
    const bool icon = picture.Icon() != nullptr;
    SetWindowLongW(window, GWL_STYLE,
                   GetWindowLongW(window, GWL_STYLE) | (icon ? SS_ICON : SS_BITMAP));
    SendMessageW(window, STM_SETIMAGE, icon ? IMAGE_ICON : IMAGE_BITMAP,
                 icon ? reinterpret_cast<LPARAM>(picture.Icon())
                      : reinterpret_cast<LPARAM>(picture.Bitmap()));
    // The control sizes itself to its picture; it keeps the scene's bounds.
    SetWindowPos(window, nullptr, 0, 0, control.Bounds.Width, control.Bounds.Height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pictures.push_back(std::move(picture));
}

// A progress bar's, a track bar's or an up-down control's range and position.
void TWin32PreviewWindow::TState::FillRange(HWND window, const TSceneControl& control) {
    switch (control.Kind) {
    case TSceneKind::ProgressBar:
        SendMessageW(window, PBM_SETRANGE32, control.Style.Min, control.Style.Max);
        SendMessageW(window, PBM_SETPOS, static_cast<WPARAM>(control.Style.Position), 0);
        break;
    case TSceneKind::TrackBar:
        SendMessageW(window, TBM_SETRANGEMIN, FALSE, control.Style.Min);
        SendMessageW(window, TBM_SETRANGEMAX, FALSE, control.Style.Max);
        SendMessageW(window, TBM_SETTICFREQ, static_cast<WPARAM>(control.Style.Frequency), 0);
        SendMessageW(window, TBM_SETPOS, TRUE, control.Style.Position);
        break;
    case TSceneKind::UpDown:
        SendMessageW(window, UDM_SETRANGE32, control.Style.Min, control.Style.Max);
        SendMessageW(window, UDM_SETPOS32, 0, control.Style.Position);
        break;
    default:
        break;
    }
}

void TWin32PreviewWindow::TState::Fill(HWND window, const TSceneControl& control) {
    switch (control.Kind) {
    case TSceneKind::CheckBox:
    case TSceneKind::RadioButton:
        SendMessageW(window, BM_SETCHECK,
                     control.State == 2   ? BST_INDETERMINATE
                     : control.State == 1 ? BST_CHECKED
                                          : BST_UNCHECKED,
                     0);
        break;
    case TSceneKind::ListBox:
    case TSceneKind::CheckListBox:
    case TSceneKind::ComboBox:
        FillList(window, control);
        break;
    case TSceneKind::RadioGroup:
        FillRadioGroup(window, control);
        break;
    case TSceneKind::PageControl:
    case TSceneKind::TabControl: {
        AddTabs(window, control, control.Bounds.Width);
        break;
    }
    case TSceneKind::ListView:
    case TSceneKind::Grid:
        FillColumns(window, control);
        break;
    case TSceneKind::TreeView:
        for (const std::string& item : control.Items) {
            std::wstring text = Wide(item);
            TVINSERTSTRUCTW insert = {};
            insert.hParent = TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT;
            insert.item.pszText = text.data();
            SendMessageW(window, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
        }
        break;
    case TSceneKind::ProgressBar:
    case TSceneKind::TrackBar:
    case TSceneKind::UpDown:
        FillRange(window, control);
        break;
    case TSceneKind::StatusBar:
        FillStatusBar(window, control);
        break;
    case TSceneKind::ToolBar:
        SendMessageW(window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        break;
    case TSceneKind::Image:
        if (!control.Picture.empty())
            FillPicture(window, control);
        break;
    case TSceneKind::SpeedButton:
        SendMessageW(window, BM_SETSTATE, control.State != 0, 0); // down
        FillGlyph(window, control);
        break;
    case TSceneKind::BitBtn:
        FillGlyph(window, control);
        break;
    default:
        break;
    }
}

TWin32PreviewWindow::TWin32PreviewWindow(std::unique_ptr<TWin32PreviewForm> form, HWND__* owner)
    : FState(std::make_unique<TState>()) {
    InitControls();
    RegisterClasses();
    FState->Form = std::move(form);
    FState->Self = this;
    FState->MakeFrame(owner);
    FState->MakeControls();
    // The status line also tells the pictures that the picture budget left empty.
    FState->ShowStatus(SceneStatus(FState->Form->Scene, FState->Budget.PicturesLeftEmpty()));
}

TWin32PreviewWindow::~TWin32PreviewWindow() = default;

void TWin32PreviewWindow::Show() {
    ShowWindow(FState->Frame, SW_SHOWNORMAL);
    UpdateWindow(FState->Frame);
}

HWND__* TWin32PreviewWindow::Window() const noexcept {
    return FState->Frame;
}

HWND__* TWin32PreviewWindow::ClientWindow() const noexcept {
    return FState->Client;
}

const TScene& TWin32PreviewWindow::Scene() const noexcept {
    return FState->Form->Scene;
}

int SceneControlOfWindow(HWND__* window) noexcept {
    return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(window, ControlProperty))) - 1;
}

} // namespace vorlith
