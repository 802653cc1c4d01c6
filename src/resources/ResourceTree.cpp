// The resource directory is read whole, table by table, and every part of it is checked against
// the bytes of its section before the writer uses it: a directory whose tables are shared or
// run in a loop, or whose parts lie elsewhere, is one that the loader reads in its own way and
// that no rebuilt directory could stand in for, so it is refused rather than guessed at.
#include "resources/detail/ResourceTree.h"

#include "resources/ResourceWriter.h"
#include "resources/detail/NameCase.h"
#include "resources/detail/PagedReader.h"
#include "resources/detail/PeFormat.h"
#include "text/Windows1252.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vorlith::detail {

namespace {

int CompareNames(const std::u16string& a, const std::u16string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = UpperCase(a[i]);
        const char16_t y = UpperCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Below zero when a comes first in the directory's order, zero for the same entry.
int CompareIds(const StoredId& a, const StoredId& b) {
    if (a.IsName != b.IsName)
        return a.IsName ? -1 : 1;
    if (a.IsName)
        return CompareNames(a.Name, b.Name);
    return a.Number == b.Number ? 0 : (a.Number < b.Number ? -1 : 1);
}

} // namespace

namespace {

[[noreturn]] void Refuse(const char* reason) {
    throw EResourceWriteError(reason);
}

// The writer's source, lent to the paged reader for the walk.
class BorrowedSource final : public ByteSource {
public:
    explicit BorrowedSource(ByteSource& source) : FSource(source) {}
    std::uint64_t Size() const noexcept override { return FSource.Size(); }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        return FSource.ReadAt(offset, buffer, count);
    }

private:
    ByteSource& FSource;
};

enum class Level { Types, Names, Languages };

struct Entry {
    StoredId Id;
    bool SubDir = false;
    std::uint64_t Target = 0; // file offset of the table or data entry it leads to
};

class TreeReader {
public:
    TreeReader(ByteSource& source, const DirectoryPlace& place, const MapRva& map)
        : FFile(std::make_unique<BorrowedSource>(source)), FPlace(place), FMap(map) {}

    std::vector<StoredResource> ReadAll(TableStamp& stamp);

private:
    bool Inside(std::uint64_t offset, std::uint64_t count) const {
        return offset >= FPlace.Root && offset <= FPlace.End && count <= FPlace.End - offset;
    }
    std::vector<Entry> ReadTable(std::uint64_t offset, Level level, TableStamp* stamp);
    std::u16string ReadName(std::uint32_t nameOffset);
    StoredResource ReadData(std::uint64_t dataEntry);

