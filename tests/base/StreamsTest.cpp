// The byte streams that carry a conversion's input and output: in memory, and over a file or a
// pipe that the caller opened.
#include "base/Streams.h"

#include "base/Exceptions.h"
#include "support/HostSystem.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vorlith {
namespace {

// A plain literal ends at its first zero byte here, so callers whose data holds zeros pass a
// std::string built with a length.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Bytes(const TMemoryStream& stream) {
    return {stream.Bytes().begin(), stream.Bytes().end()};
}

// Reads from the current position until a read gives 0. The buffer of four bytes makes longer
// contents take several reads, so the position has to carry over from one to the next.
std::string ReadAll(TStream& stream) {
    std::string text;
    char buffer[4];
    while (const std::size_t n = stream.Read(buffer, sizeof buffer))
        text.append(buffer, n);
    return text;
}

TEST(MemoryStreamTest, ReadsBackWhatWasWrittenAndStopsAtTheEnd) {
    TMemoryStream stream;
    stream.Write("abcdef", 6);
    EXPECT_EQ(stream.Position(), 6);
    // Four back from the end of six bytes is 2, so the read of three gives "cde" and leaves "f".
    EXPECT_EQ(stream.Seek(-4, TSeekOrigin::End), 2);
    char part[3];
    ASSERT_EQ(stream.Read(part, 3), 3u);
    EXPECT_EQ(std::string(part, 3), "cde");
    EXPECT_EQ(ReadAll(stream), "f");
    EXPECT_EQ(stream.Read(part, 3), 0u);

    // Writing inside the data overwrites it and grows it only past the end.
    stream.SetPosition(4);
    // X and Y replace "ef" at 4 and 5, and Z alone lengthens the data, from 6 bytes to 7.
    stream.Write("XYZ", 3);
    EXPECT_EQ(Bytes(stream), Bytes("abcdXYZ"));
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0u);
    EXPECT_EQ(stream.Position(), 0);
}

TEST(MemoryStreamTest, SeekingPastTheEndThenWritingFillsTheGapWithZeros) {
    TMemoryStream stream(Bytes("ab"));
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(stream.Seek(5, TSeekOrigin::Beginning), 5);
    char byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1), 0u);
    EXPECT_EQ(stream.Size(), 2u); // seeking alone changes nothing
    // The data ended at 2, so places 2 to 4 become zeros, z lands at 5 and the position moves on
    // to 6. From there -2 gives 4, and 3 past the end gives 9.
    stream.Write("z", 1);
    EXPECT_EQ(Bytes(stream), Bytes(std::string("ab\0\0\0z", 6)));
    EXPECT_EQ(stream.Position(), 6);
    EXPECT_EQ(stream.Seek(-2, TSeekOrigin::Current), 4);
    EXPECT_EQ(stream.Seek(3, TSeekOrigin::End), 9);
}

TEST(MemoryStreamTest, APositionBeforeTheStartOrPastAnyNumberIsASeekError) {
    TMemoryStream stream(Bytes("abc"));
    stream.SetPosition(2);
    EXPECT_THROW(stream.Seek(-1, TSeekOrigin::Beginning), EStreamError);
    // Four back from the end of three bytes would be -1. Neither failed seek may move the position
    // from 2.
    EXPECT_THROW(stream.Seek(-4, TSeekOrigin::End), EStreamError);
    EXPECT_EQ(stream.Position(), 2);
    const std::int64_t last = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(stream.Seek(last, TSeekOrigin::Beginning), last);
    // One past the largest position, and 3 plus that position from the end, do not fit 64 bits.
    // The sum has to be tested before it is made, since signed overflow is undefined.
    EXPECT_THROW(stream.Seek(1, TSeekOrigin::Current), EStreamError);
    EXPECT_THROW(stream.Seek(last, TSeekOrigin::End), EStreamError);
    EXPECT_EQ(stream.Position(), last);
}

// A position that memory cannot reach is kept as it is, not cut to the width of an address,
// and writing there runs out of memory without touching the bytes already held.
TEST(MemoryStreamTest, SetSizeCutsShortOrLengthensWithZerosAndKeepsThePositionInside) {
    TMemoryStream stream(Bytes("abcdef"));
    stream.SetPosition(5);
    stream.SetSize(2);
    EXPECT_EQ(Bytes(stream), Bytes("ab"));
    // Position 5 lies outside the two bytes left, so it is pulled back to the new end. Growing to
    // 4 afterwards does not move it again.
    EXPECT_EQ(stream.Position(), 2);
    stream.SetSize(4);
    EXPECT_EQ(Bytes(stream), Bytes(std::string("ab\0\0", 4)));
    EXPECT_EQ(stream.Position(), 2);
}

TEST(MemoryStreamTest, WritingWhereMemoryCannotReachRunsOutOfMemory) {
    std::vector<std::int64_t> positions = {std::numeric_limits<std::int64_t>::max()};
    // On a 32-bit build this position would turn into 1 if it were cut, and the write would
    // silently replace the b of "abc".
    if constexpr (sizeof(std::size_t) < sizeof(std::int64_t))
        positions.push_back(std::int64_t{1} << 32 | 1); // 1 once cut to 32 bits
    for (const std::int64_t position : positions) {
        SCOPED_TRACE(position);
        TMemoryStream stream(Bytes("abc"));
        stream.SetPosition(position);
        EXPECT_EQ(stream.Position(), position);
        EXPECT_THROW(stream.Write("z", 1), std::bad_alloc);
        EXPECT_EQ(Bytes(stream), Bytes("abc"));
        char byte = 0;
        // A read out there is simply at the end of the data and gives 0, where the write fails.
        EXPECT_EQ(stream.Read(&byte, 1), 0u);
    }
}

