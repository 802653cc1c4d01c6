#include "base/Streams.h"

#include "base/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vorlith {

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    if (FPosition >= FSize)
        return 0;
    const auto start = static_cast<std::size_t>(FPosition);
    const std::size_t n = std::min(count, FSize - start);
    std::memcpy(buffer, FData.data() + start, n);
    FPosition += n;
    return n;
}

void TMemoryStream::Hold(std::size_t size) {
    if (size > FData.size())
        FData.resize(size);
}

void TMemoryStream::Write(const void* buffer, std::size_t count) {
    if (count == 0)
        return;
    // A position past the end is allowed; writing there fills the gap with zeros, as far as
    // memory reaches.
    if (FPosition > FData.max_size() || count > FData.max_size() - FPosition)
        throw std::bad_alloc();
    const auto start = static_cast<std::size_t>(FPosition);
    const std::size_t end = start + count;
    Hold(end);
    if (start > FSize) // memory held past the end may hold bytes cut off before
        std::memset(FData.data() + FSize, 0, start - FSize);
    std::memcpy(FData.data() + start, buffer, count);
    FPosition = end;
    FSize = std::max(FSize, end);
}

std::uint64_t SeekTarget(std::uint64_t position, std::uint64_t size, std::int64_t offset,
                         TSeekOrigin origin) {
    std::int64_t base = 0;
    if (origin == TSeekOrigin::Current)
        base = static_cast<std::int64_t>(position);
    else if (origin == TSeekOrigin::End)
        base = static_cast<std::int64_t>(size);
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        throw EStreamError("Stream seek error");
    return static_cast<std::uint64_t>(target);
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    FPosition = SeekTarget(FPosition, FSize, offset, origin);
    return static_cast<std::int64_t>(FPosition);
}

void TMemoryStream::SetSize(std::size_t size) {
    Hold(size);
    if (size > FSize)
        std::memset(FData.data() + FSize, 0, size - FSize);
    FSize = size;
    FPosition = std::min<std::uint64_t>(FPosition, size);
}

void TMemoryStream::Clear() noexcept {
    FData.clear();
    FData.shrink_to_fit();
    FSize = 0;
    FPosition = 0;
}

std::vector<std::uint8_t> TMemoryStream::TakeBytes() noexcept {
    FData.resize(FSize);
    FSize = 0;
    FPosition = 0;
    return std::move(FData);
}

std::uint8_t* TMemoryStream::AppendRoom(std::size_t count) {
    if (count > FData.max_size() - FSize)
        throw std::bad_alloc();
    Hold(FSize + count);
    return FData.data() + FSize;
}

std::size_t THandleStream::Read(void* buffer, std::size_t count) {
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(count, 1u << 30));
    for (;;) {
        const auto n = ::read(FHandle, buffer, chunk);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw EReadError("Stream read error");
    }
}

void THandleStream::Write(const void* buffer, std::size_t count) {
    auto* p = static_cast<const char*>(buffer);
    while (count > 0) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(count, 1u << 30));
        const auto n = ::write(FHandle, p, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EWriteError("Stream write error");
        }
        p += n;
        count -= static_cast<std::size_t>(n);
    }
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const int whence = origin == TSeekOrigin::Beginning ? SEEK_SET
                       : origin == TSeekOrigin::Current ? SEEK_CUR
                                                        : SEEK_END;
#ifdef _WIN32
    const auto result = ::_lseeki64(FHandle, offset, whence);
#else
    const auto result = ::lseek(FHandle, static_cast<off_t>(offset), whence);
#endif
    if (result < 0)
        throw EStreamError("Stream seek error");
    return static_cast<std::int64_t>(result);
}

// Memory set aside for the text of a form stream of the given size, so that a large text is
// written once into memory of its own rather than copied on every doubling. Most form texts
// are one to two and a half times as long as their stream; a longer one grows from here. Only
// address space is taken until the text is written. None is set aside where even that much
// cannot be had.
std::vector<std::uint8_t> RoomForTextOf(std::size_t streamSize) {
    constexpr std::size_t Slack = 64 * 1024;
    std::vector<std::uint8_t> room;
    if (streamSize <= (room.max_size() - Slack) / 5 * 2) {
        try {
            room.reserve(streamSize / 2 * 5 + Slack);
        } catch (const std::bad_alloc&) {
        }
    }
    return room;
}

} // namespace vorlith
