// Writes three large form streams for timing vorlith-dump --stream as a whole process, one of
// each shape that the conversion meets: many small properties, a long binary value, long
// strings. Each is some tens of megabytes of text.
//   make-bench-streams DIR     (writes DIR/property.form, DIR/binary.form, DIR/string.form)
#include "writers/FormStreamWriter.h"
#include "writers/SaveBytes.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using vorlith::test::FormStreamWriter;

std::vector<std::uint8_t> Properties() {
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

std::vector<std::uint8_t> Binary() {
    std::vector<std::uint8_t> data(16 * 1024 * 1024);
    std::uint32_t x = 12345;
    for (auto& b : data) {
        x = x * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(x >> 23);
    }
    FormStreamWriter w;
    w.Signature().Object("TImage", "Picture").Property("Picture.Data").BinaryValue(data);
    return w.EndList().EndList().Bytes();
}

std::vector<std::uint8_t> Strings() {
    std::string line;
    for (int i = 0; i < 400; ++i)
        line += i % 7 == 0 ? "It's a line\r\n" : i % 11 == 0 ? "\ttabbed " : "plain text words ";
    FormStreamWriter w;
    w.Signature().Object("TMemo", "Memo").Property("Lines.Strings").BeginList();
    for (int i = 0; i < 4000; ++i)
        w.LongStr(line);
    return w.EndList().EndList().EndList().Bytes();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-bench-streams DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::pair<const char*, std::vector<std::uint8_t> (*)()> streams[] = {
        {"property", Properties}, {"binary", Binary}, {"string", Strings}};
    for (const auto& [name, make] : streams) {
        const std::string path = dir + "/" + name + ".form";
        if (!vorlith::test::SaveBytes(path, make())) {
            std::fprintf(stderr, "make-bench-streams: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
