// Resource identifiers: a resource type or name given as a 16-bit number or as a string.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vorlith {

class ResourceId {
public:
    ResourceId() = default; // the number 0: no identifier
    static ResourceId FromNumber(std::uint16_t number) {
        ResourceId id;
        id.FNumber = number;
        return id;
    }
    static ResourceId FromName(std::string name) {
        ResourceId id;
        id.FIsName = true;
        id.FName = std::move(name);
        return id;
    }

    bool IsNumber() const noexcept { return !FIsName; }
    std::uint16_t Number() const noexcept { return FNumber; }
    const std::string& Name() const noexcept { return FName; } // 8-bit (Windows-1252) text

    friend bool operator==(const ResourceId&, const ResourceId&) = default;

private:
    bool FIsName = false;
    std::uint16_t FNumber = 0;
    std::string FName;
};

// The text form of an identifier: a number as unsigned decimal, a name unchanged.
std::string ResourceIdToText(const ResourceId& id);

} // namespace vorlith