#ifdef _WIN32
// Without _O_BINARY Windows would turn each line feed written into two bytes and take a Ctrl-Z as
// the end of a file.
int OpenFile(const std::string& path, int flags) {
    return ::_open(path.c_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int MakePipe(int ends[2]) {
    return ::_pipe(ends, 4096, _O_BINARY);
}
int CloseFile(int fd) {
    return ::_close(fd);
}
int WriteFile(int fd, const char* text, unsigned size) {
    return ::_write(fd, text, size);
}
#else
int OpenFile(const std::string& path, int flags) {
    // The mode counts only when O_CREAT makes the file; it is ignored otherwise.
    return ::open(path.c_str(), flags, 0600);
}
int MakePipe(int ends[2]) {
    return ::pipe(ends);
}
int CloseFile(int fd) {
    return ::close(fd);
}
int WriteFile(int fd, const char* text, unsigned size) {
    return static_cast<int>(::write(fd, text, size));
}
#endif

// Files and pipes in a folder of the test's own; every descriptor is closed at the end.
class HandleStreamTest : public ::testing::Test {
protected:
    // Entries of -1 are skipped: a file that failed to open, or one that Close has dealt with. The
    // body runs before Folder is destroyed, so the listed files are closed by the time the folder
    // goes, which matters on Windows, where an open file cannot usually be deleted.
    ~HandleStreamTest() override {
        for (int fd : FOpen)
            if (fd >= 0)
                CloseFile(fd);
    }
    int Open(const std::string& name, int flags) {
        const int fd = OpenFile(Folder.File(name), flags);
        // A failure here does not stop the test; the -1 is still listed and handed back.
        EXPECT_GE(fd, 0) << Folder.File(name);
        FOpen.push_back(fd);
        return fd;
    }
    void Close(int fd) {
        // The entry is blanked so that the destructor does not close the number again, as the
        // system may have given it to another file by then.
        std::replace(FOpen.begin(), FOpen.end(), fd, -1);
        CloseFile(fd);
    }

    const test::TempFolder Folder;
    std::vector<int> FOpen;
};

TEST_F(HandleStreamTest, SeekingPastTheEndOfAFileThenWritingFillsTheGapWithZeros) {
    THandleStream stream(Open("stream.bin", O_RDWR | O_CREAT | O_TRUNC));
    stream.Write("abc", 3);
    EXPECT_EQ(stream.Seek(6, TSeekOrigin::Beginning), 6);
    // The file ends at 3, so the write at 6 leaves zeros at 3 to 5 and a length of 7. Seven back
    // from there is the start.
    stream.Write("z", 1);
    EXPECT_EQ(stream.Seek(0, TSeekOrigin::End), 7);
    EXPECT_EQ(stream.Seek(-7, TSeekOrigin::Current), 0);
    EXPECT_EQ(ReadAll(stream), std::string("abc\0\0\0z", 7));
    EXPECT_THROW(stream.Seek(-1, TSeekOrigin::Beginning), EStreamError);
    // ReadAll left the position at the end, 7, and the refused seek has not changed it.
    EXPECT_EQ(stream.Position(), 7);
}

TEST_F(HandleStreamTest, AFileOpenedOneWayFailsTheOther) {
    const int writeOnly = Open("one-way.bin", O_WRONLY | O_CREAT | O_TRUNC);
    THandleStream output(writeOnly);
    output.Write("data", 4);
    char byte = 0;
    EXPECT_THROW(output.Read(&byte, 1), EReadError);
    Close(writeOnly);

    THandleStream input(Open("one-way.bin", O_RDONLY));
    EXPECT_THROW(input.Write("x", 1), EWriteError);
    // The refused write left no trace: the file still holds what the first stream wrote.
    EXPECT_EQ(ReadAll(input), "data");
}

TEST_F(HandleStreamTest, APipeReadsToItsEndButCannotSeek) {
    VORLITH_SKIP_WITHOUT_HOST_SYSTEM("pipes");
    int ends[2] = {-1, -1};
    ASSERT_EQ(MakePipe(ends), 0);
    // Listed before anything else can fail, so both ends get closed even if an assertion ends the
    // test early.
    FOpen.insert(FOpen.end(), {ends[0], ends[1]});
    // Nobody reads yet, but five bytes fit in the pipe's buffer, so the write does not block.
    ASSERT_EQ(WriteFile(ends[1], "piped", 5), 5);
    // A pipe reports its end only once its writing end is closed. With that end still open,
    // ReadAll would wait for more after "piped" and hang.
    Close(ends[1]);
    THandleStream stream(ends[0]);
    // Even a seek that would move nothing, the usual way to ask for the position, must throw, and
    // it must not use up any of the bytes.
    EXPECT_THROW(stream.Seek(0, TSeekOrigin::Current), EStreamError);
    EXPECT_EQ(ReadAll(stream), "piped");
}

} // namespace
} // namespace vorlith
