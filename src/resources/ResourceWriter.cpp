// The new image is a list of pieces: the headers as patched, runs of the old file's bytes, the
// new resource section and zero padding. Nothing but the pieces is held, so a program with an
// installer's payload of gigabytes costs its resource section in memory; the checksum, when
// the image has one, is worked out over the pieces before any of them is handed on.
#include "resources/ResourceWriter.h"

#include "base/LittleEndian.h"
#include "resources/detail/PeFormat.h"
#include "resources/detail/ResourceTree.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace vorlith {

using namespace detail;

namespace {

constexpr std::uint32_t CertificateDirectoryIndex = 4;
constexpr std::uint32_t InitializedData = 0x40;
constexpr std::uint32_t ResourceCharacteristics = 0x40000040; // initialised data, readable

[[noreturn]] void Refuse(const std::string& reason) {
    throw EResourceWriteError(reason);
}

std::uint64_t AlignUp(std::uint64_t v, std::uint64_t a) {
    return a == 0 ? v : (v + a - 1) / a * a;
}

void Put32(std::vector<std::uint8_t>& b, std::uint64_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Put16(std::vector<std::uint8_t>& b, std::uint64_t at, std::uint16_t value) {
    b[at] = static_cast<std::uint8_t>(value);
    b[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The headers of the image, as far as the end of the section table.
struct Headers {
    std::vector<std::uint8_t> Bytes;
    std::uint64_t FileSize = 0;
    std::uint64_t FileHeader = 0;
    std::uint64_t OptionalHeader = 0;
    std::uint64_t SectionTable = 0;
    std::uint64_t DataDirectories = 0;
    std::uint32_t DirectoryCount = 0;
    std::uint32_t SectionAlignment = 0;
    std::uint32_t FileAlignment = 0;
    std::uint32_t SizeOfHeaders = 0;
    std::vector<SectionHeader> Sections;

    std::uint64_t SectionTableEnd() const { return SectionTable + 40 * Sections.size(); }
    std::uint64_t SizeOfInitializedDataAt() const { return OptionalHeader + 8; }
    std::uint64_t SizeOfImageAt() const { return OptionalHeader + 56; }
    std::uint64_t CheckSumAt() const { return OptionalHeader + 64; }
    std::uint64_t DirectoryAt(std::uint32_t index) const { return DataDirectories + 8 * index; }
    std::uint32_t Get32(std::uint64_t at) const { return LittleEndian32(Bytes.data() + at); }
    DataDirectory Directory(std::uint32_t index) const {
        DataDirectory d{};
        if (index < DirectoryCount)
            std::memcpy(&d, Bytes.data() + DirectoryAt(index), sizeof d);
        return d;
    }
    static std::uint64_t RawEnd(const SectionHeader& s) {
        return s.SizeOfRawData == 0 ? 0 : std::uint64_t{s.PointerToRawData} + s.SizeOfRawData;
    }
    static std::uint64_t VirtualEnd(const SectionHeader& s) {
        return std::uint64_t{s.VirtualAddress} +
               std::max<std::uint32_t>(s.VirtualSize, s.SizeOfRawData);
    }
    // The file offset of an RVA, mapped as the resource reader maps it.
    std::optional<std::uint64_t> Map(std::uint32_t rva) const {
        if (rva < SizeOfHeaders)
            return rva;
        for (const SectionHeader& s : Sections)
            if (s.VirtualAddress <= rva && rva < std::uint64_t{s.VirtualAddress} + s.SizeOfRawData)
                return std::uint64_t{s.PointerToRawData} + (rva - s.VirtualAddress);
        return std::nullopt;
    }
};

bool ReadExactly(ByteSource& source, std::uint64_t at, void* out, std::size_t count) {
    return at <= source.Size() && count <= source.Size() - at &&
           source.ReadAt(at, out, count) == count;
}

Headers ReadHeaders(ByteSource& source) {
    Headers h;
    h.FileSize = source.Size();
    DosHeader dos;
    if (!ReadExactly(source, 0, &dos, sizeof dos) || dos.Magic != DosMagic)
        Refuse("the file is not a PE image");
    h.FileHeader = std::uint64_t{dos.AddressOfNewExeHeader} + 4;
    std::uint8_t start[4 + sizeof(CoffFileHeader) + 2];
    if (!ReadExactly(source, dos.AddressOfNewExeHeader, start, sizeof start) ||
        LittleEndian32(start) != PeSignature)
        Refuse("the file is not a PE image");
    CoffFileHeader coff;
    std::memcpy(&coff, start + 4, sizeof coff);
    const std::uint16_t magic = LittleEndian16(start + 4 + sizeof coff);
    if (magic != Pe32Magic && magic != Pe32PlusMagic)
        Refuse("the optional header is neither PE32 nor PE32+");
    const bool plus = magic == Pe32PlusMagic;
    h.OptionalHeader = h.FileHeader + sizeof(CoffFileHeader);
    const std::uint64_t fixed = plus ? sizeof(Pe32PlusHeader) : sizeof(Pe32Header);
    h.SectionTable = h.OptionalHeader + coff.SizeOfOptionalHeader;
    if (coff.SizeOfOptionalHeader < fixed)
        Refuse("the optional header is cut short");
    h.Sections.resize(coff.NumberOfSections);
    // Read to the end of the section table, and one header further when the file holds it, so
    // that a new section's place can be checked.
    const std::uint64_t end = h.SectionTableEnd();
    if (end > h.FileSize)
        Refuse("the section table lies outside the file");
    h.Bytes.resize(std::min(end + 40, h.FileSize));
    if (!ReadExactly(source, 0, h.Bytes.data(), h.Bytes.size()))
        Refuse("the file's headers cannot be read");
    if (!h.Sections.empty())
        std::memcpy(h.Sections.data(), h.Bytes.data() + h.SectionTable, 40 * h.Sections.size());

    h.SectionAlignment = h.Get32(h.OptionalHeader + 32);
    h.FileAlignment = h.Get32(h.OptionalHeader + 36);
    h.SizeOfHeaders = h.Get32(h.OptionalHeader + 60);
    h.DirectoryCount = h.Get32(h.OptionalHeader + fixed - 4);
    h.DataDirectories = h.OptionalHeader + fixed;
    if (h.DirectoryCount > (coff.SizeOfOptionalHeader - fixed) / sizeof(DataDirectory))
        Refuse("the data directories do not fit in the optional header");
    if (h.FileAlignment == 0 || (h.FileAlignment & (h.FileAlignment - 1)) != 0 ||
        h.SectionAlignment < h.FileAlignment)
        Refuse("the optional header's alignments are not powers of two");
    for (const SectionHeader& s : h.Sections)
        if (Headers::RawEnd(s) > h.FileSize)
            Refuse("a section's bytes lie beyond the end of the file");
    return h;
}

// One piece of the new image.
struct Piece {
    enum Kind { Owned, Copied, Zeros } What = Owned;
    std::vector<std::uint8_t> Bytes; // Owned
    std::uint64_t Offset = 0;        // Copied: where in the old file
    std::uint64_t Length = 0;        // Copied and Zeros
};

// The PE checksum's sum of 16-bit words, taken over pieces of any length.
class ChecksumSum {
public:
    void Add(std::span<const std::uint8_t> bytes) {
        std::size_t i = 0;
        if (FOdd && !bytes.empty()) {
            Fold(std::uint32_t{FLow} | std::uint32_t{bytes[0]} << 8);
            FOdd = false;
            i = 1;
        }
        for (; i + 1 < bytes.size(); i += 2)
            Fold(std::uint32_t{bytes[i]} | std::uint32_t{bytes[i + 1]} << 8);
        if (i < bytes.size()) {
            FLow = bytes[i];
            FOdd = true;
        }
        FLength += bytes.size();
    }
    std::uint32_t Finish() {
        if (FOdd)
            Fold(FLow);
        FOdd = false;
        return static_cast<std::uint32_t>(FSum + FLength);
    }

private:
    void Fold(std::uint32_t word) {
        FSum += word;
        FSum = (FSum & 0xFFFF) + (FSum >> 16);
    }
    std::uint32_t FSum = 0;
    std::uint64_t FLength = 0;
    std::uint8_t FLow = 0;
    bool FOdd = false;
};

} // namespace

std::uint32_t PeChecksum(std::span<const std::uint8_t> image, std::uint64_t checksumOffset) {
    ChecksumSum sum;
    const std::uint64_t at = std::min<std::uint64_t>(checksumOffset, image.size());
    const std::uint64_t after = std::min<std::uint64_t>(at + 4, image.size());
    const std::uint8_t zeros[4] = {};
    sum.Add(image.first(at));
    sum.Add(std::span(zeros, after - at));
    sum.Add(image.subspan(after));
    return sum.Finish();
}

struct ResourceWriter::Impl {
    ByteSource& Source;
    Headers Image;
    std::optional<std::size_t> Section; // the section that holds the directory, if any
    bool InPlace = false;
    TableStamp Stamp;
    std::vector<StoredResource> Resources;

    explicit Impl(ByteSource& source) : Source(source), Image(ReadHeaders(source)) {
        const DataDirectory resources = Image.Directory(ResourceDirectoryIndex);
        if (resources.RelativeVirtualAddress != 0)
            ReadDirectory(resources.RelativeVirtualAddress);
    }

    void ReadDirectory(std::uint32_t rva);
    bool CanRebuildInPlace(const SectionHeader& s) const;

    std::vector<StoredResource>::iterator Find(const StoredId& type, const StoredId& name,
                                               std::uint16_t language) {
        return std::find_if(Resources.begin(), Resources.end(), [&](const StoredResource& r) {
            return r.Language == language && SameId(r.Type, type) && SameId(r.Name, name);
        });
    }
    StoredResource& Existing(const ResourceId& type, const ResourceId& name,
                             std::uint16_t language) {
        const auto found = Find(StoredIdFrom(type), StoredIdFrom(name), language);
        if (found == Resources.end())
            Refuse("the file holds no resource " + ResourceIdToText(name) + " of type " +
                   ResourceIdToText(type) + " in language " + std::to_string(language));
        return *found;
    }

    std::vector<Piece> Plan(ResourceWriteResult& result) const;
};

void ResourceWriter::Impl::ReadDirectory(std::uint32_t rva) {
    const std::optional<std::uint64_t> root = Image.Map(rva);
    if (!root)
        Refuse("the resource directory's address lies in no section");
    DirectoryPlace place{*root, std::min<std::uint64_t>(Image.SizeOfHeaders, Image.FileSize)};
    if (rva >= Image.SizeOfHeaders)
        for (std::size_t i = 0; i < Image.Sections.size(); ++i) {
            const SectionHeader& s = Image.Sections[i];
            if (s.VirtualAddress <= rva &&
                rva < std::uint64_t{s.VirtualAddress} + s.SizeOfRawData) {
                Section = i;
                place.End = Headers::RawEnd(s);
                break;
            }
        }
    Resources = ReadResourceTree(
        Source, place, [this](std::uint32_t at) { return Image.Map(at); }, Stamp);
    InPlace = Section && rva == Image.Sections[*Section].VirtualAddress &&
              CanRebuildInPlace(Image.Sections[*Section]);
}

// The section may grow or shrink where it is when it is the last both in the file and in
// memory, and no other data directory points into it.
bool ResourceWriter::Impl::CanRebuildInPlace(const SectionHeader& s) const {
    if (s.SizeOfRawData == 0 || s.PointerToRawData < Image.SectionTableEnd())
        return false;
    for (const SectionHeader& other : Image.Sections) {
        if (&other == &s)
            continue;
        if (other.SizeOfRawData != 0 && Headers::RawEnd(other) > s.PointerToRawData)
            return false;
        if (other.VirtualAddress >= s.VirtualAddress)
            return false;
    }
    for (std::uint32_t i = 0; i < Image.DirectoryCount; ++i) {
        if (i == ResourceDirectoryIndex || i == CertificateDirectoryIndex)
            continue;
        const DataDirectory d = Image.Directory(i);
        if (d.RelativeVirtualAddress != 0 && d.RelativeVirtualAddress >= s.VirtualAddress &&
            d.RelativeVirtualAddress < Headers::VirtualEnd(s))
            return false;
    }
    return true;
}

std::vector<Piece> ResourceWriter::Impl::Plan(ResourceWriteResult& result) const {
    const Headers& h = Image;
    if (h.DirectoryCount <= ResourceDirectoryIndex)
        Refuse("the optional header has no entry for a resource directory");
    std::vector<std::uint8_t> headers = h.Bytes;
    headers.resize(h.SectionTableEnd());

    // The end of the sections' bytes, where the overlay begins.
    std::uint64_t sectionsEnd = 0;
    for (const SectionHeader& s : h.Sections)
        sectionsEnd = std::max(sectionsEnd, Headers::RawEnd(s));
    sectionsEnd = std::max(
        {sectionsEnd, h.SectionTableEnd(), std::min<std::uint64_t>(h.SizeOfHeaders, h.FileSize)});
    std::uint64_t overlayEnd = h.FileSize;

    // A certificate table signs the old bytes: it goes, and its bytes with it when they end the
    // file.
    const DataDirectory certificate = h.Directory(CertificateDirectoryIndex);
    if (certificate.RelativeVirtualAddress != 0 || certificate.Size != 0) {
        result.CertificateRemoved = true;
        Put32(headers, h.DirectoryAt(CertificateDirectoryIndex), 0);
        Put32(headers, h.DirectoryAt(CertificateDirectoryIndex) + 4, 0);
        const std::uint64_t at = certificate.RelativeVirtualAddress;
        const std::uint64_t end = at + certificate.Size;
        if (at >= sectionsEnd && end <= h.FileSize && AlignUp(end, 8) >= h.FileSize)
            overlayEnd = at;
    }

    std::vector<SectionHeader> sections = h.Sections;
    std::size_t target;
    std::uint64_t before; // where the copied bytes before the new section end
    std::uint32_t oldRaw = 0;
    if (InPlace) {
        target = *Section;
        before = sections[target].PointerToRawData;
        oldRaw = sections[target].SizeOfRawData;
    } else {
        result.SectionAdded = true;
        const std::uint64_t tableEnd = h.SectionTableEnd();
        std::uint64_t firstRaw = h.FileSize;
        for (const SectionHeader& s : h.Sections)
            if (s.SizeOfRawData != 0)
                firstRaw = std::min<std::uint64_t>(firstRaw, s.PointerToRawData);
        bool room = tableEnd + 40 <= h.SizeOfHeaders && tableEnd + 40 <= firstRaw &&
                    tableEnd + 40 <= h.Bytes.size() && h.Sections.size() < 0xFFFF;
        for (std::uint64_t i = tableEnd; room && i < tableEnd + 40; ++i)
            room = h.Bytes[i] == 0;
        for (std::uint32_t i = 0; room && i < h.DirectoryCount; ++i) {
            const DataDirectory d = h.Directory(i);
            room = i == CertificateDirectoryIndex || d.RelativeVirtualAddress == 0 ||
                   d.RelativeVirtualAddress >= tableEnd + 40 ||
                   std::uint64_t{d.RelativeVirtualAddress} + d.Size <= tableEnd;
        }
        if (!room)
            Refuse("the headers have no room for one more section header");
        std::uint64_t virtualEnd = AlignUp(h.SizeOfHeaders, h.SectionAlignment);
        for (const SectionHeader& s : h.Sections)
            virtualEnd = std::max(virtualEnd, AlignUp(Headers::VirtualEnd(s), h.SectionAlignment));
        if (virtualEnd > 0xFFFFFFFF)
            Refuse("the image has no address left for one more section");
        std::vector<std::uint8_t> added(40, 0);
        std::memcpy(added.data(), ".rsrc", 5);
        Put32(added, 12, static_cast<std::uint32_t>(virtualEnd));
        Put32(added, 36, ResourceCharacteristics);
        sections.emplace_back();
        std::memcpy(&sections.back(), added.data(), 40);
        target = sections.size() - 1;
        before = AlignUp(sectionsEnd, h.FileAlignment);
        headers.resize(tableEnd + 40);
        Put16(headers, h.FileHeader + 2, static_cast<std::uint16_t>(sections.size()));
    }

    std::vector<const StoredResource*> kept;
    for (const StoredResource& r : Resources)
        kept.push_back(&r);
    const std::uint32_t rva = sections[target].VirtualAddress;
    std::vector<std::uint8_t> content = BuildResourceSection(kept, rva, Stamp, Source);
    const std::uint64_t raw = AlignUp(content.size(), h.FileAlignment);
    if (before + raw > 0xFFFFFFFF)
        Refuse("the new resource section would lie beyond 4 GiB in the file");

    // The section header, the resource data directory, SizeOfImage and SizeOfInitializedData.
    const std::uint64_t header = h.SectionTable + 40 * target;
    std::vector<std::uint8_t> sectionBytes(40);
    std::memcpy(sectionBytes.data(), &sections[target], 40);
    Put32(sectionBytes, 8, static_cast<std::uint32_t>(content.size()));
    Put32(sectionBytes, 16, static_cast<std::uint32_t>(raw));
    Put32(sectionBytes, 20, static_cast<std::uint32_t>(before));
    std::copy(sectionBytes.begin(), sectionBytes.end(), headers.begin() + header);
    std::memcpy(&sections[target], sectionBytes.data(), 40);
    Put32(headers, h.DirectoryAt(ResourceDirectoryIndex), rva);
    Put32(headers, h.DirectoryAt(ResourceDirectoryIndex) + 4,
          static_cast<std::uint32_t>(content.size()));
    std::uint64_t sizeOfImage = AlignUp(h.SizeOfHeaders, h.SectionAlignment);
    for (const SectionHeader& s : sections)
        sizeOfImage = std::max(sizeOfImage, AlignUp(Headers::VirtualEnd(s), h.SectionAlignment));
    if (sizeOfImage > 0xFFFFFFFF)
        Refuse("the image would be larger than 4 GiB in memory");
    Put32(headers, h.SizeOfImageAt(), static_cast<std::uint32_t>(sizeOfImage));
    if (InPlace ? (sections[target].Characteristics & InitializedData) != 0 : true) {
        const std::int64_t initialized = std::int64_t{h.Get32(h.SizeOfInitializedDataAt())} +
                                         static_cast<std::int64_t>(raw) - oldRaw;
        Put32(headers, h.SizeOfInitializedDataAt(),
              static_cast<std::uint32_t>(std::clamp<std::int64_t>(initialized, 0, 0xFFFFFFFF)));
    }

    // The overlay follows the new resource section; a COFF symbol table that a linker left in it
    // moves with it.
    const std::uint64_t overlayStart = InPlace ? before + oldRaw : sectionsEnd;
    const std::uint32_t symbols = h.Get32(h.FileHeader + 8);
    if (symbols >= overlayStart && symbols < overlayEnd) {
        const std::uint64_t moved = symbols - overlayStart + before + raw;
        if (moved > 0xFFFFFFFF)
            Refuse("the symbol table would lie beyond 4 GiB in the file");
        Put32(headers, h.FileHeader + 8, static_cast<std::uint32_t>(moved));
    }

    std::vector<Piece> pieces;
    const std::uint64_t headersEnd = headers.size();
    if (h.Get32(h.CheckSumAt()) != 0)
        Put32(headers, h.CheckSumAt(), 0); // worked out over the pieces when they are written
    pieces.push_back({Piece::Owned, std::move(headers), 0, 0});
    const std::uint64_t copiedEnd = InPlace ? before : sectionsEnd;
    if (copiedEnd > headersEnd)
        pieces.push_back({Piece::Copied, {}, headersEnd, copiedEnd - headersEnd});
    if (before > copiedEnd)
        pieces.push_back({Piece::Zeros, {}, 0, before - copiedEnd});
    const std::uint64_t padding = raw - content.size();
    pieces.push_back({Piece::Owned, std::move(content), 0, 0});
    if (padding != 0)
        pieces.push_back({Piece::Zeros, {}, 0, padding});
    if (overlayEnd > overlayStart)
        pieces.push_back({Piece::Copied, {}, overlayStart, overlayEnd - overlayStart});
    return pieces;
}

ResourceWriter::ResourceWriter(ByteSource& source) : FImpl(std::make_unique<Impl>(source)) {}
ResourceWriter::~ResourceWriter() = default;

std::vector<std::uint16_t> ResourceWriter::Languages(const ResourceId& type,
                                                     const ResourceId& name) const {
    const StoredId t = StoredIdFrom(type);
    const StoredId n = StoredIdFrom(name);
    std::vector<std::uint16_t> languages;
    for (const StoredResource& r : FImpl->Resources)
        if (SameId(r.Type, t) && SameId(r.Name, n))
            languages.push_back(r.Language);
    return languages;
}

bool ResourceWriter::HoldsStoredName(const ResourceId& type, const std::string& name) const {
    const StoredId t = StoredIdFrom(type);
    const StoredId n = StoredIdFrom(ResourceId::FromName(name));
    return std::any_of(FImpl->Resources.begin(), FImpl->Resources.end(),
                       [&](const StoredResource& r) {
                           return r.Name.IsName && r.Name.Name == n.Name && SameId(r.Type, t);
                       });
}

std::vector<ResourceId> ResourceWriter::Types() const {
    // In the stored tree's order, each where it first comes (an added one after them).
    std::vector<ResourceId> types;
    std::set<const StoredId*, bool (*)(const StoredId*, const StoredId*)> seen(
        [](const StoredId* a, const StoredId* b) { return StoredBefore(*a, *b); });
    for (const StoredResource& r : FImpl->Resources)
        if (seen.insert(&r.Type).second)
            types.push_back(ResourceIdFrom(r.Type));
    return types;
}

std::vector<ResourceId> ResourceWriter::Names(const ResourceId& type) const {
    const StoredId t = StoredIdFrom(type);
    std::vector<const StoredId*> stored;
    for (const StoredResource& r : FImpl->Resources)
        if (SameId(r.Type, t))
            stored.push_back(&r.Name);
    std::stable_sort(stored.begin(), stored.end(),
                     [](const StoredId* a, const StoredId* b) { return StoredBefore(*a, *b); });
    std::vector<ResourceId> names;
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (i == 0 || !SameId(*stored[i - 1], *stored[i]))
            names.push_back(ResourceIdFrom(*stored[i]));
    return names;
}

std::vector<std::uint8_t> ResourceWriter::Read(const ResourceId& type, const ResourceId& name,
                                               std::uint16_t language) const {
    const StoredResource& r = FImpl->Existing(type, name, language);
    if (r.NewData)
        return *r.NewData;
    std::vector<std::uint8_t> bytes(r.Size);
    if (!bytes.empty() && !ReadExactly(FImpl->Source, r.Offset, bytes.data(), bytes.size()))
        Refuse("the file can no longer be read");
    return bytes;
}

void ResourceWriter::Replace(const ResourceId& type, const ResourceId& name, std::uint16_t language,
                             std::vector<std::uint8_t> data) {
    FImpl->Existing(type, name, language).NewData = std::move(data);
}

void ResourceWriter::Add(const ResourceId& type, const ResourceId& name, std::uint16_t language,
                         std::vector<std::uint8_t> data) {
    StoredResource r;
    r.Type = StoredIdFrom(type);
    r.Name = StoredIdFrom(name);
    r.Language = language;
    if (FImpl->Find(r.Type, r.Name, language) != FImpl->Resources.end())
        Refuse("the file already holds a resource " + ResourceIdToText(name) + " of type " +
               ResourceIdToText(type) + " in language " + std::to_string(language));
    r.NewData = std::move(data);
    FImpl->Resources.push_back(std::move(r));
}

void ResourceWriter::Remove(const ResourceId& type, const ResourceId& name,
                            std::uint16_t language) {
    StoredResource& r = FImpl->Existing(type, name, language);
    FImpl->Resources.erase(FImpl->Resources.begin() + (&r - FImpl->Resources.data()));
}

ResourceWriteResult ResourceWriter::Write(const ResourceSink& sink) const {
    ResourceWriteResult result;
    std::vector<Piece> pieces = FImpl->Plan(result);
    std::vector<std::uint8_t> buffer;
    const auto forEachChunk = [&](auto&& take) {
        for (const Piece& piece : pieces) {
            if (piece.What == Piece::Owned) {
                take(std::span<const std::uint8_t>(piece.Bytes));
                continue;
            }
            for (std::uint64_t done = 0; done < piece.Length;) {
                const std::size_t n =
                    static_cast<std::size_t>(std::min<std::uint64_t>(piece.Length - done, 1 << 20));
                buffer.assign(n, 0);
                if (piece.What == Piece::Copied &&
                    !ReadExactly(FImpl->Source, piece.Offset + done, buffer.data(), n))
                    Refuse("the file can no longer be read");
                take(std::span<const std::uint8_t>(buffer));
                done += n;
            }
        }
    };
    const Headers& h = FImpl->Image;
    if (h.Get32(h.CheckSumAt()) != 0) {
        ChecksumSum sum;
        forEachChunk([&](std::span<const std::uint8_t> chunk) { sum.Add(chunk); });
        Put32(pieces.front().Bytes, h.CheckSumAt(), sum.Finish());
    }
    forEachChunk([&](std::span<const std::uint8_t> chunk) {
        sink(chunk);
        result.Size += chunk.size();
    });
    return result;
}

std::vector<std::uint8_t> ResourceWriter::WriteToMemory(ResourceWriteResult* result) const {
    std::vector<std::uint8_t> bytes;
    const ResourceWriteResult written = Write([&](std::span<const std::uint8_t> chunk) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    });
    if (result)
        *result = written;
    return bytes;
}

} // namespace vorlith
