// The comparison of two forms, on forms compiled from form text by the project's own writer,
// held to the exact review and JSON it writes.
#include "formdiff/FormDiff.h"

#include "formstream/FormTextToStream.h"
#include "writers/FormShapes.h"
#include "writers/FormStreamWriter.h"
#include "writers/TestForms.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorlith {
namespace {

// Compiles the text to a form stream and reads that back, so a test here also relies on the
// compiler and the reader. The limits are widened to let in the later value tags, which the
// compiler may need for some texts.
TFormDocument Form(const std::string& text) {
    TMemoryStream input(std::vector<std::uint8_t>(text.begin(), text.end()));
    TMemoryStream stream;
    FormTextToStream(input, stream);
    TFormLimits limits;
    limits.Tags |= LaterFormTags;
    return ReadFormDocument(stream.Bytes(), limits);
}

// The line end is fixed to "\n" so that the expected texts hold on any system.
std::string Output(const std::vector<TFormChange>& changes, bool json = false) {
    TMemoryStream out;
    if (json)
        WriteDiffJson(changes, out);
    else
        WriteDiffText(changes, out, "\n");
    return {out.Bytes().begin(), out.Bytes().end()};
}

// TMAINFORM is just the label for the heading line; it is printed even where the form's root
// object is called F.
std::string Review(const std::string& oldText, const std::string& newText,
                   const TFormDiffOptions& options = {}) {
    return Output(DiffForms(Form(oldText), Form(newText), "TMAINFORM", options));
}

// The children of MainForm have places 0 to 5: Panel1, Panel2, Label2, the TBevel, List1, Grid.
// The moves reported in the test of every kind of change count from these, so adding or reordering
// children here shifts them.
const std::string Old = R"(object MainForm: TMainForm
  Left = 10
  Caption = 'Old'
  Font.Name = 'Tahoma'
  object Panel1: TPanel
    Width = 200
    object Button1: TButton
      Width = 75
      TabOrder = 0
    end
    object Button2: TButton
      Caption = 'Cancel'
    end
  end
  object Panel2: TPanel
  end
  object Label2: TLabel
    Caption = 'Gone'
  end
  object TBevel
    Height = 2
  end
  object List1: TListBox
    Items.Strings = (
      'a'
      'b')
  end
  object Grid: TListView
    Columns = <
      item
        Caption = 'Name'
        Width = 100
      end>
  end
end
)";

// Every form that the writers make, read twice, is the same form.
TEST(FormDiff, FormWithItselfHasNoChanges) {
    EXPECT_EQ(Review(Old, Old), "");
    const std::vector<std::uint8_t> streams[] = {
        test::WizardForm(),       test::ToolsForm(),
        test::HostileSizesForm(), test::RadioGroupsAndNestingForm(),
        test::LongListsForm(50),  test::ManyButtonsForm(40),
        test::SmallForm(),        test::PictureForm(3000)};
    // The stream is parsed twice to get two separate documents, so equality has to come from their
    // contents. Unlike in Form, the reader's default limits apply.
    for (const std::vector<std::uint8_t>& stream : streams) {
        const TFormDocument form = ReadFormDocument(stream);
        EXPECT_EQ(Output(DiffForms(form, ReadFormDocument(stream), "F")), "") << form.Root.Name;
    }
}

// Every kind of change at once: each object's changes under it, the removed objects last.
TEST(FormDiff, EveryKindOfChangeReadsAsAReview) {
    const std::string now = R"(object MainForm: TMainForm
  Left = 10
  Caption = 'New'
  Font.Name = 'Tahoma'
  Hint = 'It''s new'
  object Panel1: TPanel
    Width = 210
    object OkButton: TButton
      Caption = 'Cancel'
    end
    object Button3: TButton
    end
  end
  object Panel2: TPanel
    object Button1: TButton
      Width = 85
    end
  end
  object TBevel
    Height = 3
  end
  object Grid: TListView
    Columns = <
      item
        Caption = 'Full name'
        Width = 100
      end
      item
        Width = 50
      end>
  end
  object List1: TListBox
    Items.Strings = (
      'a'
      'c'
      'd')
  end
end
)";
    // Button2 becomes OkButton because class and caption agree, while the bare Button3 counts as
    // added. Button1 is found by its name under another parent. The TBevel slips from place 3 to 2
    // when Label2 goes, yet that is no move. Grid and List1 changed order, and Grid alone is
    // reported, from 5 to 3. Lists and collections are compared by index, so 'd' is an addition at
    // [2].
    EXPECT_EQ(Review(Old, now), R"(~ form TMAINFORM
  ~ object MainForm: TMainForm
    ~ Caption: 'Old' -> 'New'
    + Hint: 'It'#39's new'
  ~ object MainForm.Panel1: TPanel
    ~ Width: 200 -> 210
  ~ object MainForm.Panel1.OkButton: TButton
    ~ renamed: Button2 -> OkButton
  + object MainForm.Panel1.Button3: TButton
  ~ object MainForm.Panel2.Button1: TButton
    ~ moved: MainForm.Panel1, place 0 -> MainForm.Panel2, place 0
    ~ Width: 75 -> 85
    - TabOrder: 0
  ~ object MainForm.<TBevel 1>: TBevel
    ~ Height: 2 -> 3
  ~ object MainForm.Grid: TListView
    ~ moved: MainForm, place 5 -> MainForm, place 3
    ~ Columns[0].Caption: 'Name' -> 'Full name'
    + Columns[1]: <item Width = 50 end>
  ~ object MainForm.List1: TListBox
    ~ Items.Strings[1]: 'b' -> 'c'
    + Items.Strings[2]: 'd'
  - object MainForm.Label2: TLabel
)");
}

