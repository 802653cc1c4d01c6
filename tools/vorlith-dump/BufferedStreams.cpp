#include "BufferedStreams.h"

#include "SystemText.h"
#include "Terminal.h"
#include "base/Exceptions.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace vorlith::dump {

namespace {

// Every byte's UTF-8 form, at most three bytes, with its length in the last one.
struct Utf8Table {
    std::array<std::array<char, 4>, 256> Bytes{};
    Utf8Table() {
        for (int b = 0; b < 256; ++b) {
            std::string utf8;
            AppendUtf8(Utf16FromWindows1252(static_cast<unsigned char>(b)), utf8);
            std::copy(utf8.begin(), utf8.end(), Bytes[b].begin());
            Bytes[b][3] = static_cast<char>(utf8.size());
        }
    }
};

} // namespace

BufferedInput::BufferedInput(int fd) : FFile(fd), FBlock(new std::uint8_t[IoBlockSize]) {}

std::size_t BufferedInput::Read(void* buffer, std::size_t count) {
    if (count == 0)
        return 0;
    const std::int64_t blockEnd = FBlockStart + static_cast<std::int64_t>(FBlockLength);
    if (FPosition < FBlockStart || FPosition >= blockEnd) {
        if (FPosition != blockEnd)
            FFile.Seek(FPosition, TSeekOrigin::Beginning);
        FBlockStart = FPosition;
        FBlockLength = 0;
        FBlockLength = FFile.Read(FBlock.get(), IoBlockSize);
        if (FBlockLength == 0)
            return 0;
    }
    const std::size_t offset = static_cast<std::size_t>(FPosition - FBlockStart);
    const std::size_t n = std::min(count, FBlockLength - offset);
    std::memcpy(buffer, FBlock.get() + offset, n);
    FPosition += static_cast<std::int64_t>(n);
    return n;
}

void BufferedInput::Write(const void*, std::size_t) {
    throw EWriteError("Stream write error");
}

std::int64_t BufferedInput::Seek(std::int64_t offset, TSeekOrigin origin) {
    if (!FPositionKnown) {
        // Positions so far count from where the descriptor stood at the start (standard input
        // may come part read); the descriptor stands at the block's end.
        const std::int64_t shift = FFile.Seek(0, TSeekOrigin::Current) - FBlockStart -
                                   static_cast<std::int64_t>(FBlockLength);
        FBlockStart += shift;
        FPosition += shift;
        FPositionKnown = true;
    }
    std::int64_t base = FPosition;
    if (origin == TSeekOrigin::Beginning) {
        base = 0;
    } else if (origin == TSeekOrigin::End) {
        // The size is asked once: the reader asks it before every long value, and a file does
        // not shrink while it is read (one that grows only leads the reader to hold more in
        // memory). Asked without giving up the block: the descriptor goes back to the block's
        // end, where the next read expects it.
        if (FEnd < 0) {
            FEnd = FFile.Seek(0, TSeekOrigin::End);
            FFile.Seek(FBlockStart + static_cast<std::int64_t>(FBlockLength),
                       TSeekOrigin::Beginning);
        }
        base = FEnd;
    }
    if (base + offset < 0)
        throw EStreamError("Stream seek error");
    FPosition = base + offset;
    return FPosition;
}

BufferedOutput::BufferedOutput(int fd, std::string name, std::size_t bufferSize)
    : FFile(fd), FName(std::move(name)), FBuffer(new char[bufferSize]), FBufferSize(bufferSize),
      FConsole(IsConsole(fd)) {
    FUtf8 = FConsole;
}

BufferedOutput::~BufferedOutput() {
    try {
        Flush();
    } catch (const OutputFailure&) {
        // Told by whoever flushed last; a release has nobody to tell.
    }
}

std::size_t BufferedOutput::Read(void*, std::size_t) {
    throw EReadError("Stream read error");
}

std::int64_t BufferedOutput::Seek(std::int64_t, TSeekOrigin) {
    throw EStreamError("Stream seek error");
}

void BufferedOutput::Fail() {
    FFailed = true;
    FCount = 0;
    throw OutputFailure(FailureMessage());
}

bool BufferedOutput::IsTerminal() const noexcept {
    return dump::IsTerminal(FFile.Handle());
}

void BufferedOutput::Flush() {
    if (FPendingCr) {
        FPendingCr = false;
        WriteText("\r", 1);
    }
    FlushBuffer();
}

void BufferedOutput::FlushBuffer() {
    if (FFailed)
        Fail();
    if (FCount == 0)
        return;
    if (FConsole) {
        if (!WriteToConsole(FFile.Handle(), std::string_view(FBuffer.get(), FCount), FPending))
            Fail();
        FCount = 0;
        return;
    }
    try {
        FFile.Write(FBuffer.get(), FCount);
    } catch (const EWriteError&) {
        Fail();
    }
    FCount = 0;
}

void BufferedOutput::WritePath(std::string_view path) {
    WriteBytes(FUtf8 ? std::string(path) : PathBytes(path));
}

void BufferedOutput::WriteBytes(std::string_view bytes) {
    if (FFailed)
        Fail();
    const char* p = bytes.data();
    std::size_t count = bytes.size();
    while (count > 0) {
        if (FCount == FBufferSize)
            FlushBuffer();
        const std::size_t n = std::min(count, FBufferSize - FCount);
        std::memcpy(FBuffer.get() + FCount, p, n);
        FCount += n;
        p += n;
        count -= n;
    }
}

void BufferedOutput::Write(const void* buffer, std::size_t count) {
    if (FLineFeeds)
        WriteLineFeeds(static_cast<const char*>(buffer), count);
    else
        WriteText(static_cast<const char*>(buffer), count);
}

void BufferedOutput::WriteText(const char* text, std::size_t count) {
    if (FUtf8)
        WriteUtf8(reinterpret_cast<const unsigned char*>(text), count);
    else
        WriteBytes(std::string_view(text, count));
}

// Every CR that LF follows is left out; a CR at the end waits for the next Write, or Flush.
void BufferedOutput::WriteLineFeeds(const char* text, std::size_t count) {
    const char* const end = text + count;
    if (FPendingCr && text < end) {
        FPendingCr = false;
        if (*text != '\n')
            WriteText("\r", 1);
    }
    while (text < end) {
        const auto* cr =
            static_cast<const char*>(std::memchr(text, '\r', static_cast<std::size_t>(end - text)));
        if (!cr) {
            WriteText(text, static_cast<std::size_t>(end - text));
            return;
        }
        WriteText(text, static_cast<std::size_t>(cr - text));
        if (cr + 1 == end) {
            FPendingCr = true;
            return;
        }
        if (cr[1] != '\n')
            WriteText(cr, 1);
        text = cr + 1;
    }
}

void BufferedOutput::WriteUtf8(const unsigned char* text, std::size_t count) {
    static const Utf8Table table;
    if (FFailed)
        Fail();
    for (std::size_t i = 0; i < count; ++i) {
        if (FBufferSize - FCount < 3)
            FlushBuffer();
        const auto& utf8 = table.Bytes[text[i]];
        std::memcpy(FBuffer.get() + FCount, utf8.data(), 3);
        FCount += static_cast<std::size_t>(utf8[3]);
    }
}

BufferedOutput& StandardOutput() {
    static BufferedOutput output(STDOUT_FILENO, "standard output");
    return output;
}

} // namespace vorlith::dump
