// The JSON writer: commas and brackets wherever values nest, arrays of lines, and strings with
// what JSON must escape escaped.
#include "base/JsonWriter.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace vorlith {
namespace {

// A second TakeText gives an empty string because the first one takes the text out of the writer.
TEST(JsonWriter, PlacesCommasBetweenTheMembersOfEveryLevel) {
    JsonWriter json;
    json.BeginObject().Key("a").Number(1).Key("b").BeginArray().Bool(true).Bool(false).Null();
    json.BeginObject().EndObject().BeginArray().EndArray().EndArray();
    json.Key("c").BeginObject().Key("d").Integer(-2).EndObject().Key("e").String("x");
    json.EndObject();
    EXPECT_EQ(json.TakeText(), R"({"a":1,"b":[true,false,null,{},[]],"c":{"d":-2},"e":"x"})");
    EXPECT_EQ(json.TakeText(), "");
}

TEST(JsonWriter, AnArrayOfLinesPutsEachElementOnALineOfItsOwn) {
    JsonWriter json;
    // With no elements no line break is written either, so the array stays [].
    json.BeginObject().Key("components").BeginArrayOfLines().EndArray();
    json.Key("lines").BeginArrayOfLines().Number(1).BeginObject().Key("k").Null().EndObject();
    json.BeginArray().Number(2).Number(3).EndArray().EndArray().EndObject();
    EXPECT_EQ(json.TakeText(), "{\"components\":[],\"lines\":[\n1,\n{\"k\":null},\n[2,3]\n]}");
}

TEST(JsonWriter, ADocumentTakenInPiecesIsTheWholeDocument) {
    JsonWriter json;
    std::string text;
    json.BeginArrayOfLines().Number(1);
    text += json.TakeText();
    // The comma before 2 depends on the 1 that was already taken away, so the nesting state has to
    // outlive TakeText.
    json.Number(2);
    text += json.TakeText();
    json.EndArray();
    EXPECT_EQ(text + json.TakeText(), "[\n1,\n2\n]");
}

TEST(JsonWriter, NumbersAtTheEndsOfTheirRanges) {
    JsonWriter json;
    json.BeginArray().Number(0).Number(std::numeric_limits<std::uint64_t>::max());
    // The least 64-bit integer has no positive counterpart in its type, so negating it to get at
    // its digits would overflow.
    json.Integer(std::numeric_limits<std::int64_t>::min()).Integer(0).EndArray();
    EXPECT_EQ(json.TakeText(), "[0,18446744073709551615,-9223372036854775808,0]");
}

TEST(JsonWriter, EscapesWhatAStringCannotHoldAsItIs) {
    const struct {
        std::string Utf8;
        std::string Json;
    } cases[] = {
        {"plain / text", R"("plain / text")"},
        {"\"q\" \\", R"("\"q\" \\")"},
        {"\n\r\t", R"("\n\r\t")"},
        {std::string("\0\x01\x08\x0b\x0c\x1f", 6), R"("\u0000\u0001\u0008\u000b\u000c\u001f")"},
        {"\x7f", R"("\u007f")"},
        {" ~", R"(" ~")"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
    };
    for (const auto& c : cases) {
        JsonWriter json;
        json.String(c.Utf8);
        EXPECT_EQ(json.TakeText(), c.Json) << c.Json;
        // The writer is used again after TakeText, and a key is escaped just as a string value is.
        json.BeginObject().Key(c.Utf8).Null().EndObject();
        EXPECT_EQ(json.TakeText(), "{" + c.Json + ":null}") << c.Json;
    }
}

} // namespace
} // namespace vorlith
