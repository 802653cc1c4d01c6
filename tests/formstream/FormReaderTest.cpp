/*
 * Drives FormReader over small hand-made byte sequences and checks the values it takes, the bytes
 * it leaves and the messages it fails with. Most tests hand a callback to OnEveryInput, which runs
 * it with a fresh reader over two kinds of input, so results cannot depend on where a read-ahead
 * ends. The replaced global operator new measures the largest request during selected calls, which
 * bounds the memory that a false length may cost. The last tests look at the input stream itself
 * once a reader has been destroyed and has given back what it read ahead.
 */
#include "formstream/FormReader.h"

#include "base/Exceptions.h"
#include "support/HostSystem.h"
#include "writers/FormStreamWriter.h"
#include "writers/TrickleStream.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// Binary mode matters here: a text-mode pipe would translate line ends and could take a control
// byte for the end of the input.
static int pipe(int fds[2]) {
    return _pipe(fds, 4096, _O_BINARY);
}
#else
#include <unistd.h>
#endif

// The largest single allocation made while the flag is on: long lengths must not make room for
// more than the input holds. (g++ sees the replaced operators pair malloc with delete.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Switched on just around the call being measured, so that the reader's own buffer and the test
// framework's strings stay out of the figure.
static bool GTrackAllocations = false;
// Only ever grows while tracking is on; a test sets it back to 0 before each measurement.
static std::size_t GLargestAllocation = 0;

// Replaces the global operator for the whole test program. It must not allocate through new
// itself, or it would call itself without end.
void* operator new(std::size_t size) {
    if (GTrackAllocations)
        GLargestAllocation = std::max(GLargestAllocation, size);
    // malloc(0) may return null without having failed, while operator new must return a usable
    // pointer even for size 0, so one byte is asked for instead.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete have to give it to
// free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace vorlith {
namespace {

using test::FormStreamWriter;
using test::TrickleStream;

// Takes pairs of hex digits parted by spaces, such as "03 E8 03", so a test can spell out a tag
// and its payload byte by byte.
FormStreamWriter Hex(std::string_view digits) {
    FormStreamWriter w;
    w.Hex(digits);
    return w;
}

// Runs read over the bytes with a read-ahead of 4096 and, again, with a one-byte read-ahead
// over a stream that gives one byte per read; both must see the same.
template <class Read> void OnEveryInput(const FormStreamWriter& w, Read read) {
    {
        // The callback runs once in each block, so it must not use up any state of its own. The
        // trace text tells which of the two inputs an expectation failed on.
        SCOPED_TRACE("memory stream, read-ahead 4096");
        TMemoryStream input(w.Bytes());
        // Declared after its stream and therefore destroyed before it: the reader's destructor may
        // still move the stream's position.
        FormReader reader(input, 4096);
        read(reader);
    }
    {
        SCOPED_TRACE("one byte at a time");
        TrickleStream input(w.Bytes());
        FormReader reader(input, 1);
        read(reader);
    }
}

// Catches EReadError alone. An exception of another type escapes and fails the test, so a test
// that expects SInvalidPropertyValue or SInvalidImage also checks that it comes as an EReadError.
std::string FailureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const EReadError& e) {
        return e.Message();
    }
    // A text that equals no expected message, so a step that wrongly succeeds shows up in the
    // comparison.
    return "no failure";
}

// Tags 02, 03 and 04 announce one, two and four bytes, low byte first. F5 is 245 - 256 = -11,
// while EB 00 is 235 because its sign bit is the top bit of the second byte.
TEST(FormReaderTest, TakeIntegerSignExtendsEveryWidth) {
    const struct {
        const char* bytes;
        std::int32_t value;
    } cases[] = {
        {"02 FF", -1},
        {"02 F5", -11},
        {"02 7F", 127},
        {"03 FF 7F", 32767},
        {"03 00 80", -32768},
        {"03 EB 00", 235},
        {"04 05 00 00 00", 5},
        {"04 00 00 00 80", -2147483647 - 1},
        {"04 FF FF FF 7F", 2147483647},
    };
    for (const auto& c : cases)
        OnEveryInput(Hex(c.bytes),
                     [&](FormReader& r) { EXPECT_EQ(r.TakeInteger(), c.value) << c.bytes; });
}

