// The resource directory is walked as the Windows loader walks a file opened as data: the
// directory's offsets count from its root, in the file's own layout; RVAs map through the
// section table without alignment. Lookups binary-search the stored entries exactly as the
// platform does, so that a badly sorted directory finds what the platform would find.
#include "resources/ResourceModule.h"

#include "resources/FileSource.h"
#include "resources/PagedReader.h"
#include "resources/PeFormat.h"
#include "resources/Windows1252.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vorlith {

using namespace detail;

namespace {

// What a lookup asks for at one level of the directory.
struct LookupKey {
    bool IsName = false;
    std::uint16_t Number = 0;
    std::u16string Name; // upper case
};

// The number of a name written "#123": blanks and controls skipped, an optional sign, decimal
// digits up to the first other character, modulo 2^32; it must fit in 16 bits.
std::optional<std::uint16_t> NumberAfterHash(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (negative)
        value = 0 - value;
    if (value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// How the 8-bit API reads a name that it is given.
std::optional<LookupKey> KeyFromText(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    LookupKey key;
    if (!text.empty() && text[0] == '#') {
        const std::optional<std::uint16_t> number = NumberAfterHash(text.substr(1));
        if (!number)
            return std::nullopt;
        key.Number = *number;
        return key;
    }
    key.IsName = true;
    key.Name = Utf16FromWindows1252(text);
    for (char16_t& c : key.Name)
        c = UpperCase(c);
    return key;
}

std::optional<LookupKey> KeyFromId(const ResourceId& id) {
    if (!id.IsNumber())
        return KeyFromText(id.Name());
    LookupKey key;
    key.Number = id.Number();
    return key;
}

// One directory table: where its entries start and how many of them lie inside the file.
struct Table {
    std::uint64_t Entries = 0;
    std::uint32_t Named = 0;
    std::uint32_t Total = 0;
};

// The first entry of a table of languages that is not itself a table: its language and the
// offset of its data entry.
struct FirstData {
    std::uint16_t Language = 0;
    std::uint64_t DataEntry = 0;
};

constexpr std::uint16_t LanguageEnglish = 0x409;

} // namespace

struct ResourceModule::Impl {
    explicit Impl(std::unique_ptr<ByteSource> source) : File(std::move(source)) {}

    PagedReader File;
    std::uint32_t SizeOfHeaders = 0;
    std::vector<SectionHeader> Sections;
    std::optional<std::uint64_t> Root; // file offset of the root table
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::vector<std::uint8_t>> Loaded;
    std::vector<std::uint8_t> NameBytes; // scratch space of ReadName
    std::unordered_map<std::uint64_t, std::optional<FirstData>> FirstDataEntries; // by table

    template <typename OptionalHeader>
    bool ReadHeaders(std::uint64_t optionalHeader, const CoffFileHeader& coff);
    bool ReadHeaders();
    std::optional<std::uint64_t> MapRva(std::uint32_t rva) const;

    std::optional<Table> ReadTable(std::uint64_t offset);
    std::optional<ResourceDirEntry> EntryAt(const Table& table, std::uint32_t index) {
        return File.Get<ResourceDirEntry>(table.Entries + 8ull * index);
    }
    bool ReadName(const ResourceDirEntry& entry, std::u16string& name);
    std::optional<ResourceId> IdOf(const ResourceDirEntry& entry);
    template <typename Visit> void ForEachId(const Table& table, Visit visit);
    template <typename Visit> void ForEachEntry(const Table& table, Visit visit);

    std::optional<std::uint64_t> Target(const ResourceDirEntry& entry, bool wantDir) const {
        if (entry.IsSubDir() != wantDir)
            return std::nullopt;
        return *Root + entry.TargetOffset();
    }
    std::optional<std::uint64_t> FindById(const Table& table, std::uint16_t id, bool wantDir);
    std::optional<std::uint64_t> FindByName(const Table& table, const std::u16string& name,
                                            bool wantDir);
    std::optional<FirstData> FindFirst(const Table& languages);
    std::optional<ResourceInfo> InfoAt(std::uint64_t dataEntry);
    std::optional<Table> SubTable(const Table& table, const LookupKey& key);
    std::optional<Table> NamesOf(const ResourceId& type);
    std::optional<std::uint64_t> FindLanguage(const Table& languages, std::uint16_t language);
};

template <typename OptionalHeader>
bool ResourceModule::Impl::ReadHeaders(std::uint64_t optionalHeader, const CoffFileHeader& coff) {
    const std::optional<OptionalHeader> header = File.Get<OptionalHeader>(optionalHeader);
    if (!header)
        return false;
    SizeOfHeaders = header->SizeOfHeaders;

    const std::uint64_t sectionTable = optionalHeader + coff.SizeOfOptionalHeader;
    const std::size_t sectionCount = coff.NumberOfSections;
    if (!File.Contains(sectionTable, sectionCount * sizeof(SectionHeader)))
        return false;
    Sections.resize(sectionCount);
    if (!File.Read(sectionTable, Sections.data(), sectionCount * sizeof(SectionHeader)))
        return false;

    if (header->NumberOfRvaAndSizes <= ResourceDirectoryIndex)
        return true;
    const std::optional<DataDirectory> resources = File.Get<DataDirectory>(
        optionalHeader + sizeof(OptionalHeader) + ResourceDirectoryIndex * sizeof(DataDirectory));
    if (!resources)
        return false;
    if (resources->RelativeVirtualAddress != 0)
        Root = MapRva(resources->RelativeVirtualAddress);
    return true;
}

// False for anything that is not a PE image, headers cut short included.
bool ResourceModule::Impl::ReadHeaders() {
    const std::optional<DosHeader> dos = File.Get<DosHeader>(0);
    if (!dos || dos->Magic != DosMagic)
        return false;
    const std::uint64_t pe = dos->AddressOfNewExeHeader;
    const std::optional<ulittle32_t> signature = File.Get<ulittle32_t>(pe);
    const std::optional<CoffFileHeader> coff = File.Get<CoffFileHeader>(pe + 4);
    if (!signature || *signature != PeSignature || !coff)
        return false;
    const std::uint64_t optionalHeader = pe + 4 + sizeof(CoffFileHeader);
    const std::optional<ulittle16_t> magic = File.Get<ulittle16_t>(optionalHeader);
    if (magic && *magic == Pe32Magic)
        return ReadHeaders<Pe32Header>(optionalHeader, *coff);
    if (magic && *magic == Pe32PlusMagic)
        return ReadHeaders<Pe32PlusHeader>(optionalHeader, *coff);
    return false;
}

std::optional<std::uint64_t> ResourceModule::Impl::MapRva(std::uint32_t rva) const {
    if (rva < SizeOfHeaders)
        return rva;
    for (const SectionHeader& s : Sections) {
        const std::uint64_t start = s.VirtualAddress;
        if (start <= rva && rva < start + s.SizeOfRawData)
            return std::uint64_t{s.PointerToRawData} + (rva - start);
    }
    return std::nullopt;
}

// Entries that the counts claim beyond the end of the file are dropped, named ones last.
std::optional<Table> ResourceModule::Impl::ReadTable(std::uint64_t offset) {
    const std::optional<ResourceDirTable> header = File.Get<ResourceDirTable>(offset);
    if (!header)
        return std::nullopt;
    Table table;
    table.Entries = offset + sizeof(ResourceDirTable);
    const std::uint64_t fit = (File.Size() - table.Entries) / sizeof(ResourceDirEntry);
    table.Named =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(header->NumberOfNameEntries, fit));
    table.Total = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        std::uint64_t{header->NumberOfNameEntries} + header->NumberOfIdEntries, fit));
    return table;
}

