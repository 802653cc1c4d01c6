// The resource directory is walked as the Windows loader walks a file opened as data: the
// directory's offsets count from its root, in the file's own layout; RVAs map through the
// section table without alignment. Lookups binary-search the stored entries exactly as the
// platform does, so that a badly sorted directory finds what the platform would find.
//
// A directory may be crafted so that its tables share parts: many names leading to one table
// of languages, many entries naming one long string. Every walk of a shared part is done once
// and remembered, so that the work of a listing or a lookup follows the size of the tables and
// strings it reads, never the product of two of them.
#include "resources/ResourceModule.h"

#include "resources/detail/FileSource.h"
#include "resources/detail/NameCase.h"
#include "resources/detail/PagedReader.h"
#include "resources/detail/PeFormat.h"
#include "text/Windows1252.h"

#include <bit>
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

// What an entry must lead to for a lookup to take it.
enum class Leads { ToTable, ToData };

// The first entry of a table of languages that leads to data: its language and the offset of
// its data entry.
struct FirstData {
    std::uint16_t Language = 0;
    std::uint64_t DataEntry = 0;
};

constexpr std::uint16_t LanguageEnglish = 0x409;

// Names at least this long are read once per listing however many entries name them; shorter
// ones cost no more to read again than to look up.
constexpr std::uint16_t LongName = 256;
// The most choices of a language copy that are remembered at once (a few megabytes). A type
// holds at most 131,070 names, so a table of languages that they share is walked at most
// three times in a listing of them, however many other tables come between.
constexpr std::size_t MaxRememberedChoices = 1 << 16;

// The resource directory of an image that has one.
class Directory {
public:
    Directory(PagedReader& file, std::uint64_t root) : FFile(file), FRoot(root) {}

    std::optional<Table> Types() { return ReadTable(FRoot); }
    // The table of the names under type.
    std::optional<Table> NamesOf(const ResourceId& type);
    // The table that the entry for key in table leads to.
    std::optional<Table> SubTable(const Table& table, const LookupKey& key);
    // The table of languages that a name's entry leads to.
    std::optional<Table> LanguagesOf(const ResourceDirEntry& nameEntry) {
        const std::optional<std::uint64_t> at = TargetOf(nameEntry, Leads::ToTable);
        return at ? ReadTable(*at) : std::nullopt;
    }
    // The data entry of the language copy that the platform picks.
    std::optional<std::uint64_t> FindLanguage(const Table& languages, std::uint16_t language);
    std::optional<FirstData> FirstDataIn(const Table& languages) {
        return Remembered(languages, FirstChoice, [&] { return FindFirstData(languages); });
    }

    // Every entry whose identifier can be read, with that identifier, while visit returns true.
    template <typename Visit> void ForEachEntry(const Table& table, Visit visit);

    // Where a table at offset with its entries runs past the end of the file, if it does.
    std::optional<CutShortPart> TableCutShort(std::uint64_t offset, const char* what);
    std::optional<CutShortPart> TypesCutShort();
    std::optional<CutShortPart> NamesCutShort(const ResourceId& type);
    // Whether the table of languages of a name's entry, or the data entry found in it, lies
    // beyond the end of the file.
    bool LanguagesCutShort(const ResourceDirEntry& nameEntry,
                           const std::optional<FirstData>& first) const;
    // The first name that NameOf found beyond the end of the file.
    const std::optional<CutShortPart>& NameBeyondEnd() const noexcept { return FNameBeyondEnd; }
    bool Beyond(std::uint64_t offset, std::uint64_t size) const noexcept {
        return !FFile.Contains(offset, size);
    }

private:
    std::optional<Table> ReadTable(std::uint64_t offset);
    std::optional<ResourceDirEntry> EntryAt(const Table& table, std::uint32_t index) {
        return FFile.Get<ResourceDirEntry>(table.Entries + 8ull * index);
    }
    std::optional<std::uint64_t> TargetOf(const ResourceDirEntry& entry, Leads leads) const {
        if (entry.IsSubDir() != (leads == Leads::ToTable))
            return std::nullopt;
        return FRoot + entry.TargetOffset();
    }
    std::optional<std::uint64_t> Find(const Table& table, const LookupKey& key, Leads leads);
    std::optional<FirstData> FindFirstData(const Table& languages);
    std::optional<FirstData> ChooseLanguage(const Table& languages, std::uint16_t language);
    // What choose gives for the table of languages, worked out once per table and choice.
    template <typename Choose>
    std::optional<FirstData> Remembered(const Table& languages, std::uint32_t choice,
                                        Choose choose);
    static constexpr std::uint32_t FirstChoice = 0x10000; // beside the 16-bit languages
    std::optional<int> CompareName(const std::u16string& name, const ResourceDirEntry& entry);
    std::optional<std::uint16_t> NameLength(const ResourceDirEntry& entry);
    bool ReadNameUnits(const ResourceDirEntry& entry, std::size_t count, std::u16string& units);
    const ResourceId* NameOf(const ResourceDirEntry& entry,
                             std::unordered_map<std::uint32_t, ResourceId>& longNames,
                             ResourceId& shortName);

