// The form document: what a reading keeps of a form stream, the limits that hold for any input,
// and the enumeration tables.
#include "formdocument/FormDocument.h"

#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formdocument/FormEnums.h"
#include "formstream/FormStreamToText.h"
#include "support/FormReading.h"
#include "writers/FormStreamWriter.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace vorlith {
namespace {

using test::FormStreamWriter;

// Reads the bytes under the given limits and returns the failure's message, or test::NoFailure
// when the reading succeeds. The document itself is dropped, so a test that needs it calls
// ReadFormDocument directly.
std::string MessageOf(const std::vector<std::uint8_t>& bytes, const TFormLimits& limits = {}) {
    return test::ReadFailureOf([&] { ReadFormDocument(bytes, limits); });
}

// The stream is written by hand in its fixed order: an object's properties up to an EndList, then
// its child objects up to another EndList. Leaving one out would make the bytes after it mean
// something else.
TEST(FormDocument, KeepsObjectsPropertiesAndEveryValueTyped) {
    FormStreamWriter w;
    w.Signature().PositionedObject(3, 5, "TForm1", "Form1");
    // 70000 does not fit in 16 bits, whose maximum is 32767, so Int has to write a 32-bit value;
    // the check of Tag below relies on that.
    w.Property("Caption").Str("Hello").Property("Left").Int(-5).Property("Width").Int(70000);
    w.Property("Font.Style").SetValue({"fsBold", "fsItalic"});
    w.Property("Color").Identifier("clRed").Property("Visible").Bool(false);
    w.Property("Enabled").Bool(true);
    // The writer takes the exponent word first, while Extended in the check below has the
    // significand first. The significand is 1.5 x 2^63 and 0x3FFF is the exponent of 2^0, which
    // gives 1.5.
    w.Property("Zoom").Float(0x3FFF, 0xC000000000000000).Property("PopupMenu").NilValue();
    w.Property("Picture.Data").BinaryValue({1, 2, 3});
    w.Property("Hint").LongStr("long");
    w.Property("Caption").Str("Again");
    w.EndList();
    w.Object("TListBox", "List");
    // The list mixes kinds and nests: "a", 7, a list of its own and "b". The inner list counts as
    // one element, so four are expected and "b" comes at index 3.
    w.Property("Items.Strings").BeginList().Str("a").Int(7).BeginList().Str("in").EndList();
    w.LongStr("b").EndList();
    w.Property("Columns").BeginCollection();
    w.Item().Property("Caption").Str("Name").Property("Width").Int(80).EndList();
    w.IndexedItem(3).EndList();
    w.EndList();
    w.EndList().EndList();
    w.EndList();

    const TFormDocument document = ReadFormDocument(w.Bytes());
    const TFormObject& form = document.Root;
    EXPECT_EQ(form.ClassName, "TForm1");
    EXPECT_EQ(form.Name, "Form1");
    EXPECT_TRUE(form.Inherited());
    EXPECT_EQ(form.ChildPosition, 5);
    EXPECT_EQ(form.Find("Caption")->AsString(), "Again"); // the last one given counts
    EXPECT_EQ(form.Find("Left")->AsInteger(), -5);
    EXPECT_EQ(form.Find("Width")->Tag, TagInt32);
    EXPECT_EQ(form.Find("Font.Style")->AsSet(), (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_EQ(form.Find("Color")->AsIdent(), "clRed");
    EXPECT_FALSE(form.Find("Visible")->AsBoolean());
    EXPECT_TRUE(form.Find("Enabled")->AsBoolean());
    EXPECT_EQ(form.Find("Zoom")->Kind, TFormValue::Float);
    EXPECT_EQ(form.Find("Zoom")->Real, (Extended{0xC000000000000000, 0x3FFF}));
    EXPECT_EQ(form.Find("PopupMenu")->Kind, TFormValue::Nil);
    EXPECT_EQ(form.Find("Picture.Data")->Bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(form.Find("Hint")->Tag, TagLongString);
    // A name that is not there gives a null pointer and no failure, so the result has to be tested
    // before use where the property may be missing.
    EXPECT_FALSE(form.Find("Missing"));

    ASSERT_EQ(form.Children.size(), 1u);
    const TFormObject& list = form.Children[0];
    EXPECT_FALSE(list.Inherited());
    const std::vector<TFormValue>& items = list.Find("Items.Strings")->Elements;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].Text, "a");
    EXPECT_EQ(items[1].Int, 7);
    ASSERT_EQ(items[2].Elements.size(), 1u);
    EXPECT_EQ(items[2].Elements[0].Text, "in");
    EXPECT_EQ(items[3].Text, "b");
    const TFormValue* columns = list.Find("Columns");
    ASSERT_EQ(columns->Items.size(), 2u);
    EXPECT_FALSE(columns->Items[0].Index);
    EXPECT_EQ(FindProperty(columns->Items[0].Properties, "Width")->AsInteger(), 80);
    EXPECT_EQ(columns->Items[1].Index, 3);
    EXPECT_TRUE(columns->Items[1].Properties.empty());
    EXPECT_EQ(document.ObjectsLeftOut, 0);
}

TEST(FormDocument, ReadsTheLaterKindsOnlyWhereAskedTo) {
    FormStreamWriter w;
    w.Signature().Object("TForm", "F");
    w.Property("Big")
        .Int64Value(-(std::int64_t{1} << 40))
        .Property("Ratio")
        .DoubleValue(0x3FF8000000000000);
    // The currency value comes back in Int as the stored integer 12345, without scaling, and its
    // Tag tells that it is a currency.
    w.Property("Price").CurrencyValue(12345).Property("Wide").WideStr(u"\u00e9t\u00e9");
    w.Property("Lines").BeginList().Utf8Str("\xe2\x82\xac").Int(1).EndList();
    w.EndList().EndList();
    TFormLimits later;
    later.Tags = AllFormTags | LaterFormTags;
    // With this set the 1 in Lines is passed over, so one element is left of two.
    later.ListsKeepOnlyStrings = true;
    const TFormDocument document = ReadFormDocument(w.Bytes(), later);
    const TFormObject& form = document.Root;
    EXPECT_EQ(form.Find("Big")->Kind, TFormValue::Integer);
    EXPECT_EQ(form.Find("Big")->Int, -(std::int64_t{1} << 40));
    EXPECT_EQ(form.Find("Ratio")->Kind, TFormValue::Float);
    EXPECT_EQ(form.Find("Ratio")->Real, (Extended{0xC000000000000000, 0x3FFF})); // 1.5
    EXPECT_EQ(form.Find("Price")->Tag, TagCurrency);
    EXPECT_EQ(form.Find("Price")->Int, 12345);
    // Every string holds its stored bytes, and reads as UTF-8 by its tag.
    EXPECT_EQ(form.Find("Wide")->AsString(), std::string("\xe9\0t\0\xe9\0", 6));
    // The text is three UTF-16 units, six bytes with the low byte first as AsString shows.
    // Utf8TextOf turns them into five bytes, since each accented letter takes two in UTF-8.
    EXPECT_EQ(Utf8TextOf(*form.Find("Wide")), "\xc3\xa9t\xc3\xa9");
    const std::vector<TFormValue>& lines = form.Find("Lines")->Elements;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, "\xe2\x82\xac");
    EXPECT_EQ(Utf8TextOf(lines[0]), "\xe2\x82\xac");
    EXPECT_EQ(MessageOf(w.Bytes()), SInvalidPropertyValue); // as the conversion reads them
}

TEST(FormDocument, AValueAsAnotherKindIsAnInvalidValue) {
    TFormValue text;
    text.Kind = TFormValue::String;
    TFormValue wide;
    wide.Kind = TFormValue::Integer;
    wide.Int = std::int64_t{1} << 40;
    EXPECT_THROW(text.AsInteger(), EReadError);
    EXPECT_THROW(text.AsIdent(), EReadError);
    EXPECT_THROW(text.AsBoolean(), EReadError);
    EXPECT_THROW(text.AsSet(), EReadError);
    EXPECT_THROW(wide.AsInteger(), EReadError); // beyond what a 32-bit property holds
    EXPECT_THROW(wide.AsString(), EReadError);
}

TEST(FormDocument, FailsAsTheConversionFailsForWhatIsNoForm) {
    FormStreamWriter cut;
    cut.Signature().Object("TForm", "F").Property("Left");
    FormStreamWriter badTag;
    badTag.Signature().Object("TForm", "F").Property("Left").Byte(15).EndList().EndList();
    // The count promises 2147483647 bytes while only four follow, the two of "BM" and two end
    // markers. The reading has to end in the ordinary read error.
    FormStreamWriter longBinary;
    longBinary.Signature().Object("TForm", "F").Property("Picture.Data").BinaryCount(0x7FFFFFFF);
    longBinary.Raw("BM").EndList().EndList();
    FormStreamWriter badItem;
    badItem.Signature().Object("TForm", "F").Property("C").BeginCollection().Str("x");
    const struct {
        const char* What;
        std::vector<std::uint8_t> Stream;
        const char* Message;
    } cases[] = {
        {"another signature", {'P', 'K', 3, 4, 0}, SInvalidImage},
        {"nothing", {}, SReadError},
        {"a stream cut short", cut.Bytes(), SReadError},
        {"a tag that is none", badTag.Bytes(), SInvalidPropertyValue},
        {"binary data longer than the stream", longBinary.Bytes(), SReadError},
        {"a collection item that is no list", badItem.Bytes(), SInvalidPropertyValue},
    };
    // Each stream goes through both readers, this one and the conversion, and both have to give
    // the same message. A change to the failures of one needs the other to follow.
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf(c.Stream), c.Message) << c.What;
        EXPECT_EQ(test::ConversionFailureOf(c.Stream), c.Message) << c.What;
    }
}

