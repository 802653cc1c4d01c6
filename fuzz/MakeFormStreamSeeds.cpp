// Writes the seed corpus of FuzzFormStreamToText: small form streams that between them use
// every kind of value, prefix and nesting, and a few that fail in each way.
//   make-form-stream-seeds DIR
#include "FormStreamMutator.h"
#include "SampleForms.h"
#include "writers/LaterKindsForms.h"
#include "writers/SaveBytes.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using vorlith::test::FormStreamWriter;

// A root object with the properties that add gives it.
FormStreamWriter Form(const std::function<void(FormStreamWriter&)>& add) {
    // add has to close every list, collection and item that it opens, because Form closes just the
    // root's own two lists after it.
    FormStreamWriter w;
    w.Signature().Object("TForm", "Form");
    add(w);
    // The first EndList ends the root's properties, the second its list of child objects, which is
    // empty here.
    return w.EndList().EndList();
}

// Seeds are numbered by their place in this vector, so a new one put in the middle renames the
// files of all that follow.
std::vector<FormStreamWriter> Seeds() {
    std::vector<FormStreamWriter> seeds;
    FormStreamWriter dialog;
    vorlith::sample::WriteDialog(dialog);
    // A copy goes in, since dialog is needed again below for the cut stream.
    seeds.push_back(dialog);
    FormStreamWriter kinds;
    vorlith::sample::WriteKinds(kinds);
    seeds.push_back(kinds);
    seeds.push_back(Form([](FormStreamWriter& w) {
        // The three values need one, two and four bytes as signed integers.
        w.Property("I").Int(1).Property("J").Int(-300).Property("K").Int(100000);
        // Floats are given as sign and exponent, then mantissa, in the 80-bit format, whose top
        // mantissa bit is the integer part. Exponent 0x3FFF scales by 1, so 0xC000000000000000 is
        // 1.5; 0x4000000000000000 lacks the integer bit and is unnormal.
        w.Property("F")
            .Float(0x3FFF, 0xC000000000000000)
            .Property("G")
            .Float(0x3FFF, 0x4000000000000000);
        // A quiet NaN, then negative zero.
        w.Property("N").Float(0x7FFF, 0xC000000000000000).Property("Z").Float(0x8000, 0);
    }));
    seeds.push_back(Form([](FormStreamWriter& w) {
        w.Property("S").Str("It's\r\nhere").Property("E").Str("");
        // 70 letters, a quote, a tab and 64 more letters: 136 characters, with the two awkward
        // ones in the middle.
        w.Property("L").LongStr(std::string(70, 'A') + "'\t" + std::string(64, 'b'));
        // Bytes just outside printable ASCII, at 0x7F and from 0x80 up.
        w.Property("H").LongStr(std::string("\x80\xFF\x7F", 3));
    }));
    // Longer than the read-ahead: the fuzzer's inputs may then grow to where long strings are
    // converted line by line.
    seeds.push_back(Form([](FormStreamWriter& w) {
        std::string text;
        // Quotes win over line feeds: i = 0 gives a quote, 17 a line feed, 27 the letter b, and
        // 221, a multiple of both 13 and 17, a quote.
        for (int i = 0; i < 5000; ++i)
            text += static_cast<char>(i % 13 == 0 ? '\'' : i % 17 == 0 ? '\n' : 'a' + i % 26);
        w.Property("Lines.Text").LongStr(text);
    }));
    seeds.push_back(Form([](FormStreamWriter& w) {
        w.Property("B").BinaryValue({1, 2, 3}).Property("C").BinaryValue(
            std::vector<std::uint8_t>(70, 0xA5));
        // Only the counts are written, so the next property follows a negative count directly; a
        // count of 0 is a complete, empty value.
        w.Property("D").BinaryCount(-1).Property("E").BinaryCount(0);
    }));
    seeds.push_back(Form([](FormStreamWriter& w) {
        w.Property("Set").SetValue({"akLeft", "akTop"}).Property("Empty").SetValue({});
        w.Property("L").BeginList().Int(1).BeginList().Str("x").Identifier("y").EndList().EndList();
        w.Property("T").Bool(true).Property("U").Bool(false).Property("V").NilValue();
    }));
    seeds.push_back(Form([](FormStreamWriter& w) {
        w.Property("Items").BeginCollection();
        w.Item().Property("Width").Int(40).EndList();
        // The three EndLists after the inner Item close that item, the Sub collection and the item
        // with index 3, in that order.
        w.IndexedItem(3).Property("Sub").BeginCollection().Item().EndList().EndList().EndList();
        w.Item().EndList();
        w.EndList();
    }));
    {
        FormStreamWriter w;
        // Only the panel's properties end here. Its child list stays open for the button and the
        // edit, until the last EndList.
        w.Signature().PositionedObject(1, 2, "TPanel", "Panel1").EndList();
        w.Object("TButton", "").EndList().EndList();
        w.PrefixedObject(4, "TEdit", "Edit1").Property("Text").Str("t").EndList().EndList();
        w.EndList();
        seeds.push_back(w);
    }
    {
        FormStreamWriter w;
        w.Signature().Object("TForm", "Form").EndList();
        // Each object ends its properties but not its children, so the next one nests inside it.
        // The 41 EndLists below close these 40 child lists and the form's own.
        for (int i = 0; i < 40; ++i)
            w.Object("T", "").EndList();
        for (int i = 0; i < 41; ++i)
            w.EndList();
        seeds.push_back(w);
    }
    // Lists nested just beyond what the conversion reads.
    seeds.push_back(Form([](FormStreamWriter& w) {
        w.Property("Deep");
        // As many lists are closed as opened, so depth alone makes this stream fail; the count
        // must stay above the conversion's limit.
        for (int i = 0; i < 1025; ++i)
            w.BeginList();
        for (int i = 0; i < 1025; ++i)
            w.EndList();
    }));
    // Pictures of every kind in the properties that hold them, each framed as its property
    // frames it, and an image list's bitmap.
    {
        namespace f = vorlith::fuzz;
        using f::Framed;
        using f::Framing;
        FormStreamWriter w;
        w.Signature().Object("TForm", "Pictures");
        // An icon goes in without any framing. Its two images start at 6 + 2 * 16 = 38 and, as the
        // first takes 296 bytes, at 334.
        w.Property("Icon.Data").BinaryValue(f::Icon({f::IconBitmap(16, 4), f::IconBitmap(32, 32)}));
        w.EndList();
        const std::pair<const char*, f::Bytes> images[] = {
            {"TBitmap", f::BitmapFile(12, 10, 8)},
            {"TBitmap", f::BitmapFile(40, 30, 8, true)},
            {"TBitmap", f::TopDown(f::BitmapFile(10, 12, 32))},
            {"TBitmap", f::CoreBitmapFile(14, 6, 4)},
            {"TPngImage", f::Png(20, 16, 6, 16)},
            {"TPngImage", f::Png(9, 7, 3, 7)},
            {"TJPEGImage", f::Jpeg(8, 8)},
            {"TIcon", f::Icon({{16, 16, f::Png(16, 16, 6, 16)}})},
        };
        int n = 0;
        // The name's ++n is evaluated before the later Int argument, as C++17 orders chained
        // calls, so Image1 gets Left 38 and Image8 gets 248.
        for (const auto& [className, picture] : images)
            w.Object("TImage", "Image" + std::to_string(++n))
                .Property("Left")
                .Int(8 + 30 * n)
                .Property("Picture.Data")
                .BinaryValue(Framed(picture, Framing::Named, className))
                .EndList()
                .EndList();
        w.Object("TSpeedButton", "Button").Property("Glyph.Data");
        // The size in front is 14 + 40 + 64 + 128 = 246 bytes: headers, 16 palette entries and 16
        // rows of 8 bytes.
        w.BinaryValue(Framed(f::BitmapFile(16, 16, 4), Framing::Sized, ""));
        w.EndList().EndList();
        w.Object("TBitBtn", "BitBtn").Property("Glyph.Data");
        // 18 pixels of 24 bits take 54 bytes, so each row is padded to 56.
        w.BinaryValue(Framed(f::BitmapFile(18, 18, 24), Framing::Sized, ""));
        w.EndList().EndList();
        w.Object("TImage", "Stored").Property("Image.Data");
        w.BinaryValue(Framed(f::Png(4, 4, 2, 4), Framing::NamedSized, "TPngImage"));
        w.EndList().EndList();
        w.Object("TImageList", "Images").Property("Bitmap");
        w.BinaryValue(f::BitmapFile(64, 16, 24));
        w.EndList().EndList();
        w.EndList();
        seeds.push_back(w);
    }
    // The value kinds of later class-library versions.
    seeds.push_back(FormStreamWriter().Raw([] {
        // Building the string from a range keeps zero bytes, at which a C string would end.
        const std::vector<std::uint8_t> later = vorlith::test::LaterKindsForm();
        return std::string(later.begin(), later.end());
    }()));
    // Failures: a signature, a cut, a wrong tag, a long length, an unnormal float.
    seeds.push_back(FormStreamWriter().Raw("TPF1"));
    seeds.push_back(FormStreamWriter().Raw(dialog.Text().substr(0, dialog.Bytes().size() / 2)));
    seeds.push_back(Form([](FormStreamWriter& w) { w.Property("X").Byte(0x0F); }));
    // The length promises 2147483647 bytes, but just the list ends from Form follow.
    seeds.push_back(Form([](FormStreamWriter& w) { w.Property("X").LongStrLength(0x7FFFFFFF); }));
    seeds.push_back(Form([](FormStreamWriter& w) { w.Property("X").BinaryCount(0x7FFFFFFF); }));
    return seeds;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make-form-stream-seeds DIR\n", stderr);
        return 2;
    }
    int n = 0;
    for (const FormStreamWriter& seed : Seeds()) {
        // The mutators' tree holds every stream that reads exactly: written back, it is the
        // same bytes.
        const auto& bytes = seed.Bytes();
        // A seed that ReadStream rejects skips the comparison and is still saved, as the failing
        // seeds must be.
        if (const auto tree = vorlith::fuzz::ReadStream(bytes.data(), bytes.size());
            tree && vorlith::fuzz::WriteStream(*tree) != bytes) {
            std::fprintf(stderr, "make-form-stream-seeds: seed %d changes when written back\n", n);
            return 1;
        }
        // n advances only here, so the message above names the number that the seed's file would
        // have had.
        const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(n++) + ".form";
        if (!vorlith::test::SaveBytes(path, seed.Bytes())) {
            std::fprintf(stderr, "make-form-stream-seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