    PagedReader& FFile;
    std::uint64_t FRoot;
    std::unordered_map<std::uint64_t, std::optional<FirstData>> FChoices; // by table and choice
    // The type NamesOf last looked up, and its table of names.
    std::optional<ResourceId> FLastType;
    std::optional<Table> FLastNames;
    std::u16string FNameUnits; // scratch space
    std::string FNameText;     // scratch space
    std::optional<CutShortPart> FNameBeyondEnd;
};

std::optional<CutShortPart> Directory::TableCutShort(std::uint64_t offset, const char* what) {
    std::uint64_t size = sizeof(ResourceDirTable);
    if (const std::optional<ResourceDirTable> header = FFile.Get<ResourceDirTable>(offset))
        size += sizeof(ResourceDirEntry) *
                (std::uint64_t{header->NumberOfNameEntries} + header->NumberOfIdEntries);
    if (FFile.Contains(offset, size))
        return std::nullopt;
    return CutShortPart{what, offset, size, FFile.Size()};
}

std::optional<CutShortPart> Directory::TypesCutShort() {
    if (std::optional<CutShortPart> root = TableCutShort(FRoot, "the resource directory"))
        return root;
    if (const std::optional<Table> types = Types()) {
        std::unordered_map<std::uint32_t, ResourceId> longNames;
        ResourceId shortName;
        for (std::uint32_t i = 0; i < types->Total; ++i)
            if (const std::optional<ResourceDirEntry> entry = EntryAt(*types, i);
                entry && entry->IsNameString() && !NameOf(*entry, longNames, shortName))
                return FNameBeyondEnd;
    }
    return std::nullopt;
}

std::optional<CutShortPart> Directory::NamesCutShort(const ResourceId& type) {
    const std::optional<LookupKey> typeKey = KeyFromId(type);
    const std::optional<Table> types = typeKey ? Types() : std::nullopt;
    const std::optional<std::uint64_t> at =
        types ? Find(*types, *typeKey, Leads::ToTable) : std::nullopt;
    return at ? TableCutShort(*at, "the table of the forms' names") : std::nullopt;
}

bool Directory::LanguagesCutShort(const ResourceDirEntry& nameEntry,
                                  const std::optional<FirstData>& first) const {
    const std::optional<std::uint64_t> at = TargetOf(nameEntry, Leads::ToTable);
    if (at && Beyond(*at, sizeof(ResourceDirTable)))
        return true;
    return first && Beyond(first->DataEntry, sizeof(ResourceDataEntry));
}

// Entries that the counts claim beyond the end of the file are dropped, named ones last.
std::optional<Table> Directory::ReadTable(std::uint64_t offset) {
    const std::optional<ResourceDirTable> header = FFile.Get<ResourceDirTable>(offset);
    if (!header)
        return std::nullopt;
    Table table;
    table.Entries = offset + sizeof(ResourceDirTable);
    const std::uint64_t fit = (FFile.Size() - table.Entries) / sizeof(ResourceDirEntry);
    table.Named =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(header->NumberOfNameEntries, fit));
    table.Total = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        std::uint64_t{header->NumberOfNameEntries} + header->NumberOfIdEntries, fit));
    return table;
}

