// The stored bytes of a form stream's values, one by one: what lets an edited form keep every
// value whose text did not change exactly as it was stored, whatever kind it was stored as.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorlith {

// Every value of the stream that is no list and no collection, in stream order, each as the
// stream stores it, its tag included: property values, the elements of lists one by one, and
// collection items' indexes and property values (an object's child position is no value). The
// later value kinds are taken as they are stored. Raises EReadError as the reader does where
// the stream does not read: "Stream read error" where it is cut short, "Invalid property
// value" for a byte that starts no value, "Form nesting too deep" beyond the reader's depth.
std::vector<std::span<const std::uint8_t>> StoredValues(std::span<const std::uint8_t> stream);

} // namespace vorlith
