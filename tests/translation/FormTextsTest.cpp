// The texts that a template takes from a form, the stored strings that a translation puts back,
// and the copy that changes nothing else.
#include "translation/FormTexts.h"

#include "formstream/FormStreamToText.h"
#include "formstream/LaterKinds.h"
#include "formstream/StoredValues.h"
#include "writers/FormStreamWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using test::FormStreamWriter;

// A form with a text of every kind, beside values that are no text for people.
std::vector<std::uint8_t> TextsForm() {
    // An object takes two EndList calls, the first closing its properties and the second its
    // children. Tests below pick texts by their order in this form (1 is OkButton.Caption, 2
    // TwoLines.Caption, 6 the wide panel text), so a control added or moved here shifts those
    // numbers.
    FormStreamWriter w;
    w.Signature().Object("TTextsForm", "TextsForm");
    w.Property("Caption").Str("Texts").Property("ClientWidth").Int(300);
    // Only the form's properties end here; its list of children stays open until the last EndList
    // before the bytes are returned.
    w.Property("ClientHeight").Int(200).Property("Font.Name").Str("Tahoma").EndList();
    w.Object("TButton", "OkButton").Property("Width").Int(75).Property("Height").Int(25);
    w.Property("Caption").Str("&OK").Property("Hint").Str("").EndList().EndList();
    // This lone "-", the empty Hint above and the caption with a control character below are not
    // among the texts expected.
    w.Object("TLabel", "Separator").Property("Caption").Str("-").EndList().EndList();
    w.Object("TLabel", "TwoLines").Property("Caption").Str("One\r\nTwo").EndList().EndList();
    w.Object("TLabel", "Control").Property("Caption").Str("Bell\x07").EndList().EndList();
    w.Object("TMemo", "Notes").Property("Lines.Strings").BeginList();
    // The empty second string is not taken but still counts, so the long one keeps the place
    // Notes.Lines.Strings[2]. The EndList calls close the strings, the properties and the
    // children.
    w.Str("First").Str("").LongStr(std::string(300, 'x')).EndList().EndList().EndList();
    w.Object("TQuery", "Query").Property("SQL.Strings").BeginList().Str("select a").EndList();
    w.Property("DataField").Str("NAME").EndList().EndList();
    w.Object("TStatusBar", "Bar").Property("Panels").BeginCollection();
    w.Item().Property("Text").Str("Ready").EndList();
    w.Item().Property("Text").WideStr(u"\u0416").EndList().EndList().EndList().EndList();
    // The same name twice: each goes by the names on the way to it.
    for (const char* panel : {"LeftPanel", "RightPanel"}) {
        // One EndList, so that the label becomes a child of the panel; the EndList after the label
        // closes the panel.
        w.Object("TPanel", panel).EndList();
        w.Object("TLabel", "Title").Property("Caption").Str(panel).EndList().EndList();
        w.EndList();
    }
    w.EndList();
    return w.Bytes();
}

TEST(FormTextsTest, TakesEveryTextForPeopleWithItsPlace) {
    const TCodePage codePage(1252);
    const std::vector<std::uint8_t> stream = TextsForm();
    const TFormTexts texts = ReadFormTexts(stream, codePage);
    struct Expected {
        const char* Place;
        std::string Text;
        std::uint8_t Tag;
    };
    const std::vector<Expected> expected{
        {"TextsForm.Caption", "Texts", TagString},
        {"OkButton.Caption", "&OK", TagString},
        {"TwoLines.Caption", "One\nTwo", TagString},
        {"Notes.Lines.Strings[0]", "First", TagString},
        {"Notes.Lines.Strings[2]", std::string(300, 'x'), TagLongString},
        {"Bar.Panels[0].Text", "Ready", TagString},
        {"Bar.Panels[1].Text", "\xD0\x96", TagWideString},
        {"LeftPanel.Title.Caption", "LeftPanel", TagString},
        {"RightPanel.Title.Caption", "RightPanel", TagString},
    };
    ASSERT_EQ(texts.Texts.size(), expected.size());
    EXPECT_TRUE(texts.LaterKinds);
    const std::vector<std::span<const std::uint8_t>> values = StoredValues(stream);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].Place);
        const TFormText& text = texts.Texts[i];
        EXPECT_EQ(text.Place, expected[i].Place);
        EXPECT_EQ(text.Text, expected[i].Text);
        EXPECT_EQ(text.Tag, expected[i].Tag);
        // TwoLines.Caption, at index 2, is the one stored with CR LF. Its Text has LF alone, so
        // the flag keeps how the break was stored.
        EXPECT_EQ(text.CrLf, i == 2);
        // Value is the text's index in what StoredValues returns, where each value begins with the
        // tag of its kind. ReplaceValues takes the same index.
        ASSERT_LT(text.Value, values.size());
        EXPECT_EQ(values[text.Value][0], text.Tag);
    }
    EXPECT_EQ(texts.Texts[0].ClassName, "TTextsForm");
    // The form gives its ClientWidth and ClientHeight, marked by ClientSize, the button its Width
    // and Height. A label that stores no size has an empty Width, not 0.
    EXPECT_TRUE(texts.Texts[0].ClientSize);
    EXPECT_EQ(texts.Texts[0].Width, 300);
    EXPECT_EQ(texts.Texts[0].Height, 200);
    EXPECT_EQ(texts.Texts[1].ClassName, "TButton");
    EXPECT_FALSE(texts.Texts[1].ClientSize);
    EXPECT_EQ(texts.Texts[1].Width, 75);
    EXPECT_EQ(texts.Texts[1].Height, 25);
    EXPECT_FALSE(texts.Texts[2].Width.has_value());
}

