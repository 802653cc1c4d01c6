#include "formstream/FormStreamToText.h"

#include "base/Compiler.h"
#include "base/Exceptions.h"
#include "formstream/LaterKinds.h"
#include "formstream/NumberText.h"
#include "formstream/detail/CharacterCodes.h"
#include "formstream/detail/FormCursor.h"
#include "formstream/detail/FormTextWriter.h"
#include "formstream/detail/IntegerText.h"
#include "formstream/detail/LaterValues.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>

namespace vorlith {

namespace {

using detail::CopyBlockSize;
using detail::FormCursor;
using detail::FormTextWriter;
using detail::MaxNameLength;
using detail::NameBufferSize;

// A string's characters per line of form text, and a binary value's bytes per line.
constexpr std::size_t StringLineLength = 64;
constexpr std::size_t BinaryChunkSize = 32;
// What a string's line reads from its first character on: a whole line's worth of characters
// is looked at at once, and each quoted piece is copied as a whole line's worth.
constexpr std::size_t StringLineReach = 2 * StringLineLength;
// What a string's line writes at most: every character a "#" form of three, and the copy of
// a whole line's worth for a piece.
constexpr std::size_t MaxStringLineText = 3 * StringLineLength + 1 + StringLineLength;
// Strings up to this length are read whole before any of their text is written.
constexpr std::size_t HeldStringLength = FormReadAheadSize;

// Levels whose indentation goes into one reservation with the rest of a line; deeper levels,
// which only hostile streams reach, are indented piece by piece.
constexpr std::int32_t ShallowLevels = 64;
constexpr std::size_t MaxShallowIndent = 2 * ShallowLevels;
// A line end and the indentation of the next line, and room beyond them for copying in blocks.
constexpr char LineEndAndSpaces[] =
    "\r\n"
    "                                                                "
    "                                                                "
    "                ";
static_assert(sizeof LineEndAndSpaces - 1 == 2 + MaxShallowIndent + CopyBlockSize);
// A string's line with what goes before it: " +", a line end and the indentation.
constexpr std::size_t StringLineRoom = 2 + 2 + MaxShallowIndent + MaxStringLineText;
constexpr const char* Spaces = LineEndAndSpaces + 2;

// The longest set written on the fast path, in bytes of the stream after its tag.
constexpr std::size_t ShortSetBytes = 128;
// The most that a value of one item writes on the fast path: an identifier, a set, a string.
constexpr std::size_t MaxShortValue = 2 + 2 * ShortSetBytes;
static_assert(MaxNameLength <= MaxShortValue && 3 * StringLineLength <= MaxShortValue);

// The most that a property line with a value of one item reads and writes: the name, the tag
// and an identifier (the longest such value), and the line's indentation and end.
constexpr std::size_t PropertyInput = 1 + MaxNameLength + 1 + 1 + MaxNameLength + CopyBlockSize;
constexpr std::size_t PropertyOutput =
    MaxShallowIndent + MaxNameLength + 3 + MaxShortValue + 2 + CopyBlockSize;
static_assert(PropertyInput <= FormCursor::MaxContiguous);
static_assert(PropertyOutput <= FormTextWriter::MaxReserve);
static_assert(1 + MaxNameLength + 2 + StringLineReach <= PropertyInput);
static_assert(MaxStringLineText <= MaxShortValue + 2 + CopyBlockSize);
static_assert(1 + MaxNameLength + 1 + ShortSetBytes + CopyBlockSize <= PropertyInput);

// An object record's prefix, child position and two names, and its line.
constexpr std::size_t HeaderInput = 1 + 5 + 2 * (1 + MaxNameLength) + CopyBlockSize;
constexpr std::size_t HeaderOutput =
    MaxShallowIndent + 10 + 2 * MaxNameLength + 2 + 2 + MaxIntegerText + 1 + 2 + CopyBlockSize;
static_assert(HeaderInput <= FormCursor::MaxContiguous);
static_assert(HeaderOutput <= FormTextWriter::MaxReserve);
static_assert(detail::WideStringLineLength == StringLineLength &&
              detail::MaxWideStringLineText <= FormTextWriter::MaxReserve &&
              MaxExtendedText + 1 <= FormTextWriter::MaxReserve);

template <std::size_t N> char* Put(char* out, const char (&text)[N]) noexcept {
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}

// The indentation of a level from 0 to ShallowLevels; writes up to CopyBlockSize bytes
// beyond it.
char* PutIndent(char* out, std::int32_t level) noexcept {
    const std::size_t count = level > 0 ? 2 * static_cast<std::size_t>(level) : 0;
    detail::CopyInBlocks(out, Spaces, count);
    return out + count;
}

// A line end and the indentation of the next line, as PutIndent writes it.
char* PutNewLine(char* out, std::int32_t level) noexcept {
    const std::size_t count = 2 + (level > 0 ? 2 * static_cast<std::size_t>(level) : 0);
    detail::CopyInBlocks(out, LineEndAndSpaces, count);
    return out + count;
}

// A short string's bytes, from its length byte on; reads and writes up to CopyBlockSize
// bytes beyond them. Returns what follows it in the input.
const std::uint8_t* PutName(const std::uint8_t* in, char*& out) noexcept {
    const std::size_t length = *in;
    detail::CopyInBlocks(out, in + 1, length);
    out += length;
    return in + 1 + length;
}

bool IsIntegerTag(std::uint8_t tag) {
    return tag >= TagInt8 && tag <= TagInt32;
}

// Bit i set for each of the first count bytes (at most 64) that needs a "#" form: a control
// character or an apostrophe. Reads StringLineLength bytes.
std::uint64_t CharacterCodeMask(const std::uint8_t* text, std::size_t count) noexcept {
    std::uint64_t mask = 0;
#if VORLITH_SSE2
    const __m128i apostrophe = _mm_set1_epi8('\'');
    const __m128i lastControl = _mm_set1_epi8(31);
    for (std::size_t i = 0; i < StringLineLength; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i code = _mm_or_si128(_mm_cmpeq_epi8(c, apostrophe),
                                          _mm_cmpeq_epi8(_mm_min_epu8(c, lastControl), c));
        mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(code)))
                << i;
    }
    if (count < 64)
        mask &= (std::uint64_t{1} << count) - 1;
#else
    for (std::size_t i = 0; i < count; ++i)
        mask |= static_cast<std::uint64_t>(text[i] < 32 || text[i] == '\'') << i;
#endif
    return mask;
}

