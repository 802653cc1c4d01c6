// Builds small PE32 and PE32+ images with a resource section, for the tests, the benchmarks and
// the fuzz targets' seeds, so that a fixture reads
// as what it holds and a damaged variant as the one field it breaks.
//
//   PeWriter w;
//   w.Add(10, "TMAINFORM", 0, formBytes).Add(10, 200, 0x409, {1, 2, 3});
//   PeImage image = w.Build();
//   image.Patch32(image.Resources[0].DataEntry + 4, 0xFFFFFFF0); // a size near 4 GiB
//
// The directory is laid out as a linker does: every table first (root, then the type level,
// then the name level), then the data entries, then the name strings, then the data. Named
// entries come before numeric ones, each group sorted, unless KeepOrder() asks for the order of
// the Add calls.
#pragma once

#include "writers/SaveBytes.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::test {

// A resource type or name as stored: a 16-bit number or a UTF-16 string.
struct PeResourceId {
    PeResourceId(int number) : Number(static_cast<std::uint16_t>(number)) {}
    PeResourceId(const char* ascii) : IsName(true) {
        for (; *ascii; ++ascii)
            Name.push_back(static_cast<unsigned char>(*ascii));
    }
    PeResourceId(const char16_t* name) : IsName(true), Name(name) {}
    PeResourceId(std::u16string name) : IsName(true), Name(std::move(name)) {}

    bool IsName = false;
    std::uint16_t Number = 0;
    std::u16string Name;

    // Stored order: named entries first, compared by code unit; then numbers ascending.
    friend bool operator<(const PeResourceId& a, const PeResourceId& b) {
        if (a.IsName != b.IsName)
            return a.IsName;
        return a.IsName ? a.Name < b.Name : a.Number < b.Number;
    }
    friend bool operator==(const PeResourceId& a, const PeResourceId& b) {
        return a.IsName == b.IsName && (a.IsName ? a.Name == b.Name : a.Number == b.Number);
    }
};

// File offsets of the structures that describe one added resource, for patching.
struct PeResourceLayout {
    std::uint32_t TypeEntry = 0;     // entry in the root table
    std::uint32_t NameTable = 0;     // the type's table of names
    std::uint32_t NameEntry = 0;     // entry in that table
    std::uint32_t LanguageTable = 0; // the name's table of languages
    std::uint32_t LanguageEntry = 0; // entry in that table
    std::uint32_t DataEntry = 0;     // RVA, size, code page, reserved
    std::uint32_t Data = 0;          // the bytes themselves
    std::uint32_t TypeString = 0;    // length-prefixed UTF-16 string, 0 for numbers
    std::uint32_t NameString = 0;
};

struct PeImage {
    std::vector<std::uint8_t> Bytes;
    std::uint32_t OptionalHeader = 0;        // file offset
    std::uint32_t SectionTable = 0;          // file offset of the first section header
    std::uint32_t Root = 0;                  // file offset of the resource root table
    std::uint32_t ResourceRva = 0;           // RVA of the resource root
    std::vector<PeResourceLayout> Resources; // in the order of the Add calls

    void Patch16(std::uint32_t offset, std::uint16_t value) { Put(offset, value, 2); }
    void Patch32(std::uint32_t offset, std::uint32_t value) { Put(offset, value, 4); }
    void Truncate(std::size_t size) { Bytes.resize(std::min(size, Bytes.size())); }
    std::uint32_t Get32(std::uint32_t offset) const {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | Bytes.at(offset + i);
        return v;
    }

    void SaveTo(const std::string& path) const {
        if (!SaveBytes(path, Bytes))
            throw std::runtime_error("cannot write " + path);
    }

private:
    void Put(std::uint32_t offset, std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            Bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
};

// A section header placed before the resource section's, for tests of the section lookup.
struct PeSection {
    std::string Name;
    std::uint32_t VirtualAddress = 0;
    std::uint32_t VirtualSize = 0;
    std::uint32_t SizeOfRawData = 0;
    std::uint32_t PointerToRawData = 0;
};

class PeWriter {
public:
    PeWriter& Add(PeResourceId type, PeResourceId name, std::uint16_t language,
                  std::vector<std::uint8_t> data) {
        FResources.push_back({std::move(type), std::move(name), language, std::move(data)});
        return *this;
    }

