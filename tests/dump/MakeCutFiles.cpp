// Writes the inputs of vorlith-dump's test of files cut short: one DLL of forms whole, and the
// same cut before its resource directory, inside the name of its last form, and inside the
// data of the form whose data comes last; with layout.txt, which gives the offsets that the
// messages name, as "KEY VALUE" lines.
//   make-cut-files OUTDIR  ->  whole.dll nodir.dll name.dll data.dll layout.txt
#include "writers/FormStreamWriter.h"
#include "writers/PeWriter.h"
#include "writers/SaveBytes.h"

#include <cstdio>
#include <string>

using namespace vorlith::test;

namespace {

std::vector<std::uint8_t> Form(const char* className, const char* name) {
    FormStreamWriter w;
    w.Signature().Object(className, name).Property("Caption").Str(name).EndList().EndList();
    return w.Bytes();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-cut-files OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const PeImage whole = PeWriter()
                              .Add(10, "TABOUT", 0, Form("TAbout", "About"))
                              .Add(10, "PACKAGEINFO", 0, {0, 0, 0, 0, 1, 2, 3})
                              .Add(10, "TMAINFORM", 0, Form("TMainForm", "MainForm"))
                              .Add(3, 1, 0, {1, 2, 3})
                              .Build();
    // The last name and the last data of type 10, whatever order the writer lays them out in.
    std::size_t lastName = 0, lastData = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (whole.Resources[i].NameString > whole.Resources[lastName].NameString)
            lastName = i;
        if (whole.Resources[i].Data > whole.Resources[lastData].Data)
            lastData = i;
    }
    const char* names[] = {"TABOUT", "PACKAGEINFO", "TMAINFORM"};
    PeImage noDirectory = whole, name = whole, data = whole;
    noDirectory.Truncate(whole.Root);
    name.Truncate(whole.Resources[lastName].NameString + 4);
    data.Truncate(whole.Resources[lastData].Data + 8);
    const std::string layout =
        "root " + std::to_string(whole.Root) + "\nname " + names[lastName] + "\nname_offset " +
        std::to_string(whole.Resources[lastName].NameString) + "\ndata " + names[lastData] +
        "\ndata_offset " + std::to_string(whole.Resources[lastData].Data) + "\ndata_size " +
        std::to_string(whole.Get32(whole.Resources[lastData].DataEntry + 4)) + "\n";
    if (!SaveBytes(dir + "/whole.dll", whole.Bytes) ||
        !SaveBytes(dir + "/nodir.dll", noDirectory.Bytes) ||
        !SaveBytes(dir + "/name.dll", name.Bytes) || !SaveBytes(dir + "/data.dll", data.Bytes) ||
        !SaveBytes(dir + "/layout.txt", std::vector<std::uint8_t>(layout.begin(), layout.end()))) {
        std::fprintf(stderr, "make-cut-files: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
