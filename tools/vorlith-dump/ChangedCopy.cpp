#include "ChangedCopy.h"

#include "OutputFolder.h"
#include "SystemText.h"
#include "resources/ByteSource.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <system_error>

#ifdef _WIN32
#include "text/WideText.h"

#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vorlith::dump {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    ThrowFileError(path, error);
}

std::filesystem::path FileSystemPath(const std::string& path) {
#ifdef _WIN32
    return std::filesystem::path(WideFromUtf8(path));
#else
    return std::filesystem::path(path);
#endif
}

// Renames from to to, replacing what is there; false with errno set when it cannot.
bool RenameOver(const std::string& from, const std::string& to) {
#ifdef _WIN32
    if (MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING))
        return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
#else
    return ::rename(from.c_str(), to.c_str()) == 0;
#endif
}

void RemovePath(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(FileSystemPath(path), ignored);
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(count, 1 << 20));
#ifdef _WIN32
        const int written = ::_write(fd, bytes, chunk);
#else
        const ssize_t written = ::write(fd, bytes, chunk);
        if (written < 0 && errno == EINTR)
            continue;
#endif
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// A new file beside path that nothing else has opened, removed on release unless kept.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& beside) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            FPath = beside + ".new-" + std::to_string(Unique() + attempt);
            const int fd =
                OpenPath(FPath, O_WRONLY | O_CREAT | O_EXCL | O_BINARY | O_CLOEXEC, 0666);
            if (fd >= 0) {
                FHandle = FileHandle(fd);
                return;
            }
            if (errno != EEXIST)
                Fail(beside, errno);
        }
        Fail(beside, EEXIST);
    }
    ~TemporaryFile() {
        if (!FKept) {
            FHandle = FileHandle();
            RemovePath(FPath);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Handle() const { return FHandle.Get(); }
    const std::string& Path() const { return FPath; }
    // Flushes and closes the file; raises EFileError naming shownPath when it cannot.
    void Close(const std::string& shownPath) {
#ifdef _WIN32
        if (::_commit(FHandle.Get()) != 0)
            Fail(shownPath, errno);
#else
        if (::fsync(FHandle.Get()) != 0 && errno != EINVAL)
            Fail(shownPath, errno);
#endif
        FHandle.Close(shownPath);
    }
    void Keep() {
        FKept = true;
    }

private:
    static long long Unique() {
#ifdef _WIN32
        return static_cast<long long>(GetCurrentProcessId()) * 1000;
#else
        return static_cast<long long>(::getpid()) * 1000;
#endif
    }

    std::string FPath;
    FileHandle FHandle;
    bool FKept = false;
};

} // namespace

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(FileSystemPath(a), FileSystemPath(b), error) && !error;
}

ResourceWriteResult WriteChangedCopy(const CopyPaths& paths,
                                     const std::function<void(ResourceWriter&)>& change) {
    const std::string backup = paths.Input + ".orig";
    std::optional<TemporaryFile> temporary;
    ResourceWriteResult result;
    {
        // The input is closed before anything is renamed, as Windows renames no open file.
        std::uint32_t code = 0;
        std::string reason;
        std::unique_ptr<ByteSource> source = OpenFileBytes(paths.Input, code, &reason);
        if (!source)
            throw EFileError(paths.Input + ": " + reason);
        ResourceWriter writer(*source);
        change(writer);
        if (paths.InPlace && paths.Backup && std::filesystem::exists(FileSystemPath(backup)))
            throw EFileError(backup + ": the backup of an earlier change is there; move it "
                                      "away or give --no-backup");
        temporary.emplace(paths.Output);
        result = writer.Write([&](std::span<const std::uint8_t> chunk) {
            if (!WriteAll(temporary->Handle(), chunk.data(), chunk.size()))
                Fail(paths.Output, errno);
        });
#ifndef _WIN32
        // The copy is as executable as the program.
        struct stat status;
        if (::stat(paths.Input.c_str(), &status) == 0)
            ::fchmod(temporary->Handle(), status.st_mode & 0777);
#endif
        temporary->Close(paths.Output);
    }

    if (paths.InPlace && paths.Backup) {
        // The original keeps its bytes under its new name; a failure puts it back.
        if (!RenameOver(paths.Input, backup))
            Fail(backup, errno);
        if (!RenameOver(temporary->Path(), paths.Output)) {
            const int error = errno;
            RenameOver(backup, paths.Input);
            Fail(paths.Output, error);
        }
    } else if (!RenameOver(temporary->Path(), paths.Output)) {
        Fail(paths.Output, errno);
    }
    temporary->Keep();
    return result;
}

} // namespace vorlith::dump
