// Structure-aware mutation of PE images for the resource module target. An image is read with
// the project's resource reader into its resources (type, name, language, bytes), which are
// changed (added, dropped, renamed, their form streams mutated as streams, pictures put in) and
// laid out again with the PE writer; or the directory in the bytes is walked and one of its
// fields (a count, an entry's name or offset, a name's length, a data entry) is set to a value
// that matters, another table's or string's offset among them, so that tables come to share
// parts; or a directory of shared tables is made whole. libFuzzer's own mutations take a share
// of the turns.
#pragma once

#include "FormStreamMutator.h"
#include "base/LittleEndian.h"
#include "resources/ResourceModule.h"
#include "text/Windows1252.h"
#include "writers/PeWriter.h"
#include "writers/SharedTablesImage.h"

#include <cstring>
#include <set>

namespace vorlith::fuzz {

struct Resource {
    test::PeResourceId Type = 0, Name = 0;
    std::uint16_t Language = 0;
    Bytes Data;
};

// Enough resources to show every path of a directory; the rest of a large one is dropped.
inline constexpr std::size_t MaxResources = 128;

inline test::PeResourceId PeIdOf(const ResourceId& id) {
    if (id.IsNumber())
        return test::PeResourceId(id.Number());
    return test::PeResourceId(Utf16FromWindows1252(id.Name()));
}

// The resources of the image, each under its first language, as the companion tool lists them.
inline std::vector<Resource> ReadResources(const std::uint8_t* data, std::size_t size,
                                           std::size_t most = MaxResources) {
    std::uint32_t code = 0;
    const auto module = ResourceModule::LoadFromMemory(Bytes(data, data + size), code);
    std::vector<Resource> resources;
    if (!module)
        return resources;
    std::vector<ResourceId> types;
    module->EnumTypes(
        [](const ResourceModule&, const ResourceId& type, void* context) {
            auto& t = *static_cast<std::vector<ResourceId>*>(context);
            t.push_back(type);
            return t.size() < 16;
        },
        &types);
    // Entries may share their bytes: no more bytes are copied than the image holds.
    struct Context {
        std::vector<Resource>* Resources;
        test::PeResourceId Type;
        std::size_t Most;
        std::size_t Left;
    };
    std::size_t left = size;
    for (const ResourceId& type : types) {
        Context context{&resources, PeIdOf(type), most, left};
        module->EnumEntries(
            type,
            [](const ResourceModule& m, const ResourceId&, const ResourceEntry& entry, void* c) {
                auto& context = *static_cast<Context*>(c);
                if (entry.HasData && entry.Info.Size <= context.Left) {
                    context.Left -= entry.Info.Size;
                    context.Resources->push_back({context.Type, PeIdOf(entry.Name), entry.Language,
                                                  m.ReadResource(entry.Info)});
                }
                return context.Resources->size() < context.Most;
            },
            &context);
        left = context.Left;
    }
    return resources;
}

inline void Put32At(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The fields of a resource directory as they lie in the file, found by walking it.
class DirectoryFields {
public:
    enum Kind { Count, EntryName, EntryOffset, StringLength, DataRva, DataSize };
    struct Field {
        Kind What;
        std::size_t At; // file offset
    };

    DirectoryFields(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {
        if (const std::optional<std::size_t> root = Root())
            Walk(*root, *root, 0);
    }

    std::vector<Field> Fields;
    std::vector<std::uint32_t> Tables;  // offsets from the root
    std::vector<std::uint32_t> Strings; // offsets from the root

private:
    bool Has(std::size_t at, std::size_t count) const { return at <= FSize && count <= FSize - at; }

    // The file offset of the directory's root, through the section that holds its address.
    std::optional<std::size_t> Root() const {
        if (!Has(0x40, 0))
            return std::nullopt;
        const std::size_t pe = LittleEndian32(FData + 0x3C);
        if (!Has(pe, 24 + 112 + 24) || std::memcmp(FData + pe, "PE\0\0", 4) != 0)
            return std::nullopt;
        const std::size_t sections = LittleEndian16(FData + pe + 6);
        const std::size_t optional = pe + 24;
        const bool plus = LittleEndian16(FData + optional) == 0x20B;
        const std::uint32_t rva = LittleEndian32(FData + optional + (plus ? 112 : 96) + 16);
        const std::size_t table = optional + LittleEndian16(FData + pe + 20);
        for (std::size_t i = 0; i < std::min<std::size_t>(sections, 96); ++i) {
            const std::size_t s = table + 40 * i;
            if (!Has(s, 40))
                break;
            const std::uint32_t va = LittleEndian32(FData + s + 12);
            const std::uint32_t extent =
                std::max(LittleEndian32(FData + s + 8), LittleEndian32(FData + s + 16));
            if (rva >= va && rva - va < extent)
                return std::size_t{LittleEndian32(FData + s + 20)} + (rva - va);
        }
        return std::nullopt;
    }

    void Walk(std::size_t root, std::size_t table, int level) {
        if (!Has(table, 16) || Fields.size() > 4096 || !FSeen.insert(table).second)
            return;
        Tables.push_back(static_cast<std::uint32_t>(table - root));
        Fields.push_back({Count, table + 12});
        Fields.push_back({Count, table + 14});
        const std::size_t count = std::min<std::size_t>(
            LittleEndian16(FData + table + 12) + LittleEndian16(FData + table + 14), 64);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t e = table + 16 + 8 * i;
            if (!Has(e, 8))
                return;
            Fields.push_back({EntryName, e});
            Fields.push_back({EntryOffset, e + 4});
            const std::uint32_t name = LittleEndian32(FData + e),
                                target = LittleEndian32(FData + e + 4);
            if (name & 0x80000000u) {
                const std::size_t s = root + (name & 0x7FFFFFFF);
                if (Has(s, 2)) {
                    Strings.push_back(name & 0x7FFFFFFF);
                    Fields.push_back({StringLength, s});
                }
            }
            const std::size_t to = root + (target & 0x7FFFFFFF);
            if (target & 0x80000000u) {
                if (level < 3)
                    Walk(root, to, level + 1);
            } else if (Has(to, 16)) {
                Fields.push_back({DataRva, to});
                Fields.push_back({DataSize, to + 4});
            }
        }
    }

    const std::uint8_t* FData;
    std::size_t FSize;
    std::set<std::size_t> FSeen;
};

class ImageMutator {
public:
    // Images are made no larger than maxSize: the resources' bytes together are kept within it
    // before they are laid out.
    ImageMutator(Random& random, std::size_t maxSize) : FRandom(random), FMaxSize(maxSize) {}

    // A new image, or nothing when this turn made none.
    std::optional<Bytes> Mutate(const std::uint8_t* data, std::size_t size) {
        switch (Pick(8)) {
        case 0:
        case 1:
        case 2:
            return ChangeField(data, size);
        case 3:
            return SharedTables(ReadResources(data, size));
        default: {
            std::vector<Resource> resources = ReadResources(data, size);
            for (std::size_t i = 1 + Pick(3); i > 0; --i)
                ChangeResources(resources);
            return Build(resources);
        }
        }
    }

    std::optional<Bytes> Cross(const std::uint8_t* data1, std::size_t size1,
                               const std::uint8_t* data2, std::size_t size2) {
        std::vector<Resource> resources = ReadResources(data1, size1);
        const std::vector<Resource> other = ReadResources(data2, size2, 16);
        if (other.empty())
            return std::nullopt;
        for (std::size_t i = 1 + Pick(4); i > 0; --i)
            resources.push_back(other[Pick(other.size())]);
        return Build(resources);
    }

private:
    std::size_t Pick(std::size_t n) { return n ? FRandom() % n : 0; }

    std::optional<Bytes> ChangeField(const std::uint8_t* data, std::size_t size) {
        const DirectoryFields directory(data, size);
        if (directory.Fields.empty())
            return std::nullopt;
        Bytes image(data, data + size);
        const DirectoryFields::Field field = directory.Fields[Pick(directory.Fields.size())];
        std::uint8_t* at = image.data() + field.At;
        const auto any = [&](const std::vector<std::uint32_t>& offsets) {
            return offsets.empty() ? 0 : offsets[Pick(offsets.size())];
        };
        static constexpr std::uint32_t Values[] = {
            0, 1, 2, 10, 0x7FFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
        const std::uint32_t value = Values[Pick(std::size(Values))];
        switch (field.What) {
        case DirectoryFields::Count:
        case DirectoryFields::StringLength: {
            const std::uint16_t old = LittleEndian16(at);
            const std::uint16_t now = Pick(2) ? static_cast<std::uint16_t>(value)
                                              : static_cast<std::uint16_t>(old + Pick(5) - 2);
            at[0] = static_cast<std::uint8_t>(now);
            at[1] = static_cast<std::uint8_t>(now >> 8);
            break;
        }
        case DirectoryFields::EntryName:
            // Another entry's string (names that entries share), or a number.
            Put32At(at, Pick(2)   ? 0x80000000u | any(directory.Strings)
                        : Pick(2) ? value & 0xFFFF
                                  : value);
            break;
        case DirectoryFields::EntryOffset:
            // Another table (tables that entries share, loops among them), or anywhere.
            Put32At(at, Pick(3) ? 0x80000000u | any(directory.Tables) : value);
            break;
        case DirectoryFields::DataRva:
        case DirectoryFields::DataSize:
            Put32At(at,
                    Pick(2) ? value : LittleEndian32(at) + static_cast<std::uint32_t>(Pick(9)) - 4);
            break;
        }
        return image;
    }

    Bytes FormsData(const std::vector<Resource>& resources) {
        for (const Resource& r : resources)
            if (r.Data.size() >= 4 && std::memcmp(r.Data.data(), "TPF0", 4) == 0 && Pick(2))
                return r.Data;
        StreamMutator streams(FRandom, 1 << 16);
        return WriteStream(NewStream(streams, FRandom));
    }

    std::optional<Bytes> SharedTables(const std::vector<Resource>& resources) {
        test::SharedTablesShape shape;
        static constexpr std::uint16_t Counts[] = {1, 2, 16, 255, 256, 1000, 4096};
        shape.Names = Counts[Pick(std::size(Counts))];
        shape.Languages = Counts[Pick(std::size(Counts))];
        if (Pick(2))
            shape.Name = Pick(2) ? u"TFORM" : std::u16string(256 + Pick(2000), u'N');
        shape.Gap = static_cast<std::uint32_t>(Pick(3) * 8);
        if (Pick(2))
            shape.Data = FormsData(resources);
        if (Pick(4) == 0) {
            shape.Types = Counts[Pick(std::size(Counts))];
            shape.TypeName = Pick(2) ? u"10" : std::u16string(256 + Pick(1000), u' ') + u"10";
        }
        return test::SharedTablesImage(shape);
    }

    test::PeResourceId NewName() {
        static constexpr const char* Names[] = {"TMAINFORM", "TABOUTBOX", "tlower", "#12",
                                                "# +7",      "#-1",       "#70000", "PACKAGEINFO",
                                                "T",         "",          "10"};
        switch (Pick(4)) {
        case 0:
            return test::PeResourceId(static_cast<int>(Pick(2) ? Pick(300) : FRandom() & 0xFFFF));
        case 1:
            return test::PeResourceId(std::u16string(Pick(2) ? 255 : 256 + Pick(600), u'F'));
        case 2:
            return test::PeResourceId(std::u16string{u'T', static_cast<char16_t>(FRandom())});
        default:
            return test::PeResourceId(Names[Pick(std::size(Names))]);
        }
    }
    test::PeResourceId NewType() {
        switch (Pick(4)) {
        case 0:
            return test::PeResourceId("10");
        case 1:
            return test::PeResourceId(static_cast<int>(Pick(25)));
        case 2:
            return test::PeResourceId(Pick(2) ? " 10" : "+10");
        default:
            return test::PeResourceId(10);
        }
    }
    std::uint16_t NewLanguage() {
        static constexpr std::uint16_t Languages[] = {0, 0x409, 0x407, 0x809, 0x400, 0xFFFF};
        return Languages[Pick(std::size(Languages))];
    }

    void ChangeResources(std::vector<Resource>& resources) {
        Resource* r = resources.empty() ? nullptr : &resources[Pick(resources.size())];
        switch (Pick(r ? 8 : 1)) {
        case 0:
            resources.push_back({NewType(), NewName(), NewLanguage(), FormsData(resources)});
            break;
        case 1:
            resources.erase(resources.begin() + (r - resources.data()));
            break;
        case 2:
            r->Name = NewName();
            break;
        case 3:
            r->Type = NewType();
            break;
        case 4: {
            Resource copy = *r;
            copy.Language = NewLanguage();
            resources.push_back(std::move(copy));
            break;
        }
        case 5: {
            // The form stream mutated as a stream, its pictures included.
            Bytes data = r->Data;
            data.resize(std::max<std::size_t>(data.size() * 2, 4096));
            data.resize(MutateFormStream(data.data(), r->Data.size(), data.size(),
                                         static_cast<unsigned>(FRandom())));
            r->Data = std::move(data);
            break;
        }
        case 6:
            r->Data = Pick(2) ? RandomPictureValue(FRandom) : Bytes(Pick(16), 0);
            break;
        default: {
            // Many names for the same bytes.
            const Resource copy = *r;
            for (std::size_t n = std::min(1 + Pick(64), FMaxSize / (copy.Data.size() + 1)); n > 0;
                 --n)
                resources.push_back({copy.Type, NewName(), copy.Language, copy.Data});
        }
        }
    }

    std::optional<Bytes> Build(const std::vector<Resource>& resources) {
        std::size_t total = 0;
        for (const Resource& r : resources)
            if ((total += r.Data.size()) > FMaxSize)
                return std::nullopt;
        test::PeWriter w;
        for (const Resource& r : resources)
            w.Add(r.Type, r.Name, r.Language, r.Data);
        w.Pe32Plus(Pick(4) == 0).KeepOrder(Pick(4) == 0);
        if (Pick(8) == 0)
            w.SectionRva(0x3000).SectionBefore({".text", 0x1000, 0x2000, 0x200, 0});
        try {
            return w.Build().Bytes;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    Random& FRandom;
    std::size_t FMaxSize;
};

inline std::size_t Store(const std::optional<Bytes>& image, std::uint8_t* out,
                         std::size_t maxSize) {
    if (!image || image->empty() || image->size() > maxSize)
        return 0;
    std::memcpy(out, image->data(), image->size());
    return image->size();
}

inline std::size_t MutateImage(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                               unsigned seed) {
    Random random(seed);
    if (random() % 4 != 0)
        if (const std::size_t n =
                Store(ImageMutator(random, maxSize).Mutate(data, size), data, maxSize))
            return n;
    return LLVMFuzzerMutate(data, size, maxSize);
}

inline std::size_t CrossImages(const std::uint8_t* data1, std::size_t size1,
                               const std::uint8_t* data2, std::size_t size2, std::uint8_t* out,
                               std::size_t maxOutSize, unsigned seed) {
    Random random(seed);
    // Reading two images costs more than a mutation of one: a turn in four (libFuzzer takes
    // another mutation when none is made).
    if (random() % 4 != 0)
        return 0;
    return Store(ImageMutator(random, maxOutSize).Cross(data1, size1, data2, size2), out,
                 maxOutSize);
}

} // namespace vorlith::fuzz