    // Knobs; each keeps the rest of the image consistent unless it is the thing being broken.
    PeWriter& Pe32Plus(bool on = true) { return Set(FPe32Plus, on); }
    PeWriter& KeepOrder(bool on = true) { return Set(FKeepOrder, on); }
    PeWriter& NoResources(bool on = true) { return Set(FNoResources, on); } // no directory entry 2
    PeWriter& NumberOfRvaAndSizes(std::uint32_t n) { return Set(FNumberOfRvaAndSizes, n); }
    PeWriter& SizeOfHeaders(std::uint32_t n) { return Set(FSizeOfHeaders, n); }
    PeWriter& SectionRva(std::uint32_t rva) { return Set(FSectionRva, rva); }
    // Where the resource bytes go in the file (default: right after the headers).
    PeWriter& ResourceFileOffset(std::uint32_t offset) { return Set(FResourceFileOffset, offset); }
    // Overrides of the resource section header and of data directory entry 2.
    PeWriter& SectionPointerToRawData(std::uint32_t v) { return Set(FSectionRawPointer, v); }
    PeWriter& SectionSizeOfRawData(std::uint32_t v) { return Set(FSectionRawSize, v); }
    PeWriter& DirectoryRva(std::uint32_t rva) { return Set(FDirectoryRva, rva); }
    PeWriter& SectionBefore(PeSection s) {
        FSectionsBefore.push_back(std::move(s));
        return *this;
    }

    PeImage Build() const {
        PeImage image;
        const std::uint32_t optionalFixed = FPe32Plus ? 112 : 96;
        const std::uint32_t sectionCount = static_cast<std::uint32_t>(FSectionsBefore.size()) + 1;
        image.OptionalHeader = 0x40 + 4 + 20;
        image.SectionTable = image.OptionalHeader + optionalFixed + 8 * FNumberOfRvaAndSizes;
        const std::uint32_t headersEnd = image.SectionTable + 40 * sectionCount;
        const std::uint32_t sizeOfHeaders =
            FSizeOfHeaders ? *FSizeOfHeaders : AlignUp(headersEnd, FileAlignment);
        const std::uint32_t blobOffset =
            FResourceFileOffset ? *FResourceFileOffset : std::max(sizeOfHeaders, headersEnd);
        image.Root = blobOffset;
        image.ResourceRva = FSectionRva;

        std::vector<std::uint8_t> blob = BuildDirectory(image, blobOffset);
        const std::uint32_t rawSize =
            AlignUp(static_cast<std::uint32_t>(blob.size()), FileAlignment);
        std::vector<std::uint8_t>& b = image.Bytes;
        b.assign(std::max<std::size_t>(headersEnd, blobOffset + rawSize), 0);

        // DOS header and PE signature.
        b[0] = 'M';
        b[1] = 'Z';
        Put(b, 0x3C, 0x40, 4);
        Put(b, 0x40, 0x00004550, 4);

        // File header.
        const std::uint32_t fh = 0x44;
        Put(b, fh + 0, FPe32Plus ? 0x8664 : 0x14C, 2);
        Put(b, fh + 2, sectionCount, 2);
        Put(b, fh + 16, image.SectionTable - image.OptionalHeader, 2);
        Put(b, fh + 18, FPe32Plus ? 0x2022 : 0x2102, 2); // a DLL

        // Optional header; the fields a loader looks at, with common values.
        const std::uint32_t oh = image.OptionalHeader;
        const std::uint32_t sizeOfImage =
            AlignUp(FSectionRva + std::max<std::uint32_t>(rawSize, 1), SectionAlignment);
        Put(b, oh + 0, FPe32Plus ? 0x20B : 0x10B, 2);
        b[oh + 2] = 2; // linker version
        b[oh + 3] = 25;
        if (FPe32Plus)
            Put(b, oh + 24, 0x180000000ull, 8);
        else
            Put(b, oh + 28, 0x10000000, 4);
        Put(b, oh + 32, SectionAlignment, 4);
        Put(b, oh + 36, FileAlignment, 4);
        Put(b, oh + 40, 4, 2); // operating system version
        Put(b, oh + 48, 4, 2); // subsystem version
        Put(b, oh + 56, sizeOfImage, 4);
        Put(b, oh + 60, sizeOfHeaders, 4);
        Put(b, oh + 68, 2, 2); // GUI subsystem
        if (FPe32Plus) {
            Put(b, oh + 72, 0x200000, 8);
            Put(b, oh + 80, 0x1000, 8);
            Put(b, oh + 88, 0x100000, 8);
            Put(b, oh + 96, 0x1000, 8);
        } else {
            Put(b, oh + 72, 0x200000, 4);
            Put(b, oh + 76, 0x1000, 4);
            Put(b, oh + 80, 0x100000, 4);
            Put(b, oh + 84, 0x1000, 4);
        }
        Put(b, oh + optionalFixed - 4, FNumberOfRvaAndSizes, 4);
        if (FNumberOfRvaAndSizes > 2 && !FNoResources) {
            Put(b, oh + optionalFixed + 16, FDirectoryRva ? *FDirectoryRva : FSectionRva, 4);
            Put(b, oh + optionalFixed + 20, static_cast<std::uint32_t>(blob.size()), 4);
        }

        // Section table: the extra sections, then the resource section.
        std::uint32_t sh = image.SectionTable;
        for (const PeSection& s : FSectionsBefore) {
            PutSection(b, sh, s);
            sh += 40;
        }
        PutSection(b, sh,
                   {".rsrc", FSectionRva, static_cast<std::uint32_t>(blob.size()),
                    FSectionRawSize ? *FSectionRawSize : rawSize,
                    FSectionRawPointer ? *FSectionRawPointer : blobOffset});
        Put(b, sh + 36, 0x40000040, 4); // initialised data, readable

        std::copy(blob.begin(), blob.end(), b.begin() + blobOffset);
        return image;
    }

