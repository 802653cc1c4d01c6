// Writes forms of 1, 16 and 64 MB, each as a library holding it and as the form stream on its
// own, for measuring the memory and time of converting a form out of a file beside converting
// the same bytes from a plain file.
//   make-sized-forms DIR     (writes DIR/form-N.dll and DIR/form-N.form for N = 1, 16, 64)
#include "BenchStreamShapes.h"
#include "writers/PeWriter.h"
#include "writers/SaveBytes.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace vorlith::test;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sized-forms DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const std::size_t megabytes : {1, 16, 64}) {
        const std::vector<std::uint8_t> form = vorlith::bench::BinaryOf(megabytes);
        PeWriter dll;
        dll.Add(10, "TPICTURE", 0, form);
        const std::string base = dir + "/form-" + std::to_string(megabytes);
        if (!SaveBytes(base + ".form", form) || !SaveBytes(base + ".dll", dll.Bytes())) {
            std::fprintf(stderr, "make-sized-forms: cannot write to %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
