// A folder that --extract writes files into. Every file and subfolder is made through the
// folder's own descriptor, never by a path that a link planted inside could redirect, and a
// file that is there is never opened for writing.
#pragma once

#include "base/Exceptions.h"

#include <string>
#include <string_view>

namespace vorlith::dump {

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

class OutputFolder {
public:
    // The folder at path, made when it is not there (its parent must be).
    static OutputFolder Open(const std::string& path);
    // The folder name inside this one, made when it is not there; a link is refused.
    OutputFolder Subfolder(const std::string& name) const;
    // A new file name inside this one, for writing. One that is there is refused with
    // EFileExists, or with replace removed first (a link is removed, not followed).
    FileHandle Create(const std::string& name, bool replace) const;

    // The path of name inside this folder, for messages.
    std::string PathOf(std::string_view name) const;

private:
    OutputFolder(FileHandle handle, std::string path)
        : FHandle(std::move(handle)), FPath(std::move(path)) {}

    FileHandle FHandle; // unused on Windows, which has no calls relative to a folder
    std::string FPath;
};

} // namespace vorlith::dump