TEST(FormDocument, NestingStopsWhereTheConversionStopsOrWhereTheLimitsSay) {
    // The two counts of NestedForm add up to one depth: 1000 + 23 = 1023 still reads and 1024 does
    // not.
    const std::vector<std::uint8_t> deepest = test::NestedForm(1000, 23),
                                    tooDeep = test::NestedForm(1000, 24);
    EXPECT_EQ(MessageOf(deepest), test::NoFailure);
    EXPECT_EQ(test::ConversionFailureOf(deepest), test::NoFailure);
    EXPECT_EQ(MessageOf(tooDeep), SNestingTooDeep);
    EXPECT_EQ(test::ConversionFailureOf(tooDeep), SNestingTooDeep);
    EXPECT_EQ(MessageOf(test::NestedForm(0, 5000)), SNestingTooDeep);

    // The depth has to stay below MaxDepth: 2 + 1 = 3 reads, while 2 + 2 and 4 + 0 reach 4 and
    // fail. DepthFailure replaces the usual message.
    TFormLimits shallow;
    shallow.MaxDepth = 4;
    shallow.DepthFailure = SInvalidImage;
    EXPECT_EQ(MessageOf(test::NestedForm(2, 1), shallow), test::NoFailure);
    EXPECT_EQ(MessageOf(test::NestedForm(2, 2), shallow), SInvalidImage);
    EXPECT_EQ(MessageOf(test::NestedForm(4, 0), shallow), SInvalidImage);
}