bool ResourceModule::Impl::ReadName(const ResourceDirEntry& entry, std::u16string& name) {
    const std::uint64_t at = *Root + entry.NameOffset();
    const std::optional<ResourceDirString> header = File.Get<ResourceDirString>(at);
    if (!header)
        return false;
    const std::size_t length = header->Length;
    NameBytes.resize(2 * length);
    if (!File.Read(at + sizeof(ResourceDirString), NameBytes.data(), NameBytes.size()))
        return false;
    name.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        name[i] = static_cast<char16_t>(NameBytes[2 * i] | (NameBytes[2 * i + 1] << 8));
    return true;
}

// The identifier the 8-bit API reports for an entry; none when its name lies outside the file.
std::optional<ResourceId> ResourceModule::Impl::IdOf(const ResourceDirEntry& entry) {
    if (!entry.IsNameString())
        return ResourceId::FromNumber(entry.Id());
    std::u16string name;
    if (!ReadName(entry, name))
        return std::nullopt;
    return ResourceId::FromName(Windows1252FromUtf16(name));
}

// Every entry whose identifier can be read, with that identifier, while visit returns true.
template <typename Visit> void ResourceModule::Impl::ForEachEntry(const Table& table, Visit visit) {
    for (std::uint32_t i = 0; i < table.Total; ++i) {
        const std::optional<ResourceDirEntry> entry = EntryAt(table, i);
        if (!entry)
            return;
        const std::optional<ResourceId> id = IdOf(*entry);
        if (id && !visit(*entry, *id))
            return;
    }
}

