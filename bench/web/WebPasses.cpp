// The page's work, timed as a whole process: FILE opened through the page's interface, then
// PASSES times the text and the scene of every form in it. The same program is built natively
// and as WebAssembly (run under node), for bench/scripts/compare-web.sh to time side by side.
//   web-passes FILE PASSES
#include "web/WebInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: web-passes FILE PASSES\n", stderr);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    if (!file.is_open() || vorlith_open(bytes.data(), bytes.size()) != 0 || vorlith_names() != 0) {
        std::fprintf(stderr, "web-passes: %s: cannot be read: %s\n", argv[1], vorlith_message());
        return 1;
    }
    const std::string names(reinterpret_cast<const char*>(vorlith_result()), vorlith_result_size());
    const int count = static_cast<int>(std::count(names.begin(), names.end(), '\n')) - 1;
    const int passes = std::atoi(argv[2]);
    std::size_t text = 0, scenes = 0;
    for (int pass = 0; pass < passes; ++pass)
        for (int index = 0; index < count; ++index) {
            if (vorlith_text(index) == 0)
                text += vorlith_result_size();
            if (vorlith_scene(index) == 0)
                scenes += vorlith_result_size();
        }
    std::printf("%d passes over %d names: %zu bytes of text, %zu of scene JSON\n", passes, count,
                text, scenes);
    return 0;
}