TEST(FormDiff, JsonGivesOneRecordPerChange) {
    const std::string now = R"(object MainForm: TMainForm
  Caption = 'Neu '#233
  object Panel1: TPanel
  end
  object Extra: TEdit
  end
end
)";
    const std::string before = R"(object MainForm: TMainForm
  Left = 10
  Caption = 'Old'
  object Panel1: TPanel
  end
end
)";
    // The properties of the new form come first and those it lost after them, so Caption stands
    // before Left although Left is first in the old text. An object added as a whole has null for
    // property, old and new. Character 233 comes out as its two UTF-8 bytes, C3 A9. Panel1 is
    // unchanged and gets no record.
    EXPECT_EQ(Output(DiffForms(Form(before), Form(now), "TMAINFORM"), true),
              "{\"form\":\"TMAINFORM\",\"change\":\"changed\",\"object\":\"MainForm\","
              "\"class\":\"TMainForm\",\"property\":\"Caption\",\"old\":\"'Old'\","
              "\"new\":\"'Neu \xC3\xA9'\"}\n"
              "{\"form\":\"TMAINFORM\",\"change\":\"removed\",\"object\":\"MainForm\","
              "\"class\":\"TMainForm\",\"property\":\"Left\",\"old\":\"10\",\"new\":null}\n"
              "{\"form\":\"TMAINFORM\",\"change\":\"added\",\"object\":\"MainForm.Extra\","
              "\"class\":\"TEdit\",\"property\":null,\"old\":null,\"new\":null}\n");
}

// Objects that share a class and have no name are told apart by their place; two unnamed
// objects that swap places are moved, and a named object of another class is a class change.
TEST(FormDiff, UnnamedObjectsMatchByClassAndPlace) {
    const std::string before = R"(object F: TForm
  object TBevel
    Width = 1
  end
  object TShape
    Width = 2
  end
  object TBevel
    Width = 3
  end
  object Edit1: TEdit
  end
end
)";
    const std::string now = R"(object F: TForm
  object TShape
    Width = 2
  end
  object TBevel
    Width = 1
  end
  object TBevel
    Width = 4
  end
  object Edit1: TMemo
  end
end
)";
    // The number in <TBevel 2> counts unnamed objects of that class from 1, while places count all
    // siblings from 0. The first TBevel pairs with the first and is unchanged in width; the second
    // pairs with the second, giving 3 -> 4. The swap of TShape and TBevel shows as one move, on
    // TShape. Edit1 pairs by name in spite of its new class.
    EXPECT_EQ(Review(before, now), R"(~ form TMAINFORM
  ~ object F.<TShape 1>: TShape
    ~ moved: F, place 1 -> F, place 0
  ~ object F.<TBevel 2>: TBevel
    ~ Width: 3 -> 4
  ~ object F.Edit1: TMemo
    ~ class: TEdit -> TMemo
)");
}

TEST(FormDiff, IgnoreAndOnlyTextNarrowTheComparison) {
    const std::string before = R"(object F: TForm
  Left = 1
  Font.Name = 'Tahoma'
  Font.Height = -11
  object Label1: TLabel
    Caption = 'A'
    Tag = 1
    EditLabel.Caption = 'x'
  end
  object Memo1: TMemo
    Lines.Strings = (
      'one')
  end
end
)";
    const std::string now = R"(object F: TForm
  Left = 2
  Font.Name = 'Arial'
  Font.Height = -12
  object Label1: TLabel
    Caption = 'B'
    Tag = 2
    EditLabel.Caption = 'y'
  end
  object Memo1: TMemo
    Lines.Strings = (
      'two')
  end
  object Added: TButton
    Caption = 'New'
  end