template <typename Visit> void ResourceModule::Impl::ForEachId(const Table& table, Visit visit) {
    ForEachEntry(table, [&](const ResourceDirEntry&, const ResourceId& id) { return visit(id); });
}

std::optional<std::uint64_t> ResourceModule::Impl::FindById(const Table& table, std::uint16_t id,
                                                            bool wantDir) {
    std::int64_t low = table.Named;
    std::int64_t high = std::int64_t{table.Total} - 1;
    while (low <= high) {
        const std::int64_t middle = (low + high) / 2;
        const std::optional<ResourceDirEntry> entry =
            EntryAt(table, static_cast<std::uint32_t>(middle));
        if (!entry)
            return std::nullopt;
        if (entry->Id() == id)
            return Target(*entry, wantDir);
        if (entry->Id() > id)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return std::nullopt;
}

std::optional<std::uint64_t>
ResourceModule::Impl::FindByName(const Table& table, const std::u16string& name, bool wantDir) {
    std::u16string stored;
    std::int64_t low = 0;
    std::int64_t high = std::int64_t{table.Named} - 1;
    while (low <= high) {
        const std::int64_t middle = (low + high) / 2;
        const std::optional<ResourceDirEntry> entry =
            EntryAt(table, static_cast<std::uint32_t>(middle));
        if (!entry || !ReadName(*entry, stored))
            return std::nullopt;
        // A bounded wide-string compare of the given name against the stored one, which ends
        // at its length or at a NUL within it.
        int order = 0;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const char16_t c = i < name.size() ? name[i] : u'\0';
            if (c != stored[i]) {
                order = c < stored[i] ? -1 : 1;
                break;
            }
            if (c == u'\0')
                break;
        }
        if (order == 0 && name.size() == stored.size())
            return Target(*entry, wantDir);
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return std::nullopt;
}

// Remembered by table, so that names sharing one table of languages cost one walk of it.
std::optional<FirstData> ResourceModule::Impl::FindFirst(const Table& languages) {
    const auto [known, added] = FirstDataEntries.try_emplace(languages.Entries);
    if (!added)
        return known->second;
    for (std::uint32_t i = 0; i < languages.Total; ++i) {
        const std::optional<ResourceDirEntry> entry = EntryAt(languages, i);
        if (!entry)
            break;
        if (!entry->IsSubDir()) {
            known->second = FirstData{entry->Id(), *Target(*entry, false)};
            break;
        }
    }
    return known->second;
}

std::optional<ResourceInfo> ResourceModule::Impl::InfoAt(std::uint64_t dataEntry) {
    const std::optional<ResourceDataEntry> data = File.Get<ResourceDataEntry>(dataEntry);
    if (!data)
        return std::nullopt;
    return ResourceInfo{MapRva(data->DataRva).value_or(NoResourceOffset), data->DataSize};
}

std::optional<Table> ResourceModule::Impl::SubTable(const Table& table, const LookupKey& key) {
    const std::optional<std::uint64_t> at =
        key.IsName ? FindByName(table, key.Name, true) : FindById(table, key.Number, true);
    if (!at)
        return std::nullopt;
    return ReadTable(*at);
}

// The table of the names under type.
std::optional<Table> ResourceModule::Impl::NamesOf(const ResourceId& type) {
    const std::optional<LookupKey> typeKey = KeyFromId(type);
    if (!Root || !typeKey)
        return std::nullopt;
    const std::optional<Table> types = ReadTable(*Root);
    return types ? SubTable(*types, *typeKey) : std::nullopt;
}

// The language copy that the platform picks: the one asked for, its neutral sublanguage, the
// neutral language, the user's language (English on the machines this reader stands in for),
// English; for language 0 finally the first copy stored.
std::optional<std::uint64_t> ResourceModule::Impl::FindLanguage(const Table& languages,
                                                                std::uint16_t language) {
    const std::uint16_t choices[] = {language, static_cast<std::uint16_t>(language & 0x3FF), 0,
                                     LanguageEnglish};
    for (const std::uint16_t choice : choices)
        if (const std::optional<std::uint64_t> at = FindById(languages, choice, false))
            return at;
    if (language != 0)
        return std::nullopt;
    const std::optional<FirstData> first = FindFirst(languages);
    return first ? std::optional(first->DataEntry) : std::nullopt;
}

ResourceModule::ResourceModule() = default;
ResourceModule::~ResourceModule() = default;

std::unique_ptr<ResourceModule> ResourceModule::Open(std::unique_ptr<ByteSource> source,
                                                     std::uint32_t& errorCode) {
    std::unique_ptr<ResourceModule> module(new ResourceModule);
    module->FImpl = std::make_unique<Impl>(std::move(source));
    if (!module->FImpl->ReadHeaders()) {
        errorCode = ErrorBadFormat;
        return nullptr;
    }
    return module;
}

std::unique_ptr<ResourceModule> ResourceModule::Load(const std::string& path,
                                                     std::uint32_t& errorCode) {
    std::unique_ptr<ByteSource> source = OpenFileSource(path, errorCode);
    return source ? Open(std::move(source), errorCode) : nullptr;
}

std::unique_ptr<ResourceModule> ResourceModule::LoadFromMemory(std::vector<std::uint8_t> image,
                                                               std::uint32_t& errorCode) {
    return Open(MemorySource(std::move(image)), errorCode);
}

void ResourceModule::EnumTypes(EnumTypesProcType proc, void* context) const {
    if (!FImpl->Root)
        return;
    if (const std::optional<Table> types = FImpl->ReadTable(*FImpl->Root))
        FImpl->ForEachId(*types,
                         [&](const ResourceId& type) { return proc(*this, type, context); });
}

void ResourceModule::EnumNames(const ResourceId& type, EnumNamesProcType proc,
                               void* context) const {
    if (const std::optional<Table> names = FImpl->NamesOf(type))
        FImpl->ForEachId(*names,
                         [&](const ResourceId& name) { return proc(*this, type, name, context); });
}

void ResourceModule::EnumEntries(const ResourceId& type, EnumEntriesProcType proc,
                                 void* context) const {
    const std::optional<Table> names = FImpl->NamesOf(type);
    if (!names)
        return;
    FImpl->ForEachEntry(*names, [&](const ResourceDirEntry& nameEntry, const ResourceId& name) {
        ResourceEntry entry;
        entry.Name = name;
        const std::optional<std::uint64_t> at = FImpl->Target(nameEntry, true);
        const std::optional<Table> languages = at ? FImpl->ReadTable(*at) : std::nullopt;
        const std::optional<FirstData> first =
            languages ? FImpl->FindFirst(*languages) : std::nullopt;
        const std::optional<ResourceInfo> info =
            first ? FImpl->InfoAt(first->DataEntry) : std::nullopt;
        if (info) {
            entry.Language = first->Language;
            entry.HasData = true;
            entry.Info = *info;
        }
        return proc(*this, type, entry, context);
    });
}

bool ResourceModule::FindResource(const ResourceId& type, const std::string& name,
                                  std::uint16_t language, ResourceInfo& info) const {
    const std::optional<LookupKey> nameKey = KeyFromText(name);
    if (!nameKey)
        return false;
    const std::optional<Table> names = FImpl->NamesOf(type);
    const std::optional<Table> languages = names ? FImpl->SubTable(*names, *nameKey) : std::nullopt;
    const std::optional<std::uint64_t> at =
        languages ? FImpl->FindLanguage(*languages, language) : std::nullopt;
    const std::optional<ResourceInfo> found = at ? FImpl->InfoAt(*at) : std::nullopt;
    if (!found)
        return false;
    info = *found;
    return true;
}

std::vector<std::uint8_t> ResourceModule::ReadResource(const ResourceInfo& info) const {
    // Checked before anything is allocated, so a size near 4 GiB costs nothing.
    if (info.Size == 0 || !FImpl->File.Contains(info.Offset, info.Size))
        return {};
    std::vector<std::uint8_t> bytes(info.Size);
    if (!FImpl->File.ReadUncached(info.Offset, bytes.data(), bytes.size()))
        return {};
    return bytes;
}

std::span<const std::uint8_t> ResourceModule::LoadResource(const ResourceInfo& info) const {
    const auto key = std::make_pair(info.Offset, info.Size);
    auto found = FImpl->Loaded.find(key);
    if (found == FImpl->Loaded.end()) {
        std::vector<std::uint8_t> bytes = ReadResource(info);
        if (bytes.empty())
            return {};
        found = FImpl->Loaded.emplace(key, std::move(bytes)).first;
    }
    return found->second;
}

std::string OpenFailureMessage(const std::string& path, std::uint32_t errorCode) {
    const char* reason = errorCode == ErrorAccessDenied ? "Access denied: "
                         : errorCode == ErrorBadFormat  ? "This is not a PE file: "
                                                        : "Can't load the file: ";
    std::string message = reason;
    message.append(path).append("\r\nError ").append(std::to_string(errorCode));
    return message;
}

} // namespace vorlith
