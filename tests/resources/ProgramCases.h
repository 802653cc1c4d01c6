// The programs that the resource writer's tests change: the shapes real programs come in, each
// holding the same resources, and a change that replaces, adds and removes some of them.
#pragma once

#include "writers/ProgramShapes.h"
#include "writers/TestForms.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vorlith::test {

struct ProgramCase {
    std::string Name;
    std::function<PeImage()> Build;
    bool InPlace = false; // the resource section is the last one and is rebuilt where it is
};
inline void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.Name;
}

// The resources every shape holds: forms under type 10, two languages of one, a string table,
// a named type; before them a code section of one instruction where the program starts.
inline PeWriter ProgramResources() {
    PeWriter w;
    w.SectionBefore({".text", 0x1000, 0x10, 0x200, 0x200})
        .SectionRva(0x2000)
        .ResourceFileOffset(0x400);
    w.Add(10, "TMAINFORM", 0, SmallForm())
        .Add(10, "TABOUTBOX", 0x409, PictureForm(3000))
        .Add(10, "TABOUTBOX", 0x407, PictureForm(200))
        .Add(10, 300, 0, {1, 2, 3})
        .Add(6, 1, 0x409, PatternBytes(77, 6))
        .Add("MYDATA", "ITEM", 0, PatternBytes(10, 7));
    return w;
}

// The image of the program's resources, its code in place.
inline PeImage ProgramImage(bool pe32Plus = false) {
    PeImage image = ProgramResources().Pe32Plus(pe32Plus).Build();
    const PeLayout layout = LayoutOf(image.Bytes);
    image.Bytes.at(0x200) = 0xC3; // ret
    image.Patch32(layout.OptionalHeader + 16, 0x1000);
    image.Patch32(layout.SectionHeader(0) + 36, 0x60000020); // code, executable, readable
    image.Patch32(layout.SizeOfInitializedData(), image.Get32(layout.SectionHeader(1) + 16));
    return image;
}

// What is added to the program's image, in the order of the fields.
struct ProgramShape {
    bool Pe32Plus = false;
    bool RelocationsAfter = false; // a .reloc section after the resources
    bool NoRelocations = false;    // relocations stripped, a .data section after the resources
    bool Overlay = false;          // bytes after the last section
    bool Symbols = false; // the overlay begins with a COFF symbol table, as linkers leave one
    std::uint32_t CheckSum = 0;
    bool Certificate = false; // a certificate table at the end
};

inline PeImage ShapedImage(const ProgramShape& shape) {
    PeImage image = ProgramImage(shape.Pe32Plus);
    if (shape.RelocationsAfter)
        AppendSection(image, ".reloc", RelocationBlock(), 0x42000040, BaseRelocationDirectory);
    if (shape.NoRelocations) {
        StripRelocations(image);
        AppendSection(image, ".data", PatternBytes(3000, 13), 0xC0000040);
    }
    if (shape.Overlay) {
        if (shape.Symbols)
            image.Patch32(LayoutOf(image.Bytes).FileHeader + 8,
                          static_cast<std::uint32_t>(image.Bytes.size()));
        AppendOverlay(image, PatternBytes(70000, 11));
    }
    image.Patch32(LayoutOf(image.Bytes).CheckSum(), shape.CheckSum);
    if (shape.Certificate)
        AppendCertificate(image, PatternBytes(1000, 12));
    return image;
}

inline std::vector<ProgramCase> ProgramCases() {
    struct Row {
        const char* Name;
        ProgramShape Shape;
        bool InPlace;
    };
    const Row rows[] = {
        {"ResourcesLast", {}, true},
        {"ResourcesLastWithOverlay", {.Overlay = true, .Symbols = true}, true},
        {"ResourcesLastSignedWithChecksum",
         {.Overlay = true, .CheckSum = 0x1234, .Certificate = true},
         true},
        {"RelocationsAfterResources", {.RelocationsAfter = true}, false},
        {"NotLastSignedWithOverlay",
         {.RelocationsAfter = true, .Overlay = true, .CheckSum = 0x1234, .Certificate = true},
         false},
        {"NoRelocations", {.NoRelocations = true, .Overlay = true}, false},
        {"Pe32PlusNotLast",
         {.Pe32Plus = true, .RelocationsAfter = true, .Overlay = true, .Symbols = true},
         false},
        {"Pe32PlusLast", {.Pe32Plus = true, .CheckSum = 1}, true},
    };
    std::vector<ProgramCase> cases;
    for (const Row& row : rows)
        cases.push_back(
            {row.Name, [shape = row.Shape] { return ShapedImage(shape); }, row.InPlace});
    return cases;
}

} // namespace vorlith::test
