// Writes each program shape of the resource writer's tests and its changed copy into a folder,
// for the checks of other PE readers and of a signing tool:
//   write-program-copies DIR          DIR/SHAPE.in.exe and DIR/SHAPE.out.exe for every shape
//   write-program-copies IN OUT       OUT: IN with its TMAINFORM replaced by a larger stream
// Each line of standard output names a copy and what it holds: "FILE NAME..." under type 10.
#include "ProgramCases.h"
#include "resources/ResourceModule.h"
#include "resources/ResourceWriter.h"
#include "resources/detail/FileSource.h"

#include <cstdio>
#include <string>

namespace {

using namespace vorlith;

const ResourceId Forms = ResourceId::FromNumber(10);

void Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!test::SaveBytes(path, bytes))
        throw std::runtime_error("cannot write " + path);
}

// The copy with TMAINFORM grown, a form added and the string table removed.
std::vector<std::uint8_t> Changed(ByteSource& source, std::vector<ResourceId>* names) {
    ResourceWriter writer(source);
    writer.Replace(Forms, ResourceId::FromName("TMAINFORM"), 0, test::PictureForm(20000));
    if (writer.Languages(Forms, ResourceId::FromName("TNEWFORM")).empty())
        writer.Add(Forms, ResourceId::FromName("TNEWFORM"), 0x409, test::SmallForm());
    if (!writer.Languages(ResourceId::FromNumber(6), ResourceId::FromNumber(1)).empty())
        writer.Remove(ResourceId::FromNumber(6), ResourceId::FromNumber(1), 0x409);
    ResourceWriteResult result;
    std::vector<std::uint8_t> bytes = writer.WriteToMemory(&result);
    if (result.CertificateRemoved)
        std::fprintf(stderr, "the certificate table was removed\n");
    *names = writer.Names(Forms);
    return bytes;
}

void PrintNames(const std::string& path, const std::vector<ResourceId>& names) {
    std::printf("%s", path.c_str());
    for (const ResourceId& name : names)
        std::printf(" %s", ResourceIdToText(name).c_str());
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) try {
    if (argc == 2) {
        for (const test::ProgramCase& program : test::ProgramCases()) {
            const std::string base = std::string(argv[1]) + "/" + program.Name;
            const std::vector<std::uint8_t> in = program.Build().Bytes;
            Save(base + ".in.exe", in);
            auto source = detail::MemorySource(in);
            std::vector<ResourceId> names;
            Save(base + ".out.exe", Changed(*source, &names));
            PrintNames(base + ".out.exe", names);
        }
        return 0;
    }
    if (argc == 3) {
        std::uint32_t code = 0;
        std::string reason;
        auto source = detail::OpenFileSource(argv[1], code, &reason);
        if (!source)
            throw std::runtime_error(std::string(argv[1]) + ": " + reason);
        std::vector<ResourceId> names;
        Save(argv[2], Changed(*source, &names));
        PrintNames(argv[2], names);
        return 0;
    }
    std::fprintf(stderr, "usage: write-program-copies DIR | IN OUT\n");
    return 2;
} catch (const std::exception& error) {
    std::fprintf(stderr, "write-program-copies: %s\n", error.what());
    return 1;
}
