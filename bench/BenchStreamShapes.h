// The three shapes of large form stream that the conversions are measured on: many small
// properties, a long binary value, long strings. Each is some tens of megabytes of text.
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

} // namespace vorlith::bench
