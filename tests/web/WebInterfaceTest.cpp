// The page's interface over files built here: names with which are forms, the exact text, the
// scene measured by the page's measure, and pictures as files a browser decodes.
#include "web/WebInterface.h"

#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "writers/FormStreamWriter.h"
#include "writers/PeWriter.h"
#include "writers/TestForms.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using test::FormStreamWriter;
using test::PeWriter;

// A PNG picture's signature and header, 2 by 3 pixels: what the preview finds a PNG picture by.
std::vector<std::uint8_t> PngHeader() {
    // After the eight signature bytes comes one IHDR chunk: length 13, its name, width 2 and
    // height 3 as four-byte big-endian numbers, five more header bytes and four in the place of
    // the CRC. No image data follows, so the tests only compare these bytes.
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
            0,    0,   2,   0,   0,    0,    3,    8,    6, 0, 0, 0,  1,   2,   3,   4};
}

std::vector<std::uint8_t> PictureLabelForm() {
    // A class name stands before the picture's own bytes, as a length and its characters: 6 and
    // TPngXX. The 6 must change with the name.
    std::vector<std::uint8_t> picture = {6, 'T', 'P', 'n', 'g', 'X', 'X'};
    for (const std::uint8_t b : PngHeader())
        picture.push_back(b);
    FormStreamWriter w;
    w.Signature().Object("TLabelForm", "LabelForm").Property("ClientWidth").Int(200);
    w.Property("ClientHeight").Int(100).EndList();
    w.Object("TLabel", "Label1").Property("Left").Int(8).Property("Top").Int(9);
    w.Property("Caption").Str("He&llo").EndList().EndList();
    w.Object("TImage", "Image1").Property("Left").Int(50).Property("Width").Int(2);
    w.Property("Height").Int(3).Property("Picture.Data").BinaryValue(picture).EndList().EndList();
    w.EndList();
    return w.Bytes();
}

std::vector<std::uint8_t> DamagedForm() {
    // The first half of a good form still has its header, so it is listed as a form and gives some
    // text before the reading fails.
    std::vector<std::uint8_t> bytes = test::SmallForm();
    bytes.resize(bytes.size() / 2);
    return bytes;
}

std::string Result() {
    // Built from pointer and size, because a picture's bytes contain zeros, at which a C string
    // would end.
    return {reinterpret_cast<const char*>(vorlith_result()), vorlith_result_size()};
}

int Open(const std::vector<std::uint8_t>& image) {
    return vorlith_open(image.data(), image.size());
}

class WebInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        PeWriter w;
        // The tests name resources by place: 0 is TSMALLFORM, 1 TLABELFORM, 2 LOGO and 3 TDAMAGED.
        // These numbers rest on the order of the Add calls, which KeepOrder holds.
        w.KeepOrder();
        w.Add(10, "TSMALLFORM", 0, test::SmallForm());
        w.Add(10, "TLABELFORM", 0, PictureLabelForm());
        w.Add(10, "LOGO", 0, {'B', 'M', 0, 0});
        w.Add(10, "TDAMAGED", 0, DamagedForm());
        ASSERT_EQ(Open(w.Build().Bytes), 0) << vorlith_message();
    }
    void TearDown() override { vorlith_close(); }
};

TEST_F(WebInterfaceTest, NamesAreListedInStoredOrderWithTheFormsMarked) {
    ASSERT_EQ(vorlith_names(), 0);
    EXPECT_EQ(Result(), "[\n{\"name\":\"TSMALLFORM\",\"form\":true},\n"
                        "{\"name\":\"TLABELFORM\",\"form\":true},\n"
                        "{\"name\":\"LOGO\",\"form\":false,\"why\":\"a bitmap\"},\n"
                        "{\"name\":\"TDAMAGED\",\"form\":true}\n]");
}

TEST_F(WebInterfaceTest, TextIsTheConversionsExactBytes) {
    const std::vector<std::uint8_t> stream = test::SmallForm();
    TMemoryStream input, output;
    input.Write(stream.data(), stream.size());
    // Writing leaves the position at the end, where the conversion would find nothing to read.
    input.SetPosition(0);
    FormStreamToText(input, output);
    const std::vector<std::uint8_t> expected = output.TakeBytes();

    ASSERT_EQ(vorlith_text(0), 0) << vorlith_message();
    EXPECT_EQ(Result(), std::string(expected.begin(), expected.end()));
    EXPECT_STREQ(vorlith_message(), "");
}

