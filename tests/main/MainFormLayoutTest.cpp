// The main window's stored layout: its bytes are the form stream composed below from what the
// window is, and its form text is the window's description line by line.
#include "RecordingWidgetSet.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "main/MainForm.h"
#include "ui/Application.h"
#include "writers/FormStreamWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using test::FormStreamWriter;

// Builds the expected bytes by hand, so each property has to come in the order in which the stored
// layout has it. An added, removed or moved property must be changed here, in the stored layout
// and in the text below together.
std::vector<std::uint8_t> ComposeMainFormLayout() {
    FormStreamWriter w;
    // Writes the four properties in the fixed order of the stream; controls call it before adding
    // their other properties.
    const auto place = [&w](int left, int top, int width, int height) {
        w.Property("Left").Int(left).Property("Top").Int(top);
        w.Property("Width").Int(width).Property("Height").Int(height);
    };
    w.Signature().Object("TMainForm", "MainForm");
    w.Property("Left").Int(35).Property("Top").Int(68);
    w.Property("BorderIcons").SetValue({"biSystemMenu", "biMinimize"});
    w.Property("BorderStyle").Identifier("bsSingle");
    w.Property("Caption").Str("Vorlith");
    // The form gives the size of its client area and not its outer size, and the places of the
    // controls below are measured in that area.
    w.Property("ClientHeight").Int(235).Property("ClientWidth").Int(522);
    w.Property("Font.Charset").Identifier("DEFAULT_CHARSET");
    w.Property("Font.Color").Identifier("clWindowText");
    w.Property("Font.Height").Int(-11);
    w.Property("Font.Name").Str("MS Sans Serif");
    // A set without members is still written, and reads as [] in the text.
    w.Property("Font.Style").SetValue({});
    // Names a component that comes only at the end of the stream, so the reader can resolve it
    // only after the children have been read.
    w.Property("Menu").Identifier("MainMenu");
    w.Property("PixelsPerInch").Int(96).Property("TextHeight").Int(13);
    // Closes the form's properties only. Its list of children stays open until the last EndList of
    // this function.
    w.EndList();

    // An empty label sized to its text is as wide as one blank.
    w.Object("TLabel", "Label1");
    place(16, 8, 3, 13);
    // The first end closes the label's properties and the second its empty list of children; the
    // other components without children end the same way.
    w.EndList().EndList();
    w.Object("TLabel", "Label2");
    place(232, 8, 3, 13);
    w.EndList().EndList();
    w.Object("TListBox", "NamesListBox");
    place(10, 24, 201, 177);
    // The tab order counts only the list, the panel and the text view, as 0, 1 and 2. The labels
    // have none.
    w.Property("ItemHeight").Int(13).Property("TabOrder").Int(0);
    w.Property("OnDblClick").Identifier("NamesListBoxDblClick");
    w.EndList().EndList();
    w.Object("TPanel", "Panel1");
    // The place agrees with the alignment to the bottom: 210 + 25 is the client height of 235, and
    // the width is the client width of 522.
    place(0, 210, 522, 25);
    w.Property("Align").Identifier("alBottom");
    w.Property("Alignment").Identifier("taLeftJustify");
    w.Property("BevelOuter").Identifier("bvLowered");
    w.Property("TabOrder").Int(1);
    w.EndList().EndList();
    w.Object("TRichEdit", "RichEdit");
    // Has the same top and height as the list. Its right edge is 224 + 289 = 513, and its bottom
    // edge 24 + 177 = 201 lies above the panel at 210.
    place(224, 24, 289, 177);
    w.Property("PlainText").Bool(false);
    w.Property("ScrollBars").Identifier("ssVertical");
    w.Property("TabOrder").Int(2);
    w.EndList().EndList();
    w.Object("TOpenDialog", "OpenDlg");
    // The dialog and the menu are not controls and have no size, only a position.
    w.Property("Left").Int(40).Property("Top").Int(151);
    w.EndList().EndList();

    w.Object("TMainMenu", "MainMenu");
    w.Property("Left").Int(72).Property("Top").Int(151);
    w.EndList();
    // One end only: it closes the item's properties and leaves its children open for the three
    // items that follow.
    w.Object("TMenuItem", "FilesSubMenu").Property("Caption").Str("&File").EndList();
    w.Object("TMenuItem", "OpenMenuItem").Property("Caption").Str("&Open");
    w.Property("OnClick").Identifier("OpenMenuItemClick").EndList().EndList();
    // A caption of a single hyphen makes the item a separator line, so it has no click handler.
    w.Object("TMenuItem", "N1").Property("Caption").Str("-").EndList().EndList();
    w.Object("TMenuItem", "ExitMenuItem").Property("Caption").Str("E&xit");
    w.Property("OnClick").Identifier("ExitMenuItemClick").EndList().EndList();
    w.EndList(); // the File menu's items
    w.EndList(); // the menu bar's items
    w.EndList(); // the form's children
    return w.Bytes();
}

