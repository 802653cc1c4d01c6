// The shapes of large form stream that the conversions are measured on: many small properties,
// a long binary value, long strings, strings dense in "#" codes, and the later value kinds.
// Each is some tens of megabytes of text.
#pragma once

#include "writers/FormStreamWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorlith::bench {

using test::FormStreamWriter;

inline std::vector<std::uint8_t> Properties() {
    FormStreamWriter w;
    w.Signature().Object("TMainForm", "MainForm");
    w.EndList();
    for (int i = 0; i < 100000; ++i) {
        w.Object("TEdit", "Edit" + std::to_string(i));
        w.Property("Left").Int(i % 640).Property("Top").Int(-(i % 480));
        w.Property("Width").Int(70000 + i).Property("TabOrder").Int(i % 100);
        w.Property("Text").Str("Edit " + std::to_string(i));
        w.Property("Color").Identifier("clBtnFace");
        w.Property("Anchors").SetValue({"akLeft", "akTop", "akRight"});
        w.Property("Enabled").Bool(i % 3 != 0);
        w.EndList().EndList();
    }
    return w.EndList().Bytes();
}

// A form whose one value is megabytes of binary data.
inline std::vector<std::uint8_t> BinaryOf(std::size_t megabytes) {
    std::vector<std::uint8_t> data(megabytes << 20);
    std::uint32_t x = 12345;
    for (auto& b : data) {
        x = x * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(x >> 23);
    }
    FormStreamWriter w;
    w.Signature().Object("TImage", "Picture").Property("Picture.Data").BinaryValue(data);
    return w.EndList().EndList().Bytes();
}

inline std::vector<std::uint8_t> Binary() {
    return BinaryOf(16);
}

inline std::vector<std::uint8_t> Strings() {
    std::string line;
    for (int i = 0; i < 400; ++i)
        line += i % 7 == 0 ? "It's a line\r\n" : i % 11 == 0 ? "\ttabbed " : "plain text words ";
    FormStreamWriter w;
    w.Signature().Object("TMemo", "Memo").Property("Lines.Strings").BeginList();
    for (int i = 0; i < 4000; ++i)
        w.LongStr(line);
    return w.EndList().EndList().EndList().Bytes();
}

// Long strings dense in control characters: a "#" code every fifth character.
inline std::vector<std::uint8_t> EscapeDense() {
    std::string line;
    for (int i = 0; i < 1200; ++i)
        line += std::string("word") + static_cast<char>(1 + i % 31);
    FormStreamWriter w;
    w.Signature().Object("TMemo", "Memo").Property("Lines.Strings").BeginList();
    for (int i = 0; i < 4000; ++i)
        w.LongStr(line);
    return w.EndList().EndList().EndList().Bytes();
}

// The value kinds of later class-library versions throughout (read with --later-kinds): wide
// and UTF-8 strings holding non-ASCII characters, singles, doubles, dates and currency.
inline std::vector<std::uint8_t> LaterKindsRich() {
    FormStreamWriter w;
    w.Signature().Object("TTranslatedForm", "TranslatedForm");
    w.EndList();
    for (int i = 0; i < 60000; ++i) {
        w.Object("TLabel", "Label" + std::to_string(i));
        w.Property("Caption").WideStr(u"\u041D\u0430\u0441\u0442\u0440\u043E\u0439\u043A\u0438 " +
                                      std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
        w.Property("Hint").Utf8Str(
            "caf\xC3\xA9 \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC, " +
            std::to_string(i));
        w.Property("Font.Name").WideStr(u"Segoe UI");
        w.Property("Zoom").SingleValue(0x3FC00000 + static_cast<std::uint32_t>(i % 64));
        w.Property("Ratio").DoubleValue(0x3FB999999999999A + static_cast<std::uint64_t>(i % 8));
        w.Property("Scale").DoubleValue(0x4059000000000000); // 100
        w.Property("Stamp").DateValue(0x40E61D7000000000);
        w.Property("Price").CurrencyValue(15000 + i);
        w.Property("Tag").Int64Value(-5000000000 - i);
        w.EndList().EndList();
    }
    return w.EndList().Bytes();
}

} // namespace vorlith::bench
