// Reading a form's layout for its preview, as the form document within the preview's limits:
// what is kept, and the bounds that hold for any input.
#include "preview/PreviewTree.h"

#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormReader.h"
#include "formstream/FormStreamToText.h"
#include "preview/PreviewLayout.h"
#include "preview/detail/SceneReading.h"
#include "support/FormReading.h"
#include "writers/FormStreamWriter.h"

#include <gtest/gtest.h>
#include <string>

namespace vorlith {
namespace {

using test::FormStreamWriter;

// Forms written in memory are read with ReadPreviewTree to check what the tree keeps, which input
// is refused and where the limits lie. Failures pass through MessageOf, which gives the reader's
// message, or test::NoFailure when the reading succeeds. The two limits act differently: nesting
// too deep fails the whole reading, at the same depth as the conversion to text, while objects
// beyond the maximum are dropped and counted in ObjectsLeftOut.
std::string MessageOf(const std::vector<std::uint8_t>& bytes) {
    return test::ReadFailureOf([&bytes] { ReadPreviewTree(bytes); });
}

TEST(PreviewTree, KeepsObjectsPropertiesAndTheValuesAPreviewShows) {
    FormStreamWriter w;
    // The prefix is what makes Inherited() true for the form; the list box below is written
    // without one and must give false.
    w.Signature().PrefixedObject(1, "TForm1", "Form1");
    w.Property("Caption").Str("Hello").Property("Left").Int(-5);
    w.Property("Font.Style").SetValue({"fsBold", "fsItalic"});
    w.Property("Color").Identifier("clRed").Property("Visible").Bool(false);
    w.Property("Zoom").Float(0x3FFF, 0xC000000000000000).Property("PopupMenu").NilValue();
    w.Property("Picture.Data").BinaryValue({1, 2, 3});
    w.Property("Other.Blob").BinaryValue({4, 5});
    w.Property("Caption").Str("Again");
    // Ends the form's properties. An object is two lists, properties and then children, so the
    // form's second list stays open until the last EndList.
    w.EndList();
    w.Object("TListBox", "List");
    w.Property("Items.Strings").BeginList().Str("a").Int(7).LongStr("b").EndList();
    w.Property("Columns").BeginCollection();
    w.Item().Property("Caption").Str("Name").Property("Width").Int(80).EndList();
    w.IndexedItem(3).EndList();
    w.EndList();
    // The first call ends the list box's properties, the second its empty list of children.
    w.EndList().EndList();
    w.EndList();

    const TFormDocument tree = ReadPreviewTree(w.Bytes());
    const TFormObject& form = tree.Root;
    EXPECT_EQ(form.ClassName, "TForm1");
    EXPECT_EQ(form.Name, "Form1");
    EXPECT_TRUE(form.Inherited());
    ASSERT_TRUE(form.Find("Caption"));
    EXPECT_EQ(form.Find("Caption")->Text, "Again"); // the last one given counts
    EXPECT_EQ(form.Find("Left")->Int, -5);
    EXPECT_EQ(form.Find("Font.Style")->Strings, (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_EQ(form.Find("Color")->Kind, TFormValue::Ident);
    EXPECT_EQ(form.Find("Visible")->Kind, TFormValue::Boolean);
    EXPECT_EQ(form.Find("Visible")->Int, 0);
    EXPECT_EQ(form.Find("Zoom")->Kind, TFormValue::Float);
    EXPECT_EQ(form.Find("PopupMenu")->Kind, TFormValue::Nil);
    EXPECT_EQ(form.Find("Picture.Data")->Bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    // Only the bytes are dropped: the property is still found, with an empty value, unlike
    // Missing, for which Find gives null.
    EXPECT_TRUE(form.Find("Other.Blob")->Bytes.empty());
    EXPECT_FALSE(form.Find("Missing"));

    ASSERT_EQ(form.Children.size(), 1u);
    const TFormObject& list = form.Children[0];
    EXPECT_FALSE(list.Inherited());
    // A list keeps its strings alone.
    EXPECT_EQ(list.Find("Items.Strings")->Elements.size(), 2u);
    // The 7 written between the two strings leaves no gap or placeholder.
    EXPECT_EQ(StringsOf(list, "Items.Strings"), (std::vector<std::string>{"a", "b"}));
    const TFormValue* columns = list.Find("Columns");
    ASSERT_EQ(columns->Items.size(), 2u);
    EXPECT_EQ(FindProperty(columns->Items[0].Properties, "Width")->Int, 80);
    // The item written with index 3 is simply the second one here; the index makes no empty places
    // before it.
    EXPECT_TRUE(columns->Items[1].Properties.empty());
    EXPECT_EQ(tree.ObjectsLeftOut, 0);
}

TEST(PreviewTree, FailsAsTheConversionFailsForWhatIsNoForm) {
    FormStreamWriter cut;
    // Ends right after a property's name, with no value and no list closed.
    cut.Signature().Object("TForm", "F").Property("Left");
    FormStreamWriter badTag;
    // The lists are closed properly, so only the byte standing where the value's kind belongs can
    // cause the failure.
    badTag.Signature().Object("TForm", "F").Property("Left").Byte(22).EndList().EndList();
    FormStreamWriter longBinary;
    // The count promises 2147483647 bytes, but only the two of "BM" and the ends of the lists
    // follow, so the reader must fail on the missing data.
    longBinary.Signature().Object("TForm", "F").Property("Picture.Data").BinaryCount(0x7FFFFFFF);
    longBinary.Raw("BM").EndList().EndList();
    // Five bytes are enough to see that the signature is wrong; the empty input on the next line
    // fails earlier, for want of bytes to read.
    EXPECT_EQ(MessageOf({'P', 'K', 3, 4, 0}), SInvalidImage);
    EXPECT_EQ(MessageOf({}), SReadError);
    EXPECT_EQ(MessageOf(cut.Bytes()), SReadError);
    EXPECT_EQ(MessageOf(badTag.Bytes()), SInvalidPropertyValue);
    EXPECT_EQ(MessageOf(longBinary.Bytes()), SReadError);
}

TEST(PreviewTree, NestingStopsWhereTheConversionStops) {
    // The two forms differ by one in the second argument alone, so the limit lies exactly between
    // them, and the conversion must agree on both sides.
    const std::vector<std::uint8_t> deepest = test::NestedForm(1000, 23),
                                    tooDeep = test::NestedForm(1000, 24);
    EXPECT_EQ(MessageOf(deepest), test::NoFailure);
    EXPECT_EQ(test::ConversionFailureOf(deepest), test::NoFailure);
    EXPECT_EQ(MessageOf(tooDeep), SNestingTooDeep);
    EXPECT_EQ(test::ConversionFailureOf(tooDeep), SNestingTooDeep);
    // With the first argument at zero, the second must reach the limit by itself.
    EXPECT_EQ(MessageOf(test::NestedForm(0, 5000)), SNestingTooDeep);
}

TEST(PreviewTree, KeepsAtMostSoManyObjectsAndCountsTheRest) {
    FormStreamWriter w;
    w.Signature().Object("TForm", "F").EndList();
    // This counts panels, and each holds a button, so twice as many objects are written and the
    // limit is passed well before the loop ends.
    const int count = MaxPreviewObjects + 10;
    for (int i = 0; i < count; ++i) {
        w.Object("TPanel", "P").EndList();
        w.Object("TButton", "B").EndList().EndList(); // one child each
        w.EndList();
    }
    w.EndList();
    const TFormDocument tree = ReadPreviewTree(w.Bytes());
    int kept = 0;
    for (const TFormObject& panel : tree.Root.Children)
        kept += 1 + static_cast<int>(panel.Children.size());
    EXPECT_EQ(kept, MaxPreviewObjects);
    // The root is in neither number. With a maximum of M, 2 * (M + 10) objects are written, M are
    // kept and M + 20 must be reported as left out.
    EXPECT_EQ(kept + tree.ObjectsLeftOut, 2 * count);
}

} // namespace
} // namespace vorlith