// One line of a string (1 to StringLineLength characters): quoted pieces for runs of printable
// characters, "#" forms for control characters and apostrophes. Reads StringLineReach bytes
// and writes up to MaxStringLineText. The pieces are found from the mask of the characters
// that need codes, with no branch per character.
inline char* PutStringLine(const std::uint8_t* text, std::size_t count, char* out) noexcept {
    std::size_t first = 0;
    for (std::uint64_t codes = CharacterCodeMask(text, count); codes != 0; codes &= codes - 1) {
        const auto at = static_cast<std::size_t>(std::countr_zero(codes));
        out = detail::PutQuotedPiece(text, StringLineLength, first, at, out);
        out = detail::PutCharacterCode(text[at], out);
        first = at + 1;
    }
    return detail::PutQuotedPiece(text, StringLineLength, first, count, out);
}

// Two uppercase hexadecimal digits for each of count bytes, the high half first.
char* PutHex(const std::uint8_t* bytes, std::size_t count, char* out) noexcept {
    std::size_t i = 0;
#if VORLITH_SSE2
    const __m128i lowHalf = _mm_set1_epi8(0x0F);
    const auto digits = [](__m128i halves) {
        const __m128i letters =
            _mm_and_si128(_mm_cmpgt_epi8(halves, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '9' - 1));
        return _mm_add_epi8(_mm_add_epi8(halves, _mm_set1_epi8('0')), letters);
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i high = digits(_mm_and_si128(_mm_srli_epi16(b, 4), lowHalf));
        const __m128i low = digits(_mm_and_si128(b, lowHalf));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(high, low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16),
                         _mm_unpackhi_epi8(high, low));
    }
#endif
    constexpr char hexDigits[] = "0123456789ABCDEF";
    for (; i < count; ++i) {
        out[2 * i] = hexDigits[bytes[i] >> 4];
        out[2 * i + 1] = hexDigits[bytes[i] & 15];
    }
    return out + 2 * count;
}

