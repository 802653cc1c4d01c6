// Writes the bytes that a test writer composed into a file of their own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vorlith::test {

// False when the file cannot be created or not all of it written; errno then tells why.
inline bool SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace vorlith::test
