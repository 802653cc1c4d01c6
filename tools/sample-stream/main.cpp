// Writes sample form streams: a small dialog that uses most kinds of value, for trying
// vorlith-dump, and large streams for measuring it.
//
//   vorlith-sample-stream OUT                 the dialog
//   vorlith-sample-stream --kinds OUT         the settings window of every kind of component
//   vorlith-sample-stream --binary MB OUT     a form whose picture holds MB megabytes
//   vorlith-sample-stream --strings MB OUT    a form whose memo holds MB megabytes of text
#include "SampleForms.h"
#include "writers/SaveBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vorlith::sample::FormStreamWriter;

int Usage() {
    std::fputs("usage: vorlith-sample-stream [--kinds | --binary MB | --strings MB] OUT\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    FormStreamWriter w;
    const char* out = nullptr;
    if (argc == 2 && argv[1][0] != '-') { // an option here is no file name
        vorlith::sample::WriteDialog(w);
        out = argv[1];
    } else if (argc == 3 && std::strcmp(argv[1], "--kinds") == 0) {
        vorlith::sample::WriteKinds(w);
        out = argv[2];
    } else if (argc == 4 &&
               (std::strcmp(argv[1], "--binary") == 0 || std::strcmp(argv[1], "--strings") == 0)) {
        const long megabytes = std::strtol(argv[2], nullptr, 10);
        if (megabytes <= 0 || megabytes > 1024)
            return Usage();
        vorlith::sample::WriteLarge(w, argv[1][2] == 'b', static_cast<std::size_t>(megabytes));
        out = argv[3];
    } else {
        return Usage();
    }
    if (!vorlith::test::SaveBytes(out, w.Bytes())) {
        std::fprintf(stderr, "vorlith-sample-stream: %s: %s\n", out, std::strerror(errno));
        return 1;
    }
    return 0;
}
