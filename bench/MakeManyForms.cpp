// Writes a PE image whose type 10 holds COUNT form resources (50,000 unless told; past 65,535
// the names are numbers), each a small form stream under its own name, for timing a listing
// against other tools on a large directory.
//   make-many-forms OUT.dll [COUNT]
#include "writers/FormStreamWriter.h"
#include "writers/PeWriter.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make-many-forms OUT.dll [COUNT]\n");
        return 2;
    }
    const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 50000;
    // A table holds at most 65,535 names and as many numbers: past the names come numbers.
    constexpr long MaxNames = 65535;
    if (count < 1 || count > 2 * MaxNames) {
        std::fprintf(stderr, "make-many-forms: COUNT must lie in 1..131070\n");
        return 2;
    }
    vorlith::test::PeWriter writer;
    writer.Pe32Plus();
    char name[32];
    for (long i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "TFORM%05ld", i);
        vorlith::test::FormStreamWriter form;
        form.Signature().Object("TForm", "Form" + std::to_string(i));
        form.Property("Tag").Int(static_cast<std::int32_t>(i)).EndList().EndList();
        if (i < MaxNames)
            writer.Add(10, name, 0, form.Bytes());
        else
            writer.Add(10, static_cast<std::uint16_t>(i - MaxNames + 1), 0, form.Bytes());
    }
    try {
        writer.Build().SaveTo(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-many-forms: %s\n", e.what());
        return 1;
    }
    return 0;
}
