/*
 * Turns form text into stored streams and checks the bytes, the failure messages and the calls
 * made to a value hook. Text and streams pass through memory streams in two small helpers, and a
 * third helper turns a failure into its message, so that most checks are plain comparisons of
 * strings. Three tables, of fixture streams, faulty texts and single values, first serve a test
 * each and are then pooled to show that a conversion with a hook set gives the same outcome as one
 * without. The last tests leave the tables and build their own input: extreme nesting and lengths,
 * an output that cannot seek, and a hook that replaces a value.
 */
#include "formstream/FormTextToStream.h"

#include "SampleForms.h"
#include "formstream/FormStreamToText.h"
#include "writers/FormShapes.h"
#include "writers/FormStreamWriter.h"
#include "writers/LaterKindsForms.h"
#include "writers/TestForms.h"
#include "writers/TrickleStream.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using test::FormStreamWriter;
using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;
using namespace std::string_literals;

// A stream that holds the later kinds needs laterKinds set here as well as when its text is read
// back. The result is built from a range, so its length is the stream's and a NUL inside would not
// cut it short.
std::string TextOf(const Bytes& stream, bool laterKinds = false) {
    TMemoryStream input(stream);
    TMemoryStream output;
    FormStreamToText(input, output, TFormTextOptions{laterKinds});
    return {output.Bytes().begin(), output.Bytes().end()};
}

// Failures pass through to the caller. The default options have the later kinds off and no hook
// set, which the table of error messages relies on: #300 and 1.5s fail there only because of it.
Bytes StreamOf(const std::string& text, const TFormStreamOptions& options = {}) {
    TMemoryStream input(Bytes(text.begin(), text.end()));
    TMemoryStream output;
    FormTextToStream(input, output, options);
    return {output.Bytes().begin(), output.Bytes().end()};
}

// The message of the failure to convert text, or "" when it converts.
std::string FailureOf(const std::string& text, const TFormStreamOptions& options = {}) {
    // Only EFormTextError counts as a failure of the text. An exception of another type leaves
    // this function and fails the test that called it, instead of passing for a message.
    try {
        StreamOf(text, options);
    } catch (const EFormTextError& e) {
        return e.Message();
    }
    // Tests compare with "" to show that a text converts, so an empty message would be taken for
    // success.
    return "";
}

// Adapts a sample that writes into a writer it is given to the form the fixture list needs, which
// is finished bytes.
Bytes Written(void (*write)(FormStreamWriter&)) {
    FormStreamWriter w;
    write(w);
    return w.Bytes();
}