// A value of one item that the fast path writes (an integer, an identifier, a short string or
// set) from its tag on, with PropertyInput bytes read ahead and room for the rest of the line;
// returns what follows it in the input, or nullptr, with nothing written, for any other value.
const std::uint8_t* PutShortValue(const std::uint8_t* in, char*& out) noexcept {
    switch (*in) {
    case TagInt8:
        out = detail::WriteInteger(static_cast<std::int8_t>(in[1]), out);
        return in + 2;
    case TagInt16:
        out = detail::WriteInteger(static_cast<std::int16_t>(LittleEndian16(in + 1)), out);
        return in + 3;
    case TagInt32:
        out = detail::WriteInteger(static_cast<std::int32_t>(LittleEndian32(in + 1)), out);
        return in + 5;
    case TagIdent:
        return PutName(in + 1, out);
    case TagFalse:
    case TagTrue:
    case TagNil: {
        static constexpr char keywords[][8] = {"False", "True", "", "", "", "nil"};
        static constexpr unsigned char lengths[] = {5, 4, 0, 0, 0, 3};
        std::memcpy(out, keywords[*in - TagFalse], 8);
        out += lengths[*in - TagFalse];
        return in + 1;
    }
    case TagString: {
        const std::size_t length = in[1];
        if (length > StringLineLength)
            return nullptr;
        out = length == 0 ? Put(out, "''") : PutStringLine(in + 2, length, out);
        return in + 2 + length;
    }
    case TagSet: {
        const std::uint8_t* member = in + 1;
        const std::uint8_t* close = member;
        while (*close != 0) {
            close += 1 + *close;
            if (static_cast<std::size_t>(close - member) >= ShortSetBytes)
                return nullptr;
        }
        *out++ = '[';
        if (member != close)
            for (member = PutName(member, out); member != close; member = PutName(member, out))
                out = Put(out, ", ");
        *out++ = ']';
        return close + 1;
    }
    default:
        return nullptr;
    }
}

// The state of one conversion and its steps. Every step works on this state alone.
class FormTextConversion {
public:
    FormTextConversion(TStream& input, TStream& output, bool laterKinds)
        : FReader(input, FormReadAheadSize, detail::TInputAccess::InPlaceWhereMemory),
          FWriter(output, detail::TOutputAccess::InPlaceWhereMemory), FLaterKinds(laterKinds) {}

    // The whole conversion: the signature, the root object, and the last of the text handed
    // over.
    void Run() {
        FReader.CheckSignature();
        EmitObject();
        FWriter.Flush();
    }

private:
    void EmitObject();
    void EmitObjectHeader();
    void EmitProperties();
    void EmitProperty();
    void EmitShortProperties();
    void EmitValue();
    // Kept out of EmitValue, so that the common values pay for no more than they use and the
    // frames of nested values stay small.
    VORLITH_NOINLINE void EmitList();
    VORLITH_NOINLINE void EmitSet();
    VORLITH_NOINLINE void EmitBinary();
    std::int32_t EmitBinaryLines(std::int32_t count);
    VORLITH_NOINLINE void EmitCollection();
    VORLITH_NOINLINE void EmitString();
    void EmitStringLines(const std::uint8_t* text, std::size_t done, std::size_t count);
    VORLITH_NOINLINE void EmitFloat();
    VORLITH_NOINLINE void EmitIdent();
    // The kinds of later class-library versions, where the options ask for them.
    VORLITH_NOINLINE void EmitLaterKind();
    void EmitWideString();
    void EmitWideUnits(const char16_t* units, std::size_t count);
    VORLITH_NOINLINE void EmitPropertyName();
    VORLITH_NOINLINE void EmitDeepIndent();
    void EmitIndent() {
        if (FLevel > ShallowLevels)
            return EmitDeepIndent();
        FWriter.Commit(PutIndent(FWriter.Reserve(MaxShallowIndent + CopyBlockSize), FLevel));
    }
    void EmitNewLine() {
        if (FLevel > ShallowLevels) {
            EmitLineEnd();
            return EmitDeepIndent();
        }
        FWriter.Commit(PutNewLine(FWriter.Reserve(2 + MaxShallowIndent + CopyBlockSize), FLevel));
    }
    void EmitLineEnd() { FWriter.WriteLiteral("\r\n"); }
    void EmitInteger(std::int32_t value) {
        FWriter.Commit(detail::WriteInteger(value, FWriter.Reserve(MaxIntegerText)));
    }
    std::size_t TakeName(std::uint8_t* buffer) {
        return FReader.TakeName(reinterpret_cast<char*>(buffer));
    }

