// Any bytes as a file opened as a resource module: open, list every type and name, look each
// name up as the window and the companion tool do, read its bytes and convert them. Nothing
// may crash, hang, read outside the input or allocate by a length the input merely claims.
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "resources/FormsType.h"
#include "resources/ResourceModule.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace vorlith;

struct Listing {
    std::vector<ResourceId> Types;
    std::vector<ResourceId> Names;
};

constexpr std::size_t MaxTypes = 8;

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

void ReadAndConvert(const ResourceModule& module, const ResourceId& type, const std::string& name,
                    bool convert) {
    ResourceInfo info;
    if (!module.FindResource(type, name, 0, info))
        return;
    const std::span<const std::uint8_t> bytes = module.LoadResource(info);
    Check(module.LoadResource(info).data() == bytes.data());
    Check(module.ReadResource(info) == std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (!convert)
        return;
    TMemoryStream input(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    TMemoryStream output;
    try {
        FormStreamToText(input, output);
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint32_t code = 0;
    auto module =
        ResourceModule::LoadFromMemory(std::vector<std::uint8_t>(data, data + size), code);
    if (!module) {
        Check(code == ErrorBadFormat);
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
        module->EnumNames(
            type,
            [](const ResourceModule&, const ResourceId&, const ResourceId& name, void* context) {
                static_cast<Listing*>(context)->Names.push_back(name);
                return true;
            },
            &listing);
        const bool forms = formsType && type == *formsType;
        for (const ResourceId& name : listing.Names) {
            // The window looks a name up by its text; a numeric one is reachable as "#n".
            ReadAndConvert(*module, type, ResourceIdToText(name), forms);
            if (name.IsNumber())
                ReadAndConvert(*module, type, "#" + ResourceIdToText(name), forms);
        }
    }
    return 0;
}