// Tag 05 is followed by eight significand bytes and two of sign and exponent, low byte first. An
// integer is shifted until its top bit is set: 1000 has ten bits, so its significand begins with
// FA and its exponent is 3FFF + 9 = 4008. For -2^31 it is 3FFF + 31 = 401E, and the sign bit makes
// that C01E.
TEST(FormReaderTest, TakeFloatKeepsEveryBitAndWidensIntegersExactly) {
    const struct {
        const char* bytes;
        Extended value;
    } cases[] = {
        {"05 00 00 00 00 00 00 00 C0 FF 3F", {0xC000000000000000, 0x3FFF}},
        {"05 00 00 00 00 00 00 00 80 FF BF", {0x8000000000000000, 0xBFFF}},
        {"05 01 00 00 00 00 00 00 40 FF 3F", {0x4000000000000001, 0x3FFF}}, // unnormal
        {"05 01 00 00 00 00 00 00 C0 FF FF", {0xC000000000000001, 0xFFFF}}, // NaN
        {"03 E8 03", {0xFA00000000000000, 0x4008}},                         // 1000
        {"02 FF", {0x8000000000000000, 0xBFFF}},                            // -1
        {"02 00", {0, 0}},
        {"04 00 00 00 80", {0x8000000000000000, 0xC01E}}, // -2^31
    };
    for (const auto& c : cases)
        OnEveryInput(Hex(c.bytes),
                     [&](FormReader& r) { EXPECT_EQ(r.TakeFloat(), c.value) << c.bytes; });
}

TEST(FormReaderTest, TakeIdentAndTakeStringGiveTheirTexts) {
    // Tags 08, 09 and 0D stand for a fixed word and have no payload. Tags 06 and 07 have a
    // one-byte length, which is why 255 is the longest identifier here, and 0C has a four-byte
    // length. The string with a zero byte needs its explicit count, or it would be built empty.
    const struct {
        FormStreamWriter bytes;
        bool ident;
        std::string text;
    } cases[] = {
        {Hex("08"), true, "False"},
        {Hex("09"), true, "True"},
        {Hex("0D"), true, "nil"},
        {Hex("07 00"), true, ""},
        {FormStreamWriter().Identifier("clWindowText"), true, "clWindowText"},
        {FormStreamWriter().Identifier(std::string(255, 'i')), true, std::string(255, 'i')},
        {Hex("06 00"), false, ""},
        {Hex("0C 00 00 00 00"), false, ""},
        {FormStreamWriter().Str("MS Sans Serif"), false, "MS Sans Serif"},
        {FormStreamWriter().Str(std::string("\0\xFF'", 3)), false, std::string("\0\xFF'", 3)},
        {FormStreamWriter().LongStr(std::string(10000, 'L')), false, std::string(10000, 'L')},
    };
    for (const auto& c : cases)
        OnEveryInput(c.bytes, [&](FormReader& r) {
            EXPECT_EQ(c.ident ? r.TakeIdent() : r.TakeString(), c.text);
        });
}

// A first byte from F0 to FF is a prefix whose low four bits are the flags; any other byte is left
// in place as the length of the class name. In "F3 02 05" the flags are 3, and the child position
// follows as an integer with its own tag, here 5.
TEST(FormReaderTest, TakeObjectPrefixReadsFlagsAndChildPosition) {
    const struct {
        const char* prefix;
        std::uint8_t flags;
        std::int32_t childPosition;
    } cases[] = {
        {"", 0, 0},
        {"F0", 0, 0},
        {"F1", PrefixInherited, 0},
        {"F3 02 05", PrefixInherited | PrefixChildPos, 5},
        {"F2 03 FE FF", PrefixChildPos, -2},
        {"F2 04 00 00 00 80", PrefixChildPos, -2147483647 - 1},
        {"F4", 4, 0},
        {"F8", 8, 0},
        {"FC", 12, 0},
        {"FF 02 01", 15, 1},
    };
    for (const auto& c : cases) {
        FormStreamWriter w = Hex(c.prefix);
        w.Object("TMainForm", "MainForm");
        OnEveryInput(w, [&](FormReader& r) {
            const TObjectPrefix prefix = r.TakeObjectPrefix();
            EXPECT_EQ(prefix.Flags, c.flags) << c.prefix;
            // The position is compared only when the flags say that one was read.
            if (prefix.Flags & PrefixChildPos) {
                EXPECT_EQ(prefix.ChildPosition, c.childPosition) << c.prefix;
            }
            // Taking both names afterwards shows that the prefix took no byte too many or too few.
            EXPECT_EQ(r.TakeName(), "TMainForm") << c.prefix;
            EXPECT_EQ(r.TakeName(), "MainForm") << c.prefix;
        });
    }
}

