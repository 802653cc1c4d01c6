// The window of one form drawn with the system's own controls, read back from its windows: its
// panes, and the text following the object chosen in the outline.

#include "../../tools/sample-stream/SampleForms.h"
#include "formwindow/win32/Win32FormWindow.h"
#include "writers/FormStreamWriter.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>
// clang-format on

namespace vorlith {
namespace {

std::vector<std::uint8_t> SettingsForm() {
    test::FormStreamWriter w;
    sample::WriteKinds(w);
    return w.Bytes();
}

// A window's class name, in lower case: the system's controls spell theirs variously.
std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The direct children of a window, by class.
std::multimap<std::string, HWND> ChildrenOf(HWND parent) {
    std::multimap<std::string, HWND> found;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        found.emplace(ClassOf(child), child);
    return found;
}

HWND OnlyChild(HWND parent, std::string className) {
    for (char& c : className)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto children = ChildrenOf(parent);
    return children.count(className) == 1 ? children.find(className)->second : nullptr;
}

// Runs the window's messages until ready says so, or a generous while has passed.
template <class Ready> bool RunUntil(Ready ready) {
    for (int turn = 0; turn < 3000 && !ready(); ++turn) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return ready();
}

// The outline's rows in order from the top, unfolded, with the object each stands for.
void CollectRows(HWND tree, HTREEITEM first, std::vector<std::pair<HTREEITEM, int>>& rows) {
    for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree, item)) {
        TVITEMW data = {};
        data.mask = TVIF_PARAM;
        data.hItem = item;
        TreeView_GetItem(tree, &data);
        rows.emplace_back(item, static_cast<int>(data.lParam));
        CollectRows(tree, TreeView_GetChild(tree, item), rows);
    }
}

std::wstring StatusText(HWND status) {
    wchar_t text[128] = {};
    SendMessageW(status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

class FormWindowTest : public testing::Test {
protected:
    void SetUp() override {
        FStream = SettingsForm();
        FWindow = std::make_unique<TWin32FormWindow>("Z:\\f\u00f6rms\\settings.exe", "TSETTINGS",
                                                     FStream);
        FWindow->Show();
        ASSERT_TRUE(RunUntil([&] { return FWindow->Controller().Ready() && PreviewShown(); }));
    }

    HWND Pane() const { return OnlyChild(FWindow->Window(), "VorlithFormPreviewPane"); }
    bool PreviewShown() const { return Pane() && GetWindow(Pane(), GW_CHILD); }

    std::vector<std::uint8_t> FStream;
    std::unique_ptr<TWin32FormWindow> FWindow;
};

TEST_F(FormWindowTest, OpensWithTheOutlineTheWholeTextThePreviewAndTheStatusLine) {
    const HWND frame = FWindow->Window();
    EXPECT_TRUE(IsWindowVisible(frame));
    // The caption names the form and the file, its wide characters kept.
    wchar_t caption[256] = {};
    GetWindowTextW(frame, caption, 256);
    EXPECT_EQ(std::wstring(caption), L"TSETTINGS - Z:\\f\u00f6rms\\settings.exe");

    const HWND tree = OnlyChild(frame, WC_TREEVIEWA);
    const HWND text = OnlyChild(frame, "RICHEDIT50W");
    const HWND status = OnlyChild(frame, STATUSCLASSNAMEA);
    ASSERT_TRUE(tree && text && status && Pane()) << ChildrenOf(frame).size();
    const TFormTextIndex& index = *FWindow->Controller().Index();
    EXPECT_EQ(static_cast<std::size_t>(TreeView_GetCount(tree)), index.Objects().size());
    EXPECT_GT(index.Objects().size(), 40u);

    // The text holds the form text whole, each line break one character.
    GETTEXTLENGTHEX count = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    EXPECT_EQ(static_cast<std::size_t>(
                  SendMessageW(text, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0)),
              index.CharacterOfLine(index.LineCount()));

    // The preview is a window inside its pane, side by side with the text and the outline.
    const HWND preview = GetWindow(Pane(), GW_CHILD);
    EXPECT_TRUE(GetWindowLongW(preview, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(preview));
    RECT outlineAt, textAt, paneAt;
    GetWindowRect(tree, &outlineAt);
    GetWindowRect(text, &textAt);
    GetWindowRect(Pane(), &paneAt);
    EXPECT_LE(outlineAt.right, textAt.left);
    EXPECT_LE(textAt.right, paneAt.left);
    EXPECT_GT(textAt.right - textAt.left, 100);
    EXPECT_GT(paneAt.right - paneAt.left, 100);
}

TEST_F(FormWindowTest, ChoosingAnObjectInTheOutlineMovesTheTextToItsLine) {
    const HWND frame = FWindow->Window();
    const HWND tree = OnlyChild(frame, WC_TREEVIEWA);
    const HWND text = OnlyChild(frame, "RICHEDIT50W");
    const HWND status = OnlyChild(frame, STATUSCLASSNAMEA);
    ASSERT_TRUE(tree && text && status);
    std::vector<std::pair<HTREEITEM, int>> rows;
    CollectRows(tree, TreeView_GetRoot(tree), rows);
    const TFormTextIndex& index = *FWindow->Controller().Index();
    ASSERT_EQ(rows.size(), index.Objects().size());

    // The last row, a nested one in the middle and the form itself, in that order: each moves
    // the cursor away from where the one before left it.
    for (const std::size_t at : {rows.size() - 1, rows.size() / 2, std::size_t{0}}) {
        const auto [item, object] = rows[at];
        TreeView_SelectItem(tree, item);
        const std::size_t line = index.Objects()[static_cast<std::size_t>(object)].HeaderLine;
        CHARRANGE range = {-1, -1};
        SendMessageW(text, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(static_cast<std::size_t>(range.cpMin), index.CharacterOfLine(line)) << at;
        EXPECT_EQ(range.cpMax, range.cpMin) << at;
        EXPECT_EQ(FWindow->Controller().SelectedObject(), object) << at;
        EXPECT_EQ(StatusText(status), L"Line " + std::to_wstring(line + 1) + L" of " +
                                          std::to_wstring(index.LineCount()))
            << at;
    }

    // A place in the text chooses the object of its line in the outline.
    const std::size_t line =
        index.Objects()[static_cast<std::size_t>(rows.back().second)].HeaderLine;
    CHARRANGE range = {static_cast<LONG>(index.CharacterOfLine(line) + 2),
                       static_cast<LONG>(index.CharacterOfLine(line) + 2)};
    SendMessageW(text, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(TreeView_GetSelection(tree), rows.back().first);
}

} // namespace
} // namespace vorlith