TEST_F(WebInterfaceTest, TheSceneMeasuresTextsThroughThePagesMeasure) {
    ASSERT_EQ(vorlith_scene(1), 0) << vorlith_message();
    const std::string json = Result();
    EXPECT_NE(json.find("\"client\":[200,100]"), std::string::npos) << json;
    // Away from a page the measure takes half the font's 11 pixels a character ("Hello", its
    // accelerator's "&" not shown) and a line of 14.
    EXPECT_NE(
        json.find("\"name\":\"Label1\",\"class\":\"TLabel\",\"kind\":\"label\",\"parent\":null,"
                  "\"bounds\":[8,9,28,14]"),
        std::string::npos)
        << json;
    // The width of 28 above comes from 5 characters of 5.5 pixels, 27.5. The id 2 here is the
    // number that vorlith_picture takes for this image.
    EXPECT_NE(json.find("\"id\":2,\"name\":\"Image1\""), std::string::npos) << json;
}

TEST_F(WebInterfaceTest, APictureIsTheFileItHoldsForTheBrowserToDecode) {
    // Pictures are asked for by an object's id in the scene, so the scene is made first. The
    // return value tells the picture's kind, 0 for none, and the result leaves out the class name
    // stored before the PNG.
    ASSERT_EQ(vorlith_scene(1), 0);
    EXPECT_EQ(vorlith_picture(2), 2); // PNG
    const std::vector<std::uint8_t> png = PngHeader();
    EXPECT_EQ(Result(), std::string(png.begin(), png.end()));
    EXPECT_EQ(vorlith_picture(1), 0); // the label has none
    EXPECT_EQ(vorlith_result_size(), 0u);
}

TEST_F(WebInterfaceTest, WhatIsNoReadableFormFailsWithItsReason) {
    struct Case {
        const char* What;
        int (*Call)();
        const char* Message;
    };
    // Lambdas that capture nothing convert to plain function pointers, so one table holds calls of
    // different functions. The list has places 0 to 3, which makes 4 the first beyond it.
    const Case cases[] = {
        {"a bitmap's text", [] { return vorlith_text(2); }, "Incorrect format ("},
        {"a damaged form's text", [] { return vorlith_text(3); }, "Incorrect format ("},
        {"a damaged form's scene", [] { return vorlith_scene(3); }, "Incorrect format ("},
        {"a name beyond the list", [] { return vorlith_text(4); }, "no type-10 resource"},
        {"a negative place", [] { return vorlith_scene(-1); }, "no type-10 resource"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Call(), 1) << c.What;
        EXPECT_EQ(std::string(vorlith_message()).rfind(c.Message, 0), 0u)
            << c.What << ": " << vorlith_message();
    }
    // A damaged form gives the text converted before the damage.
    vorlith_text(3);
    // Other cases made calls after this form's text was first asked for, so it is converted once
    // more before the result is read.
    EXPECT_EQ(Result().rfind("object SmallForm: TSmallForm\r\n", 0), 0u) << Result();
}

TEST(WebInterfaceOpenTest, FilesWithoutFormsSayWhy) {
    const std::vector<std::uint8_t> junk = {'M', 'Z', 1, 2, 3};
    // No fixture has opened a file here, and after a failed open there are no names to list, so
    // vorlith_names fails too.
    EXPECT_EQ(Open(junk), 11);
    EXPECT_EQ(std::string(vorlith_message()).rfind("not a PE image", 0), 0u) << vorlith_message();
    EXPECT_EQ(vorlith_names(), 1);

    PeWriter w;
    w.Add(3, 1, 0, {1, 2, 3}); // an icon, and no type 10
    // A PE image without forms still opens with 0; the lack of them shows only when the names are
    // asked for.
    ASSERT_EQ(Open(w.Build().Bytes), 0);
    EXPECT_EQ(vorlith_names(), 1);
    EXPECT_STREQ(vorlith_message(), "No forms found in this file");
    vorlith_close();
}

} // namespace
} // namespace vorlith
