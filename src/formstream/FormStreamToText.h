// FormStreamToText: turns a binary form stream into its form text, byte for byte.
#pragma once

#include "base/Streams.h"
#include "formstream/NestingDepth.h"

#include <cstddef>

namespace vorlith {

// The read-ahead size of the conversion's FormReader.
inline constexpr std::size_t FormReadAheadSize = 4096;

inline constexpr const char* SOneStreamBothWays = "The input and the output are one stream";

// Reads one form stream from input's current position and appends its form text to output.
// Failures (EReadError, EInvalidOp, EWriteError) pass out after everything converted so far
// has been written to output. One stream given as both is refused with EStreamError before
// anything is read or written. The float text always has "." as its decimal point, whatever
// DecimalPointChar holds; the setting is neither read nor changed.
void FormStreamToText(TStream& input, TStream& output);

// How a conversion reads what the form stream's own tags do not cover.
struct TFormTextOptions {
    // Values of the kinds that later versions of the class library write (tags 15 to 21) are
    // read and written: single, currency and date values as floats followed by "s", "c" and
    // "d", doubles as floats, 64-bit integers in decimal, and wide and UTF-8 strings as
    // strings of UTF-16 code units. Without it they fail as every tag from 15 on does.
    bool LaterKinds = false;
};

// The same with options; with the default options exactly the conversion above.
void FormStreamToText(TStream& input, TStream& output, const TFormTextOptions& options);

} // namespace vorlith