    std::vector<std::uint8_t> Bytes() const { return Build().Bytes; }

    static constexpr std::uint32_t FileAlignment = 0x200;
    static constexpr std::uint32_t SectionAlignment = 0x1000;

private:
    struct Resource {
        PeResourceId Type;
        PeResourceId Name;
        std::uint16_t Language;
        std::vector<std::uint8_t> Data;
    };

    // Indices of FResources grouped into the tree, each level in stored order.
    struct Level {
        PeResourceId Id;
        std::vector<std::size_t> Members; // resources under this entry
    };

    template <typename T, typename V> PeWriter& Set(T& field, V value) {
        field = value;
        return *this;
    }

    static std::uint32_t AlignUp(std::uint32_t v, std::uint32_t a) { return (v + a - 1) / a * a; }

    static void Put(std::vector<std::uint8_t>& b, std::size_t offset, std::uint64_t value,
                    int size) {
        for (int i = 0; i < size; ++i)
            b.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }

    static void PutSection(std::vector<std::uint8_t>& b, std::uint32_t at, const PeSection& s) {
        for (std::size_t i = 0; i < 8 && i < s.Name.size(); ++i)
            b.at(at + i) = static_cast<std::uint8_t>(s.Name[i]);
        Put(b, at + 8, s.VirtualSize, 4);
        Put(b, at + 12, s.VirtualAddress, 4);
        Put(b, at + 16, s.SizeOfRawData, 4);
        Put(b, at + 20, s.PointerToRawData, 4);
    }

    // Splits members by the id that key picks, in stored order (or first-seen order).
    template <typename Key>
    std::vector<Level> Group(const std::vector<std::size_t>& members, Key key) const {
        std::vector<Level> levels;
        std::map<PeResourceId, std::size_t> index;
        for (std::size_t m : members) {
            const PeResourceId& id = key(FResources[m]);
            auto [it, inserted] = index.emplace(id, levels.size());
            if (inserted)
                levels.push_back({id, {}});
            levels[it->second].Members.push_back(m);
        }
        if (!FKeepOrder)
            std::stable_sort(levels.begin(), levels.end(),
                             [](const Level& a, const Level& b) { return a.Id < b.Id; });
        return levels;
    }

    static std::uint32_t TableSize(std::size_t entries) {
        return 16 + 8 * static_cast<std::uint32_t>(entries);
    }

