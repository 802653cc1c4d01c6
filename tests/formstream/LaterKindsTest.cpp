// The value kinds of later class-library versions: their text when the conversion is asked to
// read them, the failures they keep without it, their exact conversion to the extended format,
// and the walk that tells whether a stream uses them.
#include "formstream/LaterKinds.h"

#include "base/Exceptions.h"
#include "formstream/Extended.h"
#include "formstream/FormStreamToText.h"
#include "writers/ByteStream.h"
#include "writers/FormStreamWriter.h"
#include "writers/TrickleStream.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace vorlith {
namespace {

using test::FormStreamWriter;

// What one conversion leaves behind. A failed conversion still has output, since text is written
// as the stream is read, so the tests compare the partial text together with the failure's
// message.
struct Outcome {
    std::string text;
    std::string failure; // empty on success

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Converts one stream with its own output. Input stays a template parameter so that the call below
// sees the stream's own type. Only Exception is turned into an outcome; anything else thrown
// escapes and fails the test.
template <class Input> Outcome ConvertFrom(Input& input, bool laterKinds) {
    TMemoryStream output;
    Outcome outcome;
    try {
        FormStreamToText(input, output, TFormTextOptions{.LaterKinds = laterKinds});
    } catch (const Exception& e) {
        outcome.failure = e.Message();
    }
    // Taken after the catch, so that a failed run also reports what had been written before it
    // stopped.
    outcome.text.assign(output.Bytes().begin(), output.Bytes().end());
    return outcome;
}

// From memory, read in place, and through the read-ahead from a stream that trickles: both must
// give the same.
Outcome Convert(const std::vector<std::uint8_t>& bytes, bool laterKinds = true) {
    TMemoryStream memory(bytes);
    const Outcome inPlace = ConvertFrom(memory, laterKinds);
    test::TrickleStream trickle(bytes);
    // EXPECT rather than ASSERT, because the function must still return a value. The result from
    // memory goes back to the caller, whose own comparison then runs as well.
    EXPECT_EQ(inPlace, ConvertFrom(trickle, laterKinds));
    return inPlace;
}

// A form whose one property holds the value that write adds.
std::vector<std::uint8_t> FormWith(const std::function<void(FormStreamWriter&)>& write) {
    // The property name is left open, so write must add exactly one value, or bytes that stand for
    // a damaged one. The two list ends after it close the form's properties and its child objects;
    // a whole value leaves a complete stream, while a value cut short runs into these ends.
    FormStreamWriter w;
    w.Signature().Object("TForm", "Form1").Property("Value");
    write(w);
    w.EndList().EndList();
    return w.Bytes();
}

// The whole text of a form made by FormWith when its value converts. The names here and the Form1
// and TForm there must change together.
std::string LineOf(const std::string& valueText) {
    return "object Form1: TForm\r\n  Value = " + valueText + "\r\nend\r\n";
}

// One value and what it must become. With failure set, text holds the expected message instead,
// and CheckCases supplies the expected partial output itself.
struct KindCase {
    const char* name;
    std::function<void(FormStreamWriter&)> write;
    std::string text; // the value's text, or the failure's message where failure is set
    bool failure = false;
};

// Runs each case through four conversions: from memory and trickled, with the option and without
// it. Without the option even the damaged values must fail as invalid and not as a read error, so
// the tag has to be refused before its payload is read.
void CheckCases(const std::vector<KindCase>& cases) {
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = FormWith(c.write);
        const Outcome outcome = Convert(bytes);
        if (c.failure) {
            EXPECT_EQ(outcome.failure, c.text);
            // The property's name and equals sign are out before the value is read, and nothing of
            // a failed value may follow them. For a string with a bad byte at its end this means
            // that the good characters before it must not appear either.
            EXPECT_EQ(outcome.text, "object Form1: TForm\r\n  Value = ");
        } else {
            EXPECT_EQ(outcome.failure, "");
            EXPECT_EQ(outcome.text, LineOf(c.text));
        }
        // Without the option every later kind stays a tag that starts no value.
        EXPECT_EQ(Convert(bytes, false),
                  (Outcome{"object Form1: TForm\r\n  Value = ", SInvalidPropertyValue}));
    }
}

// The patterns are given as bits, so that NaN payloads and the sign of zero reach the stream
// unchanged. A single is widened exactly and written with at most 15 significant digits and an s:
// 0x3DCCCCCD, the single nearest to 0.1, therefore shows its own error as 0.100000001490116s.
// Neither a zero nor an infinity shows its sign.
TEST(LaterKinds, SingleValues) {
    const auto single = [](std::uint32_t bits) {
        return [bits](FormStreamWriter& w) { w.SingleValue(bits); };
    };
    CheckCases({
        {"zero", single(0), "0s"},
        {"negative zero", single(0x80000000), "0s"},
        {"1.5", single(0x3FC00000), "1.5s"},
        {"-2", single(0xC0000000), "-2s"},
        {"0.1 as a single, every digit kept", single(0x3DCCCCCD), "0.100000001490116s"},
        {"smallest subnormal", single(0x00000001), "1.40129846432482E-45s"},
        {"largest subnormal", single(0x007FFFFF), "1.17549421069244E-38s"},
        {"smallest normal", single(0x00800000), "1.17549435082229E-38s"},
        {"largest finite", single(0x7F7FFFFF), "3.40282346638529E38s"},
        {"infinity", single(0x7F800000), "INFs"},
        {"negative infinity", single(0xFF800000), "INFs"},
        {"quiet NaN", single(0x7FC00000), "NANs"},
        {"signalling NaN, made quiet", single(0x7F800001), "NANs"},
    });
}

// Both kinds carry the same 64 bits and differ in the text only by the d after a date. A date
// counts days from 1899-12-30 with the time as a fraction: 0x40E61D7000000000 is 0x161D7 / 2 =
// 90583 / 2 = 45291.5, which is noon on day 45291.
TEST(LaterKinds, DoubleAndDateValues) {
    const auto value = [](std::uint64_t bits) {
        return [bits](FormStreamWriter& w) { w.DoubleValue(bits); };
    };
    const auto date = [](std::uint64_t bits) {
        return [bits](FormStreamWriter& w) { w.DateValue(bits); };
    };
    CheckCases({
        {"zero", value(0), "0"},
        {"negative zero", value(0x8000000000000000), "0"},
        {"0.1", value(0x3FB999999999999A), "0.1"},
        {"-1.5", value(0xBFF8000000000000), "-1.5"},
        {"smallest subnormal", value(1), "4.94065645841247E-324"},
        {"largest finite", value(0x7FEFFFFFFFFFFFFF), "1.79769313486232E308"},
        {"infinity", value(0x7FF0000000000000), "INF"},
        {"negative infinity", value(0xFFF0000000000000), "INF"},
        {"NaN", value(0x7FF8000000000000), "NAN"},
        {"signalling NaN with the lowest bit, made quiet", value(0x7FF0000000000001), "NAN"},
        {"a date: noon on 2023-12-31", date(0x40E61D7000000000), "45291.5d"},
        {"the date zero", date(0), "0d"},
        {"a date before 1899-12-30", date(0xBFF4000000000000), "-1.25d"},
        {"a date as infinity", date(0x7FF0000000000000), "INFd"},
    });
}

// Currency is stored as a count of ten-thousandths, and the text shows that count and not the
// amount: 1.5 is stored as 15000 and written 15000c. It goes through the 15-digit number format,
// so the 19 digits of the largest value are rounded into exponent form, while a 64-bit integer
// keeps every digit.
TEST(LaterKinds, CurrencyAndInt64Values) {
    const auto currency = [](std::int64_t v) {
        return [v](FormStreamWriter& w) { w.CurrencyValue(v); };
    };
    const auto int64 = [](std::int64_t v) { return [v](FormStreamWriter& w) { w.Int64Value(v); }; };
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // The smallest value has no positive counterpart in 64 bits, so code that negates first and
    // prints the digits afterwards would overflow here.
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    CheckCases({
        {"1.5 in currency", currency(15000), "15000c"},
        {"zero currency", currency(0), "0c"},
        {"negative currency", currency(-1), "-1c"},
        {"15 digits of currency", currency(999999999999999), "999999999999999c"},
        {"largest currency", currency(Max), "9.22337203685478E18c"},
        {"smallest currency", currency(Min), "-9.22337203685478E18c"},
        {"zero", int64(0), "0"},
        {"minus one", int64(-1), "-1"},
        {"beyond 32 bits", int64(4294967296), "4294967296"},
        {"largest", int64(Max), "9223372036854775807"},
        {"smallest", int64(Min), "-9223372036854775808"},
    });
}

// Both kinds end as UTF-16 units. Runs of printable ASCII are quoted, and an apostrophe, a control
// character, DEL or any unit past ASCII becomes # and its decimal code. U+1F600 is the pair D83D
// DE00, hence #55357#56832, and a lone surrogate in a wide string is written as its code and not
// refused.
TEST(LaterKinds, WideAndUtf8Strings) {
    const auto wide = [](std::u16string s) { return [s](FormStreamWriter& w) { w.WideStr(s); }; };
    const auto utf8 = [](std::string s) { return [s](FormStreamWriter& w) { w.Utf8Str(s); }; };
    // Writes the tag and then raw bytes, so that count and payload can disagree. The count comes
    // first, four bytes with the lowest first, and counts units for tag 18 but bytes for tag 20: a
    // wide count of 3 needs six bytes.
    const auto counted = [](std::uint8_t tag, std::string hex) {
        return [tag, hex](FormStreamWriter& w) { w.Byte(tag).Hex(hex); };
    };
    // A line of a string holds up to 64 units. At 64 the value stays beside the property name; the
    // 65th moves the whole value to lines of its own, joined by a plus sign.
    const std::string a64(64, 'a');
    const std::u16string wide64(64, u'a');
    const std::u16string wide65 = wide64 + u"b";
    // Two failures are told apart in the cases below. Bytes that are present but form no valid
    // UTF-8 make the value invalid, whereas a negative count or a payload longer than the rest of
    // the stream is a read error. The short payloads stay too short even with the two list ends
    // from FormWith behind them.
    CheckCases({
        {"empty wide", wide(u""), "''"},
        {"plain wide", wide(u"Name"), "'Name'"},
        {"apostrophe, é, DEL and a control character", wide(u"It's \u00E9\u007F\t"),
         "'It'#39's '#233#127#9"},
        {"a pair for U+1F600", wide(u"\U0001F600"), "#55357#56832"},
        {"a lone high surrogate", wide(std::u16string(1, char16_t(0xD800))), "#55296"},
        {"a lone low surrogate, then text", wide(std::u16string(1, char16_t(0xDFFF)) + u"x"),
         "#57343'x'"},
        {"64 units stay on the line", wide(wide64), "'" + a64 + "'"},
        {"65 units start a line of their own", wide(wide65), "\r\n    '" + a64 + "' +\r\n    'b'"},
        {"65 units of codes", wide(std::u16string(65, u'\u00E9')),
         "\r\n    " +
             [] {
                 // The limit counts units and not characters of output: 64 units of é make a line
                 // of 256 characters, and the 65th goes to the next line.
                 std::string line;
                 for (int i = 0; i < 64; ++i)
                     line += "#233";
                 return line;
             }() +
             " +\r\n    #233"},
        {"empty UTF-8", utf8(""), "''"},
        {"plain UTF-8", utf8("abc"), "'abc'"},
        {"two-, three- and four-byte UTF-8", utf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
         "#233#8364#55357#56832"},
        {"Cyrillic", utf8("\xD0\x9F\xD1\x80\xD0\xB8"), "#1055#1088#1080"},
        {"the largest code point", utf8("\xF4\x8F\xBF\xBF"), "#56319#57343"},
        {"UTF-8 counted in bytes, 64 characters of 128 bytes", utf8([] {
             // 128 bytes decode to 64 units, so the value must stay on the line. A limit applied
             // to the byte count would break it.
             std::string s;
             for (int i = 0; i < 64; ++i)
                 s += "\xC3\xA9";
             return s;
         }()),
         [] {
             std::string t;
             for (int i = 0; i < 64; ++i)
                 t += "#233";
             return t;
         }()},
        {"overlong two bytes", utf8("\xC0\x80"), SInvalidPropertyValue, true},
        {"overlong three bytes", utf8("\xE0\x80\xAF"), SInvalidPropertyValue, true},
        {"overlong four bytes", utf8("\xF0\x8F\xBF\xBF"), SInvalidPropertyValue, true},
        {"an encoded surrogate", utf8("\xED\xA0\x80"), SInvalidPropertyValue, true},
        {"past U+10FFFF", utf8("\xF4\x90\x80\x80"), SInvalidPropertyValue, true},
        {"a lead byte past F4", utf8("\xF8\x88\x80\x80\x80"), SInvalidPropertyValue, true},
        {"a sequence cut short by the count", utf8("a\xE2\x82"), SInvalidPropertyValue, true},
        {"a sequence cut short by ASCII", utf8("\xE2\x82z"), SInvalidPropertyValue, true},
        {"a stray continuation byte", utf8("a\x80"), SInvalidPropertyValue, true},
        {"negative wide count", counted(18, "FF FF FF FF"), SReadError, true},
        {"negative UTF-8 count", counted(20, "00 00 00 80"), SReadError, true},
        {"wide count beyond the end", counted(18, "00 00 00 7F 41 00"), SReadError, true},
        {"UTF-8 count beyond the end", counted(20, "10 00 00 00 41 42"), SReadError, true},
        {"an odd byte of a wide string", counted(18, "03 00 00 00 41 00 42"), SReadError, true},
        {"a single cut short", counted(15, "00"), SReadError, true},
        {"a 64-bit integer cut short", counted(19, "01 02 03 04 05"), SReadError, true},
    });
}

TEST(LaterKinds, TagsBeyondThemStayInvalidAndIndexesStayIntegers) {
    for (const std::uint8_t tag : {std::uint8_t{22}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
        SCOPED_TRACE(int(tag));
        EXPECT_EQ(Convert(FormWith([tag](FormStreamWriter& w) { w.Byte(tag); })).failure,
                  SInvalidPropertyValue);
    }
    // A collection item's index and a child position are integer values of tags 2 to 4 only.
    FormStreamWriter item;
    item.Signature().Object("TForm", "").Property("Items").BeginCollection();
    // A 64-bit integer stands where an item's optional index may be. It is not taken as one, so
    // the item's heading comes out without an index, and the conversion then fails where the
    // item's list should begin.
    item.Int64Value(3).Item().EndList().EndList().EndList().EndList();
    EXPECT_EQ(Convert(item.Bytes()),
              (Outcome{"object TForm\r\n  Items = <\r\n    item\r\n", SInvalidPropertyValue}));
    FormStreamWriter child;
    // The byte 0xF2 before the object announces a child position, which here has a kind that a
    // position may not have.
    child.Signature().Byte(0xF2).Int64Value(1).Object("TForm", "").EndList().EndList();
    EXPECT_EQ(Convert(child.Bytes()).failure, SInvalidPropertyValue);
}

// The later kinds inside lists, collections and nested objects, beside the kinds of old.
FormStreamWriter MixedForm() {
    // Holds each later kind tested above at least once, at different depths. Two tests share it:
    // one compares its text, the other needs a stream for which the walk answers yes.
    FormStreamWriter w;
    w.Signature().Object("TForm1", "Form1");
    w.Property("Caption").WideStr(u"\u041F\u0440\u0438\u0432\u0435\u0442");
    w.Property("Left").Int(10).Property("Tag").Int64Value(-5000000000);
    w.EndList();
    w.Object("TListBox", "List1");
    w.Property("Items.Strings").BeginList();
    w.Str("plain").Utf8Str("caf\xC3\xA9").WideStr(u"\u65E5\u672C").DoubleValue(0x3FF0000000000000);
    // A list within a list. 0x40490FDB is the single nearest to pi and shows as 3.14159274101257s;
    // both closing brackets then follow 12345c on the same line.
    w.BeginList().SingleValue(0x40490FDB).CurrencyValue(12345).EndList();
    w.EndList();
    w.Property("Columns").BeginCollection();
    w.Item().Property("Caption").Utf8Str("\xE2\x82\xAC").Property("Width").Int(40).EndList();
    w.IndexedItem(2).Property("Stamp").DateValue(0x40E61D7000000000).EndList();
    w.EndList();
    // Ends the properties of List1 and not the object, so the panel that follows becomes its child
    // and is indented one level deeper.
    w.EndList();
    w.Object("TPanel", "Inner").Property("Hint").WideStr(u"It's").EndList().EndList();
    w.EndList();
    w.EndList().EndList();
    return w;
}

TEST(LaterKinds, FormTextWithTheLaterKindsInsideListsCollectionsAndObjects) {
    const FormStreamWriter w = MixedForm();
    EXPECT_EQ(Convert(w.Bytes()), (Outcome{"object Form1: TForm1\r\n"
                                           "  Caption = #1055#1088#1080#1074#1077#1090\r\n"
                                           "  Left = 10\r\n"
                                           "  Tag = -5000000000\r\n"
                                           "  object List1: TListBox\r\n"
                                           "    Items.Strings = (\r\n"
                                           "      'plain'\r\n"
                                           "      'caf'#233\r\n"
                                           "      #26085#26412\r\n"
                                           "      1\r\n"
                                           "      (\r\n"
                                           "        3.14159274101257s\r\n"
                                           "        12345c))\r\n"
                                           "    Columns = <\r\n"
                                           "      item\r\n"
                                           "        Caption = #8364\r\n"
                                           "        Width = 40\r\n"
                                           "      end\r\n"
                                           "      item [2]\r\n"
                                           "        Stamp = 45291.5d\r\n"
                                           "      end>\r\n"
                                           "    object Inner: TPanel\r\n"
                                           "      Hint = 'It'#39's'\r\n"
                                           "    end\r\n"
                                           "  end\r\n"
                                           "end\r\n",
                                           ""}));
    // Without the option the first of them ends the conversion.
    EXPECT_EQ(Convert(w.Bytes(), false),
              (Outcome{"object Form1: TForm1\r\n  Caption = ", SInvalidPropertyValue}));
}

TEST(LaterKinds, TheDefaultOptionsConvertAsTheTwoArgumentForm) {
    FormStreamWriter w;
    w.Signature().Object("TForm", "F").Property("A").Str("x").Property("B").Int(1).EndList();
    w.EndList();
    // Each conversion gets an input of its own, because reading moves a stream's position and a
    // second run on the same one would not start at the signature.
    TMemoryStream input(w.Bytes()), output, optionsInput(w.Bytes()), optionsOutput;
    FormStreamToText(input, output);
    FormStreamToText(optionsInput, optionsOutput, TFormTextOptions{});
    EXPECT_EQ(std::string(output.Bytes().begin(), output.Bytes().end()),
              std::string(optionsOutput.Bytes().begin(), optionsOutput.Bytes().end()));
}

TEST(LaterKinds, TheWalkTellsWhetherAStreamUsesThem) {
    // Folds the walk's three results into one string: yes, no or the failure's message. Only
    // EReadError is caught, so an invalid value and too deep a nesting must be reported as that
    // type too. When the walk from memory throws, the trickled one is not run.
    const auto uses = [](const std::vector<std::uint8_t>& bytes) -> std::string {
        TMemoryStream memory(bytes);
        test::TrickleStream trickle(bytes);
        try {
            const bool inPlace = FormStreamUsesLaterKinds(memory);
            EXPECT_EQ(inPlace, FormStreamUsesLaterKinds(trickle));
            return inPlace ? "yes" : "no";
        } catch (const EReadError& e) {
            return e.Message();
        }
    };
    EXPECT_EQ(uses(MixedForm().Bytes()), "yes");
    // A form of old kinds whose payloads differ in shape: binary data, a long string, a set, an
    // indexed item and a ten-byte float. The walk must step over each by its exact length, or it
    // would take a payload byte for a tag.
    FormStreamWriter old;
    old.Signature().Object("TForm", "F").Property("Picture.Data").BinaryValue({1, 2, 3});
    old.Property("Lines").BeginList().LongStr("text").EndList();
    old.Property("S").SetValue({"a"}).Property("C").BeginCollection().IndexedItem(1).EndList();
    old.EndList().Property("X").Float(0x3FFF, 0x4000000000000000); // unnormal: read, not written
    old.EndList().EndList();
    EXPECT_EQ(uses(old.Bytes()), "no");
    // A later kind deep in the stream counts, and the whole stream is read: a damaged end is
    // no readable form.
    FormStreamWriter late = old;
    std::vector<std::uint8_t> bytes = late.Bytes();
    // Removes the end of the last list only. Each value is still whole, so the walk can notice the
    // damage only by reading to the very end.
    bytes.pop_back();
    EXPECT_EQ(uses(bytes), SReadError);
    // The walk checks the UTF-8 itself and does not merely skip the counted bytes; otherwise it
    // would answer yes for a stream that the conversion refuses.
    EXPECT_EQ(uses(FormWith([](FormStreamWriter& w) { w.Utf8Str("\xC0\x80"); })),
              SInvalidPropertyValue);
    EXPECT_EQ(uses(FormWith([](FormStreamWriter& w) { w.Byte(22); })), SInvalidPropertyValue);
    EXPECT_EQ(uses(FormWith([](FormStreamWriter& w) { w.Int64Value(1); })), "yes");
    // Nesting is bounded as the conversion bounds it (the root is one level), and a level once
    // closed no longer counts.
    const auto lists = [](int depth, int siblings) {
        // Builds as many properties as siblings says, each holding lists nested depth levels deep.
        FormStreamWriter w;
        w.Signature().Object("TForm", "F");
        for (int s = 0; s < siblings; ++s) {
            w.Property("L");
            for (int d = 0; d < depth; ++d)
                w.BeginList();
            for (int d = 0; d < depth; ++d)
                w.EndList();
        }
        return w.EndList().EndList().Bytes();
    };
    // With the root as one level, MaxNestingDepth lists make one level too many, while one list
    // fewer reaches the bound exactly and passes. The three siblings show that closed levels are
    // given back: if they were not, the first list of the second property would already exceed the
    // bound.
    EXPECT_EQ(uses(lists(MaxNestingDepth, 1)), SNestingTooDeep);
    EXPECT_EQ(uses(lists(MaxNestingDepth - 1, 3)), "no");
}

#if defined(__x86_64__) || defined(__i386__)

// The processor's own loading of a float or double into its 80-bit registers.
Extended FromLongDouble(long double value) {
    std::uint8_t bytes[10];
    // An x87 long double keeps its 80 bits in the first ten bytes, lowest byte first. The rest of
    // the object is padding with no defined content and must stay out of the comparison.
    std::memcpy(bytes, &value, 10);
    return Extended::FromBytes(bytes);
}

// The fixed seed makes a mismatch repeatable. Each of the 2^19 rounds checks one single, one
// double and one integer, so the two floating kinds alone give 1048576 patterns. ASSERT stops at
// the first mismatch and, for these two, prints the bits in hexadecimal.
TEST(LaterKinds, ConversionToExtendedMatchesTheProcessorForAMillionPatterns) {
    std::mt19937_64 random(20);
    for (int i = 0; i < (1 << 19); ++i) {
        // Every exponent field as often as any other, the edges among them.
        auto single = static_cast<std::uint32_t>(random());
        // Unsteered, a random single has a zero exponent field only once in 256 times, and a
        // double once in 2048. A quarter of the rounds therefore clears the field, keeping sign
        // and fraction, and another quarter sets all its bits.
        if (i % 4 == 0)
            single &= 0x807FFFFF; // zero and subnormal
        else if (i % 4 == 1)
            single |= 0x7F800000; // infinity and NaN
        float f;
        std::memcpy(&f, &single, 4);
        // Being volatile, the value has to be loaded at run time, so the widening is done by the
        // processor and not folded by the compiler. That load is also what makes a signalling NaN
        // quiet, which FromSingle must reproduce.
        const volatile float loaded = f;
        ASSERT_EQ(Extended::FromSingle(single), FromLongDouble(loaded)) << std::hex << single;

        std::uint64_t bits = random();
        if (i % 4 == 0)
            bits &= 0x800FFFFFFFFFFFFF;
        else if (i % 4 == 1)
            bits |= 0x7FF0000000000000;
        double d;
        std::memcpy(&d, &bits, 8);
        const volatile double loadedDouble = d;
        ASSERT_EQ(Extended::FromDouble(bits), FromLongDouble(loadedDouble)) << std::hex << bits;

        // The random shift spreads the integers over all lengths; without it nearly all would fill
        // the upper bits. A shift of 60, for example, leaves 0 to 15.
        const auto integer = static_cast<std::int64_t>(random() >> (random() % 64));
        const std::int64_t signedInteger = i % 2 ? integer : -integer;
        const volatile std::int64_t loadedInteger = signedInteger;
        // The 64-bit significand of the extended format holds any 64-bit integer exactly, so no
        // rounding enters this comparison.
        ASSERT_EQ(Extended::FromInt64(signedInteger),
                  FromLongDouble(static_cast<long double>(loadedInteger)));
    }
}

#endif

} // namespace
} // namespace vorlith