    // The reader and the writer are held here, not reached through references, because every
    // step uses them. Declared in this order so that the writer hands over its text before
    // the reader gives the input back, whether the conversion ends normally or by a failure.
    FormCursor FReader;
    FormTextWriter FWriter;
    std::int32_t FLevel = 0;
    TNestingDepth FDepth;
    // The names of the object line being written, each after its length byte: the stream
    // holds the class name first.
    std::uint8_t FClassName[1 + NameBufferSize];
    std::uint8_t FObjectName[1 + NameBufferSize];
    // A string read whole; kept between strings so that its room is made once.
    std::string FHeldString;
    // The code units of a wide or UTF-8 string, kept between strings as the held string is.
    std::u16string FWideUnits;
    // Kept last, so that the members that every step uses stay where they were before it.
    const bool FLaterKinds;
};

void FormTextConversion::EmitDeepIndent() {
    for (std::size_t count = 2 * static_cast<std::size_t>(FLevel); count > 0;) {
        const std::size_t n = std::min(count, MaxShallowIndent);
        FWriter.Write(Spaces, n);
        count -= n;
    }
}

void FormTextConversion::EmitObject() {
    const TNestingLevel level(FDepth);
    EmitObjectHeader();
    ++FLevel;
    EmitProperties();
    while (!FReader.AtListEnd())
        EmitObject();
    FReader.ExpectTag(TagEnd);
    --FLevel;
    if (FLevel <= ShallowLevels) {
        char* out = PutIndent(FWriter.Reserve(MaxShallowIndent + CopyBlockSize), FLevel);
        FWriter.Commit(Put(out, "end\r\n"));
    } else {
        EmitDeepIndent();
        FWriter.WriteLiteral("end\r\n");
    }
}

// The object line: the names come as short strings, each from its length byte on.
inline char* PutObjectLine(char* out, std::int32_t level, const TObjectPrefix& prefix,
                           const std::uint8_t* className, const std::uint8_t* objectName) noexcept {
    out = PutIndent(out, level);
    out = prefix.Flags & PrefixInherited ? Put(out, "inherited ") : Put(out, "object ");
    if (*objectName > 0) {
        PutName(objectName, out);
        out = Put(out, ": ");
    }
    PutName(className, out);
    if (prefix.Flags & PrefixChildPos) {
        out = Put(out, " [");
        out = detail::WriteInteger(prefix.ChildPosition, out);
        *out++ = ']';
    }
    return Put(out, "\r\n");
}

void FormTextConversion::EmitObjectHeader() {
    if (FLevel <= ShallowLevels && FReader.Prefetch(HeaderInput)) {
        // Read ahead: the names are written from where they are.
        const TObjectPrefix prefix = FReader.TakeObjectPrefix();
        const std::uint8_t* className = FReader.Next();
        const std::uint8_t* objectName = className + 1 + *className;
        FReader.MoveTo(objectName + 1 + *objectName);
        FWriter.Commit(
            PutObjectLine(FWriter.Reserve(HeaderOutput), FLevel, prefix, className, objectName));
        return;
    }
    const TObjectPrefix prefix = FReader.TakeObjectPrefix();
    FClassName[0] = static_cast<std::uint8_t>(TakeName(FClassName + 1));
    FObjectName[0] = static_cast<std::uint8_t>(TakeName(FObjectName + 1));
    if (FLevel <= ShallowLevels) {
        FWriter.Commit(
            PutObjectLine(FWriter.Reserve(HeaderOutput), FLevel, prefix, FClassName, FObjectName));
        return;
    }
    EmitDeepIndent();
    char* out = FWriter.Reserve(HeaderOutput);
    FWriter.Commit(PutObjectLine(out, 0, prefix, FClassName, FObjectName));
}

