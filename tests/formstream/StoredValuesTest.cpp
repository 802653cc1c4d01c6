/*
 * Checks that StoredValues walks a form stream and gives the bytes of each stored value, tag
 * included. The first test writes a stream and its expected values side by side, so a value added
 * to one must be added to the other at the same place. The failure tests feed damaged streams and
 * compare the message, and the last test holds the nesting limit against that of the conversion on
 * the same stream.
 */
#include "formstream/StoredValues.h"

#include "formstream/FormReader.h"
#include "formstream/NestingDepth.h"
#include "support/FormReading.h"
#include "writers/FormStreamWriter.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using test::FormStreamWriter;
using Bytes = std::vector<std::uint8_t>;

// One value of every stored kind, as hexadecimal bytes: wide integer kinds for small numbers,
// a double, the later kinds, empty and negative counts.
const char* const EveryKind[] = {
    "02 FF",
    "03 05 00",
    "04 05 00 00 00",
    "05 00 00 00 00 00 00 00 C0 FF 3F",
    "06 03 61 62 63",
    "06 00",
    "0C 02 00 00 00 61 62",
    "07 04 62 73 4E 6F",
    "08",
    "09",
    "0D",
    "0A 03 00 00 00 01 02 03",
    "0A FF FF FF FF",
    "0B 02 61 62 01 63 00",
    "0B 00",
    "0F 00 00 80 3F",
    "10 10 27 00 00 00 00 00 00",
    "11 00 00 00 00 00 00 F0 3F",
    "12 02 00 00 00 41 00 42 01",
    "13 01 00 00 00 00 00 00 80",
    "14 02 00 00 00 C3 A9",
    "15 00 00 00 00 00 00 F0 3F",
};

// Goes through the writer's own Hex, so the expected bytes are read from the text just as the
// stream's are.
Bytes HexBytes(const char* hex) {
    FormStreamWriter w;
    w.Hex(hex);
    return w.Bytes();
}

std::vector<Bytes> ValuesOf(const Bytes& stream) {
    std::vector<Bytes> values;
    // Copied into vectors because spans have no == for EXPECT_EQ to use.
    for (const std::span<const std::uint8_t> value : StoredValues(stream))
        values.emplace_back(value.begin(), value.end());
    return values;
}

TEST(StoredValues, GivesEveryValueAsStoredInStreamOrder) {
    FormStreamWriter w;
    std::vector<Bytes> expected;
    w.Signature().Object("TForm1", "Form1");
    for (const char* hex : EveryKind) {
        char name[16];
        // The number of values so far serves as the counter, giving P0, P1 and so on.
        std::snprintf(name, sizeof name, "P%zu", expected.size());
        w.Property(name).Hex(hex);
        expected.push_back(HexBytes(hex));
    }
    // A list's elements one by one, a nested list's too.
    w.Property("Strings").BeginList().Str("a").BeginList().Int(7).EndList().EndList();
    // The begin and end marks of both lists give no value of their own.
    expected.push_back(HexBytes("06 01 61"));
    expected.push_back(HexBytes("02 07"));
    // A collection's item indexes and its items' values.
    w.Property("Items").BeginCollection();
    w.IndexedItem(300).Property("Caption").Str("x").EndList();
    w.Item().Property("Width").Int32Value(9).EndList().EndList();
    // The index 300 is 0x012C, stored low byte first behind its tag. The second item is written
    // without an index, so it adds only its property's value.
    expected.push_back(HexBytes("03 2C 01"));
    expected.push_back(HexBytes("06 01 78"));
    expected.push_back(HexBytes("04 09 00 00 00"));
    // Ends the root's own properties; its child objects come after this mark.
    w.EndList();
    // A child behind a prefix with a child position, which is no value.
    w.PositionedObject(PrefixInherited | PrefixChildPos, 5, "TButton", "B").Property("Top");
    w.Int(1).EndList().EndList().EndList();
    expected.push_back(HexBytes("02 01"));
    // The walk has to stop at the root's end, or these bytes would add values or make it fail.
    w.Raw("after the root's end");
    EXPECT_EQ(ValuesOf(w.Bytes()), expected);
}

struct BadStream {
    // Used as the test's name, so letters, digits and underscores only, and no two alike.
    const char* Name;
    const char* Hex;
    const char* Message;
};

const BadStream BadStreams[] = {
    {"NoSignature", "54 50 46 31 00 00 00 00", SInvalidImage},
    {"CutInTheSignature", "54 50 46", SReadError},
    {"CutInAValue", "54 50 46 30 01 54 01 46 01 50 04 05 00", SReadError},
    {"CutBeforeTheEnd", "54 50 46 30 01 54 01 46 01 50 02 05 00", SReadError},
    {"NegativeLongString", "54 50 46 30 01 54 01 46 01 50 0C FF FF FF FF", SReadError},
    {"CountBeyondTheStream", "54 50 46 30 01 54 01 46 01 50 0A 00 00 00 7F 01", SReadError},
    {"NoValueTag", "54 50 46 30 01 54 01 46 01 50 16 00 00", SInvalidPropertyValue},
    {"EndWhereAValueBegins", "54 50 46 30 01 54 01 46 01 50 00 00 00", SInvalidPropertyValue},
    {"ItemWithoutList", "54 50 46 30 01 54 01 46 01 50 0E 06 00 00 00 00", SInvalidPropertyValue},
    {"ChildPositionNoInteger", "54 50 46 30 F2 06 01 54 01 46 00 00", SInvalidPropertyValue},
};

class StoredValuesFailure : public ::testing::TestWithParam<BadStream> {};

TEST_P(StoredValuesFailure, FailsAsTheReaderDoes) {
    // The result is dropped, so the failure must come from the call itself and not from going
    // through the values afterwards.
    EXPECT_EQ(test::ReadFailureOf([] { StoredValues(HexBytes(GetParam().Hex)); }),
              GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(Streams, StoredValuesFailure, ::testing::ValuesIn(BadStreams),
                         [](const auto& info) { return std::string(info.param.Name); });

// The depth at which the conversion stops is the depth at which this walk stops.
TEST(StoredValues, StopsWhereTheConversionStopsNesting) {
    // Neighbouring list counts close to the limit, so that a difference of one level between the
    // two walks shows up.
    for (const int lists : {MaxNestingDepth - 3, MaxNestingDepth - 2, MaxNestingDepth - 1}) {
        const Bytes stream = test::NestedForm(1, lists);
        EXPECT_EQ(test::ReadFailureOf([&] { StoredValues(stream); }),
                  test::ConversionFailureOf(stream))
            << lists;
    }
}

} // namespace
} // namespace vorlith
