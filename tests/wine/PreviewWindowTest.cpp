// The preview drawn with the system's own controls, read back from the windows it made: their
// classes, places and what they show, for the sample's settings window, for scenes of every kind
// and for hostile layouts.

#include "../../tools/sample-stream/SampleForms.h"
#include "preview/PreviewTree.h"
#include "preview/SceneColors.h"
#include "preview/win32/Win32Imaging.h"
#include "preview/win32/Win32Pictures.h"
#include "preview/win32/Win32Preview.h"
#include "writers/FormShapes.h"
#include "writers/FormStreamWriter.h"
#include "writers/PngFile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

namespace vorlith {
namespace {

using test::FormStreamWriter;

// Takes the path a real form takes, from stream bytes through the reader to the window.
// PreviewOfControl and PreviewOfFrame leave the reader out and fill a scene by hand, so a failure
// here but not there points to the reading of the stream.
std::unique_ptr<TWin32PreviewWindow> PreviewOf(const std::vector<std::uint8_t>& stream) {
    return std::make_unique<TWin32PreviewWindow>(ReadWin32PreviewForm(stream));
}

std::vector<std::uint8_t> SettingsForm() {
    FormStreamWriter w;
    sample::WriteKinds(w);
    return w.Bytes();
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    // The text comes back cut to 511 characters and a terminator. That is enough for captions and
    // edits; the status line's text can be longer, and its test reads it with a larger buffer of
    // its own.
    GetWindowTextW(window, text, 512);
    return text;
}

// Bounds as [x, y, width, height].
using TPlace = std::array<int, 4>;
// An array rather than a RECT, so that one EXPECT_EQ compares all four numbers and prints them
// when they differ.
TPlace PlaceOf(const TBounds& b) {
    return {b.Left, b.Top, b.Width, b.Height};
}

// The place of a window in the form's client area.
TPlace PlaceOf(HWND window, HWND client) {
    RECT at;
    GetWindowRect(window, &at);
    // A null source window means screen coordinates, and the count of 2 makes the call convert the
    // rectangle as two points. With the client area's origin at (100, 80) on the screen, a window
    // at (110, 100)-(260, 160) becomes (10, 20)-(160, 80), which is returned as {10, 20, 150, 60}.
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&at), 2);
    return {at.left, at.top, at.right - at.left, at.bottom - at.top};
}

// EnumChildWindows calls this for each descendant of the client area, not just for its direct
// children, so controls nested in panels are found too. Windows with a negative index, such as the
// buttons inside a radio group, draw no scene control of their own and are passed over.
BOOL CALLBACK CollectControlWindow(HWND window, LPARAM context) {
    if (const int index = SceneControlOfWindow(window); index >= 0)
        reinterpret_cast<std::multimap<int, HWND>*>(context)->emplace(index, window);
    // FALSE would end the enumeration at the first window.
    return TRUE;
}

// The windows that draw the scene's controls, by the control each draws.
std::multimap<int, HWND> ControlWindows(const TWin32PreviewWindow& preview) {
    // A multimap keeps a second window made for the same control, so that a count of 2 shows up in
    // the checks. A plain map would hide it.
    std::multimap<int, HWND> found;
    EnumChildWindows(preview.ClientWindow(), CollectControlWindow,
                     reinterpret_cast<LPARAM>(&found));
    return found;
}

// Every control of the scene that has a window has one, at the scene's bounds in the form's client
// area; a combo box is as high as the system makes its field for its font, near the scene's height.
void ExpectEveryControlAtItsBounds(const TWin32PreviewWindow& preview) {
    const TScene& scene = preview.Scene();
    const std::multimap<int, HWND> windows = ControlWindows(preview);
    for (std::size_t i = 0; i < scene.Controls.size(); ++i) {
        const TSceneControl& control = scene.Controls[i];
        // A control on a page that is not shown has none, and none is made for a label, a
        // tool button or an outline: the window it lies in draws it.
        const bool drawnByParent = control.Outline || control.Kind == TSceneKind::Label ||
                                   control.Kind == TSceneKind::ToolButton;
        // The index printed with a failure is the control's place in the scene. A failed ASSERT
        // leaves this helper only; the test that called it goes on with its next line.
        ASSERT_EQ(windows.count(static_cast<int>(i)), control.Visible && !drawnByParent ? 1u : 0u)
            << i;
        if (!control.Visible || drawnByParent)
            continue;
        // The lookup cannot miss: the assertion above has just shown that this index has exactly
        // one window.
        TPlace place = PlaceOf(windows.find(static_cast<int>(i))->second, preview.ClientWindow());
        // Only the height of a combo box is forgiven, and only by 4 pixels. A scene height of 21
        // with a window 24 high passes, since the height is replaced by 21 before the comparison;
        // a window 26 high keeps its 26 and fails. Left, top and width must match exactly for
        // combo boxes too.
        if (control.Kind == TSceneKind::ComboBox && std::abs(place[3] - control.Bounds.Height) <= 4)
            place[3] = control.Bounds.Height;
        EXPECT_EQ(place, PlaceOf(control.Bounds))
            << control.Name << " (" << SceneKindName(control.Kind) << ")";
    }
}

// Counts the windows above this one up to the top. The frame gives 0, the client area 1 and a
// control lying directly in the client area 2.
int Depth(HWND window) {
    int depth = 0;
    while ((window = GetParent(window)) != nullptr)
        ++depth;
    return depth;
}

TEST(PreviewWindow, SettingsFormHasItsClientSizeAndEveryComponentAtTheScenesBounds) {
    const auto preview = PreviewOf(SettingsForm());
    const TScene& scene = preview->Scene();
    // These sizes are those of the form that sample::WriteKinds writes, so they have to change
    // together with it.
    ASSERT_EQ(scene.ClientWidth, 760);
    ASSERT_EQ(scene.ClientHeight, 440);
    ASSERT_GT(scene.Controls.size(), 40u);
    EXPECT_EQ(TextOf(preview->Window()), L"Sample settings");
    RECT client;
    GetClientRect(preview->ClientWindow(), &client);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and the height.
    EXPECT_EQ(client.right, 760);
    EXPECT_EQ(client.bottom, 440);
    // The frame holds the form's client area and, below it, the status line.
    RECT frame;
    GetClientRect(preview->Window(), &frame);
    EXPECT_EQ(frame.right, 760);
    EXPECT_GT(frame.bottom, 440);
    EXPECT_TRUE(GetMenu(preview->Window()));
    ExpectEveryControlAtItsBounds(*preview);
}

TEST(PreviewWindow, HostileSizesPlacesNestingAndCountsAreClampedAsTheSceneClampsThem) {
    const auto hostile = PreviewOf(test::HostileSizesForm());
    RECT client;
    GetClientRect(hostile->ClientWindow(), &client);
    EXPECT_EQ(client.right, hostile->Scene().ClientWidth);
    EXPECT_EQ(client.bottom, hostile->Scene().ClientHeight);
    // The scene's own size was compared just above; these two lines hold the limits themselves, so
    // that a scene and a window that are wrong in the same way still fail.
    EXPECT_LE(client.right, 4096);
    EXPECT_GE(client.bottom, 1);
    ExpectEveryControlAtItsBounds(*hostile);

    const auto nested = PreviewOf(test::RadioGroupsAndNestingForm());
    ExpectEveryControlAtItsBounds(*nested);
    int deepest = 0;
    for (const auto& [index, window] : ControlWindows(*nested))
        deepest = std::max(deepest, Depth(window));
    EXPECT_LE(deepest, 26); // the frame, the client area and at most 24 controls deep

    // More buttons than are read, each of the form's size: beyond the painting budget they are
    // outlines, at their places all the same.
    const auto many = PreviewOf(test::ManyButtonsForm(MaxPreviewObjects + 5));
    EXPECT_EQ(many->Scene().Controls.size(), static_cast<std::size_t>(MaxPreviewObjects));
    ExpectEveryControlAtItsBounds(*many);
}

