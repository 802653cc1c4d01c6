// Files as the system opens them: a descriptor closed on release, a path opened as the system
// spells it (UTF-8 on Windows), and the failure that names the file with the system's reason.
#pragma once

#include "base/Exceptions.h"

#include <fcntl.h>
#include <string>

// The flags of OpenPath that only some systems have mean nothing elsewhere.
#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

namespace vorlith {

// A file or folder that could not be made; the message names it and gives the system's reason.
class EFileError : public Exception {
    using Exception::Exception;
};
// A file that could not be made because something is there by its name already.
class EFileExists : public EFileError {
    using EFileError::EFileError;
};

// Raises EFileError (EFileExists for EEXIST) naming path, with the system's words for error.
[[noreturn]] void ThrowFileError(const std::string& path, int error);

// A file descriptor, closed on release.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) noexcept : FHandle(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : FHandle(other.FHandle) { other.FHandle = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int Get() const noexcept { return FHandle; }
    // Closes it now; raises EFileError naming path when the system reports a failure to write.
    void Close(const std::string& path);

private:
    int FHandle;
};

// Opens path as ::open does; on Windows path is UTF-8.
int OpenPath(const std::string& path, int flags, int mode = 0);

} // namespace vorlith
