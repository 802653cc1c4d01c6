// The later value kinds in the tree that a preview draws: strings of every kind held as the
// characters they are, 64-bit integers read where the preview reads numbers.
#include "base/Exceptions.h"
#include "formstream/FormReader.h"
#include "preview/PreviewTree.h"
#include "support/FormReading.h"
#include "writers/FormStreamWriter.h"
#include "writers/LaterKindsForms.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using test::FormStreamWriter;

TEST(PreviewTreeLaterKinds, StringsOfEveryKindAreHeldAsUtf8) {
    const TPreviewTree tree = ReadPreviewTree(test::LaterKindsForm());
    const TPreviewObject& form = tree.Root;
    EXPECT_EQ(form.Find("Caption")->Kind, TPreviewValue::String);
    EXPECT_EQ(form.Find("Caption")->Text,
              "\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB8");
    EXPECT_EQ(form.Find("Hint")->Text,
              "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC");
    EXPECT_EQ(form.Find("Font.Name")->Text, "Tahoma");
    EXPECT_EQ(form.Find("Zoom")->Kind, TPreviewValue::Other);
    ASSERT_EQ(form.Children.size(), 5u);
    EXPECT_EQ(form.Children[0].Find("Caption")->Text, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    EXPECT_EQ(form.Children[1].Find("Caption")->Text,
              "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xF0\x9F\x98\x80"); // a pair joined
    // The list's strings of three kinds, its currency value left out as other values are.
    EXPECT_EQ(form.Children[3].Find("Items.Strings")->Strings,
              (std::vector<std::string>{"plain", "caf\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87",
                                        "\xCE\x95\xCE\xBB"}));
    const TPreviewValue* panels = form.Children[4].Find("Panels");
    ASSERT_EQ(panels->Items.size(), 2u);
    EXPECT_EQ(FindProperty(panels->Items[0], "Text")->Text, "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2");
}

TEST(PreviewTreeLaterKinds, EightBitStringsAreDecodedFromWindows1252AndNumbersRead) {
    FormStreamWriter w;
    w.Signature().Object("TForm", "F").Property("Caption").Str("\xE9t\xE9 \x80");
    w.Property("Lines").BeginList().LongStr("\x93q\x94").EndList();
    w.Property("Left").Int64Value(-12).Property("Top").Int64Value(5000000000);
    w.Property("Width").Int64Value(-5000000000);
    w.Property("Lone").WideStr(std::u16string(1, char16_t(0xDC00)));
    w.EndList().EndList();
    const TPreviewTree tree = ReadPreviewTree(w.Bytes());
    EXPECT_EQ(tree.Root.Find("Caption")->Text, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(tree.Root.Find("Lines")->Strings,
              std::vector<std::string>{"\xE2\x80\x9Cq\xE2\x80\x9D"});
    EXPECT_EQ(tree.Root.Find("Left")->Kind, TPreviewValue::Integer);
    EXPECT_EQ(tree.Root.Find("Left")->Int, -12);
    EXPECT_EQ(tree.Root.Find("Top")->Int, 2147483647);
    EXPECT_EQ(tree.Root.Find("Width")->Int, -2147483647 - 1);
    EXPECT_EQ(tree.Root.Find("Lone")->Text, "\xEF\xBF\xBD"); // a lone surrogate is no character
}

TEST(PreviewTreeLaterKinds, MalformedValuesFailAsTheConversionFails) {
    const auto messageOf = [](auto write) -> std::string {
        FormStreamWriter w;
        w.Signature().Object("TForm", "F").Property("Caption");
        write(w);
        w.EndList().EndList();
        return test::ReadFailureOf([&w] { ReadPreviewTree(w.Bytes()); });
    };
    EXPECT_EQ(messageOf([](FormStreamWriter& w) { w.Utf8Str("\xED\xA0\x80"); }),
              SInvalidPropertyValue);
    EXPECT_EQ(messageOf([](FormStreamWriter& w) { w.Byte(18).Hex("FF FF FF FF"); }), SReadError);
    EXPECT_EQ(messageOf([](FormStreamWriter& w) { w.Byte(20).Hex("00 01 00 00"); }), SReadError);
}

} // namespace
} // namespace vorlith
