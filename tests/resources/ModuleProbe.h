// Reads a module back as short texts, so that a test states what a file lists and finds in
// one line.
#pragma once

#include "resources/ResourceModule.h"
#include "support/TempFolder.h"

#include <string>
#include <vector>

namespace vorlith::test {

inline std::vector<std::string> TypeTexts(const ResourceModule& module) {
    std::vector<std::string> texts;
    module.EnumTypes(
        [](const ResourceModule&, const ResourceId& type, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(ResourceIdToText(type));
            return true;
        },
        &texts);
    return texts;
}

inline std::vector<std::string> NameTexts(const ResourceModule& module, const ResourceId& type) {
    std::vector<std::string> texts;
    module.EnumNames(
        type,
        [](const ResourceModule&, const ResourceId&, const ResourceId& name, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(ResourceIdToText(name));
            return true;
        },
        &texts);
    return texts;
}

// Each entry under type as "name:language:bytes", or "name:-" when it holds no data.
inline std::vector<std::string> EntryTexts(const ResourceModule& module, const ResourceId& type) {
    std::vector<std::string> texts;
    module.EnumEntries(
        type,
        [](const ResourceModule& m, const ResourceId&, const ResourceEntry& entry, void* context) {
            std::string text = ResourceIdToText(entry.Name) + ":";
            if (entry.HasData) {
                const std::vector<std::uint8_t> bytes = m.ReadResource(entry.Info);
                text +=
                    std::to_string(entry.Language) + ":" + std::string(bytes.begin(), bytes.end());
            } else {
                text += "-";
            }
            static_cast<std::vector<std::string>*>(context)->push_back(text);
            return true;
        },
        &texts);
    return texts;
}

// The bytes found under type and name as text, or "<none>" when the lookup finds nothing.
inline std::string DataText(const ResourceModule& module, const ResourceId& type,
                            const std::string& name, std::uint16_t language = 0) {
    ResourceInfo info;
    if (!module.FindResource(type, name, language, info))
        return "<none>";
    const std::span<const std::uint8_t> bytes = module.LoadResource(info);
    return std::string(bytes.begin(), bytes.end());
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace vorlith::test