// The length of the name an entry's identifier points to, when all of it lies in the file.
std::optional<std::uint16_t> Directory::NameLength(const ResourceDirEntry& entry) {
    const std::uint64_t at = FRoot + entry.NameOffset();
    const std::optional<ResourceDirString> header = FFile.Get<ResourceDirString>(at);
    if (!header || !FFile.Contains(at + sizeof(ResourceDirString), 2ull * header->Length))
        return std::nullopt;
    return header->Length;
}

// The first count code units of the name, which lie in the file.
bool Directory::ReadNameUnits(const ResourceDirEntry& entry, std::size_t count,
                              std::u16string& units) {
    units.resize(count);
    if (!FFile.Read(FRoot + entry.NameOffset() + sizeof(ResourceDirString), units.data(),
                    2 * count))
        return false;
    if constexpr (std::endian::native == std::endian::big)
        for (char16_t& unit : units)
            unit = static_cast<char16_t>(unit << 8 | unit >> 8);
    return true;
}

// A bounded wide-string compare of the given name against the stored one, which ends at its
// length or at a NUL within it: below zero when the given name sorts first, zero when they
// match. No more of the stored name is read than the given name can reach.
std::optional<int> Directory::CompareName(const std::u16string& name,
                                          const ResourceDirEntry& entry) {
    const std::optional<std::uint16_t> length = NameLength(entry);
    if (!length ||
        !ReadNameUnits(entry, std::min<std::size_t>(*length, name.size() + 1), FNameUnits))
        return std::nullopt;
    for (std::size_t i = 0; i < FNameUnits.size(); ++i) {
        const char16_t c = i < name.size() ? name[i] : u'\0';
        if (c != FNameUnits[i])
            return c < FNameUnits[i] ? -1 : 1;
        if (c == u'\0')
            break;
    }
    return name.size() == *length ? 0 : 1;
}

