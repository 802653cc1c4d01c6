// FormStreamToText: turns a binary form stream into its form text, byte for byte.
#pragma once

#include "base/Streams.h"

#include <cstddef>

namespace vorlith {

// The read-ahead size of the conversion's FormReader.
inline constexpr std::size_t FormReadAheadSize = 4096;

// Objects, lists and collections open at once. Real forms stay within a few hundred levels;
// the bound keeps a hostile stream from exhausting the stack.
inline constexpr int MaxNestingDepth = 1024;
inline constexpr const char* SNestingTooDeep = "Form nesting too deep";
inline constexpr const char* SOneStreamBothWays = "The input and the output are one stream";

// Reads one form stream from input's current position and appends its form text to output.
// Failures (EReadError, EInvalidOp, EWriteError) pass out after everything converted so far
// has been written to output. One stream given as both is refused with EStreamError before
// anything is read or written. The float text always has "." as its decimal point, whatever
// DecimalPointChar holds; the setting is neither read nor changed.
void FormStreamToText(TStream& input, TStream& output);

} // namespace vorlith
