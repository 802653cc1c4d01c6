#include "resources/detail/FileSource.h"

#include "resources/ErrorCodes.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include "text/WideText.h"

#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorlith::detail {

namespace {

constexpr const char* NotARegularFile = "the file is not a regular file";

class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::vector<std::uint8_t> bytes) : FBytes(std::move(bytes)) {}
    std::uint64_t Size() const noexcept override { return FBytes.size(); }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        if (offset >= FBytes.size())
            return 0;
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, FBytes.size() - offset));
        std::memcpy(buffer, FBytes.data() + offset, n);
        return n;
    }

private:
    std::vector<std::uint8_t> FBytes;
};

#ifdef _WIN32

class FileByteSource final : public ByteSource {
public:
    FileByteSource(HANDLE handle, std::uint64_t size) : FHandle(handle), FSize(size) {}
    ~FileByteSource() override { CloseHandle(FHandle); }
    std::uint64_t Size() const noexcept override { return FSize; }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            OVERLAPPED at{};
            const std::uint64_t position = offset + done;
            at.Offset = static_cast<DWORD>(position);
            at.OffsetHigh = static_cast<DWORD>(position >> 32);
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
            DWORD got = 0;
            if (!ReadFile(FHandle, static_cast<char*>(buffer) + done, chunk, &got, &at) || got == 0)
                break;
            done += got;
        }
        return done;
    }

private:
    HANDLE FHandle;
    std::uint64_t FSize;
};

// The system's own words for an error code, without the line break and period after them.
std::string SystemMessage(DWORD code) {
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == ' ' || text[length - 1] == '.'))
        --length;
    return length > 0 ? std::string(text, length) : "Error " + std::to_string(code);
}

} // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, std::uint32_t& errorCode,
                                           std::string* reason) {
    // The path is UTF-8, as every file name is held on Windows, and opens through the wide
    // call; a path that the 8-bit call would refuse as too long is refused as it refuses it.
    const std::wstring widePath = WideFromUtf8(path);
    if (widePath.size() >= MAX_PATH) {
        errorCode = ErrorFilenameExcedRange;
        if (reason)
            *reason = SystemMessage(errorCode);
        return nullptr;
    }
    // Opening a folder fails here with ERROR_ACCESS_DENIED, as the loader reports it.
    HANDLE handle = CreateFileW(widePath.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errorCode = GetLastError();
        if (reason)
            *reason = SystemMessage(errorCode);
        return nullptr;
    }
    LARGE_INTEGER size{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
        CloseHandle(handle);
        errorCode = ErrorBadFormat;
        if (reason)
            *reason = NotARegularFile;
        return nullptr;
    }
    return std::make_unique<FileByteSource>(handle, static_cast<std::uint64_t>(size.QuadPart));
}

#else

class FileByteSource final : public ByteSource {
public:
    FileByteSource(int fd, std::uint64_t size) : FHandle(fd), FSize(size) {}
    ~FileByteSource() override { ::close(FHandle); }
    std::uint64_t Size() const noexcept override { return FSize; }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = ::pread(FHandle, static_cast<char*>(buffer) + done, count - done,
                                        static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

private:
    int FHandle;
    std::uint64_t FSize;
};

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder that holds path's last component.
std::string ParentFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::uint32_t ErrorCodeFromErrno(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        return IsDirectory(ParentFolder(path)) ? ErrorFileNotFound : ErrorPathNotFound;
    case ENOTDIR:
        return ErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ErrorAccessDenied;
    case EMFILE:
    case ENFILE:
        return ErrorTooManyOpenFiles;
    case ENOMEM:
        return ErrorNotEnoughMemory;
    case EINVAL:
        return ErrorInvalidParameter;
    case ETXTBSY:
    case EBUSY:
        return ErrorSharingViolation;
    case ENAMETOOLONG:
        return ErrorFilenameExcedRange;
    case EIO:
        return ErrorIoDevice;
    case ELOOP:
        return ErrorCantResolveFilename;
    default:
        return ErrorGenFailure;
    }
}

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, std::uint32_t& errorCode,
                                           std::string* reason) {
    // Non-blocking, so that a named pipe without a writer cannot stall the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (reason)
            *reason = std::strerror(error);
        errorCode = ErrorCodeFromErrno(error, path);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        // A folder cannot be opened as a file on Windows at all; a device or pipe holds no
        // image that could be mapped.
        errorCode = folder ? ErrorAccessDenied : ErrorBadFormat;
        if (reason)
            *reason = folder ? std::strerror(EISDIR) : NotARegularFile;
        return nullptr;
    }
    return std::make_unique<FileByteSource>(fd, static_cast<std::uint64_t>(st.st_size));
}

#endif

std::unique_ptr<ByteSource> MemorySource(std::vector<std::uint8_t> bytes) {
    return std::make_unique<MemoryByteSource>(std::move(bytes));
}

} // namespace vorlith::detail

namespace vorlith {

std::unique_ptr<ByteSource> OpenFileBytes(const std::string& path, std::uint32_t& errorCode,
                                          std::string* reason) {
    return detail::OpenFileSource(path, errorCode, reason);
}

} // namespace vorlith