TEST(FormTextsTest, GivesTheLineOfEachTextInTheFormText) {
    const TCodePage codePage(1252);
    const std::vector<std::uint8_t> stream = TextsForm();
    TMemoryStream input(stream), output;
    TFormTextOptions options;
    options.LaterKinds = true;
    FormStreamToText(input, output, options);
    // One empty line to begin with and another at each LF, so a text that ends in a line break
    // leaves an empty last element.
    std::vector<std::string> lines(1);
    for (const std::uint8_t byte : output.Bytes())
        if (byte == '\n')
            lines.emplace_back();
        else if (byte != '\r')
            lines.back() += static_cast<char>(byte);
    for (const TFormText& text : ReadFormTexts(stream, codePage).Texts) {
        SCOPED_TRACE(text.Place);
        ASSERT_GT(text.Line, 0);
        // Line counts from 1 and must stay below the size, which keeps it off that last element.
        ASSERT_LT(static_cast<std::size_t>(text.Line), lines.size());
        const std::string& line = lines[static_cast<std::size_t>(text.Line) - 1];
        // Each text's line holds its first characters (a wide one as its "#" code).
        const std::string start = text.Tag == TagWideString ? "#1046" : text.Text.substr(0, 3);
        // Three characters stop short of the line break in "One\nTwo", which no single line could
        // hold; 1046 is 0x0416 in decimal.
        EXPECT_NE(line.find(start), std::string::npos) << line;
    }
}

TEST(FormTextsTest, ReadsEightBitTextsInTheCodePage) {
    FormStreamWriter w;
    w.Signature().Object("TForm1", "Form1").Property("Caption").Str("\xCF\xF0\xE8").EndList();
    w.EndList();
    const TCodePage cyrillic(1251), western(1252);
    // The same three bytes are U+041F U+0440 U+0438 in 1251 and U+00CF U+00F0 U+00E8 in 1252: the
    // code page passed in decides.
    EXPECT_EQ(ReadFormTexts(w.Bytes(), cyrillic).Texts.at(0).Text, "\xD0\x9F\xD1\x80\xD0\xB8");
    EXPECT_EQ(ReadFormTexts(w.Bytes(), western).Texts.at(0).Text, "\xC3\x8F\xC3\xB0\xC3\xA8");
    EXPECT_FALSE(ReadFormTexts(w.Bytes(), western).LaterKinds);
}

TEST(FormTextsTest, KnowsThePropertiesThatHoldNoTextForPeople) {
    for (const char* name : {"Caption", "Hint", "Text", "Items.Strings", "Lines.Strings", "Title",
                             "Filter", "DisplayLabel", "Name"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsTextForPeople(name));
    }
    // The last part of a name does not decide: Name is text but Font.Name is not, Lines.Strings is
    // but SQL.Strings is not.
    for (const char* name :
         {"Font.Name", "TitleFont.Name", "FileName", "HelpFile", "HelpKeyword", "DataField",
          "SQL.Strings", "sql", "EditMask", "DisplayFormat", "TableName", "DefaultExt",
          "InitialDir", "PasswordChar", "Params.Strings"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsTextForPeople(name));
    }
}

