// Where a resource module reads its file's bytes from: a file, an image in memory, or any source
// a caller brings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vorlith {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The size when the source was opened; nothing past it is ever read.
    virtual std::uint64_t Size() const noexcept = 0;
    // Reads up to count bytes at offset; returns how many arrived (fewer at the current end of
    // the file or on a read error).
    virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) = 0;
};

// Opens a regular file as a source of its bytes (on Windows path is UTF-8). Returns null and sets
// errorCode to the Windows file API's code for the failure, and reason (when given) to the
// system's words for it.
std::unique_ptr<ByteSource> OpenFileBytes(const std::string& path, std::uint32_t& errorCode,
                                          std::string* reason = nullptr);

} // namespace vorlith