TEST(FormDocument, KeepsAtMostSoManyObjectsAndCountsTheRest) {
    FormStreamWriter w;
    w.Signature().Object("TForm", "F").EndList();
    const int count = 40;
    for (int i = 0; i < count; ++i) {
        w.Object("TPanel", "P").Property("Left").Int(i).EndList();
        w.Object("TButton", "B").EndList().EndList(); // one child each
        w.EndList();
    }
    w.EndList();
    TFormLimits limits;
    limits.MaxObjects = 25;
    const TFormDocument document = ReadFormDocument(w.Bytes(), limits);
    // Counts panels and buttons but not the form, since the limit of 25 does not include the root.
    // Of the 80 objects written, 55 are therefore left out, and adding both counts shows that none
    // is lost unnoticed.
    int kept = 0;
    for (const TFormObject& panel : document.Root.Children) {
        EXPECT_TRUE(panel.Find("Left"));
        kept += 1 + static_cast<int>(panel.Children.size());
    }
    EXPECT_EQ(kept, 25);
    EXPECT_EQ(kept + document.ObjectsLeftOut, 2 * count);
}

TEST(FormDocument, KeepsAtMostSoManyValuesInTheWholeDocument) {
    FormStreamWriter w;
    w.Signature().Object("TForm", "F");
    w.Property("A").SetValue({"x", "y", "z"}); // four values: the property and its members
    w.Property("B").BeginList().Str("1").Str("2").EndList();
    w.Property("C").Int(3);
    w.EndList().EndList();
    TFormLimits limits;
    // A takes four values, B the fifth and its "1" the sixth. That uses up the limit, so B stays
    // with one element of two and C is dropped without a failure.
    limits.MaxValues = 6;
    const TFormDocument document = ReadFormDocument(w.Bytes(), limits);
    ASSERT_EQ(document.Root.Properties.size(), 2u);
    EXPECT_EQ(document.Root.Find("A")->Strings.size(), 3u);
    EXPECT_EQ(document.Root.Find("B")->Elements.size(), 1u);
    EXPECT_FALSE(document.Root.Find("C"));
}

