// Copies of short texts whose length is known only at run time. At the sizes of names and
// string pieces a byte-exact copy costs more than copying whole blocks and a few bytes too
// many, where the buffers on both sides leave room for the excess.
#pragma once

#include "base/Compiler.h"

#include <cstddef>
#include <cstring>

namespace vorlith::detail {

inline constexpr std::size_t CopyBlockSize = 16;

// Copies count bytes as whole blocks, at least one: reads and writes up to CopyBlockSize - 1
// bytes beyond them, or a whole block where count is 0.
inline void CopyInBlocks(void* to, const void* from, std::size_t count) noexcept {
    auto* target = static_cast<char*>(to);
    const auto* source = static_cast<const char*>(from);
    std::memcpy(target, source, CopyBlockSize); // most names and indentations: no loop at all
    for (std::size_t i = CopyBlockSize; i < count; i += CopyBlockSize) {
        std::memcpy(target + i, source + i, CopyBlockSize);
        // Keeps the compiler from turning the loop back into one exact copy of the rounded-up
        // size, which is what this avoids.
        VORLITH_OPAQUE(i);
    }
}

} // namespace vorlith::detail
