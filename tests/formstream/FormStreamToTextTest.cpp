/*
 * Runs FormStreamToText over form streams built with FormStreamWriter and compares the whole text,
 * the failure message, or both. Convert is the common path: it converts the same bytes from three
 * kinds of stream through ConvertFrom, demands equal outcomes and returns one of them, and TextOf
 * adds that there was no failure. Helpers around it wrap a single value in a root object, so a
 * test need only state the value's bytes and text. The later tests call the converter directly,
 * because they watch stream positions, the sizes of writes, stack use or nesting limits.
 */
#include "formstream/FormStreamToText.h"

#include "base/Exceptions.h"
#include "formstream/FormReader.h"
#include "formstream/NumberText.h"
#include "support/HostSystem.h"
#include "writers/ByteStream.h"
#include "writers/FormStreamWriter.h"
#include "writers/TrickleStream.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using test::FormStreamWriter;
using test::TrickleStream;

// Both members count after a failure: the text then holds what was written before the failing
// step.
struct Outcome {
    std::string text;
    std::string failure; // empty on success
};

template <class Input> Outcome ConvertFrom(Input& input) {
    TMemoryStream output;
    Outcome outcome;
    try {
        FormStreamToText(input, output);
    } catch (const Exception& e) {
        outcome.failure = e.Message();
    }
    // Read after the catch so that the text of a failed conversion is kept. The converter has
    // returned or unwound by now, so what it had buffered has reached the output.
    outcome.text.assign(output.Bytes().begin(), output.Bytes().end());
    return outcome;
}

// Converts from memory, which is read in place, again from a file-like stream through the
// read-ahead, and from a stream that trickles; all must give the same.
Outcome Convert(const FormStreamWriter& w) {
    TMemoryStream memory(w.Bytes());
    const Outcome fromMemory = ConvertFrom(memory);
    test::ByteStream file(w.Bytes());
    const Outcome fromFile = ConvertFrom(file);
    // These are expectations and not assertions, so a difference is reported and the caller still
    // gets an outcome to compare.
    EXPECT_EQ(fromMemory.text, fromFile.text);
    EXPECT_EQ(fromMemory.failure, fromFile.failure);
    TrickleStream trickle(w.Bytes());
    const Outcome fromTrickle = ConvertFrom(trickle);
    EXPECT_EQ(fromMemory.text, fromTrickle.text);
    EXPECT_EQ(fromMemory.failure, fromTrickle.failure);
    return fromMemory;
}

std::string TextOf(const FormStreamWriter& w) {
    const Outcome outcome = Convert(w);
    // Expected before the text is returned, so that the log shows the reason for a text that was
    // cut short.
    EXPECT_EQ(outcome.failure, "");
    return outcome.text;
}

// A root object "Form: TForm" whose properties the caller adds; Close() ends it.
struct OneObject {
    FormStreamWriter w;
    // Leaves the property list open. A test that wants child objects has to end that list itself
    // before it adds them.
    OneObject() { w.Signature().Object("TForm", "Form"); }
    // The first end marker ends the properties and the second the child objects. It appends to w
    // on each call, so it belongs at the end and is called once; afterwards w holds the complete
    // stream.
    FormStreamWriter& Close() { return w.EndList().EndList(); }
};

// Lines joined with CR LF, the last one included.
std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (auto line : lines)
        text.append(line).append("\r\n");
    return text;
}

// Wraps the string in an object, converts it and cuts away the fixed text on both sides, leaving
// just the value. A value of several lines keeps its leading line break, because the head ends
// right after the equals sign and its space.
std::string StringValueText(const std::string& s) {
    OneObject form;
    form.w.Property("Text");
    // A length of up to 255 fits the single length byte of the short form; longer strings need the
    // form with a four-byte length.
    if (s.size() <= 255)
        form.w.Str(s);
    else
        form.w.LongStr(s);
    const std::string text = TextOf(form.Close());
    const std::string head = "object Form: TForm\r\n  Text = ", tail = "\r\nend\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    return text.substr(head.size(), text.size() - head.size() - tail.size());
}

// The text of one value, given from its tag on, as the last property of an object and as the
// first of a long run of them: near the end of the stream and deep inside it, where the lines
// of one-item values are written straight from the read-ahead.
void ExpectValueText(const FormStreamWriter& value, const std::string& text) {
    // The same hundred properties as stream bytes and as text. The bytes have no signature or
    // object around them, so they can be spliced in behind the tested value.
    std::string padding, paddingText;
    for (int i = 0; i < 100; ++i) {
        padding += FormStreamWriter().Property("Tag").Int(i).Text();
        paddingText += "  Tag = " + std::to_string(i) + "\r\n";
    }
    // The first pass puts the end markers right behind the value, the second pass puts further
    // properties there.
    for (bool deep : {false, true}) {
        OneObject form;
        form.w.Property("P").Raw(value.Text());
        if (deep)
            form.w.Raw(padding);
        EXPECT_EQ(TextOf(form.Close()), "object Form: TForm\r\n  P = " + text + "\r\n" +
                                            (deep ? paddingText : "") + "end\r\n")
            << text << (deep ? " deep inside" : " near the end");
    }
}

