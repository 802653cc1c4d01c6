#include "formstream/EditedForm.h"

#include "formstream/FormStreamToText.h"
#include "writers/FormStreamWriter.h"

#include <gtest/gtest.h>
#include <string>

namespace vorlith {
namespace {

using test::FormStreamWriter;
using Bytes = std::vector<std::uint8_t>;

// A form whose values are stored as real programs seldom store them: small numbers in wide
// kinds, a short caption as a long string, a double; with the caption and the list's second
// element given, and the property Tag stored once or twice.
Bytes StoredForm(std::string_view caption, std::string_view second, int tags = 1) {
    FormStreamWriter w;
    w.Signature().Object("TForm1", "Form1");
    w.Property("Left").Int32Value(5).Property("Top").Int16Value(1);
    w.Property("Caption");
    if (caption == "Hi")
        w.LongStr(caption);
    else
        w.Str(caption);
    w.Property("Ratio").DoubleValue(0x3FF8000000000000); // 1.5
    w.Property("Lines").BeginList().LongStr("one");
    if (second == "two")
        w.LongStr(second);
    else
        w.Str(second);
    w.EndList();
    for (int i = 0; i < tags; ++i)
        w.Property("Tag").Int32Value(1);
    w.EndList();
    w.Object("TButton", "OK").Property("Width").Int32Value(75).EndList().EndList();
    w.EndList();
    return w.Bytes();
}

std::string TextOf(const Bytes& stream) {
    TMemoryStream input(stream);
    TMemoryStream output;
    TFormTextOptions options;
    options.LaterKinds = true;
    FormStreamToText(input, output, options);
    return std::string(output.Bytes().begin(), output.Bytes().end());
}

Bytes Edited(const std::string& text, const Bytes& stored) {
    TMemoryStream input(Bytes(text.begin(), text.end()));
    TFormStreamOptions options;
    options.LaterKinds = true;
    return EditedFormStream(input, stored, options);
}

void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

TEST(EditedForm, KeepsTheStoredBytesOfEveryValueWhoseTextIsTheSame) {
    const Bytes stored = StoredForm("Hi", "two");
    EXPECT_EQ(Edited(TextOf(stored), stored), stored);
    // Indentation and line ends are no change.
    std::string text = TextOf(stored);
    ReplaceOnce(text, "\r\n  Left", "\n      Left");
    EXPECT_EQ(Edited(text, stored), stored);
}

TEST(EditedForm, WritesOnlyTheChangedValuesAnew) {
    const Bytes stored = StoredForm("Hi", "two");
    std::string text = TextOf(stored);
    ReplaceOnce(text, "Caption = 'Hi'", "Caption = 'Hello'");
    ReplaceOnce(text, "'two'", "'zwei'");
    // The long strings that changed become short ones; the wide integers, the double and the
    // first element stay as stored.
    EXPECT_EQ(Edited(text, stored), StoredForm("Hello", "zwei"));
}

TEST(EditedForm, KeepsNothingOfAPlaceThatIsStoredTwice) {
    const Bytes stored = StoredForm("Hi", "two", 2);
    const Bytes edited = Edited(TextOf(stored), stored);
    // Both Tag values are canonical here (02 01), and the stream is that much shorter.
    FormStreamWriter tags;
    tags.Property("Tag").Int(1).Property("Tag").Int(1);
    const std::string bytes(edited.begin(), edited.end());
    EXPECT_EQ(edited.size() + 6, stored.size());
    EXPECT_NE(bytes.find(tags.Text()), std::string::npos);
}

TEST(EditedForm, RaisesTheErrorOfTextThatIsNoFormText) {
    const Bytes stored = StoredForm("Hi", "two");
    std::string text = TextOf(stored);
    ReplaceOnce(text, "Caption = 'Hi'", "Caption = ");
    EXPECT_THROW(Edited(text, stored), EFormTextError);
}

TEST(EditedForm, ConvertsCanonicallyBesideAStreamThatDoesNotRead) {
    const Bytes stored = StoredForm("Hi", "two");
    const Bytes damaged(stored.begin(), stored.begin() + 20);
    const std::string text = TextOf(stored);
    TMemoryStream canonical;
    TMemoryStream textStream(Bytes(text.begin(), text.end()));
    TFormStreamOptions options;
    options.LaterKinds = true;
    FormTextToStream(textStream, canonical, options);
    EXPECT_EQ(Edited(text, damaged), Bytes(canonical.Bytes().begin(), canonical.Bytes().end()));
}

} // namespace
} // namespace vorlith