    PagedReader FFile;
    DirectoryPlace FPlace;
    const MapRva& FMap;
    std::unordered_set<std::uint64_t> FTables;
};

std::vector<Entry> TreeReader::ReadTable(std::uint64_t offset, Level level, TableStamp* stamp) {
    if (!Inside(offset, sizeof(ResourceDirTable)))
        Refuse("a table of the resource directory lies outside its section");
    if (FTables.empty())
        FTables.reserve(1024);
    if (!FTables.insert(offset).second)
        Refuse("a table of the resource directory is reached from more than one entry");
    const ResourceDirTable header = *FFile.Get<ResourceDirTable>(offset);
    if (stamp)
        *stamp = {header.Characteristics, header.TimeDateStamp, header.MajorVersion,
                  header.MinorVersion};
    const std::uint32_t named = header.NumberOfNameEntries;
    const std::uint32_t total = named + header.NumberOfIdEntries;
    const std::uint64_t entries = offset + sizeof(ResourceDirTable);
    if (!Inside(entries, std::uint64_t{total} * sizeof(ResourceDirEntry)))
        Refuse("a table of the resource directory lies outside its section");
    std::vector<ResourceDirEntry> stored(total);
    if (total != 0 && !FFile.Read(entries, stored.data(), total * sizeof(ResourceDirEntry)))
        Refuse("the resource directory cannot be read");

    std::vector<Entry> result(total);
    for (std::uint32_t i = 0; i < total; ++i) {
        const ResourceDirEntry& e = stored[i];
        Entry& entry = result[i];
        if (e.IsNameString() != (i < named))
            Refuse("an entry of the resource directory is named where its table counts "
                   "numbers, or numbered where it counts names");
        if (e.IsNameString() && level == Level::Languages)
            Refuse("a language entry of the resource directory is named, not numbered");
        if (e.IsSubDir() && level == Level::Languages)
            Refuse("a language entry of the resource directory leads to a table, not to data");
        if (!e.IsSubDir() && level != Level::Languages)
            Refuse("a type or name entry of the resource directory leads to data, not to a "
                   "table");
        entry.Id.IsName = e.IsNameString();
        if (entry.Id.IsName)
            entry.Id.Name = ReadName(e.NameOffset());
        else
            entry.Id.Number = e.Id();
        entry.SubDir = e.IsSubDir();
        entry.Target = FPlace.Root + e.TargetOffset();
    }
    // Two entries for one identifier: a lookup finds only one of them, so the other would
    // come back in a rebuilt directory where it was hidden before.
    std::vector<const StoredId*> ids(total);
    for (std::uint32_t i = 0; i < total; ++i)
        ids[i] = &result[i].Id;
    std::sort(ids.begin(), ids.end(),
              [](const StoredId* a, const StoredId* b) { return StoredBefore(*a, *b); });
    for (std::size_t i = 1; i < ids.size(); ++i)
        if (SameId(*ids[i - 1], *ids[i]))
            Refuse("two entries of one table of the resource directory have the same "
                   "identifier");
    return result;
}

std::u16string TreeReader::ReadName(std::uint32_t nameOffset) {
    const std::uint64_t at = FPlace.Root + nameOffset;
    if (!Inside(at, sizeof(ResourceDirString)))
        Refuse("a name in the resource directory lies outside its section");
    const std::uint16_t length = FFile.Get<ResourceDirString>(at)->Length;
    if (!Inside(at + sizeof(ResourceDirString), 2ull * length))
        Refuse("a name in the resource directory lies outside its section");
    std::vector<std::uint8_t> bytes(2ull * length);
    if (length != 0 && !FFile.Read(at + sizeof(ResourceDirString), bytes.data(), bytes.size()))
        Refuse("the resource directory cannot be read");
    std::u16string name(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
        name[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return name;
}

StoredResource TreeReader::ReadData(std::uint64_t dataEntry) {
    if (!Inside(dataEntry, sizeof(ResourceDataEntry)))
        Refuse("a data entry of the resource directory lies outside its section");
    const ResourceDataEntry data = *FFile.Get<ResourceDataEntry>(dataEntry);
    StoredResource resource;
    const std::optional<std::uint64_t> at = FMap(data.DataRva);
    if (!at || !FFile.Contains(*at, data.DataSize))
        Refuse("the data of a resource lies outside the file");
    resource.Offset = *at;
    resource.Size = data.DataSize;
    resource.Codepage = data.Codepage;
    return resource;
}

std::vector<StoredResource> TreeReader::ReadAll(TableStamp& stamp) {
    std::vector<StoredResource> resources;
    for (const Entry& type : ReadTable(FPlace.Root, Level::Types, &stamp)) {
        const std::vector<Entry> names = ReadTable(type.Target, Level::Names, nullptr);
        resources.reserve(resources.size() + names.size());
        for (const Entry& name : names)
            for (const Entry& language : ReadTable(name.Target, Level::Languages, nullptr)) {
                StoredResource resource = ReadData(language.Target);
                resource.Type = type.Id;
                resource.Name = name.Id;
                resource.Language = language.Id.Number;
                resources.push_back(std::move(resource));
            }
    }
    return resources;
}

void Put(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

constexpr std::uint64_t AlignUp8(std::uint64_t v) {
    return (v + 7) & ~std::uint64_t{7};
}

// The tree of resources grouped for the layout, each level in directory order.
struct LanguageNode {
    const StoredResource* Resource;
    std::uint64_t DataEntry = 0;
};
struct NameNode {
    const StoredId* Id;
    std::vector<LanguageNode> Languages;
    std::uint64_t Table = 0;
};
struct TypeNode {
    const StoredId* Id;
    std::vector<NameNode> Names;
    std::uint64_t Table = 0;
};

std::vector<TypeNode> Group(std::vector<const StoredResource*>& resources) {
    std::stable_sort(resources.begin(), resources.end(),
                     [](const StoredResource* a, const StoredResource* b) {
                         if (const int order = CompareIds(a->Type, b->Type))
                             return order < 0;
                         if (const int order = CompareIds(a->Name, b->Name))
                             return order < 0;
                         return a->Language < b->Language;
                     });
    std::vector<TypeNode> types;
    for (const StoredResource* r : resources) {
        if (types.empty() || !SameId(*types.back().Id, r->Type))
            types.push_back({&r->Type, {}});
        std::vector<NameNode>& names = types.back().Names;
        if (names.empty() || !SameId(*names.back().Id, r->Name))
            names.push_back({&r->Name, {}});
        names.back().Languages.push_back({r});
    }
    return types;
}

// Copies the stored bytes of the resources that keep them to their places in b. Data that lie
// close together in the file (as a linker lays them out, one after another) are read in runs
// of up to a few megabytes, a system read for each run rather than one for each resource.
void CopyStoredData(const std::vector<const StoredResource*>& resources,
                    const std::vector<std::uint64_t>& dataAt, ByteSource& source,
                    std::vector<std::uint8_t>& b) {
    constexpr std::uint64_t MaxRun = 4 << 20;
    constexpr std::uint64_t MaxGap = 4096;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < resources.size(); ++i)
        if (!resources[i]->NewData && resources[i]->Size != 0)
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return resources[x]->Offset < resources[y]->Offset;
    });
    std::vector<std::uint8_t> run;
    for (std::size_t first = 0; first < order.size();) {
        const std::uint64_t start = resources[order[first]]->Offset;
        std::uint64_t end = start + resources[order[first]]->Size;
        std::size_t last = first + 1;
        for (; last < order.size(); ++last) {
            const StoredResource& next = *resources[order[last]];
            const std::uint64_t nextEnd = std::max(end, next.Offset + next.Size);
            if (next.Offset > end + MaxGap || nextEnd - start > MaxRun)
                break;
            end = nextEnd;
        }
        run.resize(static_cast<std::size_t>(end - start));
        if (source.ReadAt(start, run.data(), run.size()) != run.size())
            throw EResourceWriteError("the file can no longer be read");
        for (std::size_t k = first; k < last; ++k) {
            const StoredResource& r = *resources[order[k]];
            std::copy_n(run.begin() + static_cast<std::ptrdiff_t>(r.Offset - start), r.Size,
                        b.begin() + static_cast<std::ptrdiff_t>(dataAt[order[k]]));
        }
        first = last;
    }
}

} // namespace

