// The streams that vorlith-dump reads and writes through: large blocks, few system calls.
#pragma once

#include "base/Streams.h"

#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace vorlith::dump {

inline constexpr std::size_t IoBlockSize = std::size_t{1} << 20;

// An output that could not take the bytes written to it: standard output on a full disk, a
// closed pipe, a file being extracted. Not a vorlith::Exception, so that it passes through
// everything that handles a form's failure and ends the work that writes there.
class OutputFailure : public std::exception {
public:
    explicit OutputFailure(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// Reads a file descriptor that the caller owns in blocks of IoBlockSize and hands the bytes out
// in the pieces asked for. Seeks where the descriptor can; a seek within the block read last
// costs no reading, and the size is asked of the system once.
class BufferedInput final : public TStream {
public:
    explicit BufferedInput(int fd);

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

private:
    THandleStream FFile;
    std::unique_ptr<std::uint8_t[]> FBlock;
    std::int64_t FBlockStart = 0; // the file position of FBlock[0]
    std::size_t FBlockLength = 0;
    std::int64_t FPosition = 0;  // where the next Read starts
    bool FPositionKnown = false; // false until the descriptor's position has been asked
    std::int64_t FEnd = -1;      // the size, once asked
};

// Collects what is written in a buffer of IoBlockSize and hands it to a file descriptor that the
// caller owns. Write takes 8-bit text, which goes out as UTF-8 when the output is told so, and
// with its CR LF line ends as LF alone when it is told that; WriteBytes takes bytes that go out
// as they are (paths, JSON). A failure to write raises OutputFailure naming the output, then and
// for every later write.
class BufferedOutput final : public TStream {
public:
    BufferedOutput(int fd, std::string name, std::size_t bufferSize = IoBlockSize);
    ~BufferedOutput() override; // hands over what is left, quietly

    // A console takes characters: everything goes there in UTF-8, whatever is asked.
    void SetUtf8(bool utf8) noexcept { FUtf8 = utf8 || FConsole; }
    bool Utf8() const noexcept { return FUtf8; }
    void SetLineFeeds(bool lineFeeds) noexcept { FLineFeeds = lineFeeds; }
    // Whether the descriptor is a terminal, where a person reads what is written.
    bool IsTerminal() const noexcept;
    const std::string& Name() const noexcept { return FName; }
    bool Failed() const noexcept { return FFailed; }

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    void Write(std::string_view text) { Write(text.data(), text.size()); }
    void WriteBytes(std::string_view bytes);
    // A path as the system spells it, in UTF-8 where the output is.
    void WritePath(std::string_view path);
    // Hands over what is collected; a CR held back to see whether LF follows goes out too.
    void Flush();
    // The message of a failure to write here.
    std::string FailureMessage() const { return FName + ": Stream write error"; }

private:
    void WriteText(const char* text, std::size_t count);
    void WriteLineFeeds(const char* text, std::size_t count);
    void WriteUtf8(const unsigned char* text, std::size_t count);
    void FlushBuffer();
    [[noreturn]] void Fail();

    THandleStream FFile;
    std::string FName;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FBufferSize;
    std::size_t FCount = 0;
    bool FUtf8 = false;
    bool FLineFeeds = false;
    bool FPendingCr = false; // a CR that ended the last Write, while FLineFeeds
    bool FFailed = false;
    bool FConsole;
    std::string FPending; // for a console: a character cut off by the end of the buffer
};

// Standard output, the one every verb writes its text to.
BufferedOutput& StandardOutput();

} // namespace vorlith::dump