TEST(FormReaderTest, LongClassNameReadsOnlyBehindAPrefix) {
    const std::string className(250, 'C');
    FormStreamWriter w;
    // The length 250 is FA as a byte, which would itself be read as a prefix with flags 10. The F0
    // written in front takes that role, so the next byte can only be a length.
    w.PrefixedObject(0, className, "");
    OnEveryInput(w, [&](FormReader& r) {
        EXPECT_EQ(r.TakeObjectPrefix().Flags, 0);
        EXPECT_EQ(r.TakeName(), className);
        EXPECT_EQ(r.TakeName(), "");
    });
}

TEST(FormReaderTest, PeekingLeavesTheByteAndTakingConsumesIt) {
    OnEveryInput(Hex("00 FF 01"), [](FormReader& r) {
        // Asked twice without an effect: neither call may consume the zero byte, even when the
        // read-ahead holds just that one byte.
        EXPECT_TRUE(r.AtListEnd());
        EXPECT_EQ(r.PeekTag(), 0);
        r.TakeListEnd();
        EXPECT_FALSE(r.AtListEnd());
        EXPECT_EQ(r.PeekTag(), 0xFF);
        EXPECT_EQ(r.TakeTag(), 0xFF);
        // A matching tag is consumed, which leaves the input empty for the peek that follows.
        r.ExpectTag(TagList);
        EXPECT_EQ(FailureOf([&] { r.PeekTag(); }), SReadError);
    });
}

