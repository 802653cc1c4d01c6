/*
 * Saves a block of bytes through a scratch file in the target's own folder, so that the final
 * rename stays within one folder. A name already taken costs another try; a failure to open, write
 * or rename ends the save at once.
 */
#include "formwindow/detail/SavedFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace vorlith {

namespace {

std::filesystem::path FileSystemPath(const std::string& path) {
#ifdef _WIN32
    // On Windows a plain std::string would be read in the system's code page; char8_t tells the
    // path that the bytes are UTF-8.
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
#else
    return std::filesystem::path(path);
#endif
}

} // namespace

bool SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path target = FileSystemPath(path);
    std::random_device seed;
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path scratch = target;
        char ending[24];
        std::snprintf(ending, sizeof ending, ".%08x.tmp", static_cast<unsigned>(seed()));
        scratch += ending;
        if (std::filesystem::exists(scratch, error) || error)
            continue;
        bool written = false;
        {
            std::ofstream file(scratch, std::ios::binary | std::ios::trunc);
            if (!file)
                return false;
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            // Closing flushes what is still buffered, so a full disk shows here and not after the
            // rename.
            file.close();
            written = !file.fail();
        }
        if (written) {
            std::filesystem::rename(scratch, target, error);
            if (!error)
                return true;
        }
        std::filesystem::remove(scratch, error);
        return false;
    }
    return false;
}

} // namespace vorlith