TEST(FormTextsTest, StoresATranslationAsItsKindHoldsIt) {
    const TCodePage western(1252), cyrillic(1251);
    struct Case {
        std::string Text;
        std::uint8_t Tag;
        const TCodePage& CodePage;
        std::optional<std::string> Stored;
    };
    const std::string long255(255, 'a'), long256(256, 'a');
    // An eight-bit text gets its tag from its converted length, whatever tag it had: up to 255
    // bytes 06 and one length byte, from 256 on 0C and a four-byte little-endian length. Wide and
    // UTF-8 strings keep their kind and count UTF-16 units (1) or bytes (2) for the same letter. A
    // letter that the code page lacks gives nullopt. Sizes are passed to std::string where the
    // bytes contain zeros, at which a literal would be cut.
    const std::vector<Case> cases{
        {"OK", TagString, western, std::string("\x06\x02OK")},
        {"\xC3\xA9t\xC3\xA9", TagLongString, western, std::string("\x06\x03\xE9t\xE9")},
        {long255, TagString, western, "\x06\xFF" + long255},
        {long256, TagString, western, std::string("\x0C\x00\x01\x00\x00", 5) + long256},
        {"\xD0\x96", TagString, western, std::nullopt},
        {"\xD0\x96", TagString, cyrillic, std::string("\x06\x01\xC6")},
        {"\xD0\x96", TagWideString, western, std::string("\x12\x01\x00\x00\x00\x16\x04", 7)},
        {"\xD0\x96", TagUtf8String, western, std::string("\x14\x02\x00\x00\x00\xD0\x96", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 8));
        EXPECT_EQ(StoredString(c.Text, c.Tag, c.CodePage), c.Stored);
    }
    EXPECT_EQ(StoredLineBreaks("a\nb\n", true), "a\r\nb\r\n");
    EXPECT_EQ(StoredLineBreaks("a\nb", false), "a\nb");
}

TEST(FormTextsTest, ReplacesTheValuesNamedAndKeepsEveryOtherByte) {
    const TCodePage codePage(1252);
    const std::vector<std::uint8_t> stream = TextsForm();
    const TFormTexts texts = ReadFormTexts(stream, codePage);
    const TFormText& ok = texts.Texts.at(1);
    const TFormText& wide = texts.Texts.at(6);
    // The later value is named first, so the replacements need not come in stream order. Their
    // indices are those of the original stream.
    const std::vector<std::uint8_t> copy =
        ReplaceValues(stream, {{wide.Value, *StoredString("\xD0\x96\xD0\x96", wide.Tag, codePage)},
                               {ok.Value, *StoredString("&Okay then", ok.Tag, codePage)}});
    const TFormTexts after = ReadFormTexts(copy, codePage);
    ASSERT_EQ(after.Texts.size(), texts.Texts.size());
    EXPECT_EQ(after.Texts[1].Text, "&Okay then");
    EXPECT_EQ(after.Texts[6].Text, "\xD0\x96\xD0\x96");
    const std::vector<std::span<const std::uint8_t>> before = StoredValues(stream),
                                                     now = StoredValues(copy);
    ASSERT_EQ(before.size(), now.size());
    // Values are compared by index, since offsets move after a replacement. The spans own no
    // bytes, so stream and copy must outlive them.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (i != ok.Value && i != wide.Value) {
            EXPECT_TRUE(
                std::equal(before[i].begin(), before[i].end(), now[i].begin(), now[i].end()))
                << "value " << i;
        }
    // "&Okay then" has 10 bytes where "&OK" had 3, which makes 7, and the second wide letter adds
    // one UTF-16 unit of 2 bytes.
    EXPECT_EQ(copy.size(), stream.size() + 7 + 2);
    EXPECT_EQ(ReplaceValues(stream, {}), stream);
}

TEST(FormTextsTest, RefusesCodePagesThatAreNoWindowsCodePage) {
    // Braces are needed: TCodePage(number) as a statement would declare a new variable called
    // number.
    for (const int number : {0, 437, 850, 1200, 65001, 1259})
        EXPECT_THROW(TCodePage{number}, ECodePageError) << number;
    const TCodePage japanese(932);
    const std::string text = "\xE6\x97\xA5\xE6\x9C\xAC"; // two kanji
    const std::optional<std::string> bytes = japanese.FromUtf8(text);
    ASSERT_TRUE(bytes);
    // Each kanji takes three bytes in UTF-8 and two in code page 932, so 6 bytes become 4.
    EXPECT_EQ(bytes->size(), 4u);
    EXPECT_EQ(japanese.ToUtf8(*bytes), text);
}

} // namespace
} // namespace vorlith
