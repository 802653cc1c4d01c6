#include "changedcopy/FileHandle.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "text/WideText.h"

#include <io.h>
#else
#include <unistd.h>
#endif

namespace vorlith {

void ThrowFileError(const std::string& path, int error) {
    const std::string message = path + ": " + std::strerror(error);
    if (error == EEXIST)
        throw EFileExists(message);
    throw EFileError(message);
}

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    ThrowFileError(path, error);
}

} // namespace

FileHandle::~FileHandle() {
    if (FHandle >= 0)
        ::close(FHandle);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = other.FHandle;
        other.FHandle = -1;
    }
    return *this;
}

void FileHandle::Close(const std::string& path) {
    const int fd = FHandle;
    FHandle = -1;
    if (fd >= 0 && ::close(fd) != 0)
        Fail(path, errno);
}

#ifdef _WIN32
int OpenPath(const std::string& path, int flags, int mode) {
    return ::_wopen(WideFromUtf8(path).c_str(), flags, mode);
}
#else
int OpenPath(const std::string& path, int flags, int mode) {
    return ::open(path.c_str(), flags, mode);
}
#endif

} // namespace vorlith
