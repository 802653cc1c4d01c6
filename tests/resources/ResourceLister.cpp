// Lists every resource of PE files the way the window reaches them: each type in stored order,
// the names that enumerating the type gives, and what a language-0 lookup of each name's text
// finds (for a numeric name also of "#n"), with the size and a checksum of the bytes. Its output
// is compared line for line with pefile-listing.py's.
//
//   resource-lister FILE...
//   resource-lister --from LIST    the files named in LIST, one per line ("-": stdin)
#include "resources/ResourceModule.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <vector>

namespace {

using vorlith::ResourceId;
using vorlith::ResourceInfo;
using vorlith::ResourceModule;

// zlib's CRC-32, so that the listing matches Python's zlib.crc32.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string Escape(const std::string& text) {
    std::string out;
    char hex[8];
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out.push_back(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    return out;
}

std::string Shown(const ResourceId& id) {
    std::string shown(1, id.IsNumber() ? '#' : '"');
    shown += id.IsNumber() ? std::to_string(id.Number()) : Escape(id.Name()) + '"';
    return shown;
}

std::string Lookup(const ResourceModule& module, const ResourceId& type, const std::string& name) {
    ResourceInfo info;
    if (!module.FindResource(type, name, 0, info))
        return "none";
    if (info.Offset == vorlith::NoResourceOffset)
        return "unmapped+" + std::to_string(info.Size);
    const std::vector<std::uint8_t> bytes = module.ReadResource(info);
    char line[80];
    std::snprintf(line, sizeof line, "%llx+%u:%zu:%08x",
                  static_cast<unsigned long long>(info.Offset), info.Size, bytes.size(),
                  Crc32(bytes));
    return line;
}

struct Lister {
    std::string Out;
};

bool ListName(const ResourceModule& module, const ResourceId& type, const ResourceId& name,
              void* context) {
    auto& out = static_cast<Lister*>(context)->Out;
    const std::string text = vorlith::ResourceIdToText(name);
    out += "  NAME " + Shown(name) + " text=" + Lookup(module, type, text);
    if (name.IsNumber())
        out += " hash=" + Lookup(module, type, "#" + text);
    out += '\n';
    return true;
}

bool ListType(const ResourceModule& module, const ResourceId& type, void* context) {
    static_cast<Lister*>(context)->Out += "TYPE " + Shown(type) + "\n";
    module.EnumNames(type, ListName, context);
    return true;
}

void List(const std::string& path) {
    Lister lister;
    lister.Out = "FILE " + path + "\n";
    std::uint32_t error = 0;
    const std::unique_ptr<ResourceModule> module = ResourceModule::Load(path, error);
    if (module)
        module->EnumTypes(ListType, &lister);
    else
        lister.Out += "ERROR " + std::to_string(error) + "\n";
    std::fwrite(lister.Out.data(), 1, lister.Out.size(), stdout);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    if (argc == 3 && std::string(argv[1]) == "--from") {
        std::ifstream file;
        std::istream& in = std::string(argv[2]) == "-" ? std::cin : (file.open(argv[2]), file);
        if (!in) {
            std::fprintf(stderr, "resource-lister: cannot read %s\n", argv[2]);
            return 2;
        }
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                paths.push_back(line);
    } else {
        paths.assign(argv + 1, argv + argc);
    }
    for (const std::string& path : paths)
        List(path);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
