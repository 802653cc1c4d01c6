// Writing a file whole: into a new file beside it, renamed over it once every byte is written,
// so that a failure leaves what was there as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vorlith {

// Writes bytes as the file path (the system's spelling; UTF-8 on Windows); false when it
// cannot, with nothing left of the attempt.
bool SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace vorlith