    static void PutTable(std::vector<std::uint8_t>& blob, std::uint32_t at,
                         const std::vector<Level>& levels) {
        std::uint32_t named = 0;
        for (const Level& l : levels)
            named += l.Id.IsName ? 1 : 0;
        Put(blob, at + 12, named, 2);
        Put(blob, at + 14, levels.size() - named, 2);
    }

    // Where the tables of one type go, with the names and languages they hold.
    struct PlacedType {
        std::vector<Level> Names;
        std::vector<std::vector<Level>> Languages;
        std::uint32_t NameTable = 0;
        std::vector<std::uint32_t> LanguageTables;
    };

    // Where every table, entry, string and data of the directory goes, all worked out before
    // anything is written.
    struct DirectoryPlan {
        std::vector<Level> Types;
        std::vector<PlacedType> Placed;
        std::uint32_t DataEntries = 0;
        // One copy of each distinct name.
        std::map<std::u16string, std::uint32_t> Strings;
        std::vector<std::uint32_t> DataAt;
        std::uint32_t Size = 0;

        std::uint32_t StringAt(const PeResourceId& id) const {
            return id.IsName ? Strings.at(id.Name) : 0;
        }
    };

    // The languages of a name; they are numbers, and duplicates keep the first resource.
    std::vector<Level> LanguagesOf(const Level& name) const {
        std::vector<Level> langs;
        for (std::size_t m : name.Members) {
            bool seen = false;
            for (const Level& l : langs)
                seen = seen || l.Id.Number == FResources[m].Language;
            if (!seen)
                langs.push_back({PeResourceId(FResources[m].Language), {m}});
        }
        if (!FKeepOrder)
            std::stable_sort(langs.begin(), langs.end(),
                             [](const Level& a, const Level& b) { return a.Id < b.Id; });
        return langs;
    }