TEST(FormDocument, CollectionItemsCountTowardTheValues) {
    // Each item is a value, and so is each of its properties.
    FormStreamWriter w;
    w.Signature().Object("TForm", "F").Property("Columns").BeginCollection();
    w.Item().Property("Width").Int(1).EndList();
    for (int i = 0; i < 4; ++i)
        w.IndexedItem(i).EndList();
    w.EndList().Property("After").Int(2).EndList().EndList();
    TFormLimits limits;
    // Columns is the first value, its first item the second, that item's Width the third, and the
    // items with index 0 and 1 the fourth and fifth. The last two items and After no longer fit.
    limits.MaxValues = 5;
    const TFormDocument document = ReadFormDocument(w.Bytes(), limits);
    const TFormValue* columns = document.Root.Find("Columns");
    ASSERT_TRUE(columns);
    ASSERT_EQ(columns->Items.size(), 3u);
    EXPECT_TRUE(FindProperty(columns->Items[0].Properties, "Width"));
    EXPECT_EQ(columns->Items[2].Index, 1);
    EXPECT_FALSE(document.Root.Find("After"));

    // Millions of empty items, two bytes each, are read to the end and kept up to the limit.
    const int many = 3'000'000;
    FormStreamWriter huge;
    huge.Signature().Object("TForm", "F").Property("Items").BeginCollection();
    for (int i = 0; i < many; ++i)
        huge.Item().EndList();
    huge.EndList().EndList().EndList();
    // Read with the default limits. Items itself takes one value, which leaves MaxValues - 1 for
    // its items; the test shows a cut only while that is below the three million written.
    const TFormDocument kept = ReadFormDocument(huge.Bytes());
    EXPECT_EQ(kept.Root.Find("Items")->Items.size(), std::size_t(TFormLimits{}.MaxValues - 1));
}

TEST(FormDocument, AnIntegerIsA32BitIntegerWithinItsRange) {
    // The bounds are widened to 64 bits before one is taken off or added, because the same step in
    // 32 bits would overflow.
    const struct {
        std::int64_t Int;
        bool Fits;
    } cases[] = {
        {std::numeric_limits<std::int32_t>::min(), true},
        {std::numeric_limits<std::int32_t>::max(), true},
        {std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1, false},
        {std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1, false},
        {std::numeric_limits<std::int64_t>::min(), false},
        {std::numeric_limits<std::int64_t>::max(), false},
    };
    for (const auto& c : cases) {
        TFormValue value;
        value.Kind = TFormValue::Integer;
        value.Int = c.Int;
        if (c.Fits)
            EXPECT_EQ(value.AsInteger(), c.Int);
        else
            EXPECT_THROW(value.AsInteger(), EReadError) << c.Int;
    }
}