// One binary search over the named entries for a name, over the numbered ones for a number.
std::optional<std::uint64_t> Directory::Find(const Table& table, const LookupKey& key,
                                             Leads leads) {
    std::int64_t low = key.IsName ? 0 : table.Named;
    std::int64_t high = std::int64_t{key.IsName ? table.Named : table.Total} - 1;
    // Probes that meet the string of the probe before compare alike: a name shared by many
    // entries is compared once per search.
    std::optional<std::uint32_t> lastString;
    std::optional<int> order;
    while (low <= high) {
        const std::int64_t middle = (low + high) / 2;
        const std::optional<ResourceDirEntry> entry =
            EntryAt(table, static_cast<std::uint32_t>(middle));
        if (!entry)
            return std::nullopt;
        if (!key.IsName)
            order = key.Number == entry->Id() ? 0 : (key.Number < entry->Id() ? -1 : 1);
        else if (lastString != entry->NameOffset()) {
            order = CompareName(key.Name, *entry);
            lastString = entry->NameOffset();
        }
        if (!order)
            return std::nullopt;
        if (*order == 0)
            return TargetOf(*entry, leads);
        if (*order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return std::nullopt;
}

std::optional<Table> Directory::SubTable(const Table& table, const LookupKey& key) {
    const std::optional<std::uint64_t> at = Find(table, key, Leads::ToTable);
    return at ? ReadTable(*at) : std::nullopt;
}

// The last type's table is kept: lookups one after another under one type, however long its
// name, search the types once.
std::optional<Table> Directory::NamesOf(const ResourceId& type) {
    if (FLastType && (FLastType->SharesName(type) || *FLastType == type))
        return FLastNames;
    const std::optional<LookupKey> typeKey = KeyFromId(type);
    const std::optional<Table> types = typeKey ? Types() : std::nullopt;
    FLastNames = types ? SubTable(*types, *typeKey) : std::nullopt;
    FLastType = type;
    return FLastNames;
}

std::optional<std::uint64_t> Directory::FindLanguage(const Table& languages,
                                                     std::uint16_t language) {
    const std::optional<FirstData> chosen =
        Remembered(languages, language, [&] { return ChooseLanguage(languages, language); });
    return chosen ? std::optional(chosen->DataEntry) : std::nullopt;
}

// The language copy that the platform picks: the one asked for, its neutral sublanguage, the
// neutral language, the user's language (English on the machines this reader stands in for),
// English; for language 0 finally the first copy stored.
std::optional<FirstData> Directory::ChooseLanguage(const Table& languages, std::uint16_t language) {
    const std::uint16_t choices[] = {language, static_cast<std::uint16_t>(language & 0x3FF), 0,
                                     LanguageEnglish};
    for (const std::uint16_t choice : choices) {
        LookupKey key;
        key.Number = choice;
        if (const std::optional<std::uint64_t> at = Find(languages, key, Leads::ToData))
            return FirstData{choice, *at};
    }
    return language == 0 ? FirstDataIn(languages) : std::nullopt;
}

std::optional<FirstData> Directory::FindFirstData(const Table& languages) {
    for (std::uint32_t i = 0; i < languages.Total; ++i) {
        const std::optional<ResourceDirEntry> entry = EntryAt(languages, i);
        if (!entry)
            break;
        if (const std::optional<std::uint64_t> at = TargetOf(*entry, Leads::ToData))
            return FirstData{entry->Id(), *at};
    }
    return std::nullopt;
}

// Tables of languages shared by many names are searched once for each choice. A table's
// offset lies below 2^34 (a root below 2^33 plus an offset below 2^31), which leaves the low
// 17 bits of the key for the choice.
template <typename Choose>
std::optional<FirstData> Directory::Remembered(const Table& languages, std::uint32_t choice,
                                               Choose choose) {
    if (FChoices.size() >= MaxRememberedChoices)
        FChoices.clear();
    const std::uint64_t key = languages.Entries << 17 | choice;
    if (const auto known = FChoices.find(key); known != FChoices.end())
        return known->second;
    const std::optional<FirstData> chosen = choose();
    FChoices.emplace(key, chosen);
    return chosen;
}

// The identifier the 8-bit API reports for a named entry; none when its name lies outside the
// file. A long name is read once and kept in longNames by where it lies; a short one is made
// shortName, whose memory serves one name after another.
const ResourceId* Directory::NameOf(const ResourceDirEntry& entry,
                                    std::unordered_map<std::uint32_t, ResourceId>& longNames,
                                    ResourceId& shortName) {
    if (!longNames.empty())
        if (const auto known = longNames.find(entry.NameOffset()); known != longNames.end())
            return &known->second;
    const std::optional<std::uint16_t> length = NameLength(entry);
    if (!length || !ReadNameUnits(entry, *length, FNameUnits)) {
        // Names are only left out where they do not lie wholly inside the file.
        if (!FNameBeyondEnd) {
            const std::uint64_t at = FRoot + entry.NameOffset();
            const std::uint64_t size =
                sizeof(ResourceDirString) +
                2ull * FFile.Get<ResourceDirString>(at).value_or(ResourceDirString{}).Length;
            FNameBeyondEnd = CutShortPart{"the name", at, size, FFile.Size()};
        }
        return nullptr;
    }
    Windows1252FromUtf16(FNameUnits, FNameText);
    if (*length >= LongName)
        return &longNames.emplace(entry.NameOffset(), ResourceId::FromName(FNameText))
                    .first->second;
    shortName.SetName(FNameText);
    return &shortName;
}

template <typename Visit> void Directory::ForEachEntry(const Table& table, Visit visit) {
    std::unordered_map<std::uint32_t, ResourceId> longNames;
    ResourceId shortName;
    for (std::uint32_t i = 0; i < table.Total; ++i) {
        const std::optional<ResourceDirEntry> entry = EntryAt(table, i);
        if (!entry)
            return;
        if (!entry->IsNameString()) {
            if (!visit(*entry, ResourceId::FromNumber(entry->Id())))
                return;
        } else if (const ResourceId* name = NameOf(*entry, longNames, shortName)) {
            if (!visit(*entry, *name))
                return;
        }
    }
}

} // namespace

struct ResourceModule::Impl {
    explicit Impl(std::unique_ptr<ByteSource> source) : File(std::move(source)) {}

    PagedReader File;
    std::uint32_t SizeOfHeaders = 0;
    std::vector<SectionHeader> Sections;
    std::optional<Directory> Resources; // when the image has a resource directory
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::vector<std::uint8_t>> Loaded;

    // Each gives why the file is not a PE image, or null when it is one.
    const char* ReadImageHeaders();
    template <typename OptionalHeader>
    const char* ReadOptionalHeader(std::uint64_t optionalHeader, const CoffFileHeader& coff);

    std::optional<std::uint64_t> MapRva(std::uint32_t rva) const;
    std::optional<ResourceInfo> InfoAt(std::uint64_t dataEntry);
    // The language copy of a found name that the platform picks; false when there is none.
    bool ChooseIn(const std::optional<Table>& languages, std::uint16_t language,
                  ResourceInfo& info);
};

bool ResourceModule::Impl::ChooseIn(const std::optional<Table>& languages, std::uint16_t language,
                                    ResourceInfo& info) {
    const std::optional<std::uint64_t> at =
        languages ? Resources->FindLanguage(*languages, language) : std::nullopt;
    const std::optional<ResourceInfo> found = at ? InfoAt(*at) : std::nullopt;
    if (!found)
        return false;
    info = *found;
    return true;
}

const char* ResourceModule::Impl::ReadImageHeaders() {
    if (File.Size() == 0)
        return "the file is empty";
    const std::optional<ulittle16_t> mz = File.Get<ulittle16_t>(0);
    if (!mz || *mz != DosMagic)
        return "the file does not begin with \"MZ\"";
    const std::optional<DosHeader> dos = File.Get<DosHeader>(0);
    if (!dos)
        return "the DOS header is cut short";
    const std::uint64_t pe = dos->AddressOfNewExeHeader;
    const std::optional<ulittle32_t> signature = File.Get<ulittle32_t>(pe);
    if (!signature)
        return "the PE header offset lies outside the file";
    if (*signature != PeSignature)
        return "there is no PE signature at the PE header offset";
    const std::optional<CoffFileHeader> coff = File.Get<CoffFileHeader>(pe + 4);
    if (!coff)
        return "the file header is cut short";
    const std::uint64_t optionalHeader = pe + 4 + sizeof(CoffFileHeader);
    const std::optional<ulittle16_t> magic = File.Get<ulittle16_t>(optionalHeader);
    if (!magic)
        return "the optional header is cut short";
    if (*magic == Pe32Magic)
        return ReadOptionalHeader<Pe32Header>(optionalHeader, *coff);
    if (*magic == Pe32PlusMagic)
        return ReadOptionalHeader<Pe32PlusHeader>(optionalHeader, *coff);
    return "the optional header's magic number is neither PE32 nor PE32+";
}

template <typename OptionalHeader>
const char* ResourceModule::Impl::ReadOptionalHeader(std::uint64_t optionalHeader,
                                                     const CoffFileHeader& coff) {
    const std::optional<OptionalHeader> header = File.Get<OptionalHeader>(optionalHeader);
    if (!header)
        return "the optional header is cut short";
    SizeOfHeaders = header->SizeOfHeaders;

    const std::uint64_t sectionTable = optionalHeader + coff.SizeOfOptionalHeader;
    const std::size_t sectionCount = coff.NumberOfSections;
    if (!File.Contains(sectionTable, sectionCount * sizeof(SectionHeader)))
        return "the section table lies outside the file";
    Sections.resize(sectionCount);
    if (!File.Read(sectionTable, Sections.data(), sectionCount * sizeof(SectionHeader)))
        return "the section table cannot be read";

    if (header->NumberOfRvaAndSizes <= ResourceDirectoryIndex)
        return nullptr;
    const std::optional<DataDirectory> resources = File.Get<DataDirectory>(
        optionalHeader + sizeof(OptionalHeader) + ResourceDirectoryIndex * sizeof(DataDirectory));
    if (!resources)
        return "the data directories are cut short";
    if (resources->RelativeVirtualAddress != 0)
        if (const std::optional<std::uint64_t> root = MapRva(resources->RelativeVirtualAddress))
            Resources.emplace(File, *root);
    return nullptr;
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

std::optional<ResourceInfo> ResourceModule::Impl::InfoAt(std::uint64_t dataEntry) {
    const std::optional<ResourceDataEntry> data = File.Get<ResourceDataEntry>(dataEntry);
    if (!data)
        return std::nullopt;
    return ResourceInfo{MapRva(data->DataRva).value_or(NoResourceOffset), data->DataSize};
}

ResourceModule::ResourceModule() = default;
ResourceModule::~ResourceModule() = default;

std::unique_ptr<ResourceModule> ResourceModule::LoadFromSource(std::unique_ptr<ByteSource> source,
                                                               std::uint32_t& errorCode,
                                                               std::string* reason) {
    std::unique_ptr<ResourceModule> module(new ResourceModule);
    module->FImpl = std::make_unique<Impl>(std::move(source));
    if (const char* failure = module->FImpl->ReadImageHeaders()) {
        errorCode = ErrorBadFormat;
        if (reason)
            *reason = failure;
        return nullptr;
    }
    return module;
}

std::unique_ptr<ResourceModule>
ResourceModule::Load(const std::string& path, std::uint32_t& errorCode, std::string* reason) {
    std::unique_ptr<ByteSource> source = OpenFileSource(path, errorCode, reason);
    return source ? LoadFromSource(std::move(source), errorCode, reason) : nullptr;
}

std::unique_ptr<ResourceModule> ResourceModule::LoadFromMemory(std::vector<std::uint8_t> image,
                                                               std::uint32_t& errorCode,
                                                               std::string* reason) {
    return LoadFromSource(MemorySource(std::move(image)), errorCode, reason);
}

void ResourceModule::EnumTypes(EnumTypesProcType proc, void* context) const {
    const std::optional<Table> types = FImpl->Resources ? FImpl->Resources->Types() : std::nullopt;
    if (types)
        FImpl->Resources->ForEachEntry(*types,
                                       [&](const ResourceDirEntry&, const ResourceId& type) {
                                           return proc(*this, type, context);
                                       });
}

void ResourceModule::EnumNames(const ResourceId& type, EnumNamesProcType proc,
                               void* context) const {
    const std::optional<Table> names =
        FImpl->Resources ? FImpl->Resources->NamesOf(type) : std::nullopt;
    if (names)
        FImpl->Resources->ForEachEntry(*names,
                                       [&](const ResourceDirEntry&, const ResourceId& name) {
                                           return proc(*this, type, name, context);
                                       });
}

void ResourceModule::EnumEntries(const ResourceId& type, EnumEntriesProcType proc,
                                 void* context) const {
    const std::optional<Table> names =
        FImpl->Resources ? FImpl->Resources->NamesOf(type) : std::nullopt;
    if (!names)
        return;
    Directory& directory = *FImpl->Resources;
    ResourceEntry entry;
    // Neighbours often share a table of languages: what the previous entry gave is taken again
    // without a read.
    std::optional<std::uint32_t> lastTarget;
    std::optional<ResourceInfo> info;
    directory.ForEachEntry(*names, [&](const ResourceDirEntry& nameEntry, const ResourceId& name) {
        entry.Name = name;
        if (lastTarget != nameEntry.Offset.Value()) {
            lastTarget = nameEntry.Offset.Value();
            const std::optional<Table> languages = directory.LanguagesOf(nameEntry);
            const std::optional<FirstData> first =
                languages ? directory.FirstDataIn(*languages) : std::nullopt;
            info = first ? FImpl->InfoAt(first->DataEntry) : std::nullopt;
            entry.Language = info ? first->Language : 0;
            entry.CutShort =
                info ? IsCutShort(*info) : directory.LanguagesCutShort(nameEntry, first);
        }
        entry.HasData = info.has_value();
        entry.Info = info.value_or(ResourceInfo{});
        return proc(*this, type, entry, context);
    });
}

bool ResourceModule::FindResource(const ResourceId& type, const std::string& name,
                                  std::uint16_t language, ResourceInfo& info) const {
    const std::optional<LookupKey> nameKey = KeyFromText(name);
    if (!nameKey || !FImpl->Resources)
        return false;
    Directory& directory = *FImpl->Resources;
    const std::optional<Table> names = directory.NamesOf(type);
    const std::optional<Table> languages =
        names ? directory.SubTable(*names, *nameKey) : std::nullopt;
    return FImpl->ChooseIn(languages, language, info);
}

bool ResourceModule::FindStoredName(const ResourceId& type, const std::string& name,
                                    std::uint16_t language, ResourceInfo& info) const {
    const std::optional<Table> names =
        FImpl->Resources ? FImpl->Resources->NamesOf(type) : std::nullopt;
    if (!names)
        return false;
    Directory& directory = *FImpl->Resources;
    std::optional<ResourceDirEntry> stored;
    directory.ForEachEntry(*names, [&](const ResourceDirEntry& entry, const ResourceId& id) {
        if (!entry.IsNameString() || id.Name() != name)
            return true;
        stored = entry;
        return false;
    });
    const std::optional<Table> languages = stored ? directory.LanguagesOf(*stored) : std::nullopt;
    return FImpl->ChooseIn(languages, language, info);
}

std::uint64_t ResourceModule::FileSize() const noexcept {
    return FImpl->File.Size();
}

bool ResourceModule::IsCutShort(const ResourceInfo& info) const noexcept {
    return info.Offset != NoResourceOffset && !FImpl->File.Contains(info.Offset, info.Size);
}

std::optional<CutShortPart>
ResourceModule::DirectoryCutShort(const std::optional<ResourceId>& formsType) const {
    if (!FImpl->Resources)
        return std::nullopt;
    if (std::optional<CutShortPart> types = FImpl->Resources->TypesCutShort())
        return types;
    return formsType ? FImpl->Resources->NamesCutShort(*formsType) : std::nullopt;
}

std::optional<CutShortPart> ResourceModule::NameCutShort() const {
    return FImpl->Resources ? FImpl->Resources->NameBeyondEnd() : std::nullopt;
}

std::string GroupedNumber(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

std::string CutShortText(const CutShortPart& part) {
    return std::string(part.What) + " at offset " + GroupedNumber(part.Offset) +
           (part.Offset >= part.FileSize ? " lies beyond" : " runs past") +
           " the end of the file (" + GroupedNumber(part.FileSize) +
           " bytes): the file is cut short";
}

std::vector<std::uint8_t> ResourceModule::ReadResource(const ResourceInfo& info) const {
    // Checked before anything is allocated, so a size near 4 GiB costs nothing.
    if (info.Size == 0 || !FImpl->File.Contains(info.Offset, info.Size))
        return {};
    std::vector<std::uint8_t> bytes(info.Size);
    if (!FImpl->File.ReadData(info.Offset, bytes.data(), bytes.size()))
        return {};
    return bytes;
}

bool ResourceModule::ReadResourcePart(const ResourceInfo& info, std::uint64_t within, void* out,
                                      std::size_t count) const {
    if (!FImpl->File.Contains(info.Offset, info.Size) || within > info.Size ||
        count > info.Size - within)
        return false;
    return count == 0 || FImpl->File.ReadData(info.Offset + within, out, count);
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

} // namespace vorlith