    // Places the tables breadth first, then the data entries, the strings and the data.
    DirectoryPlan PlanDirectory() const {
        DirectoryPlan plan;
        std::vector<std::size_t> all(FResources.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        plan.Types = Group(all, [](const Resource& r) { return r.Type; });
        plan.Placed.resize(plan.Types.size());
        std::uint32_t cursor = TableSize(plan.Types.size());
        for (std::size_t t = 0; t < plan.Types.size(); ++t) {
            PlacedType& p = plan.Placed[t];
            p.Names = Group(plan.Types[t].Members, [](const Resource& r) { return r.Name; });
            p.NameTable = cursor;
            cursor += TableSize(p.Names.size());
        }
        std::size_t leaves = 0;
        for (PlacedType& p : plan.Placed)
            for (const Level& n : p.Names) {
                std::vector<Level> langs = LanguagesOf(n);
                p.LanguageTables.push_back(cursor);
                cursor += TableSize(langs.size());
                leaves += langs.size();
                p.Languages.push_back(std::move(langs));
            }
        plan.DataEntries = cursor;
        cursor += 16 * static_cast<std::uint32_t>(leaves);

        const auto placeString = [&](const PeResourceId& id) {
            if (id.IsName && plan.Strings.emplace(id.Name, cursor).second)
                cursor += 2 + 2 * static_cast<std::uint32_t>(id.Name.size());
        };
        for (std::size_t t = 0; t < plan.Types.size(); ++t) {
            placeString(plan.Types[t].Id);
            for (const Level& n : plan.Placed[t].Names)
                placeString(n.Id);
        }
        cursor = (cursor + 7) & ~7u;
        plan.DataAt.assign(FResources.size(), 0);
        for (const PlacedType& p : plan.Placed)
            for (const auto& langs : p.Languages)
                for (const Level& l : langs) {
                    plan.DataAt[l.Members[0]] = cursor;
                    cursor +=
                        (static_cast<std::uint32_t>(FResources[l.Members[0]].Data.size()) + 7) &
                        ~7u;
                }
        plan.Size = cursor;
        return plan;
    }

    std::vector<std::uint8_t> BuildDirectory(PeImage& image, std::uint32_t fileBase) const {
        image.Resources.assign(FResources.size(), {});
        std::vector<std::uint8_t> blob;
        if (FNoResources)
            return blob;
        const DirectoryPlan plan = PlanDirectory();
        blob.assign(plan.Size, 0);

        std::uint32_t leaf = 0;
        PutTable(blob, 0, plan.Types);
        for (std::size_t t = 0; t < plan.Types.size(); ++t) {
            const PlacedType& placed = plan.Placed[t];
            const std::uint32_t typeEntry = 16 + 8 * static_cast<std::uint32_t>(t);
            const std::uint32_t typeString = plan.StringAt(plan.Types[t].Id);
            PutEntry(blob, typeEntry, plan.Types[t].Id, typeString, 0x80000000u | placed.NameTable);
            PutTable(blob, placed.NameTable, placed.Names);
            for (std::size_t n = 0; n < placed.Names.size(); ++n) {
                const Level& name = placed.Names[n];
                const std::uint32_t nameEntry =
                    placed.NameTable + 16 + 8 * static_cast<std::uint32_t>(n);
                const std::uint32_t nameString = plan.StringAt(name.Id);
                const std::uint32_t langTable = placed.LanguageTables[n];
                PutEntry(blob, nameEntry, name.Id, nameString, 0x80000000u | langTable);
                const std::vector<Level>& langs = placed.Languages[n];
                PutTable(blob, langTable, langs);
                for (std::size_t l = 0; l < langs.size(); ++l) {
                    const std::size_t r = langs[l].Members[0];
                    const std::uint32_t langEntry =
                        langTable + 16 + 8 * static_cast<std::uint32_t>(l);
                    const std::uint32_t dataEntry = plan.DataEntries + 16 * leaf++;
                    PutEntry(blob, langEntry, langs[l].Id, 0, dataEntry);
                    PutData(blob, dataEntry, plan.DataAt[r], FResources[r].Data);
                    image.Resources[r] = {fileBase + typeEntry,
                                          fileBase + placed.NameTable,
                                          fileBase + nameEntry,
                                          fileBase + langTable,
                                          fileBase + langEntry,
                                          fileBase + dataEntry,
                                          fileBase + plan.DataAt[r],
                                          typeString ? fileBase + typeString : 0,
                                          nameString ? fileBase + nameString : 0};
                }
                // Resources hidden behind a duplicate language share the first one's layout.
                for (std::size_t m : name.Members)
                    if (image.Resources[m].DataEntry == 0)
                        for (const Level& l : langs)
                            if (l.Id.Number == FResources[m].Language)
                                image.Resources[m] = image.Resources[l.Members[0]];
            }
        }
        for (const auto& [text, at] : plan.Strings) {
            Put(blob, at, text.size(), 2);
            for (std::size_t i = 0; i < text.size(); ++i)
                Put(blob, at + 2 + 2 * i, text[i], 2);
        }
        return blob;
    }

    // A data entry and the data it points at.
    void PutData(std::vector<std::uint8_t>& blob, std::uint32_t entry, std::uint32_t at,
                 const std::vector<std::uint8_t>& data) const {
        Put(blob, entry, FSectionRva + at, 4);
        Put(blob, entry + 4, data.size(), 4);
        std::copy(data.begin(), data.end(), blob.begin() + at);
    }

    static void PutEntry(std::vector<std::uint8_t>& blob, std::uint32_t at, const PeResourceId& id,
                         std::uint32_t stringOffset, std::uint32_t target) {
        Put(blob, at, id.IsName ? 0x80000000u | stringOffset : id.Number, 4);
        Put(blob, at + 4, target, 4);
    }

    std::vector<Resource> FResources;
    bool FPe32Plus = false;
    bool FKeepOrder = false;
    bool FNoResources = false;
    std::uint32_t FNumberOfRvaAndSizes = 16;
    std::optional<std::uint32_t> FSizeOfHeaders;
    std::uint32_t FSectionRva = 0x1000;
    std::optional<std::uint32_t> FResourceFileOffset;
    std::optional<std::uint32_t> FSectionRawPointer;
    std::optional<std::uint32_t> FSectionRawSize;
    std::optional<std::uint32_t> FDirectoryRva;
    std::vector<PeSection> FSectionsBefore;
};

} // namespace vorlith::test