std::string Repeat(std::string_view piece, int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += piece;
    return s;
}

// A line holds 64 characters of the string, counted before they are turned into text. Up to 64 the
// value stays behind the equals sign; with 65, all of it moves to indented lines of its own,
// joined by plus signs.
TEST(FormStreamToTextTest, StringsAreQuotedPiecesAndCharacterCodes) {
    const std::string a64(64, 'A'), y63(63, 'y');
    // Characters below 32 and the quote become codes, while those from 7F up stay as they are
    // inside the quotes. "It's here" is thus split into 'It', #39 and 's here'. In the row of 63
    // y's the tab is character 64, so #9 still ends the first line and z begins the second.
    const struct {
        std::string characters;
        std::string text;
    } cases[] = {
        {"", "''"},
        {"It's here", "'It'#39's here'"},
        {"Line1\r\nLine2", "'Line1'#13#10'Line2'"},
        {"\r\n", "#13#10"},
        {"'", "#39"},
        {std::string("\0\x1F ", 3), "#0#31' '"},
        {"\x7F\x80\xE9\xFF", "'\x7F\x80\xE9\xFF'"},
        {a64, "'" + a64 + "'"},
        {a64 + "B", "\r\n    '" + a64 + "' +\r\n    'B'"},
        {std::string(70, 'A'), "\r\n    '" + a64 + "' +\r\n    'AAAAAA'"},
        {std::string(128, 'A') + "CC",
         "\r\n    '" + a64 + "' +\r\n    '" + a64 + "' +\r\n    'CC'"},
        {y63 + "\tz", "\r\n    '" + y63 + "'#9 +\r\n    'z'"},
        // A character code ends a line as a quoted piece does, and a line may begin with one.
        {std::string(64, '\'') + "'x",
         [] { return "\r\n    " + Repeat("#39", 64) + " +\r\n    #39'x'"; }()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringValueText(c.characters), c.text) << c.characters;
}

// Strings of about a line's length; the bytes just after one's text are control bytes of the
// stream (the end markers, the next name's length), and none of them is part of its text.
TEST(FormStreamToTextTest, StringsOfALinesLengthEndWhereTheirTextEnds) {
    // The rows have 63, 64 or 65 characters. The last one turns 63 quotes into 189 characters of
    // text and still stays on one line, since the limit counts the characters of the string.
    const std::string x62(62, 'x'), x63(63, 'x'), x64(64, 'x');
    const struct {
        std::string characters;
        std::string text;
    } cases[] = {
        {x63, "'" + x63 + "'"},
        {x64, "'" + x64 + "'"},
        {x64 + "x", "\r\n    '" + x64 + "' +\r\n    'x'"},
        {"\n" + x62, "#10'" + x62 + "'"},
        {x62 + "\x1F", "'" + x62 + "'#31"},
        {std::string(63, '\''), Repeat("#39", 63)},
    };
    for (const auto& c : cases)
        ExpectValueText(FormStreamWriter().Str(c.characters), c.text);
}

TEST(FormStreamToTextTest, LongStringsGoLineByLineAlikeFromAnyInput) {
    // Long enough to be converted line by line from memory and held whole from a pipe.
    std::string s;
    // Each 7th character is a quote and each remaining 11th a line feed. Neither step divides 64,
    // so the line breaks fall now inside a quoted piece and now beside a code.
    for (int i = 0; i < 20000; ++i)
        s += static_cast<char>(i % 7 == 0 ? '\'' : i % 11 == 0 ? '\n' : 'a' + i % 26);
    const std::string text = StringValueText(s);
    std::size_t lines = 0, pieces = 0;
    for (std::size_t at = 0; (at = text.find(" +\r\n    ", at)) != std::string::npos; ++at)
        ++lines;
    // The 20000 characters need (20000 + 63) / 64 = 313 lines, and one separator less than that
    // joins them.
    EXPECT_EQ(lines, (s.size() + 63) / 64 - 1);
    // The other characters are lower-case letters, so each # in the text begins a character code
    // and none comes from the string itself.
    for (char c : text)
        pieces += c == '#';
    EXPECT_EQ(pieces, std::count(s.begin(), s.end(), '\'') + std::count(s.begin(), s.end(), '\n'));
}

TEST(FormStreamToTextTest, OtherValuesOfAnObject) {
    // Forty bytes make one full line of 32 and a second one of 8, while the 8 bytes of Small stay
    // on the property's line.
    std::vector<std::uint8_t> picture(40);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>(i);
    OneObject form;
    form.w.Property("Lines.Strings").BeginList().Str("First line").Str("").EndList();
    // A list puts its elements one level deeper than itself, and its closing parenthesis directly
    // behind the last element. Two lists that end together therefore end in "3))".
    form.w.Property("Nested").BeginList().Int(1).BeginList().Int(2).Int(3).EndList().EndList();
    form.w.Property("Items").BeginList().EndList();
    form.w.Property("Anchors").SetValue({"akLeft", "akTop"});
    form.w.Property("Style").SetValue({});
    form.w.Property("Enabled").Bool(false);
    form.w.Property("PopupMenu").NilValue();
    form.w.Property("Small").BinaryValue({0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7});
    form.w.Property("Picture.Data").BinaryValue(picture);
    form.w.Property("Sections").BeginCollection();
    // Item opens the property list of one item, so each needs an end marker of its own. The marker
    // further down, standing alone, ends the collection.
    form.w.Item().Property("Width").Int(40).Property("Text").Str("Name").EndList();
    // The index is shown in brackets as it was stored; the items before it do not have to add up
    // to it.
    form.w.IndexedItem(3).Property("Width").Int(60).EndList();
    form.w.Item().EndList();
    form.w.EndList();
    form.w.Property("Empty").BeginCollection().EndList();
    EXPECT_EQ(TextOf(form.Close()), Lines({
                                        "object Form: TForm",
                                        "  Lines.Strings = (",
                                        "    'First line'",
                                        "    '')",
                                        "  Nested = (",
                                        "    1",
                                        "    (",
                                        "      2",
                                        "      3))",
                                        "  Items = ()",
                                        "  Anchors = [akLeft, akTop]",
                                        "  Style = []",
                                        "  Enabled = False",
                                        "  PopupMenu = nil",
                                        "  Small = {F0F1F2F3F4F5F6F7}",
                                        "  Picture.Data = {",
                                        "    000102030405060708090A0B0C0D0E0F10111213141516171819"
                                        "1A1B1C1D1E1F",
                                        "    2021222324252627}",
                                        "  Sections = <",
                                        "    item",
                                        "      Width = 40",
                                        "      Text = 'Name'",
                                        "    end",
                                        "    item [3]",
                                        "      Width = 60",
                                        "    end",
                                        "    item",
                                        "    end>",
                                        "  Empty = <>",
                                        "end",
                                    }));
}

TEST(FormStreamToTextTest, ValuesOfEveryKind) {
    const std::string a64(64, 'A');
    // Set members are bare names without a tag in front, and an empty name ends the set. Twenty of
    // them show that a long set stays on a single line, unlike lists and strings.
    FormStreamWriter members;
    for (int i = 0; i < 20; ++i)
        members.ShortString("member" + std::to_string(i));
    std::string membersText;
    for (int i = 0; i < 20; ++i)
        membersText += (i ? ", member" : "member") + std::to_string(i);
    // Each row gives a value from its tag on and its text from behind the equals sign. A negative
    // binary count is written as an empty value, here with no bytes after it, whereas a negative
    // string length is a failure and is tested further down. An empty identifier leaves nothing
    // behind the equals sign.
    const struct {
        FormStreamWriter value;
        std::string text;
    } cases[] = {
        {FormStreamWriter().Int(35), "35"},
        {FormStreamWriter().Int8Value(-11), "-11"},
        {FormStreamWriter().Int16Value(235), "235"},
        {FormStreamWriter().Int16Value(-32768), "-32768"},
        {FormStreamWriter().Int32Value(5), "5"},
        {FormStreamWriter().Int(-2147483647 - 1), "-2147483648"},
        {FormStreamWriter().Float(0x3FFF, 0xC000000000000000), "1.5"},
        {FormStreamWriter().Identifier("clWindowText"), "clWindowText"},
        {FormStreamWriter().Bool(true), "True"},
        {FormStreamWriter().Bool(false), "False"},
        {FormStreamWriter().NilValue(), "nil"},
        {FormStreamWriter().Identifier(""), ""},
        {FormStreamWriter().Str(""), "''"},
        {FormStreamWriter().Str("It's"), "'It'#39's'"},
        {FormStreamWriter().LongStr("long"), "'long'"},
        {FormStreamWriter().LongStr(a64 + "AA"), "\r\n    '" + a64 + "' +\r\n    'AA'"},
        {FormStreamWriter().BinaryValue({}), "{}"},
        {FormStreamWriter().BinaryValue({0x0F, 0xA0}), "{0FA0}"},
        {FormStreamWriter().BinaryValue(std::vector<std::uint8_t>(34, 0x5C)),
         "{\r\n    " + Repeat("5C", 32) + "\r\n    5C5C}"},
        {FormStreamWriter().BinaryCount(-1), "{}"},
        {FormStreamWriter().BinaryCount(-2147483647 - 1), "{}"},
        {FormStreamWriter().LongStrLength(0), "''"},
        {FormStreamWriter().SetValue({}), "[]"},
        {FormStreamWriter().SetValue({"fsBold"}), "[fsBold]"},
        {FormStreamWriter().Byte(FormStreamWriter::Set).Raw(members.Text()).EndList(),
         "[" + membersText + "]"},
        {FormStreamWriter().BeginList().EndList(), "()"},
        {FormStreamWriter().BeginList().Int(1).Identifier("x").EndList(), "(\r\n    1\r\n    x)"},
        {FormStreamWriter().BeginCollection().EndList(), "<>"},
        // Item indexes under each integer tag.
        {FormStreamWriter()
             .BeginCollection()
             .IndexedItem(100000)
             .Property("Width")
             .Int(40)
             .EndList()
             .IndexedItem(-300)
             .EndList()
             .IndexedItem(3)
             .EndList()
             .Item()
             .EndList()
             .EndList(),
         "<\r\n    item [100000]\r\n      Width = 40\r\n    end\r\n    item [-300]\r\n    end"
         "\r\n    item [3]\r\n    end\r\n    item\r\n    end>"},
    };
    // Each value is converted in both surroundings, so a row has to be complete: a value that left
    // its list open would swallow what follows.
    for (const auto& c : cases)
        ExpectValueText(c.value, c.text);
}

TEST(FormStreamToTextTest, BinaryValuesOf31And32Bytes) {
    OneObject form;
    // With 31 bytes the value still stands on the property's line. At 32 it moves to a line of its
    // own, though one line holds it, and the brace still closes directly behind the last digit.
    form.w.Property("A").BinaryValue(std::vector<std::uint8_t>(31, 0xAB));
    form.w.Property("B").BinaryValue(std::vector<std::uint8_t>(32, 0xCD));
    EXPECT_EQ(TextOf(form.Close()), Lines({"object Form: TForm", "  A = {" + Repeat("AB", 31) + "}",
                                           "  B = {", "    " + Repeat("CD", 32) + "}", "end"}));
}

TEST(FormStreamToTextTest, ObjectLines) {
    FormStreamWriter w;
    // The end marker here ends just the properties of the root, so the objects that follow are its
    // children. Each of them needs two markers, for its own properties and its own children.
    w.Signature().PositionedObject(PrefixInherited, 2, "TPanel", "Panel1").EndList();
    // An object without a name is written as its class alone, without the colon.
    w.Object("TButton", "").EndList().EndList();
    w.PrefixedObject(0, "TEdit", "Edit1").EndList().EndList();
    // Flags 4 and 8 leave no trace in the text: the line begins with "object", as it does for
    // flags 0.
    w.PrefixedObject(4 | 8, "TLabel", "Label1").EndList().EndList();
    // The position is negative and is written with its sign. With the inherited flag absent, the
    // line begins with "object".
    w.PositionedObject(0, -2, "TMemo", "Memo1").EndList().EndList();
    w.EndList();
    EXPECT_EQ(TextOf(w), Lines({
                             "inherited Panel1: TPanel [2]",
                             "  object TButton",
                             "  end",
                             "  object Edit1: TEdit",
                             "  end",
                             "  object Label1: TLabel",
                             "  end",
                             "  object Memo1: TMemo [-2]",
                             "  end",
                             "end",
                         }));
}

TEST(FormStreamToTextTest, RootMayHaveAnEmptyClassName) {
    FormStreamWriter w;
    // Without a prefix, an empty class name is a single zero byte. In a list of children that byte
    // is the end marker, so only the root can be written this way. The space behind "object"
    // remains.
    w.Signature().Object("", "").EndList().EndList();
    EXPECT_EQ(TextOf(w), Lines({"object ", "end"}));
}

TEST(FormStreamToTextTest, EndTagAsAValueEndsTheListItBelongsTo) {
    OneObject form;
    // The end marker stands where the value of Gone is due. It leaves the value empty and at the
    // same time ends the form's property list, so TButton is read as a child and not as another
    // property.
    form.w.Property("Left").Int(1).Property("Gone").EndList();
    form.w.Object("TButton", "B").EndList().EndList().EndList();
    EXPECT_EQ(TextOf(form.w), Lines({"object Form: TForm", "  Left = 1",
                                     "  Gone = ", "  object B: TButton", "  end", "end"}));

    OneObject items;
    // The same inside a collection: the first marker is the value and ends the item, the second
    // ends the collection. No "item" line may follow from it.
    items.w.Property("Items").BeginCollection().Item().Property("Gone").EndList().EndList();
    EXPECT_EQ(TextOf(items.Close()), Lines({"object Form: TForm", "  Items = <", "    item",
                                            "      Gone = ", "    end>", "end"}));
}

TEST(FormStreamToTextTest, WorkedExampleOfTheMainWindow) {
    FormStreamWriter w;
    // After the signature come the class and the name, each with its length, then the properties
    // as name, tag and value: 02 23 is 35, 03 EB 00 is 235 and 02 F5 is -11. The zero in front of
    // 06 54 ends the properties, and the label begins there.
    w.Hex("54 50 46 30"
          "09 54 4D 61 69 6E 46 6F 72 6D 08 4D 61 69 6E 46 6F 72 6D"
          "04 4C 65 66 74 02 23"
          "03 54 6F 70 02 44"
          "0B 42 6F 72 64 65 72 49 63 6F 6E 73 0B 0C 62 69 53 79 73 74 65 6D 4D 65 6E 75"
          "0A 62 69 4D 69 6E 69 6D 69 7A 65 00"
          "0C 43 6C 69 65 6E 74 48 65 69 67 68 74 03 EB 00"
          "0B 46 6F 6E 74 2E 48 65 69 67 68 74 02 F5"
          "0A 46 6F 6E 74 2E 53 74 79 6C 65 0B 00"
          "04 4D 65 6E 75 07 08 4D 61 69 6E 4D 65 6E 75"
          "00 06 54 4C 61 62 65 6C 06 4C 61 62 65 6C 31");
    // The markers end the label's properties, the label's children and the main form's children,
    // in that order.
    w.EndList().EndList().EndList();
    EXPECT_EQ(TextOf(w), Lines({
                             "object MainForm: TMainForm",
                             "  Left = 35",
                             "  Top = 68",
                             "  BorderIcons = [biSystemMenu, biMinimize]",
                             "  ClientHeight = 235",
                             "  Font.Height = -11",
                             "  Font.Style = []",
                             "  Menu = MainMenu",
                             "  object Label1: TLabel",
                             "  end",
                             "end",
                         }));
}

TEST(FormStreamToTextTest, TrailingBytesAreNeitherReadNorWritten) {
    FormStreamWriter w;
    w.Signature().Object("TForm", "Form").Property("Tag").Int(1).EndList().EndList();
    const std::string expected = TextOf(w);
    // Taken before the extra bytes are added, so it is the length of the form alone.
    const std::size_t size = w.Bytes().size();
    // The extra bytes end in a second signature, which must not start another conversion.
    w.Hex("FF 06 00 54 50 46 30");
    EXPECT_EQ(TextOf(w), expected);

    TMemoryStream input(w.Bytes());
    TMemoryStream output;
    FormStreamToText(input, output);
    // The input stands right behind the last end marker, so a caller could go on reading there.
    EXPECT_EQ(input.Position(), static_cast<std::int64_t>(size));
}

// Values of every kind as elements of lists nested depth deep: lines that stand deeper than a
// whole line's indentation at once are indented piece by piece, and must read the same.
TEST(FormStreamToTextTest, ValuesReadTheSameAtAnyDepth) {
    const auto indent = [](int level) {
        return std::string(2 * static_cast<std::size_t>(level), ' ');
    };
    // 63, 64 and 65 lie around the depth where the way of indenting changes, and 70 is clearly
    // beyond it. A depth of 3 shows the plain case.
    for (int depth : {3, 63, 64, 65, 70}) {
        OneObject form;
        form.w.Property("L");
        for (int i = 0; i < depth; ++i)
            form.w.BeginList();
        form.w.Int(5).Identifier("clRed").SetValue({"a", "b"}).Str("It's");
        form.w.LongStr(std::string(70, 'A')).BinaryValue(std::vector<std::uint8_t>(33, 0x11));
        for (int i = 0; i < depth; ++i)
            form.w.EndList();
        // The outermost list opens on the property's line, so the loop below adds only depth - 1
        // lines. At depth 3 these stand at levels 2 and 3, and the elements at level 4, behind
        // eight spaces.
        std::string expected = "object Form: TForm\r\n  L = (";
        for (int level = 2; level <= depth; ++level)
            expected += "\r\n" + indent(level) + "(";
        const int e = depth + 1; // the elements' level
        // The long string and the binary value put their own lines one level below the element.
        // Seventy letters split into 64 and 6, and 33 bytes into 32 and 1.
        for (const std::string& element :
             {std::string("5"), std::string("clRed"), std::string("[a, b]"),
              std::string("'It'#39's'"),
              "\r\n" + indent(e + 1) + "'" + std::string(64, 'A') + "' +\r\n" + indent(e + 1) +
                  "'AAAAAA'",
              "{\r\n" + indent(e + 1) + std::string(64, '1') + "\r\n" + indent(e + 1) + "11}"})
            expected += "\r\n" + indent(e) + element;
        // The closing parentheses all follow the last element without a line break, one for each
        // list.
        expected += std::string(static_cast<std::size_t>(depth), ')') + "\r\nend\r\n";
        EXPECT_EQ(TextOf(form.Close()), expected) << depth;
    }
}

// Object lines at every depth, each object with a property: those deeper than a whole line's
// indentation at once are indented piece by piece, and must read the same.
TEST(FormStreamToTextTest, ObjectLinesReadTheSameAtAnyDepth) {
    for (int depth : {63, 64, 65, 70}) {
        FormStreamWriter w;
        // Ends the root's properties only, so its list of children is open for the first panel.
        w.Signature().Object("TForm", "Form").EndList();
        std::string expected = "object Form: TForm\r\n";
        for (int level = 1; level <= depth; ++level) {
            const std::string name = "P" + std::to_string(level);
            w.PositionedObject(PrefixInherited, level, "TPanel", name).Property("Tag").Int(level);
            // Ends the panel's properties and leaves its children open. The object written in the
            // next round is therefore nested inside this one.
            w.EndList();
            const std::string indent(2 * static_cast<std::size_t>(level), ' ');
            expected += indent + "inherited " + name + ": TPanel [" + std::to_string(level) +
                        "]\r\n" + indent + "  Tag = " + std::to_string(level) + "\r\n";
        }
        // Ends the lists of children from the innermost object outwards. Counting down to 0
        // includes the root, which makes depth + 1 markers.
        for (int level = depth; level >= 0; --level) {
            w.EndList();
            expected += std::string(2 * static_cast<std::size_t>(level), ' ') + "end\r\n";
        }
        EXPECT_EQ(TextOf(w), expected) << depth;
    }
}

// The text would be written over the form stream being read, so one stream given as both is
// refused before anything of it is read or written.
TEST(FormStreamToTextTest, OneStreamAsBothInputAndOutputIsRefused) {
    OneObject form;
    // Makes a text of more than 10000 characters, so a conversion that had begun would have had
    // full buffers to write.
    for (int i = 0; i < 1000; ++i)
        form.w.Property("Tag").Int(i);
    const std::vector<std::uint8_t> bytes = form.Close().Bytes();
    TMemoryStream memory(bytes);
    test::ByteStream file(bytes);
    for (TStream* stream : {static_cast<TStream*>(&memory), static_cast<TStream*>(&file)}) {
        try {
            FormStreamToText(*stream, *stream);
            // Reached only when no exception came. An exception of another type than EStreamError
            // would leave the loop and fail the test.
            ADD_FAILURE() << "converted";
        } catch (const EStreamError& e) {
            EXPECT_EQ(e.Message(), SOneStreamBothWays);
        }
        // The refusal must come before the signature is read, so the position has not moved.
        EXPECT_EQ(stream->Position(), 0);
    }
    EXPECT_EQ(std::vector<std::uint8_t>(memory.Bytes().begin(), memory.Bytes().end()), bytes);
    EXPECT_EQ(file.Text, "");
}

// A memory stream at its end is written in place, one positioned inside its bytes through the
// writer's buffer; either way the text goes where the position is.
TEST(FormStreamToTextTest, TextGoesToTheOutputsPosition) {
    OneObject form;
    form.w.Property("Tag").Int(1);
    // Close has completed form.w here, and the rows below convert that same stream again.
    const std::string text = TextOf(form.Close());
    // The text overwrites from the position on and makes the output longer where needed, but does
    // not cut it off behind the text. In the last row the output has five bytes more than the
    // text: two stand in front of it, and three remain behind it.
    const struct {
        std::string before;
        std::int64_t position;
        std::string after;
    } cases[] = {
        {"abc", 3, "abc" + text},
        {"abcdef", 1, "a" + text},
        {std::string(text.size() + 5, 'x'), 2, "xx" + text + "xxx"},
    };
    for (const auto& c : cases) {
        TMemoryStream input(form.w.Bytes());
        TMemoryStream output(std::vector<std::uint8_t>(c.before.begin(), c.before.end()));
        output.SetPosition(c.position);
        FormStreamToText(input, output);
        EXPECT_EQ(std::string(output.Bytes().begin(), output.Bytes().end()), c.after) << c.before;
        // The position ends right behind the text, even where older bytes follow.
        EXPECT_EQ(output.Position(), c.position + static_cast<std::int64_t>(text.size()));
    }
}

TEST(FormStreamToTextTest, FailuresKeepTheTextUpToTheFailingStep) {
    const std::string head = "object Form: TForm\r\n";
    // The expected texts show how early each part is written. The indentation comes before the
    // property's name is read, the name with its equals sign before the value, and the opening
    // brace before the byte count. The object's line, in contrast, waits until class and name are
    // complete.
    const struct {
        const char* what;
        std::function<void(FormStreamWriter&)> rest; // after the root's class and name
        std::string bytes;                           // instead, when given
        const char* message;
        std::string text;
    } cases[] = {
        {"wrong signature", nullptr, "TPF1\x09TMainForm", SInvalidImage, ""},
        {"empty input", nullptr, "", SReadError, ""},
        {"signature cut short", nullptr, "TPF", SReadError, ""},
        {"cut in a property name", [](FormStreamWriter& w) { w.Raw("\x04Le"); }, "", SReadError,
         head + "  "},
        {"cut in an integer", [](FormStreamWriter& w) { w.Property("Left").Raw("\x03\x01"); }, "",
         SReadError, head + "  Left = "},
        {"cut before the last end marker", [](FormStreamWriter& w) { w.EndList(); }, "", SReadError,
         head},
        {"binary value cut in its second chunk",
         [](FormStreamWriter& w) {
             // Of the 40 bytes announced, 35 are there. The first 32 are written as a full line;
             // the three left over are not written, because their chunk of 8 is incomplete.
             w.Property("Data").BinaryCount(40).Raw(std::string(35, '\x11'));
         },
         "", SReadError, head + "  Data = {\r\n    " + std::string(64, '1') + "\r\n    "},
        {"binary value cut in its count",
         [](FormStreamWriter& w) { w.Property("Data").Raw("\x0A\x05\x00"); }, "", SReadError,
         head + "  Data = {"},
        {"negative long string length",
         [](FormStreamWriter& w) { w.Property("Text").LongStrLength(-1).Raw("abc"); }, "",
         SReadError, head + "  Text = "},
        {"long string cut short",
         [](FormStreamWriter& w) { w.Property("Text").LongStrLength(100000).Raw("abc"); }, "",
         SReadError, head + "  Text = "},
        {"long string of 2^31 - 1 bytes",
         [](FormStreamWriter& w) { w.Property("Text").LongStrLength(2147483647).Raw("abc"); }, "",
         SReadError, head + "  Text = "},
        {"collection item without its list tag",
         [](FormStreamWriter& w) { w.Property("Items").BeginCollection().Str("x"); }, "",
         SInvalidPropertyValue, head + "  Items = <\r\n    item\r\n"},
        {"child position not an integer",
         [](FormStreamWriter& w) { w.Property("Tag").Int(1).EndList().Hex("F2 06 01 41 00"); }, "",
         SInvalidPropertyValue, head + "  Tag = 1\r\n"},
        {"tag 15 as a value", [](FormStreamWriter& w) { w.Property("A").Byte(15); }, "",
         SInvalidPropertyValue, head + "  A = "},
        {"tag 255 in a list",
         [](FormStreamWriter& w) { w.Property("A").BeginList().Int(1).Byte(0xFF); }, "",
         SInvalidPropertyValue, head + "  A = (\r\n    1\r\n    "},
        {"tag F0 as a collection item's index",
         [](FormStreamWriter& w) { w.Property("A").BeginCollection().Byte(0xF0); }, "",
         SInvalidPropertyValue, head + "  A = <\r\n    item\r\n"},
        {"unnormal float",
         [](FormStreamWriter& w) {
             // The first float is valid and its line stays in the text. The second has its top
             // significand bit clear, and the conversion stops behind the equals sign.
             w.Property("X").Float(0x3FFF, 0xC000000000000000);
             w.Property("Y").Float(0x3FFF, 0x4000000000000000);
         },
         "", "Invalid floating point operation", head + "  X = 1.5\r\n  Y = "},
    };
    for (const auto& c : cases) {
        FormStreamWriter w;
        // An entry made from nullptr is an empty function and tests as false; such a row gives its
        // whole stream in bytes, signature included.
        if (c.rest) {
            w.Signature().Object("TForm", "Form");
            c.rest(w);
        } else {
            w.Raw(c.bytes);
        }
        const Outcome outcome = Convert(w);
        EXPECT_EQ(outcome.failure, c.message) << c.what;
        EXPECT_EQ(outcome.text, c.text) << c.what;
    }
}

TEST(FormStreamToTextTest, FloatTextUsesAPointWhateverDecimalPointCharHolds) {
    const char saved = DecimalPointChar;
    // Set to a comma, so that a conversion that used the global setting would write 1,5.
    DecimalPointChar = ',';
    OneObject form;
    form.w.Property("Ratio").Float(0x3FFF, 0xC000000000000000);
    EXPECT_EQ(TextOf(form.Close()), Lines({"object Form: TForm", "  Ratio = 1.5", "end"}));
    // The converter must also leave the setting as it found it, here after success and below after
    // a failure.
    EXPECT_EQ(DecimalPointChar, ',');

    OneObject broken;
    // The stream stops behind the value 1 without an end marker, so the failure comes after a
    // float has already been converted.
    broken.w.Property("Ratio").Float(0x3FFF, 0xC000000000000000).Property("Cut").Int8Value(1);
    const Outcome outcome = Convert(broken.w);
    EXPECT_EQ(outcome.failure, SReadError);
    EXPECT_EQ(DecimalPointChar, ',');
    // The setting is global and would otherwise reach later tests. The checks above are
    // expectations, which do not return early, so this line is still reached after one fails.
    DecimalPointChar = saved;
}

// Nests depth levels of one kind inside the root object's property or child list.
FormStreamWriter Nested(char kind, int depth) {
    // The kind is 'o' for objects, 'l' for lists and, for other values, collections. Each branch
    // opens depth levels, closes them again and ends the root's properties where that is still
    // due; the last line ends the root's children.
    FormStreamWriter w;
    w.Signature().Object("TForm", "Form");
    if (kind == 'o') {
        w.EndList();
        // Each round ends the new object's properties only, so the next object becomes its child.
        for (int i = 0; i < depth; ++i)
            w.Object("T", "").EndList();
        for (int i = 0; i < depth; ++i)
            w.EndList();
    } else if (kind == 'l') {
        w.Property("L");
        for (int i = 0; i < depth; ++i)
            w.BeginList();
        for (int i = 0; i < depth; ++i)
            w.EndList();
        w.EndList();
    } else {
        // A level is a property whose collection holds one item, and the next property goes into
        // that item. It therefore takes two end markers to close, although it counts as a single
        // level against the bound.
        for (int i = 0; i < depth; ++i)
            w.Property("C").BeginCollection().Item();
        for (int i = 0; i < depth; ++i)
            w.EndList().EndList();
        w.EndList();
    }
    return w.EndList();
}

TEST(FormStreamToTextTest, NestingIsBoundedWithAFailure) {
    for (char kind : {'o', 'l', 'c'}) {
        // A level costs just a few bytes, at most six for a collection, so a small stream can ask
        // for very deep recursion. The size is checked to keep that point true.
        const FormStreamWriter deep = Nested(kind, 30000);
        EXPECT_LT(deep.Bytes().size(), 200u * 1024);
        const Outcome tooDeep = Convert(deep);
        EXPECT_EQ(tooDeep.failure, SNestingTooDeep) << kind;
        // The levels above the bound were written before the failure and are kept.
        EXPECT_GT(tooDeep.text.size(), 0u) << kind;

        // The root is one level; everything up to the bound converts, one more level fails.
        EXPECT_EQ(Convert(Nested(kind, MaxNestingDepth)).failure, SNestingTooDeep) << kind;
        // The root takes up one level, so MaxNestingDepth - 1 levels inside it reach the bound
        // exactly.
        const Outcome deepest = Convert(Nested(kind, MaxNestingDepth - 1));
        EXPECT_EQ(deepest.failure, "") << kind;
        EXPECT_EQ(deepest.text.substr(deepest.text.size() - 5), "end\r\n") << kind;
    }
}

// The deepest nesting that converts needs less than the 1 MB of stack that a thread commonly
// gets, even in the sanitizer build.
TEST(FormStreamToTextTest, DeepestNestingFitsInAOneMegabyteStack) {
    VORLITH_SKIP_WITHOUT_HOST_SYSTEM("threads");
    for (char kind : {'o', 'l', 'c'}) {
        // Lives on this function's stack and is handed to the thread by address. That holds
        // because the thread is joined before the object goes out of scope.
        struct Job {
            FormStreamWriter stream;
            Outcome outcome;
        } job{Nested(kind, MaxNestingDepth - 1), {}};
        pthread_attr_t attributes;
        ASSERT_EQ(pthread_attr_init(&attributes), 0);
        // Set explicitly, since the default size differs between systems and could hide a growing
        // need for stack.
        ASSERT_EQ(pthread_attr_setstacksize(&attributes, 1024 * 1024), 0);
        pthread_t thread;
        ASSERT_EQ(pthread_create(
                      &thread, &attributes,
                      [](void* argument) -> void* {
                          auto* job = static_cast<Job*>(argument);
                          TMemoryStream input(job->stream.Bytes());
                          // ConvertFrom turns a failed conversion into an outcome, so its
                          // exception does not leave the thread function, and the result is
                          // checked on the main thread after the join.
                          job->outcome = ConvertFrom(input);
                          return nullptr;
                      },
                      &job),
                  0);
        ASSERT_EQ(pthread_join(thread, nullptr), 0);
        pthread_attr_destroy(&attributes);
        EXPECT_EQ(job.outcome.failure, "") << kind;
    }
}

// Records the size of every write it receives.
class RecordingStream final : public TStream {
public:
    std::vector<std::size_t> Writes;
    std::string Text;
    // When set, each write throws before anything is recorded, so the stream goes on failing for
    // as long as it is used.
    bool FailWrites = false;
    // This stream serves as an output only. Reading reports the end and seeking reports position
    // 0, neither of which touches the records.
    std::size_t Read(void*, std::size_t) override { return 0; }
    void Write(const void* buffer, std::size_t count) override {
        if (FailWrites)
            throw EWriteError("Stream write error");
        Writes.push_back(count);
        Text.append(static_cast<const char*>(buffer), count);
    }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return 0; }
};