TEST(FormReaderTest, TakeBytesGivesExactlyTheCount) {
    // Longer than two read-aheads of 4096. The values repeat only after 256 bytes, since 7 is odd,
    // so a piece that is lost or taken twice would shift the pattern visibly.
    std::vector<std::uint8_t> data(10000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    FormStreamWriter w;
    w.BinaryValue(data).Byte(0x42);
    OnEveryInput(w, [&](FormReader& r) {
        EXPECT_EQ(r.TakeTag(), TagBinary);
        std::uint8_t count[4];
        r.TakeBytes(count, 4);
        // The count 10000 is 2710 in hex and so arrives as 10 27 00 00; the two low bytes suffice
        // to rebuild it.
        EXPECT_EQ(count[0] | count[1] << 8, 10000);
        std::vector<std::uint8_t> got(data.size());
        r.TakeBytes(got.data(), 0);
        r.TakeBytes(got.data(), 3);
        r.TakeBytes(got.data() + 3, got.size() - 3);
        EXPECT_EQ(got, data);
        // The marker behind the data is reached only if the three calls took 10000 bytes together.
        EXPECT_EQ(r.TakeTag(), 0x42);
    });
}

// Skipped bytes are consumed as taken ones are, across as many read-aheads as they span.
TEST(FormReaderTest, SkipBytesPassesOverExactlyTheCount) {
    std::vector<std::uint8_t> data(10000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    FormStreamWriter w;
    w.Raw(std::string(data.begin(), data.end())).Byte(0x42);
    OnEveryInput(w, [&](FormReader& r) {
        r.SkipBytes(0);
        EXPECT_EQ(r.TakeTag(), data[0]);
        r.SkipBytes(2);
        EXPECT_EQ(r.TakeTag(), data[3]);
        // Passes over bytes 4 to 5003, more than one read-ahead holds, so the next byte is number
        // 5004.
        r.SkipBytes(5000);
        EXPECT_EQ(r.TakeTag(), data[5004]);
        // So far 5005 bytes are gone, and the remaining 4995 lead exactly to the marker.
        r.SkipBytes(data.size() - 5005);
        EXPECT_EQ(r.TakeTag(), 0x42);
    });
}

TEST(FormReaderTest, FailuresCarryTheirMessages) {
    // Two kinds of failure are told apart: input that ends too early gives SReadError, and bytes
    // that are present but of the wrong kind give SInvalidImage or SInvalidPropertyValue. Three
    // bytes of a correct signature are therefore a read error.
    const struct {
        const char* what;
        const char* bytes;
        std::function<void(FormReader&)> step;
        const char* message;
    } cases[] = {
        {"empty input", "", [](FormReader& r) { r.CheckSignature(); }, SReadError},
        {"three bytes", "54 50 46", [](FormReader& r) { r.CheckSignature(); }, SReadError},
        {"TPF1", "54 50 46 31", [](FormReader& r) { r.CheckSignature(); }, SInvalidImage},
        {"zeros", "00 00 00 00 01", [](FormReader& r) { r.CheckSignature(); }, SInvalidImage},
        {"child position not an integer", "F2 06 01 41",
         [](FormReader& r) { r.TakeObjectPrefix(); }, SInvalidPropertyValue},
        {"child position cut short", "F2 03 01", [](FormReader& r) { r.TakeObjectPrefix(); },
         SReadError},
        {"prefix at the end", "", [](FormReader& r) { r.TakeObjectPrefix(); }, SReadError},
        {"name cut short", "05 41 42", [](FormReader& r) { r.TakeName(); }, SReadError},
        {"AtListEnd at the end", "", [](FormReader& r) { r.AtListEnd(); }, SReadError},
        {"TakeTag at the end", "", [](FormReader& r) { r.TakeTag(); }, SReadError},
        {"list end that is not", "01", [](FormReader& r) { r.TakeListEnd(); },
         SInvalidPropertyValue},
        {"other tag expected", "06", [](FormReader& r) { r.ExpectTag(TagList); },
         SInvalidPropertyValue},
        {"integer of a string", "06 00", [](FormReader& r) { r.TakeInteger(); },
         SInvalidPropertyValue},
        {"integer of a float", "05", [](FormReader& r) { r.TakeInteger(); }, SInvalidPropertyValue},
        {"integer cut short", "04 01 02 03", [](FormReader& r) { r.TakeInteger(); }, SReadError},
        {"float of a string", "06 00", [](FormReader& r) { r.TakeFloat(); }, SInvalidPropertyValue},
        {"float cut short", "05 00 00 00 00 00 00 00 C0 FF", [](FormReader& r) { r.TakeFloat(); },
         SReadError},
        {"ident of a string", "06 00", [](FormReader& r) { r.TakeIdent(); }, SInvalidPropertyValue},
        {"string of an ident", "07 00", [](FormReader& r) { r.TakeString(); },
         SInvalidPropertyValue},
        {"negative long string", "0C FF FF FF FF", [](FormReader& r) { r.TakeString(); },
         SReadError},
        {"long string longer than the input", "0C 00 00 00 7F 41 42 43",
         [](FormReader& r) { r.TakeString(); }, SReadError},
        {"length byte only", "06", [](FormReader& r) { r.TakeString(); }, SReadError},
        {"negative count", "01 02 03 04",
         [](FormReader& r) {
             // Zeroed so that a partial copy would be seen: the input starts with 01.
             std::uint8_t b[2] = {};
             try {
                 // As an unsigned count, -1 becomes the largest std::size_t value.
                 r.TakeBytes(b, static_cast<std::size_t>(std::int64_t{-1}));
             } catch (...) {
                 EXPECT_EQ(b[0], 0) << "bytes landed in the buffer";
                 // Passed on so that FailureOf still gets the message to compare.
                 throw;
             }
         },
         SReadError},
        {"bytes cut short", "01 02",
         [](FormReader& r) {
             std::uint8_t b[3];
             r.TakeBytes(b, 3);
         },
         SReadError},
        {"bytes skipped past the end", "01 02", [](FormReader& r) { r.SkipBytes(3); }, SReadError},
        {"a count near 2^31 skipped", "01 02", [](FormReader& r) { r.SkipBytes(0x7FFFFFFF); },
         SReadError},
    };
    for (const auto& c : cases)
        OnEveryInput(Hex(c.bytes), [&](FormReader& r) {
            EXPECT_EQ(FailureOf([&] { c.step(r); }), c.message) << c.what;
        });
}

TEST(FormReaderTest, LengthsNearTwoToThe31MakeNoRoomBeyondTheInput) {
    // The lengths are 2^31 - 1, then -2^31 as a signed number, and 2^30 + 1, with at most three
    // bytes behind them.
    const char* streams[] = {"0C FF FF FF 7F 41 42 43", "0C 00 00 00 80 41", "0C 01 00 00 40"};
    for (const char* bytes : streams) {
        GLargestAllocation = 0;
        OnEveryInput(Hex(bytes), [&](FormReader& r) {
            // No expectation stands between the two switches, because its message strings would be
            // measured too.
            GTrackAllocations = true;
            const std::string failure = FailureOf([&] { r.TakeString(); });
            GTrackAllocations = false;
            EXPECT_EQ(failure, SReadError) << bytes;
        });
        // Checked after both inputs have run, so the figure is the larger one of the two.
        EXPECT_LT(GLargestAllocation, 64u * 1024) << bytes;
    }
}

TEST(FormReaderTest, ReleaseLeavesTheInputAfterTheLastByteConsumed) {
    FormStreamWriter w;
    // The bytes are 4 of signature, 6 for TForm with its length, 5 for Form, 4 for Tag and 3 for
    // the integer. The 9000 that follow make sure that the first read-ahead is filled completely.
    w.Signature().Object("TForm", "Form").Property("Tag").Int(1000).Raw(std::string(9000, 'x'));
    TMemoryStream input(w.Bytes());
    input.SetPosition(0);
    {
        FormReader reader(input, 4096);
        reader.CheckSignature();
        reader.TakeObjectPrefix();
        reader.TakeName();
        reader.TakeName();
        reader.TakeName();
        // Peeking loads the tag without consuming it, so the release below must step back to the
        // tag and not past it.
        EXPECT_EQ(reader.PeekTag(), TagInt16);
        EXPECT_EQ(input.Position(), 4096);
    }
    EXPECT_EQ(input.Position(), 4 + 6 + 5 + 4);
    {
        // A second reader goes on where the first one stopped, which works only if nothing read
        // ahead was lost.
        FormReader reader(input, 4096);
        EXPECT_EQ(reader.TakeInteger(), 1000);
    }
    EXPECT_EQ(input.Position(), 4 + 6 + 5 + 4 + 3);
}

// A pipe cannot step back: the release tries, and the failure stays inside it.
TEST(FormReaderTest, ReleaseOverAPipeReadAheadDoesNotThrow) {
    VORLITH_SKIP_WITHOUT_HOST_SYSTEM("pipes");
    // Passes each call on to the inner stream and counts the seeks, so the test can see an attempt
    // even though its failure is swallowed.
    struct SeekCountingStream final : TStream {
        explicit SeekCountingStream(TStream& inner) : Inner(inner) {}
        std::size_t Read(void* buffer, std::size_t count) override {
            return Inner.Read(buffer, count);
        }
        void Write(const void* buffer, std::size_t count) override { Inner.Write(buffer, count); }
        std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
            // Counted before the call, since the inner seek throws or fails on a pipe.
            ++Seeks;
            return Inner.Seek(offset, origin);
        }
        TStream& Inner;
        int Seeks = 0;
    };
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string bytes = Hex("54 50 46 30 00 01 02 03").Text();
    // Eight bytes fit in a pipe's buffer, so this write does not wait for a reader. Closing the
    // writing end afterwards is what lets the reading end report the end of the input.
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fds[1]);
    THandleStream pipe(fds[0]);
    SeekCountingStream input(pipe);
    EXPECT_NO_THROW({
        FormReader reader(input, 4096);
        reader.CheckSignature();
        EXPECT_TRUE(reader.AtListEnd());
    });
    // Only the four signature bytes were consumed and AtListEnd merely looked, so bytes were left
    // over and the destructor tried to step back once.
    EXPECT_EQ(input.Seeks, 1);
    // What was read ahead is gone with the reader; the input reads on, at its end.
    char byte = 0;
    EXPECT_EQ(input.Read(&byte, 1), 0u);
    ::close(fds[0]);
}

} // namespace
} // namespace vorlith
