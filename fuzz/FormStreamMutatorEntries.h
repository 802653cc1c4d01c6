// libFuzzer's entries to the stream mutator (FormStreamMutator.h), for a target whose input
// is a form stream; included by that target's one source file.
#pragma once

#include "FormStreamMutator.h"

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
    return vorlith::fuzz::MutateFormStream(data, size, maxSize, seed);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data1, std::size_t size1,
                                                 const std::uint8_t* data2, std::size_t size2,
                                                 std::uint8_t* out, std::size_t maxOutSize,
                                                 unsigned seed) {
    return vorlith::fuzz::CrossFormStreams(data1, size1, data2, size2, out, maxOutSize, seed);
}
