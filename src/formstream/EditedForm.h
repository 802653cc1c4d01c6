// An edited form keeps what was not edited: form text converted back into a form stream in
// which every value whose text is the same as in the stored stream's text keeps the stored
// bytes, whatever kind it was stored as (a double stays a double, a wide integer kind stays
// wide), and only the values whose text changed, with the counts and lengths around them, are
// written anew.
#pragma once

#include "formstream/FormTextToStream.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vorlith {

// Converts text (from its current position to its end) into a form stream. A value is matched
// to a stored one by its place (the names of the objects and properties on the way to it, the
// indexes of list elements and collection items) and its text; a place that the stored form
// holds more than once keeps no stored bytes. A stored stream that does not read keeps nothing.
// Raises EFormTextError as FormTextToStream does; options.StoredValue is not used.
std::vector<std::uint8_t> EditedFormStream(TStream& text, std::span<const std::uint8_t> stored,
                                           const TFormStreamOptions& options);

} // namespace vorlith