end
)";
    TFormDiffOptions ignore;
    // "left" matches Left, so case does not count, and a name also covers what lies under it: Font
    // takes in Font.Name and Font.Height, Lines takes in Lines.Strings. All that changed on F
    // itself is ignored, so F gets no line of its own, while Added is still reported.
    ignore.Ignored = {"left", "Font", "Tag", "Lines"};
    EXPECT_EQ(Review(before, now, ignore), R"(~ form TMAINFORM
  ~ object F.Label1: TLabel
    ~ Caption: 'A' -> 'B'
    ~ EditLabel.Caption: 'x' -> 'y'
  + object F.Added: TButton
)");
    TFormDiffOptions text;
    // Text here means what a user reads, not every string value: Font.Name changes from one string
    // to another and is left out, while the captions and the lines of the memo stay. The added
    // button is left out as well, though it has a caption.
    text.OnlyText = true;
    EXPECT_EQ(Review(before, now, text), R"(~ form TMAINFORM
  ~ object F.Label1: TLabel
    ~ Caption: 'A' -> 'B'
    ~ EditLabel.Caption: 'x' -> 'y'
  ~ object F.Memo1: TMemo
    ~ Lines.Strings[0]: 'one' -> 'two'
)");
}

// Long values are cut with their length; a value's text is the form text's, on one line.
TEST(FormDiff, ValueTexts) {
    // The list is written over several lines and comes out with single spaces between its items.
    // Line breaks inside a string stay as #13#10, so they cannot break the line either.
    const struct {
        const char* Text;
        const char* Shown;
    } cases[] = {
        {"X = 'a'#13#10'b'", "'a'#13#10'b'"},
        {"X = -12", "-12"},
        {"X = 1.5", "1.5"},
        {"X = [akLeft, akTop]", "[akLeft, akTop]"},
        {"X = {0A0B}", "{0A0B}"},
        {"X = (\n1\n'b'\nc)", "(1 'b' c)"},
        {"X = nil", "nil"},
        {"X = True", "True"},
    };
    for (const auto& c : cases) {
        const TFormDocument form = Form(std::string("object F: TForm\n") + c.Text + "\nend\n");
        // at() throws if the text compiled to no property at all, where [] would read past the
        // end.
        EXPECT_EQ(FormValueText(form.Root.Properties.at(0).Value), c.Shown) << c.Text;
    }
    TFormValue text;
    text.Kind = TFormValue::String;
    text.Text = std::string(300, 'x');
    // The cut keeps 50 characters, closes the quote before the dots and then gives the full length
    // of 300.
    EXPECT_EQ(FormValueText(text), "'" + std::string(50, 'x') + "'... (300 characters)");
    TFormValue binary;
    binary.Kind = TFormValue::Binary;
    binary.Bytes.assign(4096, 0xAB);
    const std::string shown = FormValueText(binary);
    EXPECT_EQ(shown.substr(0, 5), "{ABAB");
    // The tail is 17 characters long, with a comma between the thousands.
    EXPECT_EQ(shown.substr(shown.size() - 17), "... (4,096 bytes)");
    EXPECT_LE(shown.size(), MaxShownValue + 30);
}

// A form nested deeper than a recursion would stand compares, and reports its inner change.
TEST(FormDiff, DeepFormsAndManyObjects) {
    // Each object takes two EndList calls, one after its properties and one after its children.
    // The loop makes just the first for each panel, so the next panel lands inside it. Last gets
    // both, the second loop closes the 1000 panels, and one more call closes F.
    const auto deep = [](int width) {
        test::FormStreamWriter w;
        w.Signature().Object("TForm", "F").EndList();
        for (int i = 0; i < 1000; ++i) {
            std::string name = std::to_string(i);
            name.insert(name.begin(), 'P');
            w.Object("TPanel", name).EndList();
        }
        w.Object("TPanel", "Last").Property("Width").Int(width).EndList().EndList();
        for (int i = 0; i < 1000; ++i)
            w.EndList();
        w.EndList();
        TFormLimits limits;
        // The form is 1002 levels deep, counting F, the 1000 panels and Last, so the limit has to
        // be above that.
        limits.MaxDepth = 5000;
        return ReadFormDocument(w.Bytes(), limits);
    };
    const std::vector<TFormChange> changes = DiffForms(deep(1), deep(2), "F");
    // Must stop the test on failure, as the first element is read below. The count of one also
    // shows that the panels around Last are not reported for a change inside them.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Path.substr(changes[0].Path.size() - 10), ".P999.Last");
    // "1" and "2" joined: the old width, then the new one.
    EXPECT_EQ(changes[0].OldText + changes[0].NewText, "12");
}

} // namespace
} // namespace vorlith
