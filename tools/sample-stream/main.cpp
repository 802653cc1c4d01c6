// Writes sample form streams: a small dialog that uses most kinds of value, for trying
// vorlith-dump, and large streams for measuring it.
//
//   vorlith-sample-stream OUT                 the dialog
//   vorlith-sample-stream --binary MB OUT     a form whose picture holds MB megabytes
//   vorlith-sample-stream --strings MB OUT    a form whose memo holds MB megabytes of text
#include "support/FormStreamWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vorlith::test::FormStreamWriter;

void WriteDialog(FormStreamWriter& w) {
    std::vector<std::uint8_t> glyph(120);
    for (std::size_t i = 0; i < glyph.size(); ++i)
        glyph[i] = static_cast<std::uint8_t>(i * 37 + 11);

    w.Signature().Object("TAboutBox", "AboutBox");
    w.Property("Left").Int(245).Property("Top").Int(108);
    w.Property("BorderIcons").SetValue({"biSystemMenu"});
    w.Property("BorderStyle").Identifier("bsDialog");
    w.Property("Caption").Str("About");
    w.Property("ClientHeight").Int(213).Property("ClientWidth").Int(298);
    w.Property("Color").Identifier("clBtnFace");
    w.Property("Font.Charset").Identifier("DEFAULT_CHARSET");
    w.Property("Font.Color").Identifier("clWindowText");
    w.Property("Font.Height").Int(-11);
    w.Property("Font.Name").Str("MS Sans Serif");
    w.Property("Font.Style").SetValue({});
    w.Property("Position").Identifier("poScreenCenter");
    w.Property("OnCreate").Identifier("FormCreate");
    w.Property("PixelsPerInch").Int(96).Property("TextHeight").Int(13);
    w.EndList();

    w.Object("TPanel", "Panel1");
    w.Property("Left").Int(8).Property("Top").Int(8);
    w.Property("Width").Int(281).Property("Height").Int(161);
    w.Property("BevelOuter").Identifier("bvLowered");
    w.Property("TabOrder").Int(0);
    w.EndList();
    {
        w.Object("TImage", "ProgramIcon");
        w.Property("Left").Int(8).Property("Top").Int(8);
        w.Property("Picture.Data").BinaryValue(glyph);
        w.Property("Stretch").Bool(true);
        w.Property("IsControl").Bool(true);
        w.EndList().EndList();

        w.Object("TLabel", "ProductName");
        w.Property("Left").Int(88).Property("Top").Int(16);
        w.Property("Caption").Str("Sam's Sample Program");
        w.Property("Hint").Str("A caption long enough to be written on lines of its own, "
                               "cut where each line holds sixty-four characters.");
        w.Property("ShowHint").Bool(true);
        w.EndList().EndList();

        w.Object("TMemo", "Comments");
        w.Property("Left").Int(8).Property("Top").Int(80);
        w.Property("Lines.Strings")
            .BeginList()
            .Str("First line")
            .Str("Tab\there")
            .Str("")
            .EndList();
        w.Property("ScrollBars").Identifier("ssVertical");
        w.Property("PopupMenu").NilValue();
        w.EndList().EndList();
    }
    w.EndList();

    w.Object("TListView", "Versions");
    w.Property("Columns").BeginCollection();
    w.Item().Property("Caption").Str("Name").Property("Width").Int(120).EndList();
    w.IndexedItem(1).Property("Caption").Str("Version").Property("Width").Int(60).EndList();
    w.EndList();
    w.Property("Zoom").Float(0x3FFF, 0xC000000000000000);  // 1.5
    w.Property("Scale").Float(0x4000, 0xC90FDAA22168C235); // pi
    w.EndList().EndList();

    w.PositionedObject(1, 2, "TButton", "OKButton");
    w.Property("Caption").Str("OK");
    w.Property("Default").Bool(true);
    w.Property("ModalResult").Int(1);
    w.EndList().EndList();

    w.EndList();
}

void WriteLarge(FormStreamWriter& w, bool binary, std::size_t megabytes) {
    const std::size_t size = megabytes * 1024 * 1024;
    w.Signature().Object("TForm", "Large");
    if (binary) {
        std::vector<std::uint8_t> data(size);
        for (std::size_t i = 0; i < size; ++i)
            data[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        w.Property("Picture.Data").BinaryValue(data);
    } else {
        std::string text(size, ' ');
        for (std::size_t i = 0; i < size; ++i)
            text[i] = i % 61 == 60 ? '\n' : i % 97 == 0 ? '\'' : static_cast<char>('a' + i % 26);
        w.Property("Memo.Text").LongStr(text);
    }
    w.EndList().EndList();
}

int Usage() {
    std::fputs("usage: vorlith-sample-stream [--binary MB | --strings MB] OUT\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    FormStreamWriter w;
    const char* out = nullptr;
    if (argc == 2) {
        WriteDialog(w);
        out = argv[1];
    } else if (argc == 4 &&
               (std::strcmp(argv[1], "--binary") == 0 || std::strcmp(argv[1], "--strings") == 0)) {
        const long megabytes = std::strtol(argv[2], nullptr, 10);
        if (megabytes <= 0 || megabytes > 1024)
            return Usage();
        WriteLarge(w, argv[1][2] == 'b', static_cast<std::size_t>(megabytes));
        out = argv[3];
    } else {
        return Usage();
    }
    std::FILE* file = std::fopen(out, "wb");
    if (!file || std::fwrite(w.Bytes().data(), 1, w.Bytes().size(), file) != w.Bytes().size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "vorlith-sample-stream: %s: %s\n", out, std::strerror(errno));
        return 1;
    }
    return 0;
}
