// The later value kinds in the document that a preview draws: strings of every kind read as the
// characters they are, 64-bit integers read where the preview reads numbers.
#include "base/Exceptions.h"
#include "formstream/FormReader.h"
#include "preview/PreviewLayout.h"
#include "preview/PreviewTree.h"
#include "preview/detail/SceneReading.h"
#include "support/FormReading.h"
#include "writers/FormStreamWriter.h"
#include "writers/LaterKindsForms.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using test::FormStreamWriter;

// Form streams are written in memory, read with ReadPreviewTree and checked through the helpers
// the preview uses: Utf8TextOf for one string, StringsOf for a list, IntegerOf for a number. The
// tests keep apart what the tree stores and what those helpers hand out, since an eight-bit string
// stays in its stored bytes until it is asked for as UTF-8. The last test turns to malformed
// values, where the message of the failure is the result.
TEST(PreviewTreeLaterKinds, StringsOfEveryKindReadAsUtf8) {
    const TFormDocument tree = ReadPreviewTree(test::LaterKindsForm());
    const TFormObject& form = tree.Root;
    // Find's result is dereferenced unchecked, so this may only be asked for a property that the
    // object has.
    const auto text = [](const TFormObject& object, const char* name) {
        return Utf8TextOf(*object.Find(name));
    };
    EXPECT_EQ(form.Find("Caption")->Kind, TFormValue::String);
    EXPECT_EQ(text(form, "Caption"),
              "\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB8");
    EXPECT_EQ(text(form, "Hint"),
              "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC");
    EXPECT_EQ(text(form, "Font.Name"), "Tahoma");
    EXPECT_EQ(form.Find("Zoom")->Kind, TFormValue::Float);
    // An assertion, because the children up to index 4 are used below.
    ASSERT_EQ(form.Children.size(), 5u);
    EXPECT_EQ(text(form.Children[0], "Caption"), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    EXPECT_EQ(text(form.Children[1], "Caption"),
              "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xF0\x9F\x98\x80"); // a pair joined
    // The list's strings of three kinds, its currency value left out as other values are.
    EXPECT_EQ(StringsOf(form.Children[3], "Items.Strings"),
              (std::vector<std::string>{"plain", "caf\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87",
                                        "\xCE\x95\xCE\xBB"}));
    const TFormValue* panels = form.Children[4].Find("Panels");
    ASSERT_EQ(panels->Items.size(), 2u);
    EXPECT_EQ(Utf8TextOf(*FindProperty(panels->Items[0].Properties, "Text")),
              "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2");
}

TEST(PreviewTreeLaterKinds, EightBitStringsAreDecodedFromWindows1252AndNumbersRead) {
    FormStreamWriter w;
    // A hex escape takes in every hex digit after it, and t is none, so \xE9 ends where it should.
    // Byte 80 tells Windows-1252 from Latin-1: it must come out as the euro sign, E2 82 AC, not as
    // a control character.
    w.Signature().Object("TForm", "F").Property("Caption").Str("\xE9t\xE9 \x80");
    w.Property("Lines").BeginList().LongStr("\x93q\x94").EndList();
    // -12 fits in 32 bits and must pass unchanged, while 5000000000 and its negative lie beyond
    // either end of the range, whose upper end is 2147483647.
    w.Property("Left").Int64Value(-12).Property("Top").Int64Value(5000000000);
    w.Property("Width").Int64Value(-5000000000);
    w.Property("Lone").WideStr(std::u16string(1, char16_t(0xDC00)));
    w.EndList().EndList();
    const TFormDocument tree = ReadPreviewTree(w.Bytes());
    EXPECT_EQ(tree.Root.Find("Caption")->Text, "\xE9t\xE9 \x80"); // the stored bytes
    EXPECT_EQ(Utf8TextOf(*tree.Root.Find("Caption")), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(StringsOf(tree.Root, "Lines"), std::vector<std::string>{"\xE2\x80\x9Cq\xE2\x80\x9D"});
    EXPECT_EQ(tree.Root.Find("Left")->Kind, TFormValue::Integer);
    EXPECT_EQ(IntegerOf(tree.Root, "Left", 0), -12);
    // Kept within the 32 bits where the preview reads them.
    EXPECT_EQ(IntegerOf(tree.Root, "Top", 0), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so a plain negative literal
    // would have a wider type.
    EXPECT_EQ(IntegerOf(tree.Root, "Width", 0), -2147483647 - 1);
    // A lone surrogate is no character.
    EXPECT_EQ(Utf8TextOf(*tree.Root.Find("Lone")), "\xEF\xBF\xBD");
}

TEST(PreviewTreeLaterKinds, MalformedValuesFailAsTheConversionFails) {
    // Here write supplies only the value of Caption; the lists are closed around it, so a failure
    // comes from that value alone.
    const auto messageOf = [](auto write) -> std::string {
        FormStreamWriter w;
        w.Signature().Object("TForm", "F").Property("Caption");
        write(w);
        w.EndList().EndList();
        return test::ReadFailureOf([&w] { ReadPreviewTree(w.Bytes()); });
    };
    EXPECT_EQ(messageOf([](FormStreamWriter& w) { w.Utf8Str("\xED\xA0\x80"); }),
              SInvalidPropertyValue);
    // Kind byte and contents are written by hand here. Both fail as a stream cut short does, not
    // as an invalid value does.
    EXPECT_EQ(messageOf([](FormStreamWriter& w) { w.Byte(18).Hex("FF FF FF FF"); }), SReadError);
    EXPECT_EQ(messageOf([](FormStreamWriter& w) { w.Byte(20).Hex("00 01 00 00"); }), SReadError);
}

} // namespace
} // namespace vorlith