// Each nested object is indented by two more blanks. The lines stand without their line ends,
// which the test adds.
const char* const MainFormText[] = {
    "object MainForm: TMainForm",
    "  Left = 35",
    "  Top = 68",
    "  BorderIcons = [biSystemMenu, biMinimize]",
    "  BorderStyle = bsSingle",
    "  Caption = 'Vorlith'",
    "  ClientHeight = 235",
    "  ClientWidth = 522",
    "  Font.Charset = DEFAULT_CHARSET",
    "  Font.Color = clWindowText",
    "  Font.Height = -11",
    "  Font.Name = 'MS Sans Serif'",
    "  Font.Style = []",
    "  Menu = MainMenu",
    "  PixelsPerInch = 96",
    "  TextHeight = 13",
    "  object Label1: TLabel",
    "    Left = 16",
    "    Top = 8",
    "    Width = 3",
    "    Height = 13",
    "  end",
    "  object Label2: TLabel",
    "    Left = 232",
    "    Top = 8",
    "    Width = 3",
    "    Height = 13",
    "  end",
    "  object NamesListBox: TListBox",
    "    Left = 10",
    "    Top = 24",
    "    Width = 201",
    "    Height = 177",
    "    ItemHeight = 13",
    "    TabOrder = 0",
    "    OnDblClick = NamesListBoxDblClick",
    "  end",
    "  object Panel1: TPanel",
    "    Left = 0",
    "    Top = 210",
    "    Width = 522",
    "    Height = 25",
    "    Align = alBottom",
    "    Alignment = taLeftJustify",
    "    BevelOuter = bvLowered",
    "    TabOrder = 1",
    "  end",
    "  object RichEdit: TRichEdit",
    "    Left = 224",
    "    Top = 24",
    "    Width = 289",
    "    Height = 177",
    "    PlainText = False",
    "    ScrollBars = ssVertical",
    "    TabOrder = 2",
    "  end",
    "  object OpenDlg: TOpenDialog",
    "    Left = 40",
    "    Top = 151",
    "  end",
    "  object MainMenu: TMainMenu",
    "    Left = 72",
    "    Top = 151",
    "    object FilesSubMenu: TMenuItem",
    "      Caption = '&File'",
    "      object OpenMenuItem: TMenuItem",
    "        Caption = '&Open'",
    "        OnClick = OpenMenuItemClick",
    "      end",
    "      object N1: TMenuItem",
    "        Caption = '-'",
    "      end",
    "      object ExitMenuItem: TMenuItem",
    "        Caption = 'E&xit'",
    "        OnClick = ExitMenuItemClick",
    "      end",
    "    end",
    "  end",
    "end",
};

TEST(MainFormLayout, IsTheStreamComposedFromTheWindow) {
    const std::span<const std::uint8_t> layout = MainFormLayout();
    // A span has no comparison of its own, so both sides are compared as vectors, byte for byte.
    EXPECT_EQ(std::vector<std::uint8_t>(layout.begin(), layout.end()), ComposeMainFormLayout());
}