TEST(FormDocument, KeepsOnlyWhatTheLimitsAskFor) {
    FormStreamWriter w;
    w.Signature().Object("TForm", "F");
    w.Property("Lines.Strings").BeginList().Str("a").Int(1).LongStr("b").EndList();
    w.Property("Picture.Data").BinaryValue({1, 2}).Property("Other.Blob").BinaryValue({3});
    w.EndList().EndList();
    TFormLimits limits;
    limits.ListsKeepOnlyStrings = true;
    // KeepsBytes is asked with the property's full name, here "Picture.Data" and "Other.Blob".
    // Where it says no, the value stays in the document as Binary and only its bytes are left out.
    limits.KeepsBytes = [](std::string_view name) { return name.ends_with(".Data"); };
    const TFormDocument document = ReadFormDocument(w.Bytes(), limits);
    const std::vector<TFormValue>& lines = document.Root.Find("Lines.Strings")->Elements;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Text, "a");
    EXPECT_EQ(lines[1].Text, "b");
    EXPECT_EQ(document.Root.Find("Picture.Data")->Bytes.size(), 2u);
    EXPECT_EQ(document.Root.Find("Other.Blob")->Kind, TFormValue::Binary);
    EXPECT_TRUE(document.Root.Find("Other.Blob")->Bytes.empty());
}

TEST(FormValueReader, RefusesATagOutOfItsSetBeforeConsumingIt) {
    FormStreamWriter w;
    w.Float(0x3FFF, 0x8000000000000000).Int(4).Bytes({0});
    TMemoryStream input(w.Bytes());
    FormReader reader(input, 16);
    TFormLimits limits;
    limits.Tags = AllFormTags & ~FormTag(TagExtended);
    TFormValueReader values(reader, limits);
    EXPECT_THROW(values.Take({}), EReadError);
    EXPECT_EQ(reader.PeekTag(), TagExtended);
    // The refused value is still waiting, so the caller can take it from the same reader by other
    // means; Take then goes on with the 4 behind it.
    reader.TakeFloat();
    EXPECT_EQ(values.Take({}).AsInteger(), 4);
    try {
        values.Take({}); // the end marker starts no value
        ADD_FAILURE() << "no failure";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Message(), SInvalidPropertyValue);
    }
}

TEST(FormEnums, NameTheValuesInOrderAndTheMembersAsBits) {
    EXPECT_EQ(EnumValue(AlignNames, "alNone"), 0);
    EXPECT_EQ(EnumValue(AlignNames, "alClient"), 5);
    EXPECT_EQ(EnumValue(FormBorderStyleNames, "bsSizeToolWin"), 5);
    // Names are compared with case, and an unknown one gives no value, which differs from the 0
    // that alNone gives.
    EXPECT_FALSE(EnumValue(AlignNames, "alclient"));
    EXPECT_FALSE(EnumValue(AlignNames, ""));
    // A member's position is its bit: fsStrikeOut is bit 3 and fsBold bit 0, so 8 + 1 = 9. The
    // order in which the names are given does not matter.
    EXPECT_EQ(SetValue(FontStyleNames, {"fsStrikeOut", "fsBold"}), 9u);
    EXPECT_EQ(SetValue(FontStyleNames, {}), 0u);
    // The table has no biClose. SetValue then gives nothing for the whole set, while KnownSetBits
    // passes over that name and keeps biHelp (8) and biMinimize (2), 10 in all.
    EXPECT_FALSE(SetValue(BorderIconNames, {"biHelp", "biClose"}));
    EXPECT_EQ(KnownSetBits(BorderIconNames, {"biHelp", "biClose", "biMinimize"}), 10u);
}

} // namespace
} // namespace vorlith
