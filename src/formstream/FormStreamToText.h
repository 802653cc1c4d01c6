// FormStreamToText: turns a binary form stream into its form text, byte for byte.
#pragma once

#include "base/Streams.h"

namespace vorlith {

// Reads one form stream from input's current position and appends its form text to output.
// Failures (EReadError, EInvalidOp, EWriteError) pass out after everything converted so far
// has been written to output.
void FormStreamToText(TStream& input, TStream& output);

} // namespace vorlith
