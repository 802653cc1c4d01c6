// Reads a module back as short texts, so that a test states what a file lists and finds in
// one line.
#pragma once

#include "resources/ResourceModule.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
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

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        FPath =
            std::filesystem::temp_directory_path() /
            ("vorlith-resources-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(FPath);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(FPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};

} // namespace vorlith::test
