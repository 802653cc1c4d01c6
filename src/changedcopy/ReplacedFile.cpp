#include "changedcopy/ReplacedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>

#ifdef _WIN32
#include "text/WideText.h"

#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vorlith {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    throw EFileError(path + ": " + std::strerror(error));
}

// A new file named after path with a random ending, open for reading and writing.
FileHandle CreateNew(const std::string& path, std::string& made) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0;; ++attempt) {
        char ending[16];
        std::snprintf(ending, sizeof ending, ".%08x.tmp", static_cast<unsigned>(random()));
        made = path + ending;
        const int fd = OpenPath(made, O_RDWR | O_CREAT | O_EXCL | O_BINARY, 0666);
        if (fd >= 0)
            return FileHandle(fd);
        if (errno != EEXIST || attempt == 100)
            Fail(path, errno);
    }
}

void RemovePath(const std::string& path) {
#ifdef _WIN32
    ::_wunlink(WideFromUtf8(path).c_str());
#else
    ::unlink(path.c_str());
#endif
}

} // namespace

ReplacedFile::ReplacedFile(std::string path)
    : FPath(std::move(path)), FHandle(CreateNew(FPath, FTemporary)), FStream(FHandle.Get()) {}

ReplacedFile::~ReplacedFile() {
    if (FCommitted)
        return;
    FHandle = FileHandle();
    RemovePath(FTemporary);
}

void ReplacedFile::Commit() {
    FHandle.Close(FPath);
#ifdef _WIN32
    const bool renamed = MoveFileExW(WideFromUtf8(FTemporary).c_str(), WideFromUtf8(FPath).c_str(),
                                     MOVEFILE_REPLACE_EXISTING) != 0;
    const int error = renamed ? 0 : (GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO);
#else
    const bool renamed = ::rename(FTemporary.c_str(), FPath.c_str()) == 0;
    const int error = errno;
#endif
    if (!renamed) {
        RemovePath(FTemporary);
        FCommitted = true;
        Fail(FPath, error);
    }
    FCommitted = true;
}

namespace {

// Where scratch files are made: in the system's temporary folder, as UTF-8 on Windows.
std::string ScratchBase() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        return "vorlith";
    const std::u8string name = (folder / "vorlith").u8string();
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

} // namespace

ScratchFile::ScratchFile() : FHandle(CreateNew(ScratchBase(), FPath)), FStream(FHandle.Get()) {}

ScratchFile::~ScratchFile() {
    FHandle = FileHandle();
    RemovePath(FPath);
}

} // namespace vorlith
