// Writes the seed corpus of FuzzResourceModule: small PE32 and PE32+ images whose resources
// hold form streams, in the layouts that the reader treats differently.
//   make-resource-module-seeds DIR
#include "writers/FormStreamWriter.h"
#include "writers/PeWriter.h"
#include "writers/SaveBytes.h"
#include "writers/SharedTablesImage.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using vorlith::test::FormStreamWriter;
using vorlith::test::PeSection;
using vorlith::test::PeWriter;
using vorlith::test::SharedTablesShape;

std::vector<std::uint8_t> MainForm() {
    FormStreamWriter w;
    w.Signature().Object("TMainForm", "MainForm");
    w.Property("Left").Int(35).Property("Caption").Str("Vorlith").Property("Visible").Bool(true);
    w.EndList();
    w.Object("TListBox", "NamesListBox").Property("Width").Int(200).EndList().EndList();
    return w.EndList().Bytes();
}

PeWriter Typical() {
    PeWriter w;
    w.Add(10, "TMAINFORM", 0, MainForm())
        .Add(10, "PACKAGEINFO", 0, {0, 0, 0, 0, 1, 2})
        .Add(10, 200, 0, MainForm())
        .Add(10, "TWOLANGS", 0x407, MainForm())
        .Add(10, "TWOLANGS", 0x409, {'T', 'P', 'F', '0'})
        .Add("10", "STRINGTYPED", 0, MainForm())
        .Add(10, "#-1", 0, MainForm())
        .Add(10, "# +7", 0, MainForm())
        .Add(10, "#70000", 0, MainForm())
        .Add(3, 1, 0, {1, 2, 3, 4});
    return w;
}

// A directory of many forms, named and numbered, as a large program stores it.
PeWriter ManyForms() {
    PeWriter w;
    for (int i = 0; i < 2000; ++i) {
        w.Add(10, ("TFORM" + std::to_string(i)).c_str(), 0, MainForm());
        w.Add(10, i + 1, 0, {'T', 'P', 'F', '0'});
    }
    return w;
}

// Directories whose names share one table of languages or one long name, or whose types all
// name one long string.
std::vector<SharedTablesShape> SharedShapes() {
    std::vector<SharedTablesShape> shapes(4);
    shapes[0].Names = shapes[0].Languages = 4096;
    shapes[0].Name = u"TFORM";
    shapes[1].Names = shapes[1].Languages = 4096;
    shapes[1].Data = MainForm();
    shapes[2].Names = 2048;
    shapes[2].Languages = 16;
    shapes[2].Name.assign(2000, u'N');
    // Many types naming one long string that reads as 10.
    shapes[3].Names = 64;
    shapes[3].Languages = 4;
    shapes[3].Data = MainForm();
    shapes[3].Types = 4096;
    shapes[3].TypeName = std::u16string(2000, u' ') + u"10";
    return shapes;
}

// Images whose headers end early: in the file header, before and inside the optional header,
// and in the data directories, behind an optional header said to hold none of them.
std::vector<vorlith::test::PeImage> CutHeaders() {
    std::vector<vorlith::test::PeImage> images;
    for (std::uint32_t cut : {0x44u + 10, 0x58u + 1, 0x58u + 50, 0x58u + 100}) {
        vorlith::test::PeImage image = Typical().Build();
        if (cut == 0x58 + 100) {
            image.Patch16(0x44 + 2, 0);   // NumberOfSections
            image.Patch16(0x44 + 16, 96); // SizeOfOptionalHeader
        }
        image.Truncate(cut);
        images.push_back(std::move(image));
    }
    return images;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::vector<PeWriter> seeds;
    seeds.push_back(Typical());
    seeds.push_back(Typical().Pe32Plus());
    seeds.push_back(Typical().KeepOrder());
    seeds.push_back(Typical().SizeOfHeaders(0x1000).ResourceFileOffset(0x400).SectionRva(0x400));
    seeds.push_back(
        Typical().SectionRva(0x3000).SectionBefore({".text", 0x1000, 0x2000, 0x200, 0}));
    seeds.push_back(PeWriter().Add(10, "TMAINFORM", 0, MainForm()));
    seeds.push_back(PeWriter());
    seeds.push_back(PeWriter().NoResources());
    seeds.push_back(ManyForms());
    std::vector<std::vector<std::uint8_t>> images;
    try {
        for (const PeWriter& seed : seeds)
            images.push_back(seed.Build().Bytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const SharedTablesShape& shape : SharedShapes())
        images.push_back(vorlith::test::SharedTablesImage(shape));
    for (vorlith::test::PeImage& image : CutHeaders())
        images.push_back(std::move(image.Bytes));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(i) + ".dll";
        if (!vorlith::test::SaveBytes(path, images[i])) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