// The properties of an object or a collection item, and the end marker after them.
void FormTextConversion::EmitProperties() {
    for (;;) {
        if (FLevel > ShallowLevels || !FReader.Prefetch(PropertyInput)) {
            if (FReader.AtListEnd())
                break;
            EmitProperty();
        } else if (*FReader.Next() == TagEnd) {
            break;
        } else {
            EmitShortProperties();
        }
    }
    FReader.ExpectTag(TagEnd);
}

void FormTextConversion::EmitProperty() {
    EmitIndent();
    EmitPropertyName();
    FWriter.WriteLiteral(" = ");
    EmitValue();
    EmitLineEnd();
}

// Properties while their names and values are read ahead and their lines fit the room made,
// up to an end marker: the line of a value of one item is written whole, with the reader's and
// the writer's places in locals; any other value takes the general route after the start of
// its line, and ends the run.
void FormTextConversion::EmitShortProperties() {
    const std::uint8_t* in = FReader.Next();
    const std::uint8_t* const limit = FReader.Limit();
    char* out = FWriter.Reserve(PropertyOutput);
    char* const end = FWriter.RoomEnd();
    const std::int32_t level = FLevel;
    out = PutIndent(out, level);
    for (;;) {
        in = PutName(in, out);
        std::memcpy(out, " = ", 4); // one store; its fourth byte is written over
        out += 3;
        const std::uint8_t* after = PutShortValue(in, out);
        if (after == nullptr) {
            FReader.MoveTo(in);
            FWriter.Commit(out);
            EmitValue();
            EmitLineEnd();
            return;
        }
        in = after;
        if (static_cast<std::size_t>(limit - in) < PropertyInput ||
            static_cast<std::size_t>(end - out) < PropertyOutput || *in == TagEnd)
            break;
        // The next line's indentation goes with this line's end.
        out = PutNewLine(out, level);
    }
    FReader.MoveTo(in);
    FWriter.Commit(Put(out, "\r\n"));
}

void FormTextConversion::EmitValue() {
    switch (const std::uint8_t tag = FReader.PeekTag()) {
    case TagEnd:
        return; // the end marker of the list that holds the property
    case TagList:
        EmitList();
        return;
    case TagInt8:
    case TagInt16:
    case TagInt32:
        EmitInteger(FReader.TakeInteger());
        return;
    case TagExtended:
        EmitFloat();
        return;
    case TagString:
    case TagLongString:
        EmitString();
        return;
    case TagIdent:
    case TagFalse:
    case TagTrue:
    case TagNil:
        EmitIdent();
        return;
    case TagBinary:
        EmitBinary();
        return;
    case TagSet:
        EmitSet();
        return;
    case TagCollection:
        EmitCollection();
        return;
    default:
        // Only a tag that the form stream does not know comes here, so the default
        // conversion pays nothing per value for the later kinds.
        if (FLaterKinds && IsLaterKindTag(tag))
            return EmitLaterKind();
        throw EReadError(SInvalidPropertyValue);
    }
}

void FormTextConversion::EmitLaterKind() {
    if (const std::uint8_t tag = FReader.PeekTag(); tag == TagWideString || tag == TagUtf8String)
        return EmitWideString();
    const TLaterValue value = TakeLaterValue(FReader);
    switch (value.Tag) {
    case TagInt64:
        FWriter.Commit(detail::WriteInt64(value.Integer, FWriter.Reserve(detail::MaxInt64Text)));
        return;
    default: {
        // The floats, each with the letter that tells its kind.
        static constexpr char kindLetters[] = {'s', 'c', 'd', 0, 0, 0, 0};
        char* out = FWriter.Reserve(MaxExtendedText + 1);
        out += ExtendedToText(value.Float, '.', out);
        *out = kindLetters[value.Tag - TagSingle];
        FWriter.Commit(out + (*out != 0));
        return;
    }
    }
}

// A wide or a UTF-8 string, its code units in memory kept between strings.
void FormTextConversion::EmitWideString() {
    const std::size_t count = detail::TakeWideUnits(FReader, FHeldString, FWideUnits);
    EmitWideUnits(FWideUnits.data(), count);
}

