// Any bytes as a file opened as a resource module: open, list every type and name, look each
// name up as the window does, go through every entry with its data as the companion tool does,
// read the bytes and convert them. Nothing may crash, hang, read outside the input or allocate
// by a length the input merely claims; and the work may not grow with the product of two
// tables, which a timeout shows.
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "resources/FormsType.h"
#include "resources/ResourceModule.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace vorlith;

struct Listing {
    std::vector<ResourceId> Types;
    std::vector<ResourceId> Names; // the first MaxLookups of them
    std::size_t NameCount = 0;
    std::size_t NameText = 0;
};

constexpr std::size_t MaxTypes = 8;
// Looking every name up again costs the total length of the names times the depth of the
// search, which a crafted file makes as large as it likes in its own listing: a few hundred show
// every path of a lookup.
constexpr std::size_t MaxLookups = 256;
// A listing costs the total length of its names, which a few kilobytes of crafted directory
// make megabytes: each listing of a type stops after this much name text, the same entry for
// the names and the entries.
constexpr std::size_t MaxNameText = 1 << 20;

// Counts the name against the listing's budget; false once the budget is spent.
bool WithinBudget(std::size_t& spent, const ResourceId& name) {
    spent += name.Name().size();
    return spent <= MaxNameText;
}

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

void Convert(std::vector<std::uint8_t> bytes) {
    TMemoryStream input(std::move(bytes));
    TMemoryStream output;
    try {
        FormStreamToText(input, output);
    } catch (const Exception&) {
    }
}

void ReadAndConvert(const ResourceModule& module, const ResourceId& type, const std::string& name,
                    bool convert) {
    ResourceInfo info;
    if (!module.FindResource(type, name, 0, info))
        return;
    const std::span<const std::uint8_t> bytes = module.LoadResource(info);
    Check(module.LoadResource(info).data() == bytes.data());
    Check(module.ReadResource(info) == std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (convert)
        Convert(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint32_t code = 0;
    std::string reason;
    auto module =
        ResourceModule::LoadFromMemory(std::vector<std::uint8_t>(data, data + size), code, &reason);
    if (!module) {
        Check(code == ErrorBadFormat && !reason.empty());
        return 0;
    }
    Listing listing;
    module->EnumTypes(
        [](const ResourceModule&, const ResourceId& type, void* context) {
            static_cast<Listing*>(context)->Types.push_back(type);
            return true;
        },
        &listing);
    const std::optional<ResourceId> formsType = FindFormsType(*module);
    // Types times names grows with the square of the input; a few types show every path.
    if (listing.Types.size() > MaxTypes)
        listing.Types.resize(MaxTypes);
    if (formsType)
        listing.Types.push_back(*formsType);
    for (const ResourceId& type : listing.Types) {
        listing.Names.clear();
        listing.NameCount = 0;
        listing.NameText = 0;
        module->EnumNames(
            type,
            [](const ResourceModule&, const ResourceId&, const ResourceId& name, void* context) {
                auto& l = *static_cast<Listing*>(context);
                if (++l.NameCount <= MaxLookups)
                    l.Names.push_back(name);
                return WithinBudget(l.NameText, name);
            },
            &listing);
        const bool forms = formsType && type == *formsType;
        struct Entries {
            std::size_t Count = 0;
            std::size_t NameText = 0;
            bool Converts = false;
        } entries{0, 0, forms};
        module->EnumEntries(
            type,
            [](const ResourceModule& m, const ResourceId&, const ResourceEntry& entry,
               void* context) {
                auto& e = *static_cast<Entries*>(context);
                ++e.Count;
                Check(entry.HasData || entry.Language == 0);
                if (!WithinBudget(e.NameText, entry.Name))
                    return false;
                if (!entry.HasData)
                    return true;
                const std::vector<std::uint8_t> bytes = m.ReadResource(entry.Info);
                Check(bytes.empty() || bytes.size() == entry.Info.Size);
                if (e.Converts)
                    Convert(bytes);
                return true;
            },
            &entries);
        Check(entries.Count == listing.NameCount);
        for (const ResourceId& name : listing.Names) {
            // The window looks a name up by its text; a numeric one is reachable as "#n".
            ReadAndConvert(*module, type, ResourceIdToText(name), forms);
            if (name.IsNumber())
                ReadAndConvert(*module, type, "#" + ResourceIdToText(name), forms);
        }
    }
    return 0;
}