TEST(FormStreamToTextTest, TextReachesTheOutputInFullBuffersAndOnRelease) {
    OneObject form;
    for (int i = 0; i < 1000; ++i)
        form.w.Property("Property" + std::to_string(i)).Int(i);
    form.Close();
    TMemoryStream input(form.w.Bytes());
    RecordingStream output;
    FormStreamToText(input, output);
    // With more than two writes there are at least two full ones to check; the loop below leaves
    // out the last, which may be shorter.
    ASSERT_GT(output.Writes.size(), 2u);
    for (std::size_t i = 0; i + 1 < output.Writes.size(); ++i)
        EXPECT_EQ(output.Writes[i], 4096u);
    EXPECT_EQ(output.Text, TextOf(form.w));

    // Cut short: what was buffered when the failure passed still arrives.
    FormStreamWriter cut(form.w);
    // The last five bytes are the tag of 999, its two value bytes and two end markers. Dropping
    // three removes both markers and half of the value, so the integer is cut short.
    TMemoryStream cutInput(std::vector<std::uint8_t>(cut.Bytes().begin(), cut.Bytes().end() - 3));
    RecordingStream cutOutput;
    EXPECT_THROW(FormStreamToText(cutInput, cutOutput), EReadError);
    // The text ends directly behind "  Property999 = ", which is 2 + 11 + 3 = 16 characters long.
    EXPECT_EQ(cutOutput.Text, output.Text.substr(0, output.Text.rfind("  Property999 = ") + 16));

    TMemoryStream failingInput(form.w.Bytes());
    RecordingStream failingOutput;
    failingOutput.FailWrites = true;
    // The output still refuses writes while the exception passes, so a last attempt to write the
    // buffered text would fail as well. The caller must receive the write error all the same.
    EXPECT_THROW(FormStreamToText(failingInput, failingOutput), EWriteError);
}

} // namespace
} // namespace vorlith
