// The resource type that holds a module's forms: the last type whose text reads as the
// integer 10, so the standard type 10 and a string type such as "10" or "$A" alike.
#pragma once

#include "resources/ResourceId.h"
#include "resources/ResourceModule.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlith {

inline constexpr std::int32_t FormsTypeNumber = 10; // RT_RCDATA

// The run-time library's standard integer conversion: leading spaces, then either an optional
// "+" or "-" and decimal digits, or "$" and hexadecimal digits of either case; the whole text
// is consumed. Decimal values must lie in the 32-bit signed range; hexadecimal ones may use
// all 32 bits ("$FFFFFFFF" is -1). Raises EConvertError "'<text>' is not a valid integer
// value" otherwise.
std::int32_t StrToInt(std::string_view text);
// The same without the exception.
std::optional<std::int32_t> TryStrToInt(std::string_view text) noexcept;

// Whether a type's text reads as 10; text that is not an integer counts as 0.
bool IsFormsType(std::string_view typeText) noexcept;

// Goes through every type of module in enumeration order and returns the last forms type.
std::optional<ResourceId> FindFormsType(const ResourceModule& module);

} // namespace vorlith