// A scene of one control of the kind, made by hand, and its preview.
std::unique_ptr<TWin32PreviewWindow> PreviewOfControl(TSceneControl control) {
    auto form = std::make_unique<TWin32PreviewForm>();
    form->Scene.Caption = "Kinds";
    form->Scene.ClientWidth = 300;
    form->Scene.ClientHeight = 200;
    form->Scene.BorderStyle = bsSingle;
    // Whatever bounds the caller set are replaced. The tests that use this helper rely on the
    // fixed place and compare with {10, 20, 150, 60}.
    control.Bounds = control.Own = {10, 20, 150, 60};
    form->Scene.Controls.push_back(std::move(control));
    // The window takes over the form and with it the scene, so the scene is afterwards read
    // through the window's Scene().
    return std::make_unique<TWin32PreviewWindow>(std::move(form));
}

// Gives null when no window was found and also when there are several, so a caller's ASSERT_TRUE
// covers both a missing control and a control drawn twice. Windows that belong to no scene control
// are not counted.
HWND OnlyControl(const TWin32PreviewWindow& preview) {
    const std::multimap<int, HWND> windows = ControlWindows(preview);
    return windows.size() == 1 ? windows.begin()->second : nullptr;
}

// Each row of the table becomes a scene of a single control. The test finds its window, compares
// class and place, and then asks the control itself with its own messages, so what is tested is
// the state the system's control holds and not the values that were passed to it.
TEST(PreviewWindow, EachKindIsTheSystemsControlShowingWhatTheSceneHolds) {
    // State means something different for each kind: the check state for a check box, the selected
    // index for lists and tabs, the position for bars. Check may be left empty where class and
    // place are all there is to compare.
    struct Case {
        TSceneKind Kind;
        const char* Class;
        std::vector<std::string> Items;
        int State;
        std::function<void(HWND)> Check;
    };
    const std::vector<std::string> three = {"One", "Two", "Three"};
    const Case cases[] = {
        {TSceneKind::Button,
         "Button",
         {},
         0,
         [](HWND w) {
             // The button types are numbers that share the low bits of the style, not separate
             // flags, so they are masked out and compared whole. Testing a single bit could take
             // one type for another.
             EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
             EXPECT_EQ(TextOf(w), L"Caption é");
         }},
        {TSceneKind::CheckBox,
         "Button",
         {},
         1,
         [](HWND w) { EXPECT_EQ(SendMessageW(w, BM_GETCHECK, 0, 0), BST_CHECKED); }},
        {TSceneKind::CheckBox,
         "Button",
         {},
         2,
         [](HWND w) { EXPECT_EQ(SendMessageW(w, BM_GETCHECK, 0, 0), BST_INDETERMINATE); }},
        {TSceneKind::RadioButton,
         "Button",
         {},
         0,
         [](HWND w) { EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK, BS_RADIOBUTTON); }},
        {TSceneKind::GroupBox,
         "Button",
         {},
         0,
         [](HWND w) { EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX); }},
        {TSceneKind::RadioGroup, "Button", three, 1,
         [](HWND w) {
             // The radio buttons are child windows of the group box, so they are walked as its
             // children. With State 1 exactly one of the three may be checked; which one it is,
             // this check does not say.
             std::vector<LRESULT> checks;
             for (HWND b = GetWindow(w, GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT))
                 checks.push_back(SendMessageW(b, BM_GETCHECK, 0, 0));
             EXPECT_EQ(checks.size(), 3u);
             EXPECT_EQ(std::count(checks.begin(), checks.end(), BST_CHECKED), 1);
         }},
        {TSceneKind::Edit, "Edit", {}, 0, [](HWND w) { EXPECT_EQ(TextOf(w), L"Caption é"); }},
        {TSceneKind::Memo, "Edit", three, 0,
         [](HWND w) { EXPECT_EQ(TextOf(w), L"One\r\nTwo\r\nThree"); }},
        {TSceneKind::ListBox, "ListBox", three, 1,
         [](HWND w) {
             EXPECT_EQ(SendMessageW(w, LB_GETCOUNT, 0, 0), 3);
             EXPECT_EQ(SendMessageW(w, LB_GETCURSEL, 0, 0), 1);
         }},
        {TSceneKind::ComboBox, "ComboBox", three, 2,
         [](HWND w) {
             EXPECT_EQ(SendMessageW(w, CB_GETCOUNT, 0, 0), 3);
             EXPECT_EQ(SendMessageW(w, CB_GETCURSEL, 0, 0), 2);
         }},
        {TSceneKind::TabControl, "SysTabControl32", three, 1,
         [](HWND w) {
             EXPECT_EQ(SendMessageW(w, TCM_GETITEMCOUNT, 0, 0), 3);
             EXPECT_EQ(SendMessageW(w, TCM_GETCURSEL, 0, 0), 1);
         }},
        {TSceneKind::ListView, "SysListView32", three, 0,
         [](HWND w) {
             // The items of a list view are its columns here, not its rows. The count is therefore
             // asked of the header control inside the list view.
             const HWND header = reinterpret_cast<HWND>(SendMessageW(w, LVM_GETHEADER, 0, 0));
             EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
         }},
        {TSceneKind::TreeView, "SysTreeView32", {}, 0, {}},
        {TSceneKind::ProgressBar,
         "msctls_progress32",
         {},
         40,
         [](HWND w) { EXPECT_EQ(SendMessageW(w, PBM_GETPOS, 0, 0), 40); }},
        {TSceneKind::TrackBar,
         "msctls_trackbar32",
         {},
         3,
         [](HWND w) { EXPECT_EQ(SendMessageW(w, TBM_GETPOS, 0, 0), 3); }},
        {TSceneKind::UpDown,
         "msctls_updown32",
         {},
         7,
         [](HWND w) { EXPECT_EQ(SendMessageW(w, UDM_GETPOS32, 0, 0), 7); }},
        {TSceneKind::StatusBar, "msctls_statusbar32", three, 0,
         [](HWND w) {
             wchar_t text[64] = {};
             // The three items must have become three parts. The text is then read from part 2,
             // the last, which shows that the order was kept as well.
             EXPECT_EQ(SendMessageW(w, SB_GETPARTS, 0, 0), 3);
             SendMessageW(w, SB_GETTEXTW, 2, reinterpret_cast<LPARAM>(text));
             EXPECT_STREQ(text, L"Three");
         }},
        {TSceneKind::ToolBar, "ToolbarWindow32", {}, 0, {}},
        {TSceneKind::Panel, "Static", {}, 0, [](HWND w) { EXPECT_EQ(TextOf(w), L"Caption é"); }},
        {TSceneKind::Frame, "Static", {}, 0, {}},
    };
    for (const Case& c : cases) {
        // Check boxes appear twice in the table, so the state is part of the trace to tell the
        // rows apart.
        SCOPED_TRACE(std::string(SceneKindName(c.Kind)) + " " + std::to_string(c.State));
        TSceneControl control;
        control.Kind = c.Kind;
        // The scene holds its text as UTF-8: the two bytes C3 A9 are one letter, which the checks
        // expect back from the window as the single wide character é. A conversion by bytes would
        // show two characters.
        control.Text = "Caption \xC3\xA9";
        control.Items = c.Items;
        control.State = c.State;
        // A bar's position is its style's, within its range.
        control.Style.Position = c.State;
        // The range has to contain the positions used in the table, 40, 3 and 7, because a bar
        // keeps its position within its range and would report another value.
        control.Style.Max = 100;
        const auto preview = PreviewOfControl(control);
        const HWND window = OnlyControl(*preview);
        ASSERT_TRUE(window);
        EXPECT_EQ(ClassOf(window), c.Class);
        // The system sets the height of a combo box from its font, so its place is left to
        // ExpectEveryControlAtItsBounds, which allows for that.
        if (c.Kind != TSceneKind::ComboBox) {
            EXPECT_EQ(PlaceOf(window, preview->ClientWindow()), (TPlace{10, 20, 150, 60}));
        }
        // Calling an empty std::function throws, and the rows for the tree view, the tool bar and
        // the frame have none.
        if (c.Check)
            c.Check(window);
    }
}