StoredId StoredIdFrom(const ResourceId& id) {
    StoredId stored;
    stored.IsName = !id.IsNumber();
    stored.Number = id.Number();
    if (stored.IsName)
        stored.Name = Utf16FromWindows1252(id.Name());
    return stored;
}

ResourceId ResourceIdFrom(const StoredId& id) {
    return id.IsName ? ResourceId::FromName(Windows1252FromUtf16(id.Name))
                     : ResourceId::FromNumber(id.Number);
}

bool SameId(const StoredId& a, const StoredId& b) {
    return CompareIds(a, b) == 0;
}

bool StoredBefore(const StoredId& a, const StoredId& b) {
    return CompareIds(a, b) < 0;
}

std::vector<StoredResource> ReadResourceTree(ByteSource& source, const DirectoryPlace& place,
                                             const MapRva& map, TableStamp& stamp) {
    return TreeReader(source, place, map).ReadAll(stamp);
}

std::vector<std::uint8_t> BuildResourceSection(std::vector<const StoredResource*> resources,
                                               std::uint32_t rva, const TableStamp& stamp,
                                               ByteSource& source) {
    std::vector<TypeNode> types = Group(resources);

    // Tables breadth first, then the data entries, the names and the data.
    std::uint64_t cursor = 16 + 8 * types.size();
    for (TypeNode& type : types) {
        type.Table = cursor;
        cursor += 16 + 8 * type.Names.size();
    }
    for (TypeNode& type : types)
        for (NameNode& name : type.Names) {
            name.Table = cursor;
            cursor += 16 + 8 * name.Languages.size();
        }
    for (TypeNode& type : types)
        for (NameNode& name : type.Names)
            for (LanguageNode& language : name.Languages) {
                language.DataEntry = cursor;
                cursor += 16;
            }
    std::unordered_map<std::u16string, std::uint64_t> strings; // one copy of each name
    const auto place = [&](const StoredId& id) {
        if (id.IsName && strings.emplace(id.Name, cursor).second)
            cursor += 2 + 2 * id.Name.size();
    };
    for (const TypeNode& type : types) {
        place(*type.Id);
        for (const NameNode& name : type.Names)
            place(*name.Id);
    }
    std::vector<std::uint64_t> dataAt;
    for (const StoredResource* r : resources) {
        cursor = AlignUp8(cursor);
        dataAt.push_back(cursor);
        cursor += r->NewData ? r->NewData->size() : r->Size;
    }
    cursor = AlignUp8(cursor);
    // Offsets within the directory have 31 bits, and the section's RVAs must stay below 4 GiB.
    if (cursor > 0x7FFFFFFF || cursor > 0xFFFFFFFFull - rva)
        throw EResourceWriteError("the resources do not fit in one section");

    std::vector<std::uint8_t> b(cursor, 0);
    const auto putTable = [&](std::uint64_t at, std::size_t named, std::size_t total) {
        Put(b, at, stamp.Characteristics, 4);
        Put(b, at + 4, stamp.TimeDateStamp, 4);
        Put(b, at + 8, stamp.MajorVersion, 2);
        Put(b, at + 10, stamp.MinorVersion, 2);
        Put(b, at + 12, named, 2);
        Put(b, at + 14, total - named, 2);
    };
    const auto putEntry = [&](std::uint64_t at, const StoredId& id, std::uint64_t target) {
        Put(b, at, id.IsName ? 0x80000000u | strings.at(id.Name) : id.Number, 4);
        Put(b, at + 4, target, 4);
    };
    const auto countNamed = [](const auto& nodes) {
        return static_cast<std::size_t>(std::count_if(
            nodes.begin(), nodes.end(), [](const auto& node) { return node.Id->IsName; }));
    };
    putTable(0, countNamed(types), types.size());
    for (std::size_t t = 0; t < types.size(); ++t) {
        const TypeNode& type = types[t];
        putEntry(16 + 8 * t, *type.Id, 0x80000000u | type.Table);
        putTable(type.Table, countNamed(type.Names), type.Names.size());
        for (std::size_t n = 0; n < type.Names.size(); ++n) {
            const NameNode& name = type.Names[n];
            putEntry(type.Table + 16 + 8 * n, *name.Id, 0x80000000u | name.Table);
            putTable(name.Table, 0, name.Languages.size());
            for (std::size_t l = 0; l < name.Languages.size(); ++l) {
                const LanguageNode& language = name.Languages[l];
                Put(b, name.Table + 16 + 8 * l, language.Resource->Language, 4);
                Put(b, name.Table + 20 + 8 * l, language.DataEntry, 4);
            }
        }
    }
    for (const auto& [text, at] : strings) {
        Put(b, at, text.size(), 2);
        for (std::size_t i = 0; i < text.size(); ++i)
            Put(b, at + 2 + 2 * i, text[i], 2);
    }
    // The data entries follow the resources' order, which is the tables' order.
    std::uint64_t entry =
        types.empty() ? 0 : types.front().Names.front().Languages.front().DataEntry;
    for (std::size_t i = 0; i < resources.size(); ++i, entry += 16) {
        const StoredResource& r = *resources[i];
        const std::uint64_t size = r.NewData ? r.NewData->size() : r.Size;
        Put(b, entry, rva + dataAt[i], 4);
        Put(b, entry + 4, size, 4);
        Put(b, entry + 8, r.Codepage, 4);
        if (r.NewData)
            std::copy(r.NewData->begin(), r.NewData->end(), b.begin() + dataAt[i]);
    }
    CopyStoredData(resources, dataAt, source, b);
    return b;
}

} // namespace vorlith::detail
