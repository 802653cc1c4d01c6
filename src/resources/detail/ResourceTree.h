// The resource writer's view of a resource directory: every resource as one record, read from a
// directory that must be whole and plain (no table reached twice, every part inside its
// section), and laid out again as a new section's content.
#pragma once

#include "resources/ByteSource.h"
#include "resources/ResourceId.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlith::detail {

// A type or name as the directory stores it.
struct StoredId {
    bool IsName = false;
    std::uint16_t Number = 0;
    std::u16string Name;
};

StoredId StoredIdFrom(const ResourceId& id);
ResourceId ResourceIdFrom(const StoredId& id);
// Whether both identify the same entry: names compare without regard to case.
bool SameId(const StoredId& a, const StoredId& b);
// The directory's order: named entries first, in case-insensitive order, then numbers
// ascending.
bool StoredBefore(const StoredId& a, const StoredId& b);

struct StoredResource {
    StoredId Type;
    StoredId Name;
    std::uint16_t Language = 0;
    std::uint32_t Codepage = 0;
    std::uint64_t Offset = 0; // where the stored bytes lie in the file
    std::uint32_t Size = 0;
    std::optional<std::vector<std::uint8_t>> NewData; // replaces the stored bytes
};

// The stored table header fields that every table of a new directory takes from the old root.
struct TableStamp {
    std::uint32_t Characteristics = 0;
    std::uint32_t TimeDateStamp = 0;
    std::uint16_t MajorVersion = 0;
    std::uint16_t MinorVersion = 0;
};

// Where a directory's root lies in the file and where the bytes its tables, entries and names
// may use end.
struct DirectoryPlace {
    std::uint64_t Root = 0;
    std::uint64_t End = 0;
};

// The file offset of an RVA, when it has one.
using MapRva = std::function<std::optional<std::uint64_t>(std::uint32_t rva)>;

// Every resource in stored order, with the root table's stamp. Raises EResourceWriteError with
// the reason when the directory is damaged; the work and memory follow the directory's size.
std::vector<StoredResource> ReadResourceTree(ByteSource& source, const DirectoryPlace& place,
                                             const MapRva& map, TableStamp& stamp);

// The content of a resource section at rva holding resources (in any order): every table, then
// the data entries, the names and the data, each datum aligned to 8. Stored bytes are read from
// source.
std::vector<std::uint8_t> BuildResourceSection(std::vector<const StoredResource*> resources,
                                               std::uint32_t rva, const TableStamp& stamp,
                                               ByteSource& source);

} // namespace vorlith::detail