// With 3000 tabs in the scene, the control is given just a short stretch of them. An index in the
// control is then not an index in the scene, so the tabs are compared by their text.
TEST(PreviewWindow, ARowOfTabsHoldsTheTabsThatShowFromTheSelectedOnesRun) {
    const auto tabsOf = [](int selected) {
        TSceneControl pages;
        pages.Kind = TSceneKind::PageControl;
        for (int i = 0; i < 3000; ++i)
            pages.Items.push_back("Sheet " + std::to_string(i));
        pages.State = selected;
        return PreviewOfControl(pages);
    };
    // The control copies the tab's text into the buffer that the item points to, at most 32
    // characters with the terminator. The buffer starts as zeros, so an index without a tab gives
    // an empty string.
    const auto textOf = [](HWND tabs, int index) {
        wchar_t text[32] = {};
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 32;
        SendMessageW(tabs, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
        return std::wstring(text);
    };
    struct Case {
        int Selected;
        const wchar_t* First;
    };
    // Tab 2 lies near the start, so the stretch begins at Sheet 0 and the selected tab is at index
    // 2 in the control. Tab 2500 lies far beyond the first row, so the stretch begins with that
    // tab and its index in the control is 0.
    for (const Case c : {Case{2, L"Sheet 0"}, Case{2500, L"Sheet 2500"}}) {
        SCOPED_TRACE(c.Selected);
        const auto preview = tabsOf(c.Selected);
        const HWND tabs = OnlyControl(*preview);
        ASSERT_TRUE(tabs);
        const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
        EXPECT_GT(count, 2);
        // The control is 150 pixels wide, which has no room for 30 tabs with such captions. A
        // count near 3000 would mean that the whole list had been handed over.
        EXPECT_LT(count, 30);
        EXPECT_EQ(textOf(tabs, 0), c.First);
        const int selected = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
        EXPECT_EQ(textOf(tabs, selected), L"Sheet " + std::to_wstring(c.Selected));
        // More than the row holds: it shows the arrows that scroll it.
        const HWND arrows = FindWindowExW(tabs, nullptr, UPDOWN_CLASSW, nullptr);
        EXPECT_TRUE(arrows && (GetWindowLongW(arrows, GWL_STYLE) & WS_VISIBLE));
    }
}

TEST(PreviewWindow, ControlsTakeNoInputAndTheFormsMenuIsItsOwn) {
    FormStreamWriter w;
    // Each object in the stream ends two lists, first its properties and then its children. An
    // object without children therefore closes both at once, as Edit1 does, while FileMenu closes
    // one, writes its items and closes the other later. The three ends in the last line are those
    // of FileMenu, Menu1 and the form. One too few or too many moves the objects after it to
    // another parent.
    w.Signature().Object("TTestForm", "TestForm");
    w.Property("ClientWidth").Int(400).Property("ClientHeight").Int(300);
    w.Property("Menu").Identifier("Menu1").EndList();
    w.Object("TEdit", "Edit1").Property("Left").Int(10).Property("Top").Int(10);
    w.Property("Width").Int(100).Property("Height").Int(21);
    w.Property("Text").Str("kept").EndList().EndList();
    w.Object("TMainMenu", "Menu1").EndList();
    w.Object("TMenuItem", "FileMenu").Property("Caption").Str("&File").EndList();
    w.Object("TMenuItem", "Open").Property("Caption").Str("&Open").EndList().EndList();
    w.Object("TMenuItem", "Line").Property("Caption").Str("-").EndList().EndList();
    w.EndList().EndList().EndList();
    const auto preview = PreviewOf(w.Bytes());
    // WindowFromPoint does not find hidden windows, so the form has to be shown before the point
    // is looked up.
    preview->Show();
    // The menu and its items are components without a window, so the edit is the only control
    // found.
    const HWND edit = OnlyControl(*preview);
    ASSERT_TRUE(edit);
    // A click goes through the control to the form, and no key reaches it.
    RECT at;
    GetWindowRect(edit, &at);
    EXPECT_EQ(WindowFromPoint({(at.left + at.right) / 2, (at.top + at.bottom) / 2}),
              preview->ClientWindow());
    // The messages are sent straight to the edit, past the focus and the message queue. If it
    // handled them, the x would be inserted and Delete would remove a letter; the unchanged text
    // shows that the control itself ignores keys.
    SendMessageW(edit, WM_CHAR, 'x', 0);
    SendMessageW(edit, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(TextOf(edit), L"kept");

    const HMENU bar = GetMenu(preview->Window());
    ASSERT_TRUE(bar);
    wchar_t text[64] = {};
    GetMenuStringW(bar, 0, text, 64, MF_BYPOSITION);
    // The ampersand stays in the menu's string, where the system uses it to underline the letter
    // after it.
    EXPECT_STREQ(text, L"&File");
    const HMENU file = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(file), 2);
    GetMenuStringW(file, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&Open");
    // The caption "-" has become a separator and still counts as an item, which is why the menu
    // has two.
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
}

// The width and height that a PNG file's header gives.
std::pair<int, int> PngSize(const std::vector<std::uint8_t>& png) {
    // The header chunk's name stands at byte 12, after the 8 bytes of the signature and the 4 of
    // the chunk's length. Width and height follow at 16 and 20, so 24 bytes are needed. Anything
    // else, an empty file included, gives {0, 0}.
    if (png.size() < 24 || std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        return {0, 0};
    const auto be32 = [&](std::size_t at) {
        // The most significant byte comes first: 0, 0, 2, 248 is 2 * 256 + 248 = 760.
        return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    };
    return {be32(16), be32(20)};
}

// A preview's picture, decoded, read pixel by pixel in the coordinates of its window.
class TDrawnPicture {
public:
    // Draws the preview, encodes it and decodes it again, so the pixels read by the tests have
    // gone through the same file a caller of Picture gets. Size comes from the file's header and
    // not from the decoded bitmap. When decoding fails, Picture is false, which tests check before
    // they trust a pixel.
    explicit TDrawnPicture(const TWin32PreviewWindow& preview) {
        const std::vector<std::uint8_t> png = preview.Picture("png");
        Size = PngSize(png);
        TPreviewBudget budget;
        Picture = DecodeWithImaging(png, 8192, budget);
        Dc = CreateCompatibleDC(nullptr);
        // GetPixel reads from a device context, so the bitmap stays selected for the life of the
        // object. A bitmap can be selected into just one context at a time; nothing else may
        // select this one meanwhile.
        Old = SelectObject(Dc, Picture.Bitmap());
    }
    ~TDrawnPicture() {
        // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected.
        // This body runs before the member Picture is destroyed, so the order holds.
        SelectObject(Dc, Old);
        DeleteDC(Dc);
    }
    // A copy would hold the same device context and delete it a second time.
    TDrawnPicture(const TDrawnPicture&) = delete;
    TDrawnPicture& operator=(const TDrawnPicture&) = delete;

    // A point outside the bitmap gives CLR_INVALID, which equals none of the colours the tests
    // compare with, so a wrong coordinate fails instead of matching by chance.
    COLORREF At(int x, int y) const { return GetPixel(Dc, x, y); }
    // How many pixels of the rectangle are of the colour.
    int Count(const RECT& area, COLORREF color) const {
        // The right and bottom edges are not part of the area, as is usual for a RECT: {0, 0, 2,
        // 2} covers four pixels.
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += At(x, y) == color;
        return count;
    }

    std::pair<int, int> Size;
    TWin32Picture Picture;

private:
    HDC Dc = nullptr;
    HGDIOBJ Old = nullptr;
};

// A 2 x 2 bitmap of 24 bits a pixel: blue, white; red, green.
std::vector<std::uint8_t> SmallBitmap() {
    return test::Bitmap24(2, 2, [](int x, int y) -> std::uint32_t {
        // The colours are written as 0xRRGGBB, with red in the high byte. GetPixel returns a
        // COLORREF, which has red in the low byte, so the tests compare with RGB(...) and not with
        // these numbers. Row 0 is the top row.
        return y == 0 ? (x == 0 ? 0x0000FF : 0xFFFFFF) : (x == 0 ? 0xFF0000 : 0x00FF00);
    });
}

// A 16 x 16 icon of 32-bit pixels, all of one colour.
std::vector<std::uint8_t> SmallIcon() {
    FormStreamWriter w;
    w.Le(0, 2).Le(1, 2).Le(1, 2);                                               // directory
    // The image's size is 40 bytes of header, 1024 of pixels (16 * 16 * 4) and 64 of mask. It
    // begins at byte 22, after 6 bytes of directory and 16 of entry. A change to the pixels or the
    // mask below has to be carried into this sum.
    w.Bytes({16, 16, 0, 0}).Le(1, 2).Le(32, 2).Le(40 + 1024 + 64, 4).Le(22, 4); // entry
    w.Le(40, 4).Le(16, 4).Le(32, 4).Le(1, 2).Le(32, 2).Le(0, 4); // header: twice the height
    w.Le(0, 4).Le(0, 4).Le(0, 4).Le(0, 4).Le(0, 4);
    // The bytes are blue, green, red and alpha, so each pixel is RGB(0x80, 0x40, 0x20) and opaque.
    // The caption test looks for this colour.
    for (int i = 0; i < 256; ++i)
        w.Bytes({0x20, 0x40, 0x80, 0xFF});
    // A row of the mask is 16 bits, filled up to 4 bytes, which makes 16 * 4 = 64 bytes. Zero bits
    // leave the pixel to the image.
    for (int i = 0; i < 16; ++i)
        w.Le(0, 4); // the mask
    return w.Bytes();
}

// A 3 x 1 picture in the format, written by the imaging component.
std::vector<std::uint8_t> Encoded(const char* format) {
    const HDC screen = GetDC(nullptr);
    // The bitmap is made for the screen's context, because one compatible with a fresh memory
    // context would be monochrome. Nothing is drawn in it: the tests use its size, 3 x 1, and not
    // its colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 1);
    ReleaseDC(nullptr, screen);
    std::vector<std::uint8_t> file = EncodeWithImaging(bitmap, format);
    DeleteObject(bitmap);
    return file;
}

// Goes from the reading of single pictures, whole and damaged, through the budget that limits
// their pixels, to the controls that show them. The small files made at the start are used in all
// of these parts.
TEST(PreviewWindow, PicturesAreDecodedFromTheirBytesOrLeftEmpty) {
    const std::vector<std::uint8_t> bitmap = SmallBitmap();
    std::vector<std::uint8_t> lyingHeight = bitmap;
    // Bytes 22 to 25 of a bitmap file hold its height, low byte first. Changing them leaves the
    // headers well formed while the rows they announce are not in the file, so the reader has to
    // compare the two.
    lyingHeight[22] = 0x00;
    lyingHeight[24] = 0x10; // 2 x 1,048,578 pixels in 16 bytes
    // The length stands before the bitmap, low byte first: 14 + 40 bytes of headers and two rows
    // of 8 make 70. A row of two pixels is 6 bytes, filled up to 8.
    std::vector<std::uint8_t> glyph = {70, 0, 0, 0};
    glyph.insert(glyph.end(), bitmap.begin(), bitmap.end());
    // The first byte is the length of the class name that follows, 7 letters, and the bitmap's
    // bytes come directly after it.
    std::vector<std::uint8_t> named = {7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
    named.insert(named.end(), bitmap.begin(), bitmap.end());
    std::vector<std::uint8_t> damagedPng = Encoded("png");
    ASSERT_GT(damagedPng.size(), 40u);
    // The signature and the header chunk take 33 bytes, so 40 keep the size readable while the
    // pixel data is cut off. The budget part below depends on this: the picture is counted
    // although it cannot be decoded.
    damagedPng.resize(40);
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        bool Icon;
        int Width; // 0: left empty
        int Height;
    };
    const Case cases[] = {
        {"bitmap", bitmap, false, 2, 2},
        {"glyph", glyph, false, 2, 2},
        {"behind its class name", named, false, 2, 2},
        {"icon", SmallIcon(), true, 16, 16},
        {"png", Encoded("png"), false, 3, 1},
        {"jpeg", Encoded("jpeg"), false, 3, 1},
        {"a bitmap whose rows are not there", lyingHeight, false, 0, 0},
        {"a damaged png", damagedPng, false, 0, 0},
        {"no picture", {1, 2, 3, 4, 5, 6, 7, 8, 9}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPreviewBudget budget;
        const TWin32Picture picture = ReadWin32Picture(c.Bytes, budget);
        // A picture left empty is false and has a width and a height of 0. An icon is told from a
        // bitmap by its handle, so the rows of the table also show that a bitmap never reports
        // one.
        EXPECT_EQ(static_cast<bool>(picture), c.Width > 0);
        EXPECT_EQ(picture.Icon() != nullptr, c.Icon);
        EXPECT_EQ(picture.Width(), c.Width);
        EXPECT_EQ(picture.Height(), c.Height);
    }
    // The pixels are the bitmap's, the bottom row first in the file.
    TPreviewBudget budget;
    const TWin32Picture picture = ReadWin32Picture(bitmap, budget);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, picture.Bitmap());
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    // A budget without room leaves a picture empty and counts it; one with room just enough
    // takes it. A PNG's or a JPEG's sides are read from its headers, before it is decoded: one
    // cut short after them is counted too.
    std::vector<std::uint8_t> jpeg = Encoded("jpeg");
    // Walks the segments of the JPEG after its two opening bytes. A segment is two bytes of marker
    // and a length, high byte first, that counts itself but not the marker, so the next segment is
    // 2 + length further on. The loop stops at the frame header, marked C0 to C2, or at the end of
    // the file, which the assertion after it catches.
    std::size_t frame = 2;
    while (frame + 4 < jpeg.size() && (jpeg[frame + 1] < 0xC0 || jpeg[frame + 1] > 0xC2))
        frame += 2 + (jpeg[frame + 2] << 8 | jpeg[frame + 3]);
    ASSERT_LT(frame + 9, jpeg.size());
    // Nine bytes of the frame header are kept: marker 2, length 2, precision 1, height 2 and width
    // 2. The file ends right after its sides, before anything that could be decoded.
    const std::vector<std::uint8_t> cutJpeg(jpeg.begin(), jpeg.begin() + frame + 9);
    const std::vector<std::uint8_t> png = Encoded("png");
    const struct {
        const std::vector<std::uint8_t>* Bytes;
        std::int64_t Pixels;
        bool Whole;
    } rooms[] = {{&bitmap, 4, true},
                 {&png, 3, true},
                 {&jpeg, 3, true},
                 {&damagedPng, 3, false},
                 {&cutJpeg, 3, false}};
    for (const auto& room : rooms) {
        TPreviewBudget spent;
        // Takes so much that one pixel too few is left. For the 2 x 2 bitmap the maximum less 3 is
        // taken, so 3 pixels remain where 4 are needed.
        ASSERT_TRUE(spent.TakePicture(MaxPreviewPicturePixels - room.Pixels + 1));
        EXPECT_FALSE(ReadWin32Picture(*room.Bytes, spent));
        EXPECT_EQ(spent.PicturesLeftEmpty(), 1);
        TPreviewBudget enough;
        // Leaves exactly the pixels the picture needs. The whole files are then read and bring the
        // budget to 0; the two cut ones stay empty for lack of data, not for lack of room.
        ASSERT_TRUE(enough.TakePicture(MaxPreviewPicturePixels - room.Pixels));
        EXPECT_EQ(static_cast<bool>(ReadWin32Picture(*room.Bytes, enough)), room.Whole);
        if (room.Whole) {
            EXPECT_EQ(enough.PicturePixelsLeft(), 0);
        }
    }

    // A speed button without a caption shows the first of its glyphs, one with a caption its
    // caption.
    TSceneControl button;
    button.Kind = TSceneKind::SpeedButton;
    button.Picture = glyph;
    const auto glyphButton = PreviewOfControl(button);
    const HBITMAP shown = reinterpret_cast<HBITMAP>(
        SendMessageW(OnlyControl(*glyphButton), BM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP size = {};
    // The control holds only a handle, so the size is asked of the bitmap itself. The null test
    // comes first, so a button without an image fails here and not in the width below.
    ASSERT_TRUE(shown && GetObjectW(shown, sizeof size, &size));
    EXPECT_EQ(size.bmWidth, 2);
    button.Text = "Go";
    // The temporary preview lives until the end of the full expression, so the button's window
    // still exists while the message is sent.
    EXPECT_FALSE(
        SendMessageW(OnlyControl(*PreviewOfControl(button)), BM_GETIMAGE, IMAGE_BITMAP, 0));

    // A tool button without a caption shows its image of its tool bar's image list: a picture
    // of 16 x 16 images side by side, the second green over its key colour.
    const std::vector<std::uint8_t> images =
        test::Bitmap24(32, 16, [](int x, int y) -> std::uint32_t {
            // The left image is all red, and the right one is green with a bottom row of magenta.
            // Red in the picture would mean that the wrong image was taken, magenta that the key
            // colour was drawn.
            return x < 16 ? 0xFF0000 : y == 15 ? 0xFF00FF : 0x00FF00;
        });
    auto bar = std::make_unique<TWin32PreviewForm>();
    bar->Scene.ClientWidth = 300;
    bar->Scene.ClientHeight = 200;
    TSceneControl toolBar;
    toolBar.Kind = TSceneKind::ToolBar;
    toolBar.Bounds = {0, 0, 300, 29};
    toolBar.Images.Bitmap = images;
    TSceneControl tool;
    tool.Kind = TSceneKind::ToolButton;
    tool.Parent = 0;
    tool.Bounds = {0, 2, 23, 22};
    tool.ImageIndex = 1;
    // Parent is an index into this list: the tool's parent 0 is the tool bar, which therefore has
    // to come first. The tool itself is control 1, the index looked for below.
    bar->Scene.Controls = {toolBar, tool};
    const TWin32PreviewWindow tools(std::move(bar));
    EXPECT_EQ(ControlWindows(tools).count(1), 0u); // the tool bar draws it
    const TDrawnPicture drawnTools(tools);
    RECT outer;
    GetWindowRect(tools.Window(), &outer);
    POINT corner = {0, 0};
    ClientToScreen(tools.ClientWindow(), &corner);
    // The picture is of the whole window, so the distance from the window's corner to the client
    // area's corner is added first. The point (11, 13) is the middle of the button, whose bounds
    // begin at (0, 2) and are 23 x 22.
    EXPECT_EQ(drawnTools.At(corner.x - outer.left + 11, corner.y - outer.top + 13), RGB(0, 255, 0));

    // An image shows its picture at its bounds.
    TSceneControl image;
    image.Kind = TSceneKind::Image;
    image.Picture = glyph;
    const auto preview = PreviewOfControl(image);
    const HWND window = OnlyControl(*preview);
    EXPECT_TRUE(SendMessageW(window, STM_GETIMAGE, IMAGE_BITMAP, 0));
    EXPECT_EQ(PlaceOf(window, preview->ClientWindow()), (TPlace{10, 20, 150, 60}));
}

TEST(PreviewWindow, ThePictureIsTheWholeWindowDrawnWithoutShowingIt) {
    const auto preview = PreviewOf(SettingsForm());
    const std::vector<std::uint8_t> png = preview->Picture("png");
    RECT window;
    GetWindowRect(preview->Window(), &window);
    // The size must be that of the window with its frame, caption and menu, not that of the client
    // area, which the next two checks also hold against 760 x 440.
    EXPECT_EQ(PngSize(png), std::make_pair(static_cast<int>(window.right - window.left),
                                           static_cast<int>(window.bottom - window.top)));
    EXPECT_GT(window.right - window.left, 760);
    EXPECT_GT(window.bottom - window.top, 440);
    // Drawing must leave no trace: the window is hidden afterwards and, as checked below, at its
    // former position.
    EXPECT_FALSE(IsWindowVisible(preview->Window()));
    RECT after;
    GetWindowRect(preview->Window(), &after);
    EXPECT_EQ(after.left, window.left); // where it was before it was drawn
    EXPECT_EQ(after.top, window.top);

    // The controls are in the picture, each painted at its place: inside the name's edit the
    // window colour, beside it the form's face, and the letters of the label before it; a red
    // circle filled with its brush and its corners left to the form's face.
    TPreviewBudget budget;
    const TWin32Picture picture = DecodeWithImaging(png, 4096, budget);
    ASSERT_TRUE(picture.Bitmap());
    POINT client = {0, 0};
    ClientToScreen(preview->ClientWindow(), &client);
    // These point into the preview's own scene, so they hold as long as the preview lives and its
    // controls are not changed.
    const TSceneControl* edit = nullptr;
    const TSceneControl* label = nullptr;
    const TSceneControl* circle = nullptr;
    for (const TSceneControl& control : preview->Scene().Controls) {
        if (control.Name == "Circle")
            circle = &control;
        if (control.Name == "NameEdit")
            edit = &control;
        if (control.Name == "NameLabel")
            label = &control;
    }
    ASSERT_TRUE(edit && label && circle);
    // A control's bounds count from the form's client area and the picture from the window's
    // corner, so the offset between the two is added. The label and the circle below are converted
    // in the same way.
    const int x = client.x - window.left + edit->Bounds.Left;
    const int y = client.y - window.top + edit->Bounds.Top;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, picture.Bitmap());
    // Four pixels inside the right edge is past the edit's border and away from its text, which
    // starts at the left. Two pixels outside the edge, the form's face must show again.
    EXPECT_EQ(GetPixel(dc, x + edit->Bounds.Width - 4, y + edit->Bounds.Height / 2),
              GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetPixel(dc, x + edit->Bounds.Width + 2, y + edit->Bounds.Height / 2),
              GetSysColor(COLOR_BTNFACE));
    int letters = 0;
    for (int i = 0; i < label->Bounds.Width; ++i)
        for (int j = 0; j < label->Bounds.Height; ++j)
            letters += GetPixel(dc, client.x - window.left + label->Bounds.Left + i,
                                client.y - window.top + label->Bounds.Top + j) ==
                       GetSysColor(COLOR_BTNTEXT);
    // Just pixels of exactly the text colour are counted. The low limit leaves room for other
    // fonts and for smoothed edges, while an unpainted label would give 0.
    EXPECT_GT(letters, 10);
    const int circleX = client.x - window.left + circle->Bounds.Left;
    const int circleY = client.y - window.top + circle->Bounds.Top;
    EXPECT_EQ(GetPixel(dc, circleX + circle->Bounds.Width / 2, circleY + circle->Bounds.Height / 2),
              RGB(255, 0, 0));
    // The corner of the circle's bounds lies outside the ellipse, so a circle painted as a filled
    // rectangle fails here.
    EXPECT_EQ(GetPixel(dc, circleX + 1, circleY + 1), GetSysColor(COLOR_BTNFACE));
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(preview->Picture("no such format").empty());
}

// A form of the border and icons, with the icon of SmallIcon, and no controls.
std::unique_ptr<TWin32PreviewWindow> PreviewOfFrame(TFormBorderStyle border, TBorderIcons icons,
                                                    const std::vector<std::uint8_t>& icon) {
    auto form = std::make_unique<TWin32PreviewForm>();
    form->Scene.Caption = "Frame";
    form->Scene.ClientWidth = 320;
    form->Scene.ClientHeight = 80;
    form->Scene.BorderStyle = border;
    form->Scene.BorderIcons = icons;
    form->Scene.Icon = icon;
    return std::make_unique<TWin32PreviewWindow>(std::move(form));
}

TEST(PreviewWindow, TheCaptionShowsTheIconAndTheButtonsThatItsBorderAndIconsGiveIt) {
    struct Case {
        const char* Name;
        TFormBorderStyle Border;
        TBorderIcons Icons;
        bool Icon;
        int Buttons; // from the right: the close button, maximise and minimise, or help
    };
    // Minimise and maximise come as a pair: either of them gives both buttons, so sizeable without
    // maximise still has 3, and a form with neither has the close button alone. Help takes their
    // place on a dialog, unless minimise is set too. A tool window shows the close button alone
    // whatever its other icons, and without a system menu there are no buttons.
    const Case cases[] = {
        {"sizeable", bsSizeable, biSystemMenu | biMinimize | biMaximize, true, 3},
        {"sizeable without maximise", bsSizeable, biSystemMenu | biMinimize, true, 3},
        {"single with its system menu alone", bsSingle, biSystemMenu, true, 1},
        {"dialog", bsDialog, biSystemMenu, false, 1},
        {"dialog with help", bsDialog, biSystemMenu | biHelp, false, 2},
        {"dialog with help and minimise", bsDialog, biSystemMenu | biHelp | biMinimize, false, 3},
        {"tool window", bsToolWindow, biSystemMenu | biMinimize, false, 1},
        {"no system menu", bsSingle, biMinimize | biMaximize, false, 0},
    };
    const std::vector<std::uint8_t> icon = SmallIcon();
    const COLORREF iconColor = RGB(0x80, 0x40, 0x20);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto preview = PreviewOfFrame(c.Border, c.Icons, icon);
        const TDrawnPicture drawn(*preview);
        ASSERT_TRUE(drawn.Picture);
        RECT outer;
        GetWindowRect(preview->Window(), &outer);
        POINT client = {0, 0};
        ClientToScreen(preview->Window(), &client);
        // The width of the window's side edge, from the outer corner to the client area. It is
        // used as the height of the top edge too, so the caption is taken to begin this far down.
        const int border = client.x - outer.left;
        const int height =
            GetSystemMetrics(c.Border == bsToolWindow ? SM_CYSMCAPTION : SM_CYCAPTION) - 1;
        const int right = outer.right - outer.left - border;
        const RECT iconArea = {border, border, border + height + 4, border + height};
        // The icon is passed to every case; the dialogs, the tool window and the form without a
        // system menu must not show it. One pixel of its colour would be enough to fail them.
        EXPECT_EQ(drawn.Count(iconArea, iconColor) > 0, c.Icon);

        // The buttons' faces along a row inside them, from the right end of the caption: the
        // edges of each button part them.
        const int row = border + 4;
        std::vector<std::pair<int, int>> runs; // [first, last] columns, rightmost first
        // Walks from right to left through the right half of the caption, with end at -1 while no
        // run is open. If columns 300 to 310 have the face colour, end becomes 310 there, and
        // column 299 closes the run as [300, 310].
        for (int x = right - 1, end = -1; x >= right / 2; --x) {
            const bool isFace = drawn.At(x, row) == face;
            if (isFace && end < 0)
                end = x;
            if (!isFace && end >= 0) {
                // The run is end - x columns long. Runs of one or two columns are the edges of
                // buttons and do not count as a face.
                if (end - x >= 3)
                    runs.emplace_back(x + 1, end);
                end = -1;
            }
        }
        // Has to be an ASSERT: the check of the close button below reads runs[0], which does not
        // exist when nothing was found.
        ASSERT_EQ(static_cast<int>(runs.size()), c.Buttons);
        if (c.Buttons > 0) {
            // The close button shows its cross.
            const RECT close = {runs[0].first, border + 2, runs[0].second + 1, border + height - 2};
            EXPECT_GT(drawn.Count(close, GetSysColor(COLOR_BTNTEXT)), 4);
        }
    }
}

TEST(PreviewWindow, TheStatusLineWrapsAtTheFormsWidthAndGrowsWithItsText) {
    // The number given is how many components the scene lists as not drawn. It is the only
    // difference between the two previews, so a higher status line can come from its text alone.
    const auto preview = [&](std::size_t notDrawn) {
        auto form = std::make_unique<TWin32PreviewForm>();
        form->Scene.ClientWidth = 300;
        form->Scene.ClientHeight = 100;
        for (std::size_t i = 0; i < notDrawn; ++i)
            form->Scene.NotDrawn.push_back("Component" + std::to_string(i) + ": TSomeComponent");
        return std::make_unique<TWin32PreviewWindow>(std::move(form));
    };
    // The frame has the client area and the status line as direct children, so the status line is
    // the child that is not the client area. Windows further down are not looked at. The empty
    // result is written as HWND{} because both returns of the lambda need the same type.
    const auto statusOf = [](const TWin32PreviewWindow& window) {
        for (HWND child = GetWindow(window.Window(), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT))
            if (child != window.ClientWindow())
                return child;
        return HWND{};
    };
    const HDC screen = GetDC(nullptr);
    // The line's height is measured with a font selected into the screen's context, and the limits
    // below are multiples of it, so they hold at other font sizes too. The old font goes back
    // before the context is released.
    const HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const int line = metrics.tmHeight;

    const auto shortLine = preview(0);
    const auto longLine = preview(24);
    RECT shortStatus, longStatus;
    GetWindowRect(statusOf(*shortLine), &shortStatus);
    GetWindowRect(statusOf(*longLine), &longStatus);
    EXPECT_LT(shortStatus.bottom - shortStatus.top, 2 * line);
    EXPECT_GT(longStatus.bottom - longStatus.top, 5 * line);
    EXPECT_EQ(longStatus.right - longStatus.left, 300);
    // The whole of it, below the form's client area inside the frame.
    std::wstring text(4096, L'\0');
    // TextOf would cut the text at 511 characters. The buffer is filled first and then shortened
    // to the length returned, so that no zeros are left at its end.
    text.resize(GetWindowTextW(statusOf(*longLine), text.data(), 4096));
    // Twenty components, 0 to 19, are named and the rest only counted: 24 - 20 = 4.
    EXPECT_NE(text.find(L"Component19: TSomeComponent and 4 more."), std::wstring::npos);
    RECT frame;
    GetClientRect(longLine->Window(), &frame);
    EXPECT_EQ(frame.bottom, 100 + longStatus.bottom - longStatus.top);

    // Its last lines are in the picture: letters on the status line's face.
    const TDrawnPicture drawn(*longLine);
    RECT window;
    GetWindowRect(longLine->Window(), &window);
    // Three lines up from the bottom of the status line, in the picture's coordinates, without the
    // last 2 pixels. If the window grew but the text was drawn for its old height, this area would
    // be empty.
    const RECT lastLines = {longStatus.left - window.left,
                            longStatus.bottom - window.top - 3 * line,
                            longStatus.right - window.left, longStatus.bottom - window.top - 2};
    EXPECT_GT(drawn.Count(lastLines, GetSysColor(COLOR_BTNTEXT)), 20);
    EXPECT_GT(drawn.Count(lastLines, GetSysColor(COLOR_BTNFACE)), 300);
}

// The system by default keeps a window no larger than about the screen. The form has the greatest
// size a scene allows, and both its window and its picture have to keep that size.
TEST(PreviewWindow, ThePictureOfAFormLargerThanTheScreenIsTheWholeForm) {
    auto form = std::make_unique<TWin32PreviewForm>();
    form->Scene.Caption = "Large";
    form->Scene.ClientWidth = 4096;
    form->Scene.ClientHeight = 4096;
    form->Scene.Color = clBtnFace;
    TSceneControl edit;
    edit.Kind = TSceneKind::Edit;
    // The edit reaches from (3996, 4066) to (4086, 4087), close to the corner that is lost first
    // if the window or its picture is cut to the screen.
    edit.Bounds = edit.Own = {3996, 4066, 90, 21};
    edit.ColorKind = kcWindow;
    edit.Color = clWindow;
    form->Scene.Controls.push_back(edit);
    const TWin32PreviewWindow preview(std::move(form));
    // On a screen as wide as the form the test would prove nothing, so it fails there instead of
    // passing.
    ASSERT_LT(GetSystemMetrics(SM_CXSCREEN), 4096);
    RECT client;
    GetClientRect(preview.ClientWindow(), &client);
    EXPECT_EQ(client.right, 4096);
    EXPECT_EQ(client.bottom, 4096);
    RECT window;
    GetWindowRect(preview.Window(), &window);
    const TDrawnPicture drawn(preview);
    ASSERT_TRUE(drawn.Picture);
    EXPECT_EQ(drawn.Size, std::make_pair(static_cast<int>(window.right - window.left),
                                         static_cast<int>(window.bottom - window.top)));
    EXPECT_GT(drawn.Size.second, 4096 + 16);
    // The edit in the form's far corner, and the status line below it.
    POINT origin = {0, 0};
    ClientToScreen(preview.ClientWindow(), &origin);
    const int x = origin.x - window.left, y = origin.y - window.top;
    // The three points are 4 pixels inside the edit's right edge, 4 pixels to the right of it on
    // the form, and 4 pixels below the client area on the status line, halfway across.
    EXPECT_EQ(drawn.At(x + 4086 - 4, y + 4066 + 10), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(drawn.At(x + 4090, y + 4066 + 10), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(drawn.At(x + 2048, y + 4096 + 4), GetSysColor(COLOR_BTNFACE));
}

TEST(PreviewWindow, ControlsOfTheParentsColourShowItOnAColouredPanel) {
    // A wizard's header: a panel of the window's colour, with a static text and an image without
    // a picture that take their parent's colour.
    FormStreamWriter w;
    w.Signature().Object("TTestForm", "TestForm");
    w.Property("ClientWidth").Int(400).Property("ClientHeight").Int(200).EndList();
    w.Object("TPanel", "Header").Property("Left").Int(0).Property("Top").Int(0);
    w.Property("Width").Int(400).Property("Height").Int(80).Property("Color").Identifier(
        "clWindow");
    // Only the panel's property list ends here. Its list of children stays open, so the static
    // text and the image are written inside the panel and take their colour from it, not from the
    // form.
    w.Property("ParentBackground").Bool(false).EndList();
    w.Object("TStaticText", "Title").Property("Left").Int(10).Property("Top").Int(10);
    w.Property("Width").Int(200).Property("Height").Int(17).Property("AutoSize").Bool(false);
    w.Property("Caption").Str("Title").EndList().EndList();
    w.Object("TImage", "Logo").Property("Left").Int(300).Property("Top").Int(10);
    w.Property("Width").Int(60).Property("Height").Int(60).EndList().EndList();
    w.EndList().EndList();
    const auto preview = PreviewOf(w.Bytes());
    const TDrawnPicture drawn(*preview);
    RECT window;
    GetWindowRect(preview->Window(), &window);
    POINT origin = {0, 0};
    ClientToScreen(preview->ClientWindow(), &origin);
    const int x = origin.x - window.left, y = origin.y - window.top;
    const COLORREF white = GetSysColor(COLOR_WINDOW);
    // If the system's two colours were equal, the checks below would pass without the panel's
    // colour having reached the controls.
    ASSERT_NE(white, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(drawn.At(x + 5, y + 40), white);   // the panel
    EXPECT_EQ(drawn.At(x + 200, y + 18), white); // the static text, beyond its letters
    EXPECT_EQ(drawn.At(x + 330, y + 40), white); // the image
    EXPECT_EQ(drawn.At(x + 200, y + 150), GetSysColor(COLOR_BTNFACE)); // the form below
}

TEST(PreviewWindow, AGlyphShowsTheButtonsFaceWhereItsKeyColourIs) {
    // Magenta wherever the glyph is transparent (its bottom left pixel), a green mark inside.
    TSceneControl button;
    button.Kind = TSceneKind::SpeedButton;
    button.Color = clBtnFace;
    const std::vector<std::uint8_t> glyph = test::Bitmap24(16, 16, [](int x, int y) {
        // The mark covers columns and rows 4 to 11. The bottom left pixel, (0, 15), lies outside
        // it and is magenta, which makes magenta the key colour.
        return x >= 4 && x < 12 && y >= 4 && y < 12 ? 0x00FF00u : 0xFF00FFu;
    });
    button.Picture = glyph;
    const auto preview = PreviewOfControl(button);
    const auto shown = reinterpret_cast<HBITMAP>(
        SendMessageW(OnlyControl(*preview), BM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_TRUE(shown);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, shown);
    int magenta = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            magenta += GetPixel(dc, x, y) == RGB(255, 0, 255);
    // Even one pixel left in the key colour would show as a speck on the button, so all 256 are
    // looked at, not just the samples below.
    EXPECT_EQ(magenta, 0);
    EXPECT_EQ(GetPixel(dc, 0, 15), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
}

// The pixels of a drawn preview in the form's client coordinates.
class TDrawnClient : public TDrawnPicture {
public:
    // The base class has drawn the picture by the time this body runs. Only the difference between
    // the two corners is kept, so it does not matter where on the screen the window stands.
    explicit TDrawnClient(const TWin32PreviewWindow& preview) : TDrawnPicture(preview) {
        RECT window;
        GetWindowRect(preview.Window(), &window);
        POINT origin = {0, 0};
        ClientToScreen(preview.ClientWindow(), &origin);
        X = origin.x - window.left;
        Y = origin.y - window.top;
    }
    COLORREF AtClient(int x, int y) const { return At(X + x, Y + y); }
    int CountIn(const TBounds& b, COLORREF color) const {
        // Bounds hold a width and a height, whereas a RECT holds edges, so both are added to the
        // corner: {10, 10, 60, 20} ends before column 70 and row 30.
        return Count({X + b.Left, Y + b.Top, X + b.Left + b.Width, Y + b.Top + b.Height}, color);
    }

private:
    int X = 0, Y = 0;
};

// The pointer leads into the scene and is good only while the scene lives. The first control of
// that name is taken, and null is returned when there is none.
const TSceneControl* Named(const TScene& scene, std::string_view name) {
    for (const TSceneControl& control : scene.Controls)
        if (control.Name == name)
            return &control;
    return nullptr;
}

TEST(PreviewWindow, LabelsAndOutlinesAreDrawnByTheWindowTheyLieIn) {
    FormStreamWriter w;
    w.Signature().Object("TTestForm", "TestForm");
    w.Property("ClientWidth").Int(400).Property("ClientHeight").Int(200).EndList();
    // The extra properties have to be written before the lists are closed, so they come as a
    // function that is called in the middle. Each label is 200 x 20 at left 10, and AutoSize is
    // off so that it keeps this width and leaves room for its alignment to show.
    const auto label = [&](const char* name, int top, const std::function<void()>& more) {
        w.Object("TLabel", name).Property("Left").Int(10).Property("Top").Int(top);
        w.Property("Width").Int(200).Property("Height").Int(20).Property("AutoSize").Bool(false);
        w.Property("Caption").Str("WWWW");
        more();
        w.EndList().EndList();
    };
    label("Plain", 10, [] {});
    label("Right", 40, [&] {
        w.Property("Alignment").Identifier("taRightJustify").Property("Color").Identifier("clRed");
        w.Property("Font.Color").Identifier("clWhite").Property("Transparent").Bool(false);
    });
    label("Disabled", 70, [&] { w.Property("Enabled").Bool(false); });
    w.EndList();
    const auto preview = PreviewOf(w.Bytes());
    EXPECT_TRUE(ControlWindows(*preview).empty());
    const TDrawnClient drawn(*preview);
    // Boxes of 60 x 20 at the ends of the labels. The labels reach from column 10 to 210, so the
    // left box covers 10 to 70 and the right one 150 to 210.
    const TBounds left = {10, 10, 60, 20}, leftOfRight = {10, 40, 60, 20};
    const TBounds rightEnd = {150, 40, 60, 20}, disabled = {10, 70, 60, 20};
    EXPECT_GT(drawn.CountIn(left, GetSysColor(COLOR_BTNTEXT)), 20);
    // Its background, and its text at its right end in its own colour.
    EXPECT_EQ(drawn.CountIn(leftOfRight, RGB(255, 0, 0)), 60 * 20);
    EXPECT_GT(drawn.CountIn(rightEnd, RGB(255, 255, 255)), 20);
    // Disabled, in the shadow colour raised by the highlight colour.
    EXPECT_EQ(drawn.CountIn(disabled, GetSysColor(COLOR_BTNTEXT)), 0);
    EXPECT_GT(drawn.CountIn(disabled, GetSysColor(COLOR_3DSHADOW)), 20);
    EXPECT_GT(drawn.CountIn(disabled, GetSysColor(COLOR_3DHILIGHT)), 20);

    // An outline: a frame of the shadow colour around the form's face.
    auto form = std::make_unique<TWin32PreviewForm>();
    form->Scene.ClientWidth = 300;
    form->Scene.ClientHeight = 200;
    form->Scene.Color = clBtnFace;
    TSceneControl outline;
    outline.Kind = TSceneKind::Button;
    outline.Outline = true;
    outline.Bounds = outline.Own = {20, 30, 100, 50};
    form->Scene.Controls.push_back(outline);
    const TWin32PreviewWindow outlined(std::move(form));
    EXPECT_TRUE(ControlWindows(outlined).empty());
    const TDrawnClient frame(outlined);
    // The frame is one pixel wide. Its four sides add up to 2 * (100 + 50) = 300, and the four
    // corners, which belong to two sides each, are taken off once, which leaves 296.
    EXPECT_EQ(frame.CountIn({20, 30, 100, 50}, GetSysColor(COLOR_3DSHADOW)), 2 * (100 + 50) - 4);
    EXPECT_EQ(frame.AtClient(70, 55), GetSysColor(COLOR_BTNFACE));
}

// A small PNG of 8-bit red, green, blue and alpha (0xAARRGGBB).
std::vector<std::uint8_t> RgbaPng(int width, int height,
                                  const std::function<std::uint32_t(int, int)>& colour) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            // The colour comes as 0xAARRGGBB and the file wants red, green, blue, alpha, so the
            // alpha byte moves from the front to the end. With its filter byte, a row of 40 pixels
            // takes 1 + 40 * 4 = 161 bytes.
            raw.insert(raw.end(),
                       {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                        static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24)});
        }
    }
    return test::RgbaPngFile(width, height, test::StoredZlib(raw));
}

TEST(PreviewWindow, APngPicturesTransparentPartShowsWhatItLiesOn) {
    // Its left half transparent, its right half opaque blue, on a red panel.
    FormStreamWriter w;
    w.Signature().Object("TTestForm", "TestForm");
    w.Property("ClientWidth").Int(300).Property("ClientHeight").Int(200).EndList();
    w.Object("TPanel", "Back").Property("Width").Int(300).Property("Height").Int(200);
    w.Property("Color").Identifier("clRed").Property("ParentBackground").Bool(false).EndList();
    w.Object("TImage", "Picture").Property("Left").Int(10).Property("Top").Int(10);
    w.Property("Width").Int(40).Property("Height").Int(20).Property("Picture.Data");
    w.BinaryValue(RgbaPng(40, 20, [](int x, int) { return x < 20 ? 0x00000000u : 0xFF0000FFu; }));
    w.EndList().EndList().EndList().EndList();
    const auto preview = PreviewOf(w.Bytes());
    const TDrawnClient drawn(*preview);
    // The picture has the size of the image, 40 x 20, and so is not stretched. The image starts at
    // column 10, which puts column 15 in the transparent half, where the panel's red must show,
    // and column 45 in the blue half.
    EXPECT_EQ(drawn.AtClient(15, 20), RGB(255, 0, 0));
    EXPECT_EQ(drawn.AtClient(45, 20), RGB(0, 0, 255));
}

TEST(PreviewWindow, ToolButtonsAreFlatOnAFlatToolBarAndGreyWhereDisabled) {
    const auto toolBar = [](bool flat) {
        FormStreamWriter w;
        w.Signature().Object("TTestForm", "TestForm");
        w.Property("ClientWidth").Int(300).Property("ClientHeight").Int(100).EndList();
        w.Object("TImageList", "Images")
            .Property("Bitmap")
            .BinaryValue(test::Bitmap24(32, 16, [](int x, int y) -> std::uint32_t {
                // The first image is all magenta; the second has a green square at columns 20 to
                // 27 and rows 4 to 11, 8 x 8 = 64 pixels. Both buttons use index 1, so a button
                // that took the first image would show no green.
                return x >= 20 && x < 28 && y >= 4 && y < 12 ? 0x00FF00 : 0xFF00FF;
            }));
        w.EndList().EndList();
        w.Object("TToolBar", "Bar").Property("Width").Int(300).Property("Height").Int(29);
        w.Property("Images").Identifier("Images").Property("Flat").Bool(flat).EndList();
        w.Object("TToolButton", "On").Property("ImageIndex").Int(1).EndList().EndList();
        w.Object("TToolButton", "Off").Property("ImageIndex").Int(1);
        w.Property("Enabled").Bool(false).EndList().EndList();
        w.EndList().EndList();
        return PreviewOf(w.Bytes());
    };
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat" : "raised");
        const auto preview = toolBar(flat);
        const TSceneControl* on = Named(preview->Scene(), "On");
        const TSceneControl* off = Named(preview->Scene(), "Off");
        ASSERT_TRUE(on && off);
        const TDrawnClient drawn(*preview);
        // Its image, without its key colour; the edge of a raised button.
        EXPECT_GT(drawn.CountIn(on->Bounds, RGB(0, 255, 0)), 30);
        EXPECT_EQ(drawn.CountIn(on->Bounds, RGB(255, 0, 255)), 0);
        // The dark shadow colour belongs to the edge of a raised button, so it has to be there on
        // the plain bar and must not appear on the flat one.
        EXPECT_EQ(drawn.CountIn(on->Bounds, GetSysColor(COLOR_3DDKSHADOW)) > 0, !flat);
        // The disabled one's image grey, raised by the highlight colour.
        EXPECT_EQ(drawn.CountIn(off->Bounds, RGB(0, 255, 0)), 0);
        EXPECT_EQ(drawn.CountIn(off->Bounds, RGB(255, 0, 255)), 0);
        // The 16 x 16 area of the image inside the button, 7 to the right and 6 down from its
        // corner. Counting here keeps the button's own edges, which use the same system colours,
        // out of the result.
        const TBounds image = {off->Bounds.Left + 7, off->Bounds.Top + 6, 16, 16};
        // The whole square of 64 pixels must have turned to the shadow colour. Of the highlight,
        // only the part beside the square can be seen, so fewer pixels are asked for.
        EXPECT_GE(drawn.CountIn(image, GetSysColor(COLOR_3DSHADOW)), 64);
        EXPECT_GE(drawn.CountIn(image, GetSysColor(COLOR_3DHILIGHT)), 8);
    }
}

TEST(PreviewWindow, AFormWithoutABorderKeepsItsMenuBar) {
    FormStreamWriter w;
    w.Signature().Object("TTestForm", "TestForm");
    w.Property("BorderStyle").Identifier("bsNone");
    w.Property("ClientWidth").Int(300).Property("ClientHeight").Int(100);
    w.Property("Menu").Identifier("Menu1").EndList();
    w.Object("TMainMenu", "Menu1").EndList();
    w.Object("TMenuItem", "FileMenu").Property("Caption").Str("&File").EndList().EndList();
    w.EndList().EndList();
    const auto preview = PreviewOf(w.Bytes());
    ASSERT_TRUE(GetMenu(preview->Window()));
    // The bar above the form's client area, drawn in the picture: the frame has no edge.
    RECT window;
    GetWindowRect(preview->Window(), &window);
    POINT client = {0, 0};
    ClientToScreen(preview->ClientWindow(), &client);
    // Without a border the client area starts at the window's left edge. Whatever lies above it
    // can then only be the menu bar, whose height the next line checks.
    EXPECT_EQ(client.x, window.left);
    EXPECT_GE(client.y - window.top, GetSystemMetrics(SM_CYMENU) - 1);
    const TDrawnPicture drawn(*preview);
    // The first 60 columns are enough to hold the caption File. The letters are looked for in the
    // picture, because a window can have a menu without its bar being drawn there.
    const RECT bar = {0, 0, 60, static_cast<LONG>(client.y - window.top)};
    EXPECT_GT(drawn.Count(bar, GetSysColor(COLOR_MENUTEXT)), 5);
}

} // namespace
} // namespace vorlith
