// Any bytes as a file opened as a resource module, worked as the window and the companion tool
// work it: open, find the forms type, list its names, go through every entry with its data and
// convert it, and look names up again as the window and the command line do; a few other types
// are gone through too. Nothing may crash, hang, read outside the input or allocate by a length the
// input merely claims; and the work may not grow with the product of two tables, which a timeout
// shows.
//
// The target's own work is bounded by what those verbs do: the bytes of one resource are
// read once however many entries lead to them, only the first few are converted (the
// conversion of any bytes is the form stream target's concern), and lookups stop after a few
// dozen names.
#include "ResourceMutator.h"
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "resources/FormsType.h"
#include "resources/ResourceModule.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vorlith;

// Other types than the forms type that are listed and read: a few show every path.
constexpr std::size_t MaxOtherTypes = 4;
// Looking a name up again costs its length times the depth of the search; a few dozen show
// every path of a lookup.
constexpr std::size_t MaxLookups = 64;
// Converting costs what the bytes hold, which the form stream target explores; a few
// conversions a file show how the two meet.
constexpr std::size_t MaxConversions = 4;
// A listing costs the total length of the names it reads, which a few kilobytes of crafted
// directory make megabytes: each listing stops after this much text of names that it reads
// (a long name that entries share is read once).
constexpr std::size_t MaxNameText = 1 << 16;

// Counts the name against a listing's budget unless it shares the text of the one before;
// false once the budget is spent.
bool WithinBudget(std::size_t& spent, ResourceId& last, const ResourceId& name) {
    if (!name.SharesName(last))
        spent += name.Name().size();
    last = name;
    return spent <= MaxNameText;
}

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// The resources already read, by where their bytes lie; those of the forms type are converted.
class Reads {
public:
    explicit Reads(const ResourceModule& module) : FModule(module) {}

    void Read(const ResourceInfo& info, bool convert) {
        if (!FDone.insert({info.Offset, info.Size}).second)
            return;
        const std::span<const std::uint8_t> bytes = FModule.LoadResource(info);
        Check(FModule.LoadResource(info).data() == bytes.data());
        Check(bytes.empty() || bytes.size() == info.Size);
        Check(FModule.ReadResource(info) == std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        if (!convert || ++FConversions > MaxConversions)
            return;
        TMemoryStream input(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        TMemoryStream output;
        try {
            FormStreamToText(input, output);
        } catch (const Exception&) {
        }
    }

private:
    const ResourceModule& FModule;
    std::size_t FConversions = 0;
    std::set<std::pair<std::uint64_t, std::uint32_t>> FDone;
};

struct Listing {
    std::vector<ResourceId> Names; // the first MaxLookups of them
    std::size_t Count = 0;
    std::size_t NameText = 0;
    ResourceId Last;
};

struct Entries {
    Reads* Done = nullptr;
    bool Forms = false;
    std::size_t Count = 0;
    std::size_t NameText = 0;
    ResourceId Last;
};

// The window looks a name up by its text; the command-line programs look a listed number up
// as the number too.
void Lookup(const ResourceModule& module, const ResourceId& type, const ResourceId& name,
            Reads& done) {
    const std::string text = ResourceIdToText(name);
    ResourceInfo info;
    if (module.FindResource(type, text, 0, info))
        done.Read(info, true);
    if (name.IsNumber() && FindFormNamed(module, type, text, info))
        done.Read(info, true);
}

// The forms type is listed, gone through and looked up in; another type only gone through.
void WorkType(const ResourceModule& module, const ResourceId& type, Reads& done, bool forms) {
    Listing listing;
    if (forms)
        module.EnumNames(
            type,
            [](const ResourceModule&, const ResourceId&, const ResourceId& name, void* context) {
                auto& l = *static_cast<Listing*>(context);
                if (++l.Count <= MaxLookups)
                    l.Names.push_back(name);
                return WithinBudget(l.NameText, l.Last, name);
            },
            &listing);
    Entries entries;
    entries.Done = &done;
    entries.Forms = forms;
    module.EnumEntries(
        type,
        [](const ResourceModule&, const ResourceId&, const ResourceEntry& entry, void* context) {
            auto& e = *static_cast<Entries*>(context);
            ++e.Count;
            Check(entry.HasData || entry.Language == 0);
            if (!WithinBudget(e.NameText, e.Last, entry.Name))
                return false;
            if (entry.HasData)
                e.Done->Read(entry.Info, e.Forms);
            return true;
        },
        &entries);
    if (!forms)
        return;
    // Both listings stop at the same entry.
    Check(entries.Count == listing.Count);
    for (const ResourceId& name : listing.Names)
        Lookup(module, type, name, done);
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
    std::vector<ResourceId> others;
    module->EnumTypes(
        [](const ResourceModule&, const ResourceId& type, void* context) {
            auto& types = *static_cast<std::vector<ResourceId>*>(context);
            if (!IsFormsType(type))
                types.push_back(type);
            return types.size() < MaxOtherTypes;
        },
        &others);
    Reads done(*module);
    if (const std::optional<ResourceId> formsType = FindFormsType(*module))
        WorkType(*module, *formsType, done, true);
    for (const ResourceId& type : others)
        WorkType(*module, type, done, false);
    return 0;
}

// Mutations that know the resource directory's structure (ResourceMutator.h).
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
    return vorlith::fuzz::MutateImage(data, size, maxSize, seed);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data1, std::size_t size1,
                                                 const std::uint8_t* data2, std::size_t size2,
                                                 std::uint8_t* out, std::size_t maxOutSize,
                                                 unsigned seed) {
    return vorlith::fuzz::CrossImages(data1, size1, data2, size2, out, maxOutSize, seed);
}
