// Sample form streams: a small dialog that uses most kinds of value, and large forms for
// measuring. Shared by the sample writer and the fuzzer's seed corpus.
#pragma once

#include "writers/FormStreamWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlith::sample {

using test::FormStreamWriter;

inline void WriteDialog(FormStreamWriter& w) {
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

inline void WriteLarge(FormStreamWriter& w, bool binary, std::size_t megabytes) {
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

} // namespace vorlith::sample
