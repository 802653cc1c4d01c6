// Reads a module back as short texts, so that a test states what a file lists and finds in
// one line.
#pragma once

#include "resources/ResourceModule.h"
#include "resources/detail/FileSource.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vorlith::test {

// A source that counts how often it was asked and how many bytes it gave, and can shrink like
// a truncated file.
class CountingSource final : public ByteSource {
public:
    CountingSource(std::vector<std::uint8_t> bytes, int* reads, std::uint64_t* read = nullptr)
        : FBytes(std::move(bytes)), FSize(FBytes.size()), FReads(reads), FRead(read) {}
    std::uint64_t Size() const noexcept override { return FSize; }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        ++*FReads;
        if (offset >= FBytes.size())
            return 0;
        const std::size_t n = std::min<std::size_t>(count, FBytes.size() - offset);
        std::memcpy(buffer, FBytes.data() + offset, n);
        if (FRead)
            *FRead += n;
        return n;
    }
    void Shrink(std::size_t size) { FBytes.resize(size); }

private:
    std::vector<std::uint8_t> FBytes;
    std::uint64_t FSize;
    int* FReads;
    std::uint64_t* FRead;
};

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

// Each entry under type as "name:language:bytes", or "name:-" when it holds no data (and
// "name:-:language" should such an entry report a language).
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
                if (entry.Language != 0)
                    text.append(":").append(std::to_string(entry.Language));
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
