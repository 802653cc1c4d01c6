/*
 * Makes and opens the folders and files of an extraction, in two builds. Outside Windows, Open
 * yields a descriptor, and Subfolder and Create work relative to it, so the path held beside it
 * serves for messages and for the shown paths of subfolders. On Windows the handle stays empty and
 * each call goes by the joined path. System calls that fail end in Fail, which throws with the
 * path and errno.
 */
#include "OutputFolder.h"

#include "SystemText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include "text/WideText.h"

#include <direct.h>
#include <io.h>
#endif

namespace vorlith::dump {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    ThrowFileError(path, error);
}

#ifndef _WIN32
// Creates the folder at path (relative to base, or as it stands with AT_FDCWD) when it is not
// there, and opens it; where a link stands at the place it is refused, not followed.
FileHandle OpenFolderAt(int base, const std::string& name, const std::string& shownPath,
                        bool followLink) {
    // EEXIST passes whatever stands at the name; the open below, with O_DIRECTORY, then turns away
    // a plain file.
    if (::mkdirat(base, name.c_str(), 0777) != 0 && errno != EEXIST)
        Fail(shownPath, errno);
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::openat(base, name.c_str(), flags);
    if (fd < 0)
        Fail(shownPath, errno);
    return FileHandle(fd);
}
#endif

} // namespace

std::string OutputFolder::PathOf(std::string_view name) const {
    // "out" and "out/" both give "out/a.txt" for "a.txt".
    std::string path = FPath;
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    path += name;
    return path;
}

#ifdef _WIN32

// Paths are UTF-8 here, and go to the wide-character calls whole.
OutputFolder OutputFolder::Open(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    if (::_wmkdir(wide.c_str()) != 0 && errno != EEXIST)
        Fail(path, errno);
    // An existing name passed _wmkdir above, so this check must tell a folder from a file.
    struct _stat64 status;
    if (::_wstat64(wide.c_str(), &status) != 0)
        Fail(path, errno);
    if (!(status.st_mode & _S_IFDIR))
        Fail(path, ENOTDIR);
    return OutputFolder(FileHandle(), path);
}

OutputFolder OutputFolder::Subfolder(const std::string& name) const {
    return Open(PathOf(name));
}

FileHandle OutputFolder::Create(const std::string& name, bool replace) const {
    const std::string path = PathOf(name);
    const std::wstring wide = WideFromUtf8(path);
    // The result goes unchecked: a file that could not be removed makes the exclusive _wopen below
    // fail.
    if (replace)
        ::_wunlink(wide.c_str());
    const int fd =
        ::_wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        Fail(path, errno);
    return FileHandle(fd);
}

#else

OutputFolder OutputFolder::Open(const std::string& path) {
    return OutputFolder(OpenFolderAt(AT_FDCWD, path, path, true), path);
}

OutputFolder OutputFolder::Subfolder(const std::string& name) const {
    const std::string path = PathOf(name);
    return OutputFolder(OpenFolderAt(FHandle.Get(), name, path, false), path);
}

FileHandle OutputFolder::Create(const std::string& name, bool replace) const {
    // ENOENT means there was nothing to replace. O_EXCL below still fails if the name is taken
    // again in between.
    if (replace && ::unlinkat(FHandle.Get(), name.c_str(), 0) != 0 && errno != ENOENT)
        Fail(PathOf(name), errno);
    const int fd = ::openat(FHandle.Get(), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_BINARY, 0666);
    if (fd < 0)
        Fail(PathOf(name), errno);
    return FileHandle(fd);
}

#endif

} // namespace vorlith::dump