TEST(MainFormLayout, ReadsAsTheWindowsFormText) {
    const std::span<const std::uint8_t> layout = MainFormLayout();
    // The stream gets a copy of the bytes, because the layout itself is only a constant view.
    TMemoryStream input(std::vector<std::uint8_t>(layout.begin(), layout.end()));
    TMemoryStream output;
    FormStreamToText(input, output);

    std::string expected;
    for (const char* line : MainFormText)
        expected += std::string(line) + "\r\n";
    // Stops the build when a line is added to or lost from the table without changing the count.
    static_assert(std::size(MainFormText) == 79);
    EXPECT_EQ(std::string(output.Bytes().begin(), output.Bytes().end()), expected);
    // The reader must stop exactly at the end, so the layout holds no bytes behind the form.
    EXPECT_EQ(input.Position(), static_cast<std::int64_t>(layout.size()));
}

TEST(MainFormLayout, BuildsTheWindowWithItsComponentsAndBindings) {
    test::RecordingWidgetSet widgets;
    TApplication app(widgets);
    TMainForm* form = nullptr;
    // No layout is passed here, so the window is built from its own stored one.
    app.CreateForm(form);

    EXPECT_EQ(form->Name(), "MainForm");
    EXPECT_EQ(form->Caption(), "Vorlith");
    EXPECT_EQ(form->ClientWidth(), 522);
    EXPECT_EQ(form->ClientHeight(), 235);
    EXPECT_EQ(form->BorderStyle(), bsSingle);
    EXPECT_EQ(form->BorderIcons(), biSystemMenu | biMinimize);
    EXPECT_EQ(form->Font().Name, "MS Sans Serif");
    EXPECT_EQ(form->Font().Height, -11);
    // Shows that the name given before the menu existed was resolved to the very component held in
    // the field.
    EXPECT_EQ(form->Menu(), form->MainMenu);

    EXPECT_EQ(form->NamesListBox->Parent(), form);
    EXPECT_EQ(form->NamesListBox->TabOrder(), 0);
    // The layout holds only the handler's name, so a set event means that the name was found among
    // the form's handlers.
    EXPECT_TRUE(form->NamesListBox->OnDblClick);
    EXPECT_EQ(form->Panel1->Align(), alBottom);
    EXPECT_EQ(form->Panel1->Alignment(), taLeftJustify);
    EXPECT_EQ(form->Panel1->BevelOuter(), bvLowered);
    EXPECT_EQ(form->RichEdit->ScrollBars(), ssVertical);
    // Word wrap and read-only do not occur in the layout, so these two lines check the defaults of
    // the view.
    EXPECT_TRUE(form->RichEdit->WordWrap());
    EXPECT_FALSE(form->RichEdit->ReadOnly());
    EXPECT_FALSE(form->RichEdit->PlainText());
    EXPECT_EQ(form->Label1->Left(), 16);
    EXPECT_EQ(form->Label2->Left(), 232);
    // Also a default that the layout leaves out.
    EXPECT_TRUE(form->Label1->ShowAccelChar());
    ASSERT_NE(form->OpenDlg, nullptr);

    // Ends the test unless there is exactly one item, since the next line reads the first one.
    ASSERT_EQ(form->MainMenu->Items().size(), 1u);
    EXPECT_EQ(form->MainMenu->Items()[0], form->FilesSubMenu);
    EXPECT_EQ(form->FilesSubMenu->Caption(), "&File");
    const std::vector<TMenuItem*> items = {form->OpenMenuItem, form->N1, form->ExitMenuItem};
    // Compares the pointers in order, so the items must be the form's own fields and stand as in
    // the stream: open, line, exit.
    EXPECT_EQ(form->FilesSubMenu->Items(), items);
    EXPECT_TRUE(form->N1->IsLine());
    EXPECT_TRUE(form->OpenMenuItem->OnClick);
    EXPECT_TRUE(form->ExitMenuItem->OnClick);
    EXPECT_FALSE(form->N1->OnClick);
}

} // namespace
} // namespace vorlith