// A string of code units, laid out as a string of 8-bit characters is, each unit one
// character; WideStringLineLength units beyond them are readable.
void FormTextConversion::EmitWideUnits(const char16_t* units, std::size_t count) {
    if (count == 0) {
        FWriter.WriteLiteral("''");
        return;
    }
    ++FLevel;
    if (count > StringLineLength)
        EmitNewLine();
    for (std::size_t done = 0; done < count; done += StringLineLength) {
        if (done > 0) {
            FWriter.WriteLiteral(" +");
            EmitNewLine();
        }
        const std::size_t n = std::min(count - done, StringLineLength);
        FWriter.Commit(detail::PutWideStringLine(units + done, n,
                                                 FWriter.Reserve(detail::MaxWideStringLineText)));
    }
    --FLevel;
}

void FormTextConversion::EmitPropertyName() {
    char* out = FWriter.Reserve(NameBufferSize);
    FWriter.Commit(out + FReader.TakeName(out));
}

void FormTextConversion::EmitIdent() {
    char* out = FWriter.Reserve(NameBufferSize);
    FWriter.Commit(out + FReader.TakeIdent(out));
}

void FormTextConversion::EmitFloat() {
    const Extended value = FReader.TakeFloat();
    char* out = FWriter.Reserve(MaxExtendedText);
    FWriter.Commit(out + ExtendedToText(value, '.', out));
}

void FormTextConversion::EmitList() {
    const TNestingLevel level(FDepth);
    FReader.TakeTag();
    FWriter.Write('(');
    ++FLevel;
    while (!FReader.AtListEnd()) {
        EmitNewLine();
        EmitValue();
    }
    FReader.ExpectTag(TagEnd);
    --FLevel;
    FWriter.Write(')');
}

void FormTextConversion::EmitSet() {
    FReader.TakeTag();
    FWriter.Write('[');
    for (bool first = true;; first = false) {
        char* out = FWriter.Reserve(2 + NameBufferSize);
        char* name = first ? out : Put(out, ", ");
        const std::size_t length = FReader.TakeName(name);
        if (length == 0)
            break;
        FWriter.Commit(name + length);
    }
    FWriter.Write(']');
}

void FormTextConversion::EmitBinary() {
    FReader.TakeTag();
    FWriter.Write('{');
    ++FLevel;
    std::uint8_t countBytes[4];
    FReader.TakeBytes(countBytes, 4);
    std::int32_t count = static_cast<std::int32_t>(LittleEndian32(countBytes));
    const bool multiLine = count >= static_cast<std::int32_t>(BinaryChunkSize);
    std::uint8_t chunk[BinaryChunkSize];
    while (count > 0) {
        if (multiLine) {
            count = EmitBinaryLines(count);
            if (count == 0)
                break;
            EmitNewLine();
        }
        const std::size_t size =
            std::min<std::size_t>(static_cast<std::size_t>(count), BinaryChunkSize);
        const std::uint8_t* bytes = FReader.TakeInPlace(size);
        if (!bytes) {
            FReader.TakeBytes(chunk, size);
            bytes = chunk;
        }
        FWriter.Commit(PutHex(bytes, size, FWriter.Reserve(2 * BinaryChunkSize)));
        count -= static_cast<std::int32_t>(size);
    }
    --FLevel;
    FWriter.Write('}');
}

// Whole chunks of a multi-line binary value, as many as are read ahead, each on its line with
// the reader's and the writer's places in locals; returns the count of bytes left.
std::int32_t FormTextConversion::EmitBinaryLines(std::int32_t count) {
    const std::int32_t level = FLevel; // a local, which stores of the text cannot change
    if (level > ShallowLevels)
        return count;
    const std::size_t lineLength = 2 + 2 * static_cast<std::size_t>(level) + 2 * BinaryChunkSize;
    const std::size_t linesAtOnce = (FormTextWriter::MaxReserve - CopyBlockSize) / lineLength;
    for (;;) {
        std::size_t lines = std::min({static_cast<std::size_t>(count) / BinaryChunkSize,
                                      FReader.Available() / BinaryChunkSize, linesAtOnce});
        if (lines == 0)
            return count;
        count -= static_cast<std::int32_t>(lines * BinaryChunkSize);
        const std::uint8_t* in = FReader.Next();
        char* out = FWriter.Reserve(lines * lineLength + CopyBlockSize);
        for (; lines > 0; --lines) {
            out = PutNewLine(out, level);
            out = PutHex(in, BinaryChunkSize, out);
            in += BinaryChunkSize;
        }
        FReader.MoveTo(in);
        FWriter.Commit(out);
    }
}

