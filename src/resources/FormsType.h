// The resource type that holds a module's forms: the last type whose text reads as the
// integer 10, so the standard type 10 and a string type such as "10" or "$A" alike.
#pragma once

#include "resources/ResourceId.h"
#include "resources/ResourceModule.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

class ResourceWriter;

inline constexpr std::int32_t FormsTypeNumber = 10; // RT_RCDATA

// What the window and the companion say of a module that has no forms type.
inline constexpr const char* SNoFormsFound = "No forms found in this file";

// Whether a type's text reads as 10; text that is not an integer counts as 0.
bool IsFormsType(std::string_view typeText) noexcept;
// The same for a type as an enumeration gives it. A long name shared by many entries of the
// directory is read once for all of them: the answer for the last long name is kept.
bool IsFormsType(const ResourceId& type);

// Goes through every type of module in enumeration order and returns the last forms type.
std::optional<ResourceId> FindFormsType(const ResourceModule& module);

// Looks name up under type as the window does ("#123" is the number 123); when that finds
// nothing and name is a number as a listing writes it (1 to 65535, no leading zero), looks that
// number up; when that finds nothing either, takes the name stored exactly as name (one with
// lower-case letters, which the window's search folds away), so that every listed name opens. The
// command-line programs look names up so; the window keeps the lookup alone.
bool FindFormNamed(const ResourceModule& module, const ResourceId& type, const std::string& name,
                   ResourceInfo& info);

// The number that name is as a listing writes a numeric name: 1 to 65535 in decimal, no
// leading zero; none for any other text.
std::optional<std::uint16_t> ListedNumber(std::string_view name);

// The same for the resources that a writer holds: the last forms type in its order.
std::optional<ResourceId> FindFormsType(const ResourceWriter& writer);

// The form of type that writer holds under name, by the rule of FindFormNamed; none where it
// holds none of that name.
std::optional<ResourceId> FindFormNamed(const ResourceWriter& writer, const ResourceId& type,
                                        std::string_view name);

// What a type-10 resource whose data begins with head holds, in a few words ("a bitmap", "not a
// form stream"), when it is no form stream; null when it is one.
const char* WhatIsNoForm(std::span<const std::uint8_t> head) noexcept;

// A name as the command-line programs' messages quote it: 'NAME'.
std::string QuotedName(std::string_view name);

// Why a name given on a command line gives no form: "no type-10 resource named 'NAME'".
std::string NoFormNamed(std::string_view name);

} // namespace vorlith
