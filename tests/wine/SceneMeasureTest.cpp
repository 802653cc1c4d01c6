// The Windows drawing's measure against what the forms store: labels that size themselves take
// the sizes that the designer stored for them on Windows, in the classic faces, and the width a
// one-line text needs is the system's, which --check-fit lists.

#include "preview/win32/Win32Preview.h"
#include "writers/FormStreamWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// clang-format off
#include <windows.h>
// clang-format on

namespace vorlith {
namespace {

using test::FormStreamWriter;

struct TLabelShape {
    const char* Caption;
    const char* Face;
    int Height; // Font.Height; 0: Font.Size 8 instead
    bool Bold;
    int Width; // as stored; -1 where only its height is checked
    int StoredHeight;
};

// A form as the designer writes one: the form's font stored in full, each label at its place with
// the size it took when it was laid out, and its own font where it differs.
std::vector<std::uint8_t> LabelsForm(const std::vector<TLabelShape>& labels) {
    FormStreamWriter w;
    w.Signature().Object("TMeasureForm", "MeasureForm");
    w.Property("ClientWidth").Int(400).Property("ClientHeight").Int(300);
    w.Property("Font.Charset").Identifier("DEFAULT_CHARSET");
    w.Property("Font.Color").Identifier("clWindowText");
    w.Property("Font.Height").Int(-11).Property("Font.Name").Str("MS Sans Serif");
    w.Property("Font.Style").SetValue({}).EndList();
    int top = 8;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const TLabelShape& label = labels[i];
        w.Object("TLabel", "Label" + std::to_string(i + 1));
        w.Property("Left").Int(8).Property("Top").Int(top);
        w.Property("Width").Int(label.Width < 0 ? 40 : label.Width);
        w.Property("Height").Int(label.StoredHeight).Property("Caption").Str(label.Caption);
        if (std::string(label.Face) != "MS Sans Serif" || label.Bold || label.Height == 0) {
            w.Property("Font.Name").Str(label.Face);
            if (label.Height != 0)
                w.Property("Font.Height").Int(label.Height);
            else
                w.Property("Font.Size").Int(8);
            w.Property("Font.Style")
                .SetValue(label.Bold ? std::initializer_list<std::string_view>{"fsBold"}
                                     : std::initializer_list<std::string_view>{});
            w.Property("ParentFont").Bool(false);
        }
        w.EndList().EndList();
        top += 20;
    }
    w.EndList();
    return w.Bytes();
}

TEST(SceneMeasure, LabelsThatSizeThemselvesTakeTheSizesTheirFormsStore) {
    // MS Sans Serif 8 is 13 pixels high, its digits 6 wide; Tahoma 8 is 13 high too, whether
    // the form stores the font's height or its size in points.
    const std::vector<TLabelShape> labels = {
        {"Label1", "MS Sans Serif", -11, false, 32, 13},
        {"Label12", "MS Sans Serif", -11, false, 38, 13},
        {"Label123", "MS Sans Serif", -11, false, 44, 13},
        {"gjpqy", "MS Sans Serif", -11, false, -1, 13},
        {"Label1", "MS Sans Serif", -11, true, -1, 13},
        {"Label1", "Tahoma", -11, false, -1, 13},
        {"Label1", "Tahoma", 0, false, -1, 13},
    };
    const auto form = ReadWin32PreviewForm(LabelsForm(labels));
    ASSERT_EQ(form->Scene.Controls.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const TBounds& bounds = form->Scene.Controls[i].Bounds;
        SCOPED_TRACE(std::string(labels[i].Caption) + " in " + labels[i].Face);
        EXPECT_EQ(bounds.Height, labels[i].StoredHeight);
        if (labels[i].Width >= 0) {
            EXPECT_EQ(bounds.Width, labels[i].Width);
        }
    }
}

// The width of a text in MS Sans Serif 8, as the system gives it.
int SystemWidth(const std::wstring& text) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return size.cx;
}

TEST(SceneMeasure, ATextTooWideForItsControlIsClippedWithTheWidthTheSystemGivesIt) {
    FormStreamWriter w;
    w.Signature().Object("TMeasureForm", "MeasureForm");
    w.Property("Font.Height").Int(-11).Property("Font.Name").Str("MS Sans Serif").EndList();
    w.Object("TButton", "Long").Property("Width").Int(75);
    w.Property("Caption").Str("Annuler &toutes les modifications").EndList().EndList();
    w.Object("TButton", "Short").Property("Width").Int(75);
    w.Property("Caption").Str("&OK").EndList().EndList();
    // A label that shows no access keys shows "&" itself.
    w.Object("TLabel", "Plain").Property("Width").Int(60).Property("AutoSize").Bool(false);
    w.Property("ShowAccelChar").Bool(false).Property("Caption").Str("Fish && Chips &Co");
    w.EndList().EndList();
    w.EndList();
    const auto form = ReadWin32PreviewForm(w.Bytes());
    ASSERT_EQ(form->Scene.Controls.size(), 3u);
    const TSceneControl& longer = form->Scene.Controls[0];
    EXPECT_TRUE(longer.Clipped);
    EXPECT_EQ(longer.NeededWidth, SystemWidth(L"Annuler toutes les modifications") + 6);
    EXPECT_FALSE(form->Scene.Controls[1].Clipped);
    EXPECT_EQ(form->Scene.Controls[1].NeededWidth, SystemWidth(L"OK") + 6);
    const TSceneControl& plain = form->Scene.Controls[2];
    EXPECT_EQ(plain.NeededWidth, SystemWidth(L"Fish && Chips &Co"));
    EXPECT_EQ(plain.Clipped, plain.NeededWidth > 60);
}

} // namespace
} // namespace vorlith
