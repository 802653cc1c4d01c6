// Form streams that the window tests and the window benchmarks show: one whose form text is
// mostly the lines of a picture's binary data, as the largest real forms are, and small ones.
#pragma once

#include "writers/FormStreamWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlith::test {

// A form with an image whose picture data gives about textBytes of form text: every 32 bytes
// of data are a line of 64 hexadecimal digits, indented by 6 blanks.
inline std::vector<std::uint8_t> PictureForm(std::size_t textBytes) {
    std::vector<std::uint8_t> picture(textBytes * 32 / 72);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>(i * 41 + 7);
    FormStreamWriter w;
    w.Signature().Object("TPictureForm", "PictureForm");
    w.Property("Caption").Str("Pictures").EndList();
    w.Object("TImage", "Image1").Property("Left").Int(8);
    w.Property("Picture.Data").BinaryValue(picture).EndList().EndList();
    w.EndList();
    return w.Bytes();
}

// A small form whose caption is a sentence longer than the text view is wide.
inline std::vector<std::uint8_t> SmallForm() {
    std::string caption;
    for (int i = 0; i < 12; ++i)
        caption += "words that wrap ";
    caption += "end";
    FormStreamWriter w;
    w.Signature().Object("TSmallForm", "SmallForm").Property("Caption").Str(caption);
    w.Property("Left").Int(3).EndList();
    w.Object("TButton", "Button1").Property("Top").Int(20).EndList().EndList();
    w.EndList();
    return w.Bytes();
}

} // namespace vorlith::test
