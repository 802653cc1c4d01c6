// Builds a PE32 image whose forms directory shares its parts as a crafted file may: every name
// under type 10 leads to one shared table of languages, every language entry in it is itself
// a directory (leading back to that table), and named entries all name one shared string;
// and, if asked, many types name one shared string and lead to that one table of names.
// A reader that walks the shared table again for each name does the product of the two
// tables' sizes in work.
//
//   SharedTablesShape shape;
//   shape.Names = 65535;
//   shape.Name = u"TFORM";
//   std::vector<std::uint8_t> image = SharedTablesImage(shape);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlith::test {

struct SharedTablesShape {
    std::uint16_t Names = 65535;     // entries under type 10
    std::uint16_t Languages = 65535; // entries of the shared table of languages
    std::u16string Name;             // the string every name entry names; empty for numbers
    std::uint32_t Gap = 0;           // bytes between the table of names and the shared table
    // When not empty, the last language entry leads to these bytes instead of a directory.
    std::vector<std::uint8_t> Data;
    // When not empty, the root holds Types entries that all name this one string and all lead
    // to the table of names; otherwise it holds the one type 10.
    std::u16string TypeName;
    std::uint16_t Types = 1;
};

inline std::vector<std::uint8_t> SharedTablesImage(const SharedTablesShape& shape) {
    constexpr std::uint32_t Headers = 0x200;
    constexpr std::uint32_t SectionRva = 0x1000;
    constexpr std::uint32_t SubDir = 0x80000000u;
    const bool namedTypes = !shape.TypeName.empty();
    const std::uint32_t types = namedTypes ? shape.Types : 1;
    const std::uint32_t namesTable = 16 + 8 * types; // after the root and its entries
    const std::uint32_t languagesTable = namesTable + 16 + 8u * shape.Names + shape.Gap;
    const std::uint32_t dataEntry = languagesTable + 16 + 8u * shape.Languages;
    const std::uint32_t string = dataEntry + 16;
    const std::uint32_t typeString = string + 2 + 2 * static_cast<std::uint32_t>(shape.Name.size());
    const std::uint32_t data =
        typeString + 2 + 2 * static_cast<std::uint32_t>(shape.TypeName.size());
    const std::uint32_t size = data + static_cast<std::uint32_t>(shape.Data.size());

    std::vector<std::uint8_t> b(Headers + size, 0);
    auto put = [&b](std::uint32_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    auto table = [&](std::uint32_t at, std::uint32_t named, std::uint32_t numbered) {
        put(Headers + at + 12, named, 2);
        put(Headers + at + 14, numbered, 2);
    };
    auto entry = [&](std::uint32_t at, std::uint32_t identifier, std::uint32_t target) {
        put(Headers + at, identifier, 4);
        put(Headers + at + 4, target, 4);
    };

    // DOS header, PE signature, file header, PE32 optional header with 16 data directories,
    // one section that holds the directory.
    b[0] = 'M';
    b[1] = 'Z';
    put(0x3C, 0x40, 4);
    put(0x40, 0x4550, 4);
    put(0x44, 0x14C, 2);
    put(0x46, 1, 2);
    put(0x54, 96 + 16 * 8, 2);
    put(0x56, 0x2102, 2);
    const std::uint32_t oh = 0x58;
    put(oh, 0x10B, 2);
    put(oh + 32, 0x1000, 4);
    put(oh + 36, 0x200, 4);
    put(oh + 56, SectionRva + ((size + 0xFFF) & ~0xFFFu), 4);
    put(oh + 60, Headers, 4);
    put(oh + 92, 16, 4);
    put(oh + 96 + 16, SectionRva, 4);
    put(oh + 96 + 20, size, 4);
    const std::uint32_t sh = oh + 96 + 16 * 8;
    for (int i = 0; i < 5; ++i)
        b[sh + i] = static_cast<std::uint8_t>(".rsrc"[i]);
    put(sh + 8, size, 4);
    put(sh + 12, SectionRva, 4);
    put(sh + 16, size, 4);
    put(sh + 20, Headers, 4);

    table(0, namedTypes ? types : 0, namedTypes ? 0 : 1);
    for (std::uint32_t i = 0; i < types; ++i)
        entry(16 + 8 * i, namedTypes ? SubDir | typeString : 10, SubDir | namesTable);
    const bool named = !shape.Name.empty();
    table(namesTable, named ? shape.Names : 0, named ? 0 : shape.Names);
    for (std::uint32_t i = 0; i < shape.Names; ++i)
        entry(namesTable + 16 + 8 * i, named ? SubDir | string : i + 1, SubDir | languagesTable);
    table(languagesTable, 0, shape.Languages);
    for (std::uint32_t i = 0; i < shape.Languages; ++i) {
        const bool last = i + 1 == shape.Languages;
        entry(languagesTable + 16 + 8 * i, i + 1,
              last && !shape.Data.empty() ? dataEntry : SubDir | languagesTable);
    }
    put(Headers + dataEntry, SectionRva + data, 4);
    put(Headers + dataEntry + 4, static_cast<std::uint32_t>(shape.Data.size()), 4);
    auto putString = [&](std::uint32_t at, const std::u16string& text) {
        put(Headers + at, static_cast<std::uint32_t>(text.size()), 2);
        for (std::size_t i = 0; i < text.size(); ++i)
            put(Headers + at + 2 + 2 * static_cast<std::uint32_t>(i), text[i], 2);
    };
    putString(string, shape.Name);
    putString(typeString, shape.TypeName);
    for (std::size_t i = 0; i < shape.Data.size(); ++i)
        b[Headers + data + i] = shape.Data[i];
    return b;
}

} // namespace vorlith::test
