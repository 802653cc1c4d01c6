// A file opened as a data-only resource module: its resource directory is read directly from
// the PE image, the same on every platform, and none of its code runs.
#pragma once

#include "resources/ByteSource.h"
#include "resources/ErrorCodes.h"
#include "resources/ResourceId.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorlith {

class ResourceModule;

// Enumeration callbacks; each returns whether to go on.
using EnumTypesProcType = bool (*)(const ResourceModule& module, const ResourceId& type,
                                   void* context);
using EnumNamesProcType = bool (*)(const ResourceModule& module, const ResourceId& type,
                                   const ResourceId& name, void* context);

// What a lookup found: where the resource's bytes lie in the file, and how many there are.
// Offset is NoResourceOffset when the resource's address lies in no part of the file.
inline constexpr std::uint64_t NoResourceOffset = UINT64_MAX;
struct ResourceInfo {
    std::uint64_t Offset = 0;
    std::uint32_t Size = 0;
};

// One resource under a type as its own directory entry gives it: its name, the first language
// stored under that name that holds data, and where that data lies.
struct ResourceEntry {
    ResourceId Name;
    std::uint16_t Language = 0;
    bool HasData = false; // false when no language entry under the name holds data
    ResourceInfo Info;    // valid when HasData
    // The name's table of languages, its data entry or its bytes lie, wholly or in part,
    // beyond the end of the file.
    bool CutShort = false;
};

// A part of the file that lies, wholly or in part, beyond its end: what it is ("the resource
// directory"), where it begins and how long it is, and how long the file is.
struct CutShortPart {
    const char* What = "";
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
    std::uint64_t FileSize = 0;
};
// "WHAT at offset N lies beyond the end of the file (M bytes): the file is cut short", or
// "runs past the end" where it begins inside the file; numbers with their thousands grouped.
std::string CutShortText(const CutShortPart& part);
// A number with its thousands grouped by commas: 2,617,856.
std::string GroupedNumber(std::uint64_t value);
using EnumEntriesProcType = bool (*)(const ResourceModule& module, const ResourceId& type,
                                     const ResourceEntry& entry, void* context);

class ResourceModule {
public:
    // Opens path as a data-only module. Returns null and sets errorCode when the file cannot be
    // opened (ErrorAccessDenied, ErrorBadFormat for anything that is not a PE image, or the
    // file API's own code); reason (when given) says what is wrong: with ErrorBadFormat what
    // makes it no PE image, otherwise the system's own words for the failure to open.
    static std::unique_ptr<ResourceModule> Load(const std::string& path, std::uint32_t& errorCode,
                                                std::string* reason = nullptr);
    // The same over an image held in memory; fails only with ErrorBadFormat.
    static std::unique_ptr<ResourceModule> LoadFromMemory(std::vector<std::uint8_t> image,
                                                          std::uint32_t& errorCode,
                                                          std::string* reason = nullptr);
    // The same over any source of bytes, a test's own included.
    static std::unique_ptr<ResourceModule> LoadFromSource(std::unique_ptr<ByteSource> source,
                                                          std::uint32_t& errorCode,
                                                          std::string* reason = nullptr);

    ~ResourceModule();
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    // Every resource type in the directory's stored order, while proc returns true.
    void EnumTypes(EnumTypesProcType proc, void* context) const;
    // Every name under type in stored order, while proc returns true.
    void EnumNames(const ResourceId& type, EnumNamesProcType proc, void* context) const;
    // Every name under type in stored order, with its first language entry, while proc returns
    // true. Names are listed as EnumNames lists them; a name whose entry is not a table of
    // languages, or whose table holds no data entry, comes with HasData false.
    void EnumEntries(const ResourceId& type, EnumEntriesProcType proc, void* context) const;
    // The resource of the given type and 8-bit name ("#123" means the number 123) in language
    // 0's choice; false when there is none.
    bool FindResource(const ResourceId& type, const std::string& name, std::uint16_t language,
                      ResourceInfo& info) const;
    // The resource under type whose stored name is name exactly, lower-case letters and all,
    // in language's choice; false when there is none. The names are gone through in stored
    // order, since the search that FindResource makes folds name to upper case.
    bool FindStoredName(const ResourceId& type, const std::string& name, std::uint16_t language,
                        ResourceInfo& info) const;
    // The resource's bytes; empty when they do not lie wholly inside the file or cannot be read.
    // The view stays valid until the module is destroyed; loading the same resource again gives
    // the same view.
    std::span<const std::uint8_t> LoadResource(const ResourceInfo& info) const;
    // The same bytes as a copy that the module does not keep, for callers that go through many
    // resources and need each only for a while.
    std::vector<std::uint8_t> ReadResource(const ResourceInfo& info) const;
    // Copies count of the resource's bytes, from within bytes into it, into out, for a reader
    // that goes through a resource a piece at a time (ResourceStream); reads that follow one
    // another cost a system read per read-ahead window. False when the resource does not lie
    // wholly inside the file, the bytes asked for are not all inside the resource, or they
    // cannot be read; with count 0, whether the resource lies inside the file.
    bool ReadResourcePart(const ResourceInfo& info, std::uint64_t within, void* out,
                          std::size_t count) const;

    // How many bytes the file holds.
    std::uint64_t FileSize() const noexcept;
    // Whether a resource found lies wholly or in part beyond the end of the file.
    bool IsCutShort(const ResourceInfo& info) const noexcept;
    // The first part of the resource directory that a listing of formsType's names needs before
    // it lists them and that lies beyond the end of the file: the root table and its entries,
    // the name of a type, formsType's table of names and its entries. Nothing when the file has
    // no resource directory or all of those lie inside it. Listings stay as they are: they list
    // what lies inside.
    std::optional<CutShortPart> DirectoryCutShort(const std::optional<ResourceId>& formsType) const;
    // The first name of a type or resource that the enumerations so far left out because it
    // lies beyond the end of the file.
    std::optional<CutShortPart> NameCutShort() const;

    // The module is not safe to use from several threads at once: its reads share a cache.

private:
    ResourceModule();
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};

} // namespace vorlith
