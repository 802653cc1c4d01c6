// Resource identifiers: a resource type or name given as a 16-bit number or as a string.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
        id.FName = std::make_shared<std::string>(std::move(name));
        return id;
    }
    // Makes this identifier the name text. The memory of its present name is used again when
    // no copy of the identifier holds it, as when an enumeration gives one name after another
    // that its callback only looks at.
    void SetName(std::string_view text) {
        if (FName && FName.use_count() == 1)
            FName->assign(text);
        else
            FName = std::make_shared<std::string>(text);
    }

    bool IsNumber() const noexcept { return !FName; }
    std::uint16_t Number() const noexcept { return FNumber; }
    // 8-bit (Windows-1252) text; empty for a number.
    const std::string& Name() const noexcept { return FName ? *FName : NoName(); }
    // Whether both are names held in one place: copies of one identifier are, and so are the
    // identifiers an enumeration gives for entries that share one long stored name. A caller
    // that works on each name can take its answer for the last one again.
    bool SharesName(const ResourceId& other) const noexcept {
        return FName && FName == other.FName;
    }

    friend bool operator==(const ResourceId& a, const ResourceId& b) noexcept {
        if (a.IsNumber() || b.IsNumber())
            return a.IsNumber() == b.IsNumber() && a.FNumber == b.FNumber;
        return a.FName == b.FName || *a.FName == *b.FName;
    }

private:
    static const std::string& NoName() noexcept {
        static const std::string empty;
        return empty;
    }

    std::uint16_t FNumber = 0;
    // A name's text, held once however often copied, and changed only while held by one.
    std::shared_ptr<std::string> FName;
};

// The text form of an identifier: a number as unsigned decimal, a name unchanged.
std::string ResourceIdToText(const ResourceId& id);

// The number that the system's 8-bit lookup reads after the "#" of a name written "#123": blanks
// and controls skipped, an optional sign, decimal digits up to the first other character,
// modulo 2^32; none where it does not fit in 16 bits.
std::optional<std::uint16_t> NumberAfterHash(std::string_view text);

} // namespace vorlith
