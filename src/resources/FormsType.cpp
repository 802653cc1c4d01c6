#include "resources/FormsType.h"

#include "base/StrToInt.h"
#include "resources/ResourceWriter.h"
#include "resources/detail/NameCase.h"
#include "text/Windows1252.h"

#include <algorithm>

namespace vorlith {

bool IsFormsType(std::string_view typeText) noexcept {
    return TryStrToInt(typeText).value_or(0) == FormsTypeNumber;
}

bool IsFormsType(const ResourceId& type) {
    if (type.IsNumber())
        return type.Number() == FormsTypeNumber;
    // Shorter names cost no more to read again than to compare.
    constexpr std::size_t LongName = 256;
    if (type.Name().size() < LongName)
        return IsFormsType(type.Name());
    thread_local ResourceId last;
    thread_local bool lastIsForms = false;
    if (!last.SharesName(type)) {
        lastIsForms = IsFormsType(type.Name());
        last = type;
    }
    return lastIsForms;
}

std::optional<ResourceId> FindFormsType(const ResourceModule& module) {
    std::optional<ResourceId> found;
    module.EnumTypes(
        [](const ResourceModule&, const ResourceId& type, void* context) {
            if (IsFormsType(type))
                *static_cast<std::optional<ResourceId>*>(context) = type;
            return true;
        },
        &found);
    return found;
}

std::optional<ResourceId> FindFormsType(const ResourceWriter& writer) {
    std::optional<ResourceId> found;
    for (const ResourceId& type : writer.Types())
        if (IsFormsType(type))
            found = type;
    return found;
}

std::optional<std::uint16_t> ListedNumber(std::string_view name) {
    if (name.empty() || name.size() > 5 || name[0] == '0')
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : name) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool FindFormNamed(const ResourceModule& module, const ResourceId& type, const std::string& name,
                   ResourceInfo& info) {
    if (module.FindResource(type, name, 0, info))
        return true;
    if (const std::optional<std::uint16_t> number = ListedNumber(name)) {
        std::string numberName = "#";
        numberName += std::to_string(*number);
        if (module.FindResource(type, numberName, 0, info))
            return true;
    }
    return module.FindStoredName(type, name, 0, info);
}

std::optional<ResourceId> FindFormNamed(const ResourceWriter& writer, const ResourceId& type,
                                        std::string_view name) {
    // As the reading looks it up: "#123", else the name folded to upper case as the lookup
    // folds it, compared with the names as stored; the number of a listing; the name exactly.
    const auto held = [&](const ResourceId& id) { return !writer.Languages(type, id).empty(); };
    const auto stored = [&](const std::string& text) -> std::optional<ResourceId> {
        if (writer.HoldsStoredName(type, text))
            return ResourceId::FromName(text);
        return std::nullopt;
    };
    if (name.starts_with('#')) {
        const std::optional<std::uint16_t> number = NumberAfterHash(name.substr(1));
        if (number && held(ResourceId::FromNumber(*number)))
            return ResourceId::FromNumber(*number);
    } else {
        std::u16string upper = Utf16FromWindows1252(name);
        for (char16_t& c : upper)
            c = detail::UpperCase(c);
        if (const std::optional<ResourceId> found = stored(Windows1252FromUtf16(upper)))
            return found;
    }
    if (const std::optional<std::uint16_t> number = ListedNumber(name))
        if (held(ResourceId::FromNumber(*number)))
            return ResourceId::FromNumber(*number);
    return stored(std::string(name));
}

const char* WhatIsNoForm(std::span<const std::uint8_t> head) noexcept {
    const auto begins = [head](std::string_view signature) {
        return head.size() >= signature.size() &&
               std::equal(signature.begin(), signature.end(), head.begin(),
                          [](char s, std::uint8_t b) { return static_cast<std::uint8_t>(s) == b; });
    };
    using namespace std::string_view_literals;
    if (begins("TPF0"))
        return nullptr;
    if (head.empty())
        return "no data";
    if (begins("BM"))
        return "a bitmap";
    if (begins("\x89PNG"))
        return "a PNG picture";
    if (begins("\xFF\xD8\xFF"))
        return "a JPEG picture";
    if (begins("GIF8"))
        return "a GIF picture";
    if (begins("\0\0\1\0"sv))
        return "an icon";
    return "not a form stream";
}

std::string QuotedName(std::string_view name) {
    std::string quoted = "'";
    quoted += name;
    quoted += '\'';
    return quoted;
}

std::string NoFormNamed(std::string_view name) {
    return "no type-10 resource named " + QuotedName(name);
}

} // namespace vorlith
