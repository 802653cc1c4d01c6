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

std::string TextOf(const Bytes& stream, bool laterKinds = false) {
    TMemoryStream input(stream);
    TMemoryStream output;
    FormStreamToText(input, output, TFormTextOptions{laterKinds});
    return {output.Bytes().begin(), output.Bytes().end()};
}

Bytes StreamOf(const std::string& text, const TFormStreamOptions& options = {}) {
    TMemoryStream input(Bytes(text.begin(), text.end()));
    TMemoryStream output;
    FormTextToStream(input, output, options);
    return {output.Bytes().begin(), output.Bytes().end()};
}

// The message of the failure to convert text, or "" when it converts.
std::string FailureOf(const std::string& text, const TFormStreamOptions& options = {}) {
    try {
        StreamOf(text, options);
    } catch (const EFormTextError& e) {
        return e.Message();
    }
    return "";
}

Bytes Written(void (*write)(FormStreamWriter&)) {
    FormStreamWriter w;
    write(w);
    return w.Bytes();
}

Bytes FileBytes(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

struct NamedStream {
    const char* Name;
    Bytes Stream;
    // Stored as real programs store their forms, so that the text gives the stream back.
    bool Canonical = true;
    bool LaterKinds = false;
};

// Every stream the project's writers make for its fixtures, and the stored layout of the main
// window.
std::vector<NamedStream> FixtureStreams() {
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

TEST(FormTextToStream, FixtureFormsComeBackByteForByte) {
    for (const NamedStream& fixture : FixtureStreams()) {
        SCOPED_TRACE(fixture.Name);
        ASSERT_FALSE(fixture.Stream.empty());
        const std::string text = TextOf(fixture.Stream, fixture.LaterKinds);
        TFormStreamOptions options;
        options.LaterKinds = fixture.LaterKinds;
        const Bytes back = StreamOf(text, options);
        EXPECT_EQ(TextOf(back, fixture.LaterKinds), text);
        if (fixture.Canonical) {
            EXPECT_TRUE(back == fixture.Stream);
        }
    }
}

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
    {"object A: T\r\n  Left = 2147483648\r\nend\r\n",
     "line 2, column 10: an integer beyond 32 bits needs the later kinds"},
    {"object A: T\r\n  Left = 99999999999999999999\r\nend\r\n",
     "line 2, column 10: the integer does not fit 32 bits"},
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
    {"object A: T\r\n  @ = 1\r\nend\r\n",
     "line 2, column 3: a property, an object or \"end\" was expected"},
    {"object A: T\r\n  \0 = 1\r\nend\r\n"sv,
     "line 2, column 3: a property, an object or \"end\" was expected"},
};

TEST(FormTextToStream, ErrorsNameTheLineAndColumn) {
    for (const ErrorCase& c : ErrorCases) {
        SCOPED_TRACE(std::string(c.Text));
        EXPECT_EQ(FailureOf(std::string(c.Text)), c.Message);
    }
}

// The places that a hook is asked about, each as "steps = text".
std::string PlaceLine(const TFormValuePlace& place) {
    std::string line;
    for (const TFormPlaceStep& step : place.Steps) {
        static constexpr const char* kinds[] = {"object", "property", "item", "element"};
        line.append(kinds[step.Kind]).append(" ").append(std::to_string(step.Index));
        if (!step.Name.empty() || !step.ClassName.empty())
            line.append(" ").append(step.Name).append(":").append(step.ClassName);
        line.append(" / ");
    }
    return line.append("= ").append(place.Text);
}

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
    EXPECT_EQ(asked, expected);
    // The stored bytes stand where the canonical 02 01 would.
    const Bytes canonical = StreamOf(text);
    ASSERT_GT(canonical.size(), 30u);
    const std::string prefix = "TPF0\x05TForm\x05"
                               "Form1\x04Left";
    ASSERT_EQ(std::string(stream.begin(), stream.begin() + prefix.size()), prefix);
    EXPECT_EQ(std::string(stream.begin() + prefix.size(), stream.begin() + prefix.size() + 5),
              std::string("\x04\x01\x00\x00\x00", 5));
    EXPECT_EQ(stream.size(), canonical.size() + 3);
    EXPECT_EQ(TextOf(stream), TextOf(canonical));
}

} // namespace
} // namespace vorlith
