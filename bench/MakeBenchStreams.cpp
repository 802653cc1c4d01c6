// Writes large form streams for timing vorlith-dump --stream as a whole process, one of each
// shape that the conversion meets: many small properties, a long binary value, long strings,
// strings dense in "#" codes, and the later value kinds (for --later-kinds). Each is some tens
// of megabytes of text.
//   make-bench-streams DIR     (writes DIR/SHAPE.form for SHAPE = property, binary, string,
//                               escape, later)
#include "BenchStreamShapes.h"
#include "writers/SaveBytes.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace vorlith::bench;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-bench-streams DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::pair<const char*, std::vector<std::uint8_t> (*)()> streams[] = {
        {"property", Properties},
        {"binary", Binary},
        {"string", Strings},
        {"escape", EscapeDense},
        {"later", LaterKindsRich}};
    for (const auto& [name, make] : streams) {
        const std::string path = dir + "/" + name + ".form";
        if (!vorlith::test::SaveBytes(path, make())) {
            std::fprintf(stderr, "make-bench-streams: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
