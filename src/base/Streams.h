// Byte streams: the input and output of a conversion, in memory or over an open file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorlith {

enum class TSeekOrigin { Beginning, Current, End };

class TStream {
public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Reads up to count bytes into buffer and returns how many were read; 0 only at the end.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Writes all count bytes, or raises EWriteError.
    virtual void Write(const void* buffer, std::size_t count) = 0;
    // Moves the position and returns the new one; raises EStreamError where the stream
    // cannot move there.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    std::int64_t Position() { return Seek(0, TSeekOrigin::Current); }
    void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::Beginning); }
};

// Where a seek of a stream held whole lands: offset from the beginning, position or size;
// raises EStreamError ("Stream seek error") before the beginning or where the sum overflows.
std::uint64_t SeekTarget(std::uint64_t position, std::uint64_t size, std::int64_t offset,
                         TSeekOrigin origin);

// A growable stream held in memory.
class TMemoryStream final : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes)
        : FData(std::move(bytes)), FSize(FData.size()) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    const std::uint8_t* Memory() const noexcept { return FData.data(); }
    std::size_t Size() const noexcept { return FSize; }
    std::span<const std::uint8_t> Bytes() const noexcept { return {FData.data(), FSize}; }
    // Cuts the stream short, keeping the memory it holds for what is written next, or
    // lengthens it with zeros. A position past the new end moves to the end.
    void SetSize(std::size_t size);
    void Clear() noexcept;
    // Hands over the stream's bytes, leaving it empty.
    std::vector<std::uint8_t> TakeBytes() noexcept;

    // Writing at the end in place: room for at least count bytes after the last byte, which
    // stays where it is until a member other than Append changes the stream. Append(n) makes
    // the next n bytes of the room the stream's new end and moves the position there.
    std::uint8_t* AppendRoom(std::size_t count);
    void Append(std::size_t count) noexcept {
        FSize += count;
        FPosition = FSize;
    }

private:
    // Makes the memory held at least size bytes.
    void Hold(std::size_t size);

    std::vector<std::uint8_t> FData; // the memory held; the stream is its first FSize bytes
    std::size_t FSize = 0;
    std::uint64_t FPosition = 0; // may lie past the end, even past what memory can hold
};

// Memory set aside for the text of a form stream of the given size, to give an output stream.
std::vector<std::uint8_t> RoomForTextOf(std::size_t streamSize);

// A stream over a file descriptor that the caller owns (a file, a pipe, standard input or
// output). Seeking fails on pipes.
class THandleStream final : public TStream {
public:
    explicit THandleStream(int fd) noexcept : FHandle(fd) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    int Handle() const noexcept { return FHandle; }

private:
    int FHandle;
};

} // namespace vorlith