// A file that cannot be opened gives no exception but an empty vector, so the caller has to check
// for that before it compares anything.
Bytes FileBytes(const char* path) {
    // Binary mode keeps line-end translation away from the stored bytes, and the buffer iterators
    // below do not skip blanks as formatted input would.
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// An aggregate filled by position in the fixture list: a new field belongs at the end, with a
// default, or the existing rows change their meaning.
struct NamedStream {
    const char* Name;
    Bytes Stream;
    // Stored as real programs store their forms, so that the text gives the stream back.
    bool Canonical = true;
    // Must reach both directions of the conversion, since writing the text and reading it each
    // have a switch of their own.
    bool LaterKinds = false;
};

// Every stream the project's writers make for its fixtures, and the stored layout of the main
// window.
std::vector<NamedStream> FixtureStreams() {
    // Built anew at each call, so a test can use the list without depending on what another did
    // with it.
    return {
        {"MainFormLayout", FileBytes(VORLITH_MAIN_FORM_LAYOUT)},
        // A float of more digits than its text keeps.
        {"SampleDialog", Written(sample::WriteDialog), false},
        {"SampleKinds", Written(sample::WriteKinds)},
        {"SmallForm", test::SmallForm()},
        {"PictureForm", test::PictureForm(20000)},
        {"WizardForm", test::WizardForm()},
        {"ToolsForm", test::ToolsForm()},
        // -5 stored as a 32-bit integer.
        {"HostileSizesForm", test::HostileSizesForm(), false},
        {"RadioGroupsAndNestingForm", test::RadioGroupsAndNestingForm()},
        // A double, and wide strings that read like 8-bit ones.
        {"LaterKindsForm", test::LaterKindsForm(), false, true},
    };
}

// The text has to survive for each fixture, but the bytes only for the canonical ones. In
// HostileSizesForm, -5 is stored as 04 FB FF FF FF and comes back as 02 FB: another stream, yet
// the same text.
TEST(FormTextToStream, FixtureFormsComeBackByteForByte) {
    for (const NamedStream& fixture : FixtureStreams()) {
        SCOPED_TRACE(fixture.Name);
        // Catches the layout file that could not be read, which would otherwise show up as a
        // puzzling failure inside the conversion.
        ASSERT_FALSE(fixture.Stream.empty());
        const std::string text = TextOf(fixture.Stream, fixture.LaterKinds);
        TFormStreamOptions options;
        options.LaterKinds = fixture.LaterKinds;
        const Bytes back = StreamOf(text, options);
        // The text is compared first because a difference in it can be read in the test's output;
        // the byte comparison below tells only that the streams differ.
        EXPECT_EQ(TextOf(back, fixture.LaterKinds), text);
        if (fixture.Canonical) {
            EXPECT_TRUE(back == fixture.Stream);
        }
    }
}

// Text is a view so that a case can hold a NUL, as the last row does with its sv suffix. A plain
// literal ends at its first NUL.
struct ErrorCase {
    std::string_view Text;
    const char* Message;
};

// Texts that are not form text, with the message that tells what is wrong and where.
const ErrorCase ErrorCases[] = {
    {"", "line 1, column 1: \"object\", \"inherited\" or \"inline\" was expected"},
    {"\r\n\r\n  form A: T\r\n",
     "line 3, column 3: \"object\", \"inherited\" or \"inline\" was expected"},
    {"object A: T\r\n  Left =\r\nend\r\n", "line 2, column 9: a value was expected after \"=\""},
    {"object A: T\r\n  Left = )\r\nend\r\n", "line 2, column 10: a value was expected after \"=\""},
    {"object A: T\r\n  Left 5\r\nend\r\n",
     "line 2, column 8: \"=\" was expected after the property name"},
    {"object A: T\r\nend\r\nend\r\n", "line 3: \"end\" closes no object"},
    {"object A: T\r\nend\r\nobject B: T\r\nend\r\n",
     "line 3, column 1: the text goes on after the form's last \"end\""},
    {"object A: T\r\n  Caption = 'abc\r\nend\r\n", "line 2: the string is not closed"},
    {"object A: T\r\n  Caption = 'abc' +\r\nend\r\n",
     "line 3, column 1: a string was expected after \"+\""},
    {"object A: T\r\n  Caption = #\r\nend\r\n",
     "line 2, column 14: a character code was expected after \"#\""},
    {"object A: T\r\n  Caption = #300\r\nend\r\n",
     "line 2, column 13: a character code above 255 needs the later kinds"},
    {"object A: T\r\n  Left = 1 2\r\nend\r\n",
     "line 2, column 12: the line was expected to end here"},
    {"object A: T\r\n  Left = 12ab\r\nend\r\n",
     "line 2, column 12: the number was expected to end here"},
    {"object A: T\r\n  Left = $100000000\r\nend\r\n",
     "line 2, column 10: an integer beyond 32 bits needs the later kinds"},
    {"object A: T\r\n  Left = $10000000000000000\r\nend\r\n",
     "line 2, column 10: the integer does not fit 64 bits"},
    {"object A: T\r\n  Left = 1.5s\r\nend\r\n",
     "line 2, column 10: a single, currency or date value needs the later kinds"},
    {"object A: T\r\n  Left = 1E5000\r\nend\r\n", "line 2, column 10: the float is out of range"},
    {"object A: T\r\n  Left = 1.\r\nend\r\n",
     "line 2, column 12: a digit was expected after the decimal point"},
    {"object A: T\r\n  Data = {0A1}\r\nend\r\n",
     "line 2, column 13: the binary value has an odd count of digits"},
    {"object A: T\r\n  Data = {\r\n    0A0\r\n    B0}\r\nend\r\n",
     "line 3, column 7: the binary value has an odd count of digits"},
    {"object A: T\r\n  Data = {0X}\r\nend\r\n",
     "line 2, column 12: a hexadecimal digit was expected"},
    {"object A: T\r\n  Data = {00\r\nend\r\n",
     "line 3, column 2: a hexadecimal digit was expected"},
    {"object A: T\r\n  Data = {00", "line 2, column 13: the binary value is not closed"},
    {"object A: T\r\n  Set = [a b]\r\nend\r\n",
     "line 2, column 12: \",\" or \"]\" was expected in the set"},
    {"object A: T\r\n  Set = [a,]\r\nend\r\n", "line 2, column 12: a name was expected in the set"},
    {"object A: T\r\n  List = (1 2\r\nend\r\n", "line 2: the list is not closed"},
    {"object A: T\r\n  Items = <\r\n    thing\r\n  >\r\nend\r\n",
     "line 3, column 5: \"item\" or \">\" was expected"},
    {"object A: T\r\n  Items = <\r\n    item [x]\r\n    end>\r\nend\r\n",
     "line 3, column 11: an integer was expected"},
    {"object A: T\r\n  Items = <\r\n    item\r\n",
     "line 3: the text ends before the item's \"end\""},
    {"object A: T [1.5]\r\nend\r\n", "line 1, column 14: an integer of 32 bits was expected"},
    {"object A: T [1\r\nend\r\n", "line 1, column 15: \"]\" was expected after the child position"},
    {"object A: T\r\n  object B: T\r\n  end\r\n  Left = 1\r\nend\r\n",
     "line 4, column 3: a property cannot follow a child object"},
    {"object A: T\r\n  Left = 1\r\n", "line 2: the text ends before the object's \"end\""},
    {"object A: T\r\n  = 1\r\nend\r\n",
     "line 2, column 3: a property, an object or \"end\" was expected"},
    {"object A: T\r\n  \0 = 1\r\nend\r\n"sv,
     "line 2, column 3: a property, an object or \"end\" was expected"},
};

// Columns count from 1. In "  Left = )" two blanks, four letters, a blank, the "=" and another
// blank take columns 1 to 9, so the wrong character is at 10. With nothing after the "=" the place
// is just behind it, at column 9. Some messages, such as those for an unclosed string or list,
// name the line alone.
TEST(FormTextToStream, ErrorsNameTheLineAndColumn) {
    for (const ErrorCase& c : ErrorCases) {
        SCOPED_TRACE(std::string(c.Text));
        // The string is built from the view, not from its data pointer, so that the case with a
        // NUL reaches the conversion whole.
        EXPECT_EQ(FailureOf(std::string(c.Text)), c.Message);
    }
}

// One value with the bytes expected for it, from the byte that gives its kind to its last, without
// the property's name before it or the zeros that close the form after it.
struct ValueCase {
    std::string_view Text; // a property's value
    // Part of the case, as one text can be stored in two ways: 2147483648 becomes a float of kind
    // 05 without the later kinds and a 64-bit integer of kind 13 with them.
    bool LaterKinds;
    // Bytes with a zero among them need the sv suffix, or the view would end at the zero. A
    // literal is split where a letter after an escape is also a hexadecimal digit, as the c of
    // "caf" is, since the escape would swallow it.
    std::string_view Bytes; // its stored bytes
};

// Values of every kind at their edges, in the encoding that real programs store them in.
const ValueCase ValueCases[] = {
    {"0", false, "\x02\x00"sv},
    {"-128", false, "\x02\x80"},
    {"128", false, "\x03\x80\x00"sv},
    {"-32769", false, "\x04\xFF\x7F\xFF\xFF"},
    {"-2147483648", false, "\x04\x00\x00\x00\x80"sv},
    {"$1F", false, "\x02\x1F"},
    {"$FFFFFFFF", false, "\x02\xFF"},
    {"-$10", false, "\x02\xF0"},
    {"1.5", false, "\x05\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\x3F"sv},
    {"-1.5E0", false, "\x05\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\xBF"sv},
    // An integer beyond 32 bits is the float whose text it is, or a 64-bit integer.
    {"2147483648", false, "\x05\x00\x00\x00\x00\x00\x00\x00\x80\x1E\x40"sv},
    {"-370396452476880", false, "\x05\x00\x00\xE8\xEB\x7C\xD2\x6F\xA8\x2F\xC0"sv},
    {"2147483648", true, "\x13\x00\x00\x00\x80\x00\x00\x00\x00"sv},
    {"18446744073709551616", true, "\x05\x00\x00\x00\x00\x00\x00\x00\x80\x3F\x40"sv},
    {"1E15", false, "\x05\x00\x00\x00\xA0\x31\xA9\x5F\xE3\x30\x40"sv},
    {"''", false, "\x06\x00"sv},
    {"'It'#39's'", false, "\x06\x04It's"},
    {"'It''s'", false, "\x06\x04It's"},
    {"#13#10", false, "\x06\x02\r\n"},
    {"'caf'#233", false,
     "\x06\x04"
     "caf\xE9"},
    {"True", false, "\x09"},
    {"False", false, "\x08"},
    {"nil", false, "\x0D"},
    {"INF", false, "\x07\x03INF"},
    {"clBtnFace", false,
     "\x07\x09"
     "clBtnFace"},
    {"[]", false, "\x0B\x00"sv},
    {"[akLeft, akTop]", false,
     "\x0B\x06"
     "akLeft\x05"
     "akTop\x00"sv},
    {"{}", false, "\x0A\x00\x00\x00\x00"sv},
    {"{F0F1f2}", false, "\x0A\x03\x00\x00\x00\xF0\xF1\xF2"sv},
    {"()", false, "\x01\x00"sv},
    {"(1 'a')", false,
     "\x01\x02\x01\x06\x01"
     "a\x00"sv},
    {"<>", false, "\x0E\x00"sv},
    {"<\n item [300]\n end>", false, "\x0E\x03\x2C\x01\x01\x00\x00"sv},
    {"1.5s", true, "\x0F\x00\x00\xC0\x3F"sv},
    {"15000c", true, "\x10\x98\x3A\x00\x00\x00\x00\x00\x00"sv},
    {"9.22337203685478E18c", true, "\x10\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F"},
    {"-9.22337203685478E18c", true, "\x10\x00\x00\x00\x00\x00\x00\x00\x80"sv},
    {"45291.5d", true, "\x11\x00\x00\x00\x00\x70\x1D\xE6\x40"sv},
    {"1.79769313486232E308d", true, "\x11\xFF\xFF\xFF\xFF\xFF\xFF\xEF\x7F"},
    {"-5000000000", true, "\x13\x00\x0E\xFA\xD5\xFE\xFF\xFF\xFF"sv},
    {"$100000000", true, "\x13\x00\x00\x00\x00\x01\x00\x00\x00"sv},
    {"'caf'#233", true,
     "\x12\x04\x00\x00\x00"
     "c\x00"
     "a\x00"
     "f\x00\xE9\x00"sv},
    {"#55357#56832", true, "\x12\x02\x00\x00\x00\x3D\xD8\x00\xDE"sv},
    {"'plain'", true, "\x06\x05plain"},
};

// Each value is put into the smallest form that can hold it, and the stream is then cut into a
// fixed head, the value and a fixed tail. The rows show that the smallest kind that fits is
// chosen: 128 no longer fits a signed byte and takes 03 80 00, while $FFFFFFFF is read as the 32
// bits of -1 and takes just 02 FF.
TEST(FormTextToStream, EveryKindOfValueIsStoredCanonically) {
    for (const ValueCase& c : ValueCases) {
        SCOPED_TRACE(std::string(c.Text));
        TFormStreamOptions options;
        options.LaterKinds = c.LaterKinds;
        const Bytes stream =
            StreamOf("object T\n  X = " + std::string(c.Text) + "\nend\n", options);
        // Nine bytes: the four of the signature, the class name T behind its length, a zero for
        // the empty object name, and the property name X behind its length. The s suffix keeps the
        // zero in the middle.
        const std::string head = "TPF0\x01T\x00\x01X"s;
        // The iterators below step 9 bytes from the start and 2 back from the end, so a shorter
        // stream must stop the test here.
        ASSERT_GE(stream.size(), head.size() + 2);
        EXPECT_EQ(std::string(stream.begin(), stream.begin() + head.size()), head);
        EXPECT_EQ(std::string(stream.begin() + head.size(), stream.end() - 2), c.Bytes);
        // The first zero ends the object's properties and the second its child objects.
        EXPECT_EQ(std::string(stream.end() - 2, stream.end()), "\x00\x00"s);
    }
}

// The stream, or the failure's message, of a text.
std::string OutcomeOf(const std::string& text, const TFormStreamOptions& options) {
    try {
        const Bytes stream = StreamOf(text, options);
        return std::string(stream.begin(), stream.end());
    } catch (const EFormTextError& e) {
        // The prefix keeps the two outcomes apart: a stream starts with TPF0, so no message can
        // equal one.
        return "failure: " + e.Message();
    }
}

// Lines of the common forms are taken at one look each, and the rest (and every line where a
// hook asks for values) character by character: both readings agree on every text, at the
// edges of what the first takes (hand-edited blanks, a CR alone, a doubled apostrophe, the
// longest short string, a line without its end), on every failure and over the fixtures.
TEST(FormTextToStream, ReadingLinesAtOneLookAgreesWithReadingThemThrough) {
    // Texts that fail are as useful here as those that convert, since messages are compared too.
    // The strings of 255 and 256 characters lie on both sides of what a length of one byte can
    // count, and the long binary value has 12290 digits, an even count, so that it converts
    // instead of failing at its end.
    std::vector<std::string> texts = {
        "object A: T\r\n  Left = 123456789\r\n  Top = -1234567890\r\nend\r\n",
        "object A: T\n\tLeft\t=\t-0\t\n  X = 1\r \n  Y = 1 \r2\nend",
        "object A: T\n  Caption = 'It''s'\n  Hint = 'a'#13#10'b' + \r\n\r\n   #9'c'\nend\n",
        "object A: T\n  S = '" + std::string(255, 'x') + "'\n  L = '" + std::string(256, 'x') +
            "'\nend\n",
        "object A: T\n  Set = [ a ,b,  c ]\n  E = []\n  N = [a,\n b]\nend\n",
        "object A: T\n  object = 1\n  end = 2\n  object B: C\n  end\n  object\nend\nend\n",
        "inline A: T [3]\n  inherited B: C\n  end\n  object : D\n  end\nend\n",
        "object A: T\n  V = True\n  W = nil\n  X = clRed\n  Y = $1F\n  Z = +5\nend\n",
        "object A: T\n  D = {\n    0A0b\n    FF}\n  E = {" + std::string(4096 * 3 + 2, 'c') +
            "}\nend\n",
        "object A: T\n  Lines.Strings = (\n    'a' +\n    'b'\n    #300)\nend\n",
        "object A: T\n  Caption = 'caf'#233\n  Code = #$41\nend\n",
        "object A: T\n  Left = 1",
    };
    // The faulty texts and the single values run under both settings below, whatever setting their
    // own rows name, so cases also meet the setting that their table does not try.
    for (const ErrorCase& c : ErrorCases)
        texts.emplace_back(c.Text);
    for (const ValueCase& c : ValueCases)
        texts.push_back("object T\n  X = " + std::string(c.Text) + "\nend\n");
    // Each fixture needs its own setting to become text at all; the text is then read with the
    // later kinds off and on.
    for (const NamedStream& fixture : FixtureStreams())
        texts.push_back(TextOf(fixture.Stream, fixture.LaterKinds));
    for (const bool laterKinds : {false, true}) {
        TFormStreamOptions options;
        options.LaterKinds = laterKinds;
        // A copy, so that the hook is the only difference between the two conversions.
        TFormStreamOptions asking = options;
        // Answering with nullopt leaves each value to be stored as usual. The hook therefore
        // changes how the text is read but must not change the outcome.
        asking.StoredValue = [](const TFormValuePlace&) -> std::optional<std::string> {
            return std::nullopt;
        };
        for (const std::string& text : texts) {
            // Cut to 200 characters because the texts of some fixtures are very long.
            SCOPED_TRACE(text.substr(0, 200));
            EXPECT_EQ(OutcomeOf(text, options), OutcomeOf(text, asking));
        }
    }
}

// Text made to hurt: nesting beyond the reader's depth, a name of megabytes, NUL bytes, a
// number of megabytes of digits. Each fails with its place, having held little of it.
TEST(FormTextToStream, HostileTextFailsWhereItGoesWrong) {
    std::string deep;
    for (int i = 0; i <= MaxNestingDepth; ++i)
        deep += "object T\n";
    EXPECT_EQ(FailureOf(deep), "line 1025, column 1: the form nests more than 1024 levels deep");
    // The object is a level itself, so 1024 lists inside it make 1025. Six characters stand before
    // the first parenthesis, which puts the last one at column 6 + 1024 = 1030.
    std::string lists = "object T\n  X = ";
    for (int i = 0; i < MaxNestingDepth; ++i)
        lists += "(";
    EXPECT_EQ(FailureOf(lists), "line 2, column 1030: the form nests more than 1024 levels deep");
    // As deep as the readers go converts, and the conversion reads what it gives.
    std::string deepest;
    // Exactly 1024 levels, each closed, must still convert. Together with the two cases above this
    // pins the limit from both sides.
    for (int i = 0; i < MaxNestingDepth; ++i)
        deepest += "object T\n";
    for (int i = 0; i < MaxNestingDepth; ++i)
        deepest += "end\n";
    EXPECT_EQ(FailureOf(deepest), "");
    EXPECT_NO_THROW(TextOf(StreamOf(deepest)));
    // A name is stored behind a length of one byte, which allows 255. The place given is the start
    // of the name, not the point where it became too long.
    EXPECT_EQ(FailureOf("object T\n  " + std::string(8 << 20, 'A') + " = 1\nend\n"),
              "line 2, column 3: the name is longer than 255 bytes");
    // Digits beyond 32 bits make a float when the later kinds are off, so this is reported as a
    // float out of range and not as an integer too long.
    EXPECT_EQ(FailureOf("object T\n  X = " + std::string(8 << 20, '7') + "\nend\n"),
              "line 2, column 7: the float is out of range");
    // The NUL between the quotes is part of the string and raises no complaint. The one after the
    // closing quote, at column 12, is what stops the line.
    EXPECT_EQ(FailureOf("object T\n  X = 'a\0b'\0\nend\n"s),
              "line 2, column 12: the line was expected to end here");
    // The zeros and the exponent cancel out: the digit 1 stands at decimal place 8388609 and
    // E8388608 moves it to the first, which gives 0.1. Judging the range by the exponent alone
    // would reject it.
    const std::string huge = "object T\n  X = 0." + std::string(8 << 20, '0') + "1E8388608\nend\n";
    EXPECT_EQ(FailureOf(huge), "");
}

// An output that takes bytes at its end and cannot seek, as a pipe.
class PipeOutput final : public TStream {
public:
    // The conversion has no need to read its output back, and an attempt to do so would end the
    // test with an exception.
    std::size_t Read(void*, std::size_t) override { throw EReadError("Stream read error"); }
    void Write(const void* buffer, std::size_t count) override {
        Bytes.insert(Bytes.end(), static_cast<const std::uint8_t*>(buffer),
                     static_cast<const std::uint8_t*>(buffer) + count);
    }
    // Throws even when only the current position is asked for, so the conversion has to manage
    // without any seek that succeeds.
    std::int64_t Seek(std::int64_t, TSeekOrigin) override {
        throw EStreamError("Stream seek error");
    }
    // The type is written out because inside this class the member's name takes the place of the
    // alias Bytes.
    std::vector<std::uint8_t> Bytes;
};

// Values longer than what is held of them go out as they are read where the output can seek,
// their counts filled in after them, and are held where it cannot: both give the same stream,
// as the conversion's text gives it back.
TEST(FormTextToStream, LongValuesGoOutAsTheyAreReadOrHeldAlike) {
    std::vector<std::uint8_t> data(300000);
    // As 131 is odd, the pattern runs through all 256 byte values before it repeats, beginning 7,
    // 138, 13. A byte lost or doubled where two blocks meet shifts the rest and shows in the
    // comparison.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + 7);
    std::string line;
    // 300000 characters with an apostrophe in each group of ten. The text doubles each of them, so
    // the count of characters read differs from the count stored.
    for (int i = 0; i < 30000; ++i)
        line += "It's text ";
    FormStreamWriter w;
    w.Signature().Object("TForm", "Form").Property("Picture.Data").BinaryValue(data);
    w.Property("Lines.Strings").BeginList().LongStr(line).Str("short").EndList();
    std::u16string wide(100000, u'y');
    wide.insert(wide.begin(), u'x');
    // The one unit that does not fit a byte comes last. Plain letters alone would be stored as an
    // 8-bit string, so the kind is settled only after 100001 units have gone by.
    wide.push_back(u'\u20AC');
    w.Property("Wide").WideStr(wide);
    w.EndList().EndList();
    const Bytes stream = w.Bytes();
    const std::string text = TextOf(stream, true);
    TFormStreamOptions options;
    options.LaterKinds = true;
    const Bytes seekable = StreamOf(text, options);
    EXPECT_EQ(TextOf(seekable, true), text);
    TMemoryStream input(Bytes(text.begin(), text.end()));
    PipeOutput pipe;
    FormTextToStream(input, pipe, options);
    // EXPECT_TRUE on the comparison, here and below, keeps a failure from printing hundreds of
    // thousands of bytes.
    EXPECT_TRUE(pipe.Bytes == seekable);
    // The same text on one line for each value: blocks end inside a quoted piece too.
    std::string flat = "object Form: TForm\n  Data = {";
    // Two digits for each byte, the high half first: 7 becomes 07 and 138 becomes 8A.
    for (const std::uint8_t b : data)
        flat += "0123456789ABCDEF"[b >> 4], flat += "0123456789ABCDEF"[b & 15];
    std::string quoted;
    for (const char c : line)
        quoted += c == '\'' ? "''" : std::string(1, c);
    flat.append("}\n  Text = '").append(quoted).append("'\n  Wide = 'x");
    // 8364 is U+20AC in decimal, so x, the 100000 y and this code give the same units as the wide
    // string above.
    flat.append(100000, 'y').append("'#8364\nend\n");
    const Bytes fromFlat = StreamOf(flat, options);
    // This layout is not the one the conversion to text produces, so comparing texts would prove
    // nothing. The expected stream comes from the writer instead.
    FormStreamWriter flatWriter;
    flatWriter.Signature().Object("TForm", "Form").Property("Data").BinaryValue(data);
    flatWriter.Property("Text").LongStr(line).Property("Wide").WideStr(wide);
    EXPECT_TRUE(fromFlat == flatWriter.EndList().EndList().Bytes());
    TMemoryStream flatInput(Bytes(flat.begin(), flat.end()));
    PipeOutput flatPipe;
    FormTextToStream(flatInput, flatPipe, options);
    EXPECT_TRUE(flatPipe.Bytes == fromFlat);
}

// The places that a hook is asked about, each as "steps = text".
std::string PlaceLine(const TFormValuePlace& place) {
    std::string line;
    for (const TFormPlaceStep& step : place.Steps) {
        // Indexed by the step's kind, so the order of these names must follow the order of the
        // kinds.
        static constexpr const char* kinds[] = {"object", "property", "item", "element"};
        line.append(kinds[step.Kind]).append(" ").append(std::to_string(step.Index));
        // Lists and items have steps with an index alone. A property shows as "Left:" with no
        // class, and an object without a name as ":TPanel".
        if (!step.Name.empty() || !step.ClassName.empty())
            line.append(" ").append(step.Name).append(":").append(step.ClassName);
        line.append(" / ");
    }
    return line.append("= ").append(place.Text);
}

// The expected lines fix several rules. The text is handed over without blanks and line breaks, so
// a string on two lines arrives as 'A'+'B'. A list is not asked about as a whole but element by
// element, while a set or a binary value is asked about once. An item's number is a value too.
// Indexes count each kind apart: TPanel is object 0 although two properties stand before it.
TEST(FormTextToStream, AHookIsAskedForEveryValueWithItsPlaceAndText) {
    const std::string text = "object Form1: TForm\n"
                             "  Left = 1\n"
                             "  Caption = 'A' +\n"
                             "    'B'\n"
                             "  object TPanel\n"
                             "    Data = {\n"
                             "      0A0B\n"
                             "      0C}\n"
                             "    Lines = (\n"
                             "      'x'\n"
                             "      ( 2  3 ))\n"
                             "  end\n"
                             "  object Bar: TStatusBar\n"
                             "    Panels = <\n"
                             "      item [ 7 ]\n"
                             "        Width = [ a , b ]\n"
                             "      end>\n"
                             "  end\n"
                             "end\n";
    std::vector<std::string> asked;
    TFormStreamOptions options;
    options.StoredValue = [&asked](const TFormValuePlace& place) -> std::optional<std::string> {
        asked.push_back(PlaceLine(place));
        // The stored bytes of Left: a 32-bit 1.
        if (place.Steps.back().Name == "Left")
            return std::string("\x04\x01\x00\x00\x00", 5);
        // Declining keeps the canonical bytes, so Left is the only value that may differ between
        // the two streams below.
        return std::nullopt;
    };
    const Bytes stream = StreamOf(text, options);
    const std::vector<std::string> expected = {
        "object 0 Form1:TForm / property 0 Left: / = 1",
        "object 0 Form1:TForm / property 1 Caption: / = 'A'+'B'",
        "object 0 Form1:TForm / object 0 :TPanel / property 0 Data: / = {0A0B0C}",
        "object 0 Form1:TForm / object 0 :TPanel / property 1 Lines: / element 0 / = 'x'",
        "object 0 Form1:TForm / object 0 :TPanel / property 1 Lines: / element 1 / element 0 / = 2",
        "object 0 Form1:TForm / object 0 :TPanel / property 1 Lines: / element 1 / element 1 / = 3",
        "object 0 Form1:TForm / object 1 Bar:TStatusBar / property 0 Panels: / item 0 / = 7",
        "object 0 Form1:TForm / object 1 Bar:TStatusBar / property 0 Panels: / item 0 / property 0 "
        "Width: / = [a,b]",
    };
    // Comparing the whole vectors also checks the order of the questions and that no value is
    // asked about twice.
    EXPECT_EQ(asked, expected);
    // The stored bytes stand where the canonical 02 01 would.
    const Bytes canonical = StreamOf(text);
    ASSERT_GT(canonical.size(), 30u);
    // 21 bytes, up to the point where the value of Left begins. The literal is split before
    // "Form1" because F is a hexadecimal digit and would join the escape.
    const std::string prefix = "TPF0\x05TForm\x05"
                               "Form1\x04Left";
    ASSERT_EQ(std::string(stream.begin(), stream.begin() + prefix.size()), prefix);
    EXPECT_EQ(std::string(stream.begin() + prefix.size(), stream.begin() + prefix.size() + 5),
              std::string("\x04\x01\x00\x00\x00", 5));
    // The five bytes from the hook replace the two canonical ones, and nothing else may change in
    // length.
    EXPECT_EQ(stream.size(), canonical.size() + 3);
    // The width an integer is stored in leaves no trace in the text, so both streams read as Left
    // = 1.
    EXPECT_EQ(TextOf(stream), TextOf(canonical));
}

} // namespace
} // namespace vorlith