void FormTextConversion::EmitCollection() {
    const TNestingLevel level(FDepth);
    FReader.TakeTag();
    FWriter.Write('<');
    ++FLevel;
    while (!FReader.AtListEnd()) {
        EmitNewLine();
        FWriter.WriteLiteral("item");
        if (IsIntegerTag(FReader.PeekTag())) {
            FWriter.WriteLiteral(" [");
            EmitValue();
            FWriter.Write(']');
        }
        EmitLineEnd();
        FReader.ExpectTag(TagList);
        ++FLevel;
        EmitProperties();
        --FLevel;
        EmitIndent();
        FWriter.WriteLiteral("end");
    }
    FReader.ExpectTag(TagEnd);
    --FLevel;
    FWriter.Write('>');
}

// A string is read whole before its text is written, so that a string cut short by the end
// of the input writes nothing of itself; but a long string from an input known to hold all of
// it goes through line by line, in flat memory.
void FormTextConversion::EmitString() {
    const std::size_t length = FReader.TakeStringLength();
    if (length == 0) {
        FWriter.WriteLiteral("''");
        return;
    }
    const bool streamed =
        length <= FReader.Available() || (length > HeldStringLength && FReader.KnownToHold(length));
    const std::uint8_t* held = nullptr;
    if (!streamed) {
        FHeldString.clear();
        FReader.AppendBytes(FHeldString, length);
        FHeldString.append(StringLineReach, '\0');
        held = reinterpret_cast<const std::uint8_t*>(FHeldString.data());
    }
    ++FLevel;
    if (length > StringLineLength)
        EmitNewLine();
    std::uint8_t lineBuffer[StringLineReach] = {};
    for (std::size_t done = 0; done < length;) {
        const std::size_t available = held ? 0 : FReader.Available();
        if (FLevel <= ShallowLevels && (held || available >= StringLineReach)) {
            // As many lines as are read ahead, where they are.
            const std::uint8_t* text = held ? held + done : FReader.Next();
            const std::size_t count =
                held ? length - done
                     : std::min(length - done, (available - StringLineReach) / StringLineLength *
                                                       StringLineLength +
                                                   StringLineLength);
            EmitStringLines(text, done, count);
            if (!held)
                FReader.MoveTo(text + count);
            done += count;
            continue;
        }
        // A line at a time: at deep levels, and for a line across the end of the read-ahead.
        if (done > 0) {
            FWriter.WriteLiteral(" +");
            EmitNewLine();
        }
        const std::size_t count = std::min(length - done, StringLineLength);
        const std::uint8_t* line = held ? held + done : lineBuffer;
        if (!held)
            FReader.TakeBytes(lineBuffer, count);
        FWriter.Commit(PutStringLine(line, count, FWriter.Reserve(MaxStringLineText)));
        done += count;
    }
    --FLevel;
}

// The characters of a string from its character done on (a line's first), count of them,
// whose text lies in memory with StringLineReach bytes readable after each line's start; with
// the writer's place in a local.
void FormTextConversion::EmitStringLines(const std::uint8_t* text, std::size_t done,
                                         std::size_t count) {
    char* out = FWriter.Reserve(StringLineRoom);
    const std::int32_t level = FLevel;
    for (std::size_t i = 0; i < count; i += StringLineLength) {
        if (static_cast<std::size_t>(FWriter.RoomEnd() - out) < StringLineRoom) {
            FWriter.Commit(out);
            out = FWriter.Reserve(StringLineRoom);
        }
        if (done + i > 0)
            out = PutNewLine(Put(out, " +"), level);
        out = PutStringLine(text + i, std::min(count - i, StringLineLength), out);
    }
    FWriter.Commit(out);
}

} // namespace

void FormStreamToText(TStream& input, TStream& output) {
    FormStreamToText(input, output, TFormTextOptions{});
}

void FormStreamToText(TStream& input, TStream& output, const TFormTextOptions& options) {
    // The text would be written over the form stream while it is being read.
    if (&input == &output)
        throw EStreamError(SOneStreamBothWays);
    FormTextConversion conversion(input, output, options.LaterKinds);
    conversion.Run();
}

} // namespace vorlith
