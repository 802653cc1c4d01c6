#include "formstream/FormTextToStream.h"

#include "base/Compiler.h"
#include "base/LittleEndian.h"
#include "base/StrToInt.h"
#include "formstream/FormReader.h"
#include "formstream/LaterKinds.h"
#include "formstream/NestingDepth.h"
#include "formstream/detail/BlockCopy.h"
#include "formstream/detail/DecimalToBinary.h"
#include "formstream/detail/ExtendedArithmetic.h"
#include "formstream/detail/FormTextInput.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vorlith {

namespace {

using detail::FormTextInput;
using detail::IsNameChar;

constexpr std::size_t MaxName = 255;
// The longest string or binary value that a form stream can count.
constexpr std::size_t MaxValueBytes = 0x7FFFFFFF;
constexpr std::size_t OutputBlock = 64 * 1024;
// What of a long string or binary value is held before it goes to the output.
constexpr std::size_t SpillBlock = 64 * 1024;
// A binary value's bytes taken at once.
constexpr std::size_t HexChunk = 4096;

bool IsDigit(int c) noexcept {
    return c >= '0' && c <= '9';
}

void AppendLittleEndian(std::string& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// An integer in the smallest of the three integer kinds that holds it.
void AppendInteger(std::string& out, std::int32_t value) {
    if (value >= -128 && value <= 127) {
        out.push_back(static_cast<char>(TagInt8));
        out.push_back(static_cast<char>(value));
    } else if (value >= -32768 && value <= 32767) {
        out.push_back(static_cast<char>(TagInt16));
        AppendLittleEndian(out, static_cast<std::uint16_t>(value), 2);
    } else {
        out.push_back(static_cast<char>(TagInt32));
        AppendLittleEndian(out, static_cast<std::uint32_t>(value), 4);
    }
}

// The stream's bytes in large writes; over a memory stream at its end, written there in
// place. Where the output can seek, a count written before the bytes it counts can be filled
// in afterwards, so that a long value need not be held.
class StreamOutput {
public:
    // The most that one Reserve makes room for.
    static constexpr std::size_t MaxReserve = 4096;

    explicit StreamOutput(TStream& output) : FOutput(output) {
        try {
            FStart = FOutput.Position();
            FSeekable = true;
        } catch (const EStreamError&) {
        }
        if (auto* memory = dynamic_cast<TMemoryStream*>(&output))
            if (FSeekable && FStart == static_cast<std::int64_t>(memory->Size()))
                FInPlace = memory;
        if (!FInPlace) {
            FBuffer.reset(new char[OutputBlock + MaxReserve]);
            FBase = FNext = FBuffer.get();
            FEnd = FBase + OutputBlock + MaxReserve;
        }
    }

    void Write(const char* bytes, std::size_t count) {
        if (count == 0)
            return;
        if (count > static_cast<std::size_t>(FEnd - FNext)) {
            Flush();
            if (count > OutputBlock) {
                FOutput.Write(bytes, count);
                FFlushed += count;
                return;
            }
            MakeRoom(count);
        }
        std::memcpy(FNext, bytes, count);
        FNext += count;
    }
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    void Byte(std::uint8_t b) { *Reserve(1) = static_cast<char>(b), ++FNext; }
    // Room for count bytes (at most MaxReserve) at the returned place; the caller writes what
    // it will there and hands its end to Commit before anything else is written.
    char* Reserve(std::size_t count) {
        if (count > static_cast<std::size_t>(FEnd - FNext)) {
            Flush();
            MakeRoom(count);
        }
        return FNext;
    }
    void Commit(char* end) noexcept { FNext = end; }
    void Flush() {
        const auto count = static_cast<std::size_t>(FNext - FBase);
        if (FInPlace) {
            FInPlace->Append(count);
            FBase = FNext = FEnd = nullptr;
        } else {
            if (count > 0)
                FOutput.Write(FBase, count);
            FNext = FBase;
        }
        FFlushed += count;
    }

    bool Seekable() const noexcept { return FSeekable; }
    // The count of bytes written so far.
    std::uint64_t Written() const noexcept {
        return FFlushed + static_cast<std::size_t>(FNext - FBase);
    }
    // Writes 4 bytes of value where the bytes from at on were written (at being a Written()).
    void Patch(std::uint64_t at, std::uint32_t value) {
        char bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>(value >> (8 * i));
        if (at >= FFlushed) {
            std::memcpy(FBase + (at - FFlushed), bytes, 4);
            return;
        }
        Flush();
        FOutput.Seek(FStart + static_cast<std::int64_t>(at), TSeekOrigin::Beginning);
        FOutput.Write(bytes, 4);
        FOutput.Seek(FStart + static_cast<std::int64_t>(FFlushed), TSeekOrigin::Beginning);
    }
    // The count bytes written from at on, read back; and the writing moved back to at.
    std::string TakeBack(std::uint64_t at) {
        Flush();
        std::string bytes(static_cast<std::size_t>(FFlushed - at), '\0');
        FOutput.Seek(FStart + static_cast<std::int64_t>(at), TSeekOrigin::Beginning);
        for (std::size_t done = 0; done < bytes.size();) {
            const std::size_t got = FOutput.Read(bytes.data() + done, bytes.size() - done);
            if (got == 0)
                throw EReadError(SReadError);
            done += got;
        }
        if (FInPlace)
            FInPlace->SetSize(static_cast<std::size_t>(FStart) + static_cast<std::size_t>(at));
        FOutput.Seek(FStart + static_cast<std::int64_t>(at), TSeekOrigin::Beginning);
        FFlushed = at;
        return bytes;
    }

private:
    void MakeRoom(std::size_t count) {
        if (!FInPlace)
            return; // the whole buffer, after Flush
        const std::size_t room = std::max(count, OutputBlock);
        FBase = FNext = reinterpret_cast<char*>(FInPlace->AppendRoom(room));
        FEnd = FBase + room;
    }

    TStream& FOutput;
    TMemoryStream* FInPlace = nullptr; // the stream written in place, or none
    std::unique_ptr<char[]> FBuffer;   // elsewhere: OutputBlock bytes and MaxReserve more
    // The bytes not yet handed over, from FBase to FNext, and the room up to FEnd.
    char* FBase = nullptr;
    char* FNext = nullptr;
    char* FEnd = nullptr;
    bool FSeekable = false;
    std::int64_t FStart = 0;    // the output's position where the stream begins
    std::uint64_t FFlushed = 0; // bytes handed to the output
};

// The fast paths' look at a line: blanks within it, and runs of name characters.
const std::uint8_t* SkipLineBlanks(const std::uint8_t* p) noexcept {
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}
const std::uint8_t* SkipNameBytes(const std::uint8_t* p) noexcept {
    while (detail::IsNameByte(*p))
        ++p;
    return p;
}
// Past the blanks at a line's end and its line feed, or nullptr where something else stands.
const std::uint8_t* PastLineEnd(const std::uint8_t* p) noexcept {
    while (*p == ' ' || *p == '\t' || *p == '\r')
        ++p;
    return *p == '\n' ? p + 1 : nullptr;
}

// Whether a line starts with word and a blank, looking no further than the first difference.
template <std::size_t N> bool StartsWithWord(const std::uint8_t* p, const char (&word)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (p[i] != static_cast<std::uint8_t>(word[i]))
            return false;
    return p[N - 1] == ' ' || p[N - 1] == '\t';
}

// A short string's length and bytes; in whole blocks where readable, the end of what may be
// read, lies a block beyond them (the output has room for a block more).
char* PutShortString(char* out, const std::uint8_t* text, std::size_t length,
                     const std::uint8_t* readable = nullptr) noexcept {
    *out++ = static_cast<char>(length);
    if (length == 0)
        return out;
    if (readable && static_cast<std::size_t>(readable - text) >= length + detail::CopyBlockSize)
        detail::CopyInBlocks(out, text, length);
    else
        std::memcpy(out, text, length);
    return out + length;
}

char* PutInteger(char* out, std::int32_t value) noexcept {
    if (value >= -128 && value <= 127) {
        *out++ = static_cast<char>(TagInt8);
        *out++ = static_cast<char>(value);
    } else if (value >= -32768 && value <= 32767) {
        *out++ = static_cast<char>(TagInt16);
        *out++ = static_cast<char>(value);
        *out++ = static_cast<char>(value >> 8);
    } else {
        *out++ = static_cast<char>(TagInt32);
        for (int i = 0; i < 4; ++i)
            *out++ = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
    }
    return out;
}

// The first apostrophe, CR or line feed from p on before limit, or limit.
const std::uint8_t* FindPieceEnd(const std::uint8_t* p, const std::uint8_t* limit) noexcept {
#if VORLITH_SSE2
    const __m128i apostrophe = _mm_set1_epi8('\'');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (limit - p >= 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, apostrophe), _mm_cmpeq_epi8(c, cr)),
                         _mm_cmpeq_epi8(c, lf)));
        if (mask != 0)
            return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < limit && *p != '\'' && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// Where a value stands, kept while a hook asks for stored bytes.
struct PlaceRecord {
    TFormPlaceStep::TKind Kind;
    std::int32_t Index;
    std::string Name;
    std::string ClassName;
};

class FormTextCompiler {
public:
    FormTextCompiler(TStream& input, TStream& output, const TFormStreamOptions& options)
        : FIn(input, options.Utf8), FOut(output), FLaterKinds(options.LaterKinds),
          FHook(options.StoredValue) {}

    void Run() {
        FIn.SkipSpace();
        std::string keyword;
        const std::int64_t line = FIn.Line(), column = FIn.Column();
        ReadName(keyword);
        if (!IsObjectKeyword(keyword))
            FIn.Fail(line, column, "\"object\", \"inherited\" or \"inline\" was expected");
        FOut.Write("TPF0", 4);
        CompileObject(FlagsOf(keyword), 0);
        FIn.SkipSpace();
        if (FIn.Peek() >= 0) {
            const std::int64_t endLine = FIn.Line(), endColumn = FIn.Column();
            std::string word;
            if (IsNameChar(FIn.Peek()))
                ReadName(word);
            if (word == "end")
                FIn.FailLine(endLine, "\"end\" closes no object");
            FIn.Fail(endLine, endColumn, "the text goes on after the form's last \"end\"");
        }
        FOut.Flush();
    }

private:
    static bool IsObjectKeyword(const std::string& word) {
        return word == "object" || word == "inherited" || word == "inline";
    }

    // A name of up to 255 bytes, possibly empty.
    void ReadName(std::string& name) {
        const std::int64_t line = FIn.Line(), column = FIn.Column();
        name.clear();
        FIn.TakeNameChars(name, MaxName + 1);
        if (name.size() > MaxName)
            FIn.Fail(line, column, "the name is longer than 255 bytes");
    }

    void AppendShortString(std::string& out, const std::string& name) {
        out.push_back(static_cast<char>(name.size()));
        out += name;
    }

    void Expect(char c, const char* message) {
        FIn.SkipBlanks();
        if (FIn.Peek() != static_cast<unsigned char>(c))
            FIn.Fail(FIn.Line(), FIn.Column(), message);
        FIn.Advance();
    }

    void ExpectLineEnd() {
        FIn.SkipBlanks();
        if (!FIn.AtLineEnd())
            FIn.Fail(FIn.Line(), FIn.Column(), "the line was expected to end here");
    }

    // An integer of 32 bits, as a child position or an item index is; encoded in FValue too.
    std::int32_t ReadSmallInteger() {
        FIn.SkipBlanks();
        const std::int64_t line = FIn.Line(), column = FIn.Column();
        const int c = FIn.Peek();
        if (!(IsDigit(c) || c == '-' || c == '+' || c == '$'))
            FIn.Fail(line, column, "an integer was expected");
        FValue.clear();
        const NumberKind kind = ReadNumber(line, column);
        if (kind != NumberKind::Integer32)
            FIn.Fail(line, column, "an integer of 32 bits was expected");
        return FNumber32;
    }

    // Objects, lists and collections open at once, as every reading of a form bounds them.
    void CheckDepth(int depth) { CheckDepth(depth, FIn.Line(), FIn.Column()); }
    void CheckDepth(int depth, std::int64_t line, std::int64_t column) {
        if (depth >= MaxNestingDepth)
            FIn.Fail(line, column,
                     "the form nests more than " + std::to_string(MaxNestingDepth) +
                         " levels deep");
    }

    static std::uint8_t FlagsOf(std::string_view keyword) {
        return keyword == "inherited" ? PrefixInherited : keyword == "inline" ? 4 : 0;
    }

    // An object record: its prefix, where the flags need one or the class name cannot do
    // without, its child position and its names.
    void WriteObjectRecord(std::uint8_t flags, std::int32_t childPosition,
                           std::string_view className, std::string_view objectName, int depth,
                           const std::uint8_t* readable = nullptr) {
        char* const start = FOut.Reserve(1 + 5 + 2 * (1 + MaxName) + detail::CopyBlockSize);
        char* out = start;
        const bool needsPrefix = className.size() >= 0xF0 || (depth > 0 && className.empty());
        if (flags != 0 || needsPrefix)
            *out++ = static_cast<char>(0xF0 | flags);
        if (flags & PrefixChildPos)
            out = PutInteger(out, childPosition);
        out = PutShortString(out, reinterpret_cast<const std::uint8_t*>(className.data()),
                             className.size(), readable);
        out = PutShortString(out, reinterpret_cast<const std::uint8_t*>(objectName.data()),
                             objectName.size(), readable);
        FOut.Commit(out);
    }

    // An object line's common form after its keyword, "Name: Class" or "Class" to the line's
    // end, taken at one look; false, having taken nothing, for any other.
    bool FastObjectHeader(std::uint8_t flags, int depth) {
        if (FHook || !FIn.LineInBuffer())
            return false;
        const std::uint8_t* const first = SkipLineBlanks(FIn.Next());
        const std::uint8_t* p = SkipNameBytes(first);
        std::string_view className(reinterpret_cast<const char*>(first),
                                   static_cast<std::size_t>(p - first));
        std::string_view objectName;
        p = SkipLineBlanks(p);
        if (*p == ':') {
            const std::uint8_t* const second = SkipLineBlanks(p + 1);
            p = SkipNameBytes(second);
            objectName = className;
            className = std::string_view(reinterpret_cast<const char*>(second),
                                         static_cast<std::size_t>(p - second));
        }
        const std::uint8_t* const next = PastLineEnd(p);
        if (!next || className.size() > MaxName || objectName.size() > MaxName)
            return false;
        WriteObjectRecord(flags, 0, className, objectName, depth, FIn.LinesEnd());
        NextLine(next);
        return true;
    }

    // Consumes up to next, just after a line feed, and the blanks that indent the line after
    // it where that line is at hand.
    void NextLine(const std::uint8_t* next) {
        const std::uint8_t* const indented = next < FIn.LinesEnd() ? SkipLineBlanks(next) : next;
        FIn.MoveTo(indented, 1, next);
    }

    void CompileObject(std::uint8_t flags, int depth) {
        CheckDepth(depth);
        if (!FastObjectHeader(flags, depth)) {
            FIn.SkipBlanks();
            std::string first, className, objectName;
            ReadName(first);
            FIn.SkipBlanks();
            if (FIn.Peek() == ':') {
                FIn.Advance();
                FIn.SkipBlanks();
                objectName = std::move(first);
                ReadName(className);
            } else {
                className = std::move(first);
            }
            std::int32_t childPosition = 0;
            FIn.SkipBlanks();
            if (FIn.Peek() == '[') {
                FIn.Advance();
                childPosition = ReadSmallInteger();
                Expect(']', "\"]\" was expected after the child position");
                flags |= PrefixChildPos;
            }
            ExpectLineEnd();
            WriteObjectRecord(flags, childPosition, className, objectName, depth);
            if (FHook) {
                const std::int32_t index = depth == 0 ? 0 : FChildCounts.back()++;
                FPlace.push_back({TFormPlaceStep::Object, index, objectName, className});
                FChildCounts.push_back(0);
            }
        }

        // The properties, then the children, then "end".
        std::int32_t propertyIndex = 0;
        bool inChildren = false;
        std::string word;
        for (;;) {
            if (const int c = FIn.Peek(); c == ' ' || c == '\t' || c == '\r' || c == '\n')
                FIn.SkipSpace();
            if (!FHook && FIn.LineInBuffer()) {
                // The common lines at one look each.
                const std::uint8_t* const p = FIn.Next();
                if (!inChildren) {
                    if (const std::uint8_t* next = FastProperty(p)) {
                        NextLine(next);
                        continue;
                    }
                }
                if (p[0] == 'e' && p[1] == 'n' && p[2] == 'd' && !detail::IsNameByte(p[3])) {
                    if (const std::uint8_t* next = PastLineEnd(p + 3)) {
                        NextLine(next);
                        break;
                    }
                }
                if (StartsWithWord(p, "object") && *SkipLineBlanks(p + 6) != '=') {
                    if (!inChildren)
                        FOut.Byte(TagEnd);
                    inChildren = true;
                    CheckDepth(depth + 1);
                    FIn.MoveTo(p + 6, 0, nullptr);
                    CompileObject(0, depth + 1);
                    continue;
                }
            }
            const std::int64_t line = FIn.Line(), column = FIn.Column();
            if (FIn.Peek() < 0)
                FIn.FailLine(FIn.LastLine(), "the text ends before the object's \"end\"");
            if (!IsNameChar(FIn.Peek()))
                FIn.Fail(line, column, "a property, an object or \"end\" was expected");
            ReadName(word);
            FIn.SkipBlanks();
            const bool assigned = FIn.Peek() == '=';
            if (!assigned && word == "end") {
                ExpectLineEnd();
                break;
            }
            if (!assigned && IsObjectKeyword(word)) {
                if (!inChildren)
                    FOut.Byte(TagEnd);
                inChildren = true;
                CheckDepth(depth + 1, line, column);
                CompileObject(FlagsOf(word), depth + 1);
                continue;
            }
            if (inChildren)
                FIn.Fail(line, column, "a property cannot follow a child object");
            CompileProperty(word, propertyIndex++, line, column, depth);
            ExpectLineEnd();
        }
        if (!inChildren)
            FOut.Byte(TagEnd);
        FOut.Byte(TagEnd);
        if (FHook) {
            FPlace.pop_back();
            FChildCounts.pop_back();
        }
    }

    // A property line's common forms, a name, "=" and a value of one item on the line (an
    // integer of up to nine digits, an identifier, a string of one quoted piece, a set), taken
    // at one look: the property written, and the place after its line end returned. nullptr,
    // having written nothing, for any other line, which the general reading then takes.
    const std::uint8_t* FastProperty(const std::uint8_t* p) {
        const std::uint8_t* const name = p;
        p = SkipNameBytes(p);
        const auto nameLength = static_cast<std::size_t>(p - name);
        if (nameLength == 0 || nameLength > MaxName)
            return nullptr;
        p = SkipLineBlanks(p);
        if (*p != '=')
            return nullptr;
        p = SkipLineBlanks(p + 1);
        // The name, the tag and a value of up to 255 bytes, or a set's names.
        char* const start = FOut.Reserve(StreamOutput::MaxReserve);
        char* const limit =
            start + StreamOutput::MaxReserve - (1 + MaxName + 1 + detail::CopyBlockSize);
        const std::uint8_t* const readable = FIn.LinesEnd();
        char* out = PutShortString(start, name, nameLength, readable);
        const std::uint8_t c = *p;
        if (IsDigit(c) || c == '-') {
            const bool negative = c == '-';
            p += negative;
            const std::uint8_t* const digits = p;
            std::uint32_t magnitude = 0;
            while (IsDigit(*p)) {
                if (p - digits == 9)
                    return nullptr;
                magnitude = magnitude * 10 + static_cast<std::uint32_t>(*p++ - '0');
            }
            if (p == digits || detail::IsNameByte(*p))
                return nullptr;
            const auto value = static_cast<std::int32_t>(magnitude);
            out = PutInteger(out, negative ? -value : value);
        } else if (c == '\'') {
            const std::uint8_t* const text = p + 1;
            const std::uint8_t* const limit =
                std::min(FIn.LinesEnd(), text + 256); // a string of up to 255 bytes
            p = FindPieceEnd(text, limit);
            if (p == limit || *p != '\'' || p[1] == '\'' || p[1] == '#')
                return nullptr;
            const auto length = static_cast<std::size_t>(p - text);
            p = SkipLineBlanks(p + 1);
            if (*p == '+')
                return nullptr;
            *out++ = static_cast<char>(TagString);
            out = PutShortString(out, text, length, readable);
        } else if (c == '[') {
            *out++ = static_cast<char>(TagSet);
            p = SkipLineBlanks(p + 1);
            if (*p != ']') {
                for (;;) {
                    const std::uint8_t* const member = p;
                    p = SkipNameBytes(p);
                    const auto length = static_cast<std::size_t>(p - member);
                    if (length == 0 || length > MaxName || out + 1 + length > limit)
                        return nullptr;
                    out = PutShortString(out, member, length, readable);
                    p = SkipLineBlanks(p);
                    if (*p == ',') {
                        p = SkipLineBlanks(p + 1);
                        continue;
                    }
                    if (*p != ']')
                        return nullptr;
                    break;
                }
            }
            ++p;
            *out++ = 0;
        } else if (detail::IsNameByte(c) && c != '+' && c != '$') {
            const std::uint8_t* const ident = p;
            p = SkipNameBytes(p);
            const auto length = static_cast<std::size_t>(p - ident);
            const std::string_view word(reinterpret_cast<const char*>(ident), length);
            if (length > MaxName)
                return nullptr;
            if (word == "True")
                *out++ = static_cast<char>(TagTrue);
            else if (word == "False")
                *out++ = static_cast<char>(TagFalse);
            else if (word == "nil")
                *out++ = static_cast<char>(TagNil);
            else {
                *out++ = static_cast<char>(TagIdent);
                out = PutShortString(out, ident, length, readable);
            }
        } else {
            return nullptr;
        }
        const std::uint8_t* const next = PastLineEnd(p);
        if (next)
            FOut.Commit(out);
        return next;
    }

    // A property whose name has been read, up to its value's end.
    void CompileProperty(const std::string& name, std::int32_t index, std::int64_t line,
                         std::int64_t column, int depth) {
        FIn.SkipBlanks();
        if (FIn.Peek() != '=')
            FIn.Fail(FIn.Line(), FIn.Column(), "\"=\" was expected after the property name");
        FIn.Advance();
        FIn.SkipBlanks();
        if (FIn.AtLineEnd()) {
            // Only a long string starts on a line of its own.
            const std::int64_t valueLine = FIn.Line(), valueColumn = FIn.Column();
            FIn.SkipSpace();
            if (FIn.Peek() != '\'' && FIn.Peek() != '#')
                FIn.Fail(valueLine, valueColumn, "a value was expected after \"=\"");
        }
        FRecord.clear();
        AppendShortString(FRecord, name);
        FOut.Write(FRecord);
        if (FHook)
            FPlace.push_back({TFormPlaceStep::Property, index, name, {}});
        CompileValue(depth, "a value was expected after \"=\"");
        if (FHook)
            FPlace.pop_back();
        (void)line;
        (void)column;
    }

    // One value at the reader: lists and collections written as they are read, every other
    // value read whole and then written.
    void CompileValue(int depth, const char* expected) {
        const int c = FIn.Peek();
        if (c == '(')
            return CompileList(depth + 1);
        if (c == '<')
            return CompileCollection(depth + 1);
        if (FHook) {
            FValueLine = FIn.Line();
            FIn.StartCapture();
        }
        FValue.clear();
        ReadScalar(expected);
        WriteScalar();
    }

    void WriteScalar() {
        if (FHook) {
            FIn.StopCapture();
            FSteps.clear();
            for (const PlaceRecord& record : FPlace)
                FSteps.push_back({record.Kind, record.Index, record.Name, record.ClassName});
            const std::optional<std::string> stored =
                FHook(TFormValuePlace{FSteps, FIn.CapturedText(), FValueLine});
            if (stored) {
                FOut.Write(*stored);
                return;
            }
        }
        FOut.Write(FValue);
    }

    void CompileList(int depth) {
        CheckDepth(depth);
        const std::int64_t line = FIn.Line();
        FIn.Advance();
        FOut.Byte(TagList);
        for (std::int32_t index = 0;; ++index) {
            FIn.SkipSpace();
            if (FIn.Peek() < 0)
                FIn.FailLine(line, "the list is not closed");
            if (FIn.Peek() == ')') {
                FIn.Advance();
                break;
            }
            if (FHook)
                FPlace.push_back({TFormPlaceStep::Element, index, {}, {}});
            CompileValue(depth, "a value or \")\" was expected");
            if (FHook)
                FPlace.pop_back();
        }
        FOut.Byte(TagEnd);
    }

    void CompileCollection(int depth) {
        CheckDepth(depth);
        const std::int64_t collectionLine = FIn.Line();
        FIn.Advance();
        FOut.Byte(TagCollection);
        std::string word;
        for (std::int32_t index = 0;; ++index) {
            FIn.SkipSpace();
            if (FIn.Peek() < 0)
                FIn.FailLine(collectionLine, "the collection is not closed");
            if (FIn.Peek() == '>') {
                FIn.Advance();
                break;
            }
            const std::int64_t line = FIn.Line(), column = FIn.Column();
            if (IsNameChar(FIn.Peek()))
                ReadName(word);
            else
                word.clear();
            if (word != "item")
                FIn.Fail(line, column, "\"item\" or \">\" was expected");
            if (FHook)
                FPlace.push_back({TFormPlaceStep::Item, index, {}, {}});
            FIn.SkipBlanks();
            if (FIn.Peek() == '[') {
                FIn.Advance();
                FIn.SkipBlanks();
                if (FHook) {
                    FValueLine = FIn.Line();
                    FIn.StartCapture();
                }
                ReadSmallInteger(); // into FValue
                WriteScalar();
                Expect(']', "\"]\" was expected after the item's index");
            }
            ExpectLineEnd();
            FOut.Byte(TagList);
            for (std::int32_t propertyIndex = 0;; ++propertyIndex) {
                FIn.SkipSpace();
                const std::int64_t propertyLine = FIn.Line(), propertyColumn = FIn.Column();
                if (FIn.Peek() < 0)
                    FIn.FailLine(FIn.LastLine(), "the text ends before the item's \"end\"");
                if (!IsNameChar(FIn.Peek()))
                    FIn.Fail(propertyLine, propertyColumn, "a property or \"end\" was expected");
                ReadName(word);
                FIn.SkipBlanks();
                if (word == "end" && FIn.Peek() != '=')
                    break;
                CompileProperty(word, propertyIndex, propertyLine, propertyColumn, depth);
                ExpectLineEnd();
            }
            FOut.Byte(TagEnd);
            if (FHook)
                FPlace.pop_back();
        }
        FOut.Byte(TagEnd);
    }

    // A value of one item into FValue.
    void ReadScalar(const char* expected) {
        const std::int64_t line = FIn.Line(), column = FIn.Column();
        const int c = FIn.Peek();
        if (c == '\'' || c == '#')
            return ReadString(line);
        if (c == '[')
            return ReadSet();
        if (c == '{')
            return ReadBinary();
        if (IsDigit(c) || c == '-' || c == '+' || c == '$') {
            ReadNumber(line, column);
            return;
        }
        if (IsNameChar(c)) {
            ReadName(FName);
            if (FName == "True") {
                FValue.push_back(static_cast<char>(TagTrue));
            } else if (FName == "False") {
                FValue.push_back(static_cast<char>(TagFalse));
            } else if (FName == "nil") {
                FValue.push_back(static_cast<char>(TagNil));
            } else {
                FValue.push_back(static_cast<char>(TagIdent));
                AppendShortString(FValue, FName);
            }
            return;
        }
        FIn.Fail(line, column, expected);
    }

    void ReadSet() {
        FIn.Advance();
        FValue.push_back(static_cast<char>(TagSet));
        FIn.SkipSpace();
        if (FIn.Peek() != ']') {
            for (;;) {
                FIn.SkipSpace();
                if (!IsNameChar(FIn.Peek()))
                    FIn.Fail(FIn.Line(), FIn.Column(), "a name was expected in the set");
                ReadName(FName);
                if (FName.empty())
                    FIn.Fail(FIn.Line(), FIn.Column(), "a name was expected in the set");
                AppendShortString(FValue, FName);
                FIn.SkipSpace();
                if (FIn.Peek() == ',') {
                    FIn.Advance();
                    continue;
                }
                if (FIn.Peek() != ']')
                    FIn.Fail(FIn.Line(), FIn.Column(), "\",\" or \"]\" was expected in the set");
                break;
            }
        }
        FIn.Advance();
        FValue.push_back(0);
    }

    // Whether a long value goes to the output as it is read, its count filled in after it:
    // where the output can seek and no hook asks for the value's text.
    bool Spills() const noexcept { return !FHook && FOut.Seekable(); }

    void ReadBinary() {
        FIn.Advance();
        const bool spills = Spills();
        std::uint64_t countAt = 0;
        if (spills) {
            FOut.Byte(TagBinary);
            countAt = FOut.Written();
            FOut.Write("\0\0\0\0", 4);
        } else {
            FValue.push_back(static_cast<char>(TagBinary));
            FValue.append(4, '\0');
        }
        const std::size_t start = FValue.size();
        std::size_t total = 0;
        for (;;) {
            FIn.SkipSpace();
            const int c = FIn.Peek();
            if (c == '}')
                break;
            if (HexDigitValue(c) < 0)
                FIn.Fail(FIn.Line(), FIn.Column(),
                         c < 0 ? "the binary value is not closed"
                               : "a hexadecimal digit was expected");
            // Up to the first byte that a form stream cannot count.
            const std::size_t limit = std::min(HexChunk, MaxValueBytes + 1 - total);
            std::size_t got;
            if (spills) {
                auto* to = reinterpret_cast<std::uint8_t*>(FOut.Reserve(limit));
                got = FIn.TakeHexLines(to, limit);
                FOut.Commit(reinterpret_cast<char*>(to + got));
            } else {
                std::uint8_t chunk[HexChunk];
                got = FIn.TakeHexLines(chunk, limit);
                FValue.append(reinterpret_cast<const char*>(chunk), got);
            }
            total += got;
            if (total > MaxValueBytes)
                FIn.Fail(FIn.Line(), FIn.Column(),
                         "the binary value is longer than a form stream holds");
            if (got < limit && HexDigitValue(FIn.Peek()) >= 0) {
                // A digit without its pair.
                const std::int64_t line = FIn.Line(), column = FIn.Column();
                FIn.Advance();
                const int after = FIn.Peek();
                if (after < 0 || after == '}' || after == ' ' || after == '\t' || after == '\r' ||
                    after == '\n')
                    FIn.Fail(line, column, "the binary value has an odd count of digits");
                FIn.Fail(FIn.Line(), FIn.Column(), "a hexadecimal digit was expected");
            }
        }
        FIn.Advance();
        const auto count = static_cast<std::uint32_t>(total);
        if (spills) {
            FOut.Patch(countAt, count);
            return;
        }
        for (int i = 0; i < 4; ++i)
            FValue[start - 4 + static_cast<std::size_t>(i)] = static_cast<char>(count >> (8 * i));
    }

    // A string's pieces into FValue, its tag and length before them.
    // A long string goes to the output as it is read (Spills), its length filled in after it,
    // unless it turns out to be a wide string, which is then read back and held.
    void ReadString(std::int64_t line) {
        FText.clear();
        FWide.clear();
        bool wide = false;
        bool spilled = false;
        std::uint64_t lengthAt = 0;
        std::size_t spilledBytes = 0;
        const auto checkLength = [&] {
            if ((wide ? FWide.size() * 2 : spilledBytes + FText.size()) > MaxValueBytes)
                FIn.FailLine(line, "the string is longer than a form stream holds");
        };
        const auto spill = [&] {
            checkLength();
            if (wide || FText.size() < SpillBlock || !Spills())
                return;
            if (!spilled) {
                FOut.Byte(TagLongString);
                lengthAt = FOut.Written();
                FOut.Write("\0\0\0\0", 4);
                spilled = true;
            }
            FOut.Write(FText);
            spilledBytes += FText.size();
            FText.clear();
        };
        for (;;) {
            if (!wide && !FHook && FIn.LineInBuffer()) {
                FastStringRun();
                spill();
            }
            const int c = FIn.Peek();
            if (c == '\'') {
                const std::int64_t pieceLine = FIn.Line();
                FIn.Advance();
                for (;;) {
                    if (wide)
                        FIn.TakeQuotedWide(FWide, FWide.size() + SpillBlock);
                    else
                        FIn.TakeQuoted(FText, FText.size() + SpillBlock);
                    const int d = FIn.Peek();
                    if (d >= 0 && d != '\'' && d != '\n' && d != '\r') {
                        spill(); // stopped by the block's end inside the piece
                        continue;
                    }
                    if (d != '\'')
                        FIn.FailLine(pieceLine, "the string is not closed");
                    FIn.Advance();
                    if (FIn.Peek() != '\'')
                        break;
                    // "''" inside a piece: one apostrophe.
                    FIn.Advance();
                    if (wide)
                        FWide.push_back(u'\'');
                    else
                        FText.push_back('\'');
                }
            } else if (c == '#') {
                const std::int64_t codeLine = FIn.Line(), codeColumn = FIn.Column();
                FIn.Advance();
                std::uint32_t code = 0;
                if (FIn.Peek() == '$') {
                    FIn.Advance();
                    if (HexDigitValue(FIn.Peek()) < 0)
                        FIn.Fail(FIn.Line(), FIn.Column(),
                                 "a character code was expected after \"#\"");
                    while (HexDigitValue(FIn.Peek()) >= 0) {
                        code = std::min<std::uint32_t>(
                            code * 16 + static_cast<std::uint32_t>(HexDigitValue(FIn.Peek())),
                            0x1000000);
                        FIn.Advance();
                    }
                } else {
                    if (!IsDigit(FIn.Peek()))
                        FIn.Fail(FIn.Line(), FIn.Column(),
                                 "a character code was expected after \"#\"");
                    while (IsDigit(FIn.Peek())) {
                        code = std::min<std::uint32_t>(
                            code * 10 + static_cast<std::uint32_t>(FIn.Peek() - '0'), 0x1000000);
                        FIn.Advance();
                    }
                }
                // The conversion writes a byte from 127 on inside a quoted piece, and a "#"
                // code from 127 on only for a code unit of a wide string.
                if (code > 126 && !wide && (FLaterKinds || code > 255)) {
                    if (!FLaterKinds)
                        FIn.Fail(codeLine, codeColumn,
                                 "a character code above 255 needs the later kinds");
                    wide = true;
                    if (spilled) {
                        // What went out, back: it is the start of a wide string.
                        FText.insert(0, FOut.TakeBack(lengthAt - 1).substr(5));
                        spilled = false;
                    }
                    FWide = Utf16FromWindows1252Bytes(FText);
                }
                if (code > 0xFFFF)
                    FIn.Fail(codeLine, codeColumn, "the character code is above 65535");
                if (wide)
                    FWide.push_back(static_cast<char16_t>(code));
                else
                    FText.push_back(static_cast<char>(code));
            } else {
                // Another piece follows at once, or after "+".
                FIn.SkipBlanks();
                if (FIn.Peek() != '+')
                    break;
                FIn.Advance();
                FIn.SkipSpace();
                const int d = FIn.Peek();
                if (d != '\'' && d != '#')
                    FIn.Fail(FIn.Line(), FIn.Column(), "a string was expected after \"+\"");
            }
            spill();
        }
        if (spilled) {
            FOut.Write(FText);
            FOut.Patch(lengthAt, static_cast<std::uint32_t>(spilledBytes + FText.size()));
        } else if (wide) {
            FValue.push_back(static_cast<char>(TagWideString));
            AppendLittleEndian(FValue, FWide.size(), 4);
            for (const char16_t unit : FWide)
                AppendLittleEndian(FValue, unit, 2);
        } else if (FText.size() <= 255) {
            FValue.push_back(static_cast<char>(TagString));
            FValue.push_back(static_cast<char>(FText.size()));
            FValue += FText;
        } else {
            FValue.push_back(static_cast<char>(TagLongString));
            AppendLittleEndian(FValue, FText.size(), 4);
            if (FHook) {
                FValue += FText;
            } else {
                // Straight out, with nobody to ask about it.
                FOut.Write(FValue);
                FOut.Write(FText);
                FValue.clear();
            }
        }
    }

    // Pieces, "#" codes and "+" with the line ends after it, as far as they go in the lines
    // at hand, into FText, taken at one look each: stops before anything else, and before
    // what would take FText a block beyond where it stood (or beyond a block where it spills).
    void FastStringRun() {
        const std::uint8_t* p = FIn.Next();
        const std::uint8_t* const linesEnd = FIn.LinesEnd();
        const std::size_t cap = Spills() ? SpillBlock : FText.size() + SpillBlock;
        const std::size_t room = cap > FText.size() ? cap - FText.size() : 0;
        // The run's bytes, appended to FText at its end.
        if (!FRun)
            FRun.reset(new char[SpillBlock + 2 * detail::CopyBlockSize]);
        char* const run = FRun.get();
        std::size_t length = 0;
        // After the last piece or code taken, where the general reading may go on.
        const std::uint8_t* done = p;
        std::size_t doneLength = 0;
        std::int64_t lines = 0, doneLines = 0;
        const std::uint8_t* lineStart = nullptr;
        const std::uint8_t* doneLineStart = nullptr;
        while (length < room) {
            if (*p == '\'') {
                const std::uint8_t* const text = p + 1;
                const std::size_t left = room - length;
                const std::uint8_t* const scanLimit =
                    static_cast<std::size_t>(linesEnd - text) > left ? text + left : linesEnd;
                const std::uint8_t* const close = FindPieceEnd(text, scanLimit);
                if (close == scanLimit || *close != '\'')
                    break;
                const auto count = static_cast<std::size_t>(close - text);
                if (static_cast<std::size_t>(linesEnd - text) >= count + detail::CopyBlockSize)
                    detail::CopyInBlocks(run + length, text, count);
                else
                    std::memcpy(run + length, text, count);
                length += count;
                p = close + 1;
                if (*p == '\'')
                    run[length++] = '\''; // "''": the piece goes on after one apostrophe
            } else if (*p == '#') {
                const std::uint8_t* const digits = p + 1;
                const std::uint8_t* q = digits;
                std::uint32_t code = 0;
                while (IsDigit(*q) && q - digits < 5)
                    code = code * 10 + static_cast<std::uint32_t>(*q++ - '0');
                if (q == digits || IsDigit(*q) || (code > 126 && (FLaterKinds || code > 255)))
                    break;
                run[length++] = static_cast<char>(code);
                p = q;
            } else {
                // "+" and another piece, on this line or after line ends and blanks.
                const std::uint8_t* q = SkipLineBlanks(p);
                if (*q != '+')
                    break;
                q = SkipLineBlanks(q + 1);
                std::int64_t more = 0;
                const std::uint8_t* start = lineStart;
                for (;;) {
                    if (*q == '\r' && q[1] == '\n')
                        ++q;
                    if (*q != '\n')
                        break;
                    start = ++q;
                    ++more;
                    if (q == linesEnd)
                        break;
                    q = SkipLineBlanks(q);
                }
                if (q == linesEnd || (*q != '\'' && *q != '#'))
                    break;
                p = q;
                lines += more;
                lineStart = start;
                continue; // between "+" and a piece is no place to stop
            }
            done = p;
            doneLength = length;
            doneLines = lines;
            doneLineStart = lineStart;
        }
        FText.append(run, doneLength);
        FIn.MoveTo(done, doneLines, doneLineStart);
    }

    static std::u16string Utf16FromWindows1252Bytes(const std::string& text);

    enum class NumberKind { Integer32, Integer64, Float };

    // A number into FValue; an integer of 32 bits also into FNumber32.
    NumberKind ReadNumber(std::int64_t line, std::int64_t column) {
        bool negative = false;
        int c = FIn.Peek();
        if (c == '-' || c == '+') {
            negative = c == '-';
            FIn.Advance();
            c = FIn.Peek();
        }
        if (c == '$')
            return ReadHexNumber(negative, line, column);
        if (!IsDigit(c))
            FIn.Fail(FIn.Line(), FIn.Column(), "a digit was expected");
        // The common case first: an integer of a few digits.
        FDigits.clear();
        FIn.TakeDigits(FDigits, 19);
        c = FIn.Peek();
        if (!IsDigit(c) && c != '.' && c != 'E' && c != 'e' && c != 's' && c != 'c' && c != 'd' &&
            !IsNameChar(c)) {
            std::uint64_t magnitude = 0;
            for (const char digit : FDigits)
                magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit - '0');
            return WriteInteger(negative, magnitude, line, column);
        }
        detail::DecimalNumber number;
        number.Negative = negative;
        std::int64_t integerDigits = 0;
        bool isFloat = false;
        for (const char digit : FDigits) {
            if (digit != '0' || !number.Digits.empty()) {
                number.AppendDigit(digit);
                ++integerDigits;
            }
        }
        while (IsDigit(c = FIn.Peek())) {
            if (c != '0' || !number.Digits.empty()) {
                number.AppendDigit(static_cast<char>(c));
                ++integerDigits;
            }
            FIn.Advance();
        }
        std::int64_t point = integerDigits;
        if (c == '.') {
            isFloat = true;
            FIn.Advance();
            if (!IsDigit(FIn.Peek()))
                FIn.Fail(FIn.Line(), FIn.Column(), "a digit was expected after the decimal point");
            while (IsDigit(c = FIn.Peek())) {
                if (c != '0' || !number.Digits.empty())
                    number.AppendDigit(static_cast<char>(c));
                else
                    --point;
                FIn.Advance();
            }
        }
        if (c == 'E' || c == 'e') {
            isFloat = true;
            FIn.Advance();
            bool exponentNegative = false;
            c = FIn.Peek();
            if (c == '-' || c == '+') {
                exponentNegative = c == '-';
                FIn.Advance();
            }
            if (!IsDigit(FIn.Peek()))
                FIn.Fail(FIn.Line(), FIn.Column(), "a digit was expected in the exponent");
            std::int64_t exponent = 0;
            while (IsDigit(c = FIn.Peek())) {
                exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1000000000);
                FIn.Advance();
            }
            point += exponentNegative ? -exponent : exponent;
        }
        number.PointPosition = number.Digits.empty() ? 0 : point;
        c = FIn.Peek();
        char kind = 0;
        if (c == 's' || c == 'c' || c == 'd') {
            kind = static_cast<char>(c);
            FIn.Advance();
            c = FIn.Peek();
        }
        if (IsNameChar(c))
            FIn.Fail(FIn.Line(), FIn.Column(), "the number was expected to end here");
        if (kind != 0) {
            if (!FLaterKinds)
                FIn.Fail(line, column, "a single, currency or date value needs the later kinds");
            return WriteLaterFloat(kind, number, line, column);
        }
        if (isFloat) {
            const std::optional<Extended> value = detail::DecimalToExtended(number);
            if (!value)
                FIn.Fail(line, column, "the float is out of range");
            AppendExtended(*value);
            return NumberKind::Float;
        }
        // An integer: its digits are all there is. One of more than 19 digits is a float, as
        // the conversion writes no integer of them.
        if (number.Digits.size() > 19 || number.Sticky) {
            const std::optional<Extended> value = detail::DecimalToExtended(number);
            if (!value)
                FIn.Fail(line, column, "the float is out of range");
            AppendExtended(*value);
            return NumberKind::Float;
        }
        std::uint64_t magnitude = 0;
        for (const char digit : number.Digits)
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit - '0');
        return WriteInteger(negative, magnitude, line, column);
    }

    NumberKind ReadHexNumber(bool negative, std::int64_t line, std::int64_t column) {
        FIn.Advance();
        if (HexDigitValue(FIn.Peek()) < 0)
            FIn.Fail(FIn.Line(), FIn.Column(), "a hexadecimal digit was expected after \"$\"");
        std::uint64_t magnitude = 0;
        int digits = 0;
        bool leading = true;
        while (HexDigitValue(FIn.Peek()) >= 0) {
            const int h = HexDigitValue(FIn.Peek());
            if (h != 0 || !leading) {
                leading = false;
                ++digits;
            }
            magnitude = (magnitude << 4) | static_cast<std::uint64_t>(h);
            FIn.Advance();
            if (digits > 16)
                FIn.Fail(line, column, "the integer does not fit 64 bits");
        }
        if (IsNameChar(FIn.Peek()))
            FIn.Fail(FIn.Line(), FIn.Column(), "the number was expected to end here");
        // Up to eight digits are a 32-bit pattern: $FFFFFFFF is -1.
        if (digits <= 8)
            magnitude = static_cast<std::uint64_t>(static_cast<std::int64_t>(
                static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude))));
        std::int64_t value = static_cast<std::int64_t>(magnitude);
        if (negative)
            value = static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(value));
        return WriteSigned(value, line, column);
    }

    void AppendExtended(const Extended& value) {
        FValue.push_back(static_cast<char>(TagExtended));
        AppendLittleEndian(FValue, value.Significand, 8);
        AppendLittleEndian(FValue, value.SignExponent, 2);
    }

    // A decimal integer: of 32 bits an integer, of 64 bits a 64-bit integer where the later
    // kinds are read; and otherwise the extended float whose text it is (the conversion writes
    // a float of up to 15 integer digits so), exactly.
    NumberKind WriteInteger(bool negative, std::uint64_t magnitude, std::int64_t line,
                            std::int64_t column) {
        const std::uint64_t limit = std::uint64_t{1} << 63;
        const bool fits64 = magnitude < limit || (magnitude == limit && negative);
        const auto value = negative ? static_cast<std::int64_t>(0 - magnitude)
                                    : static_cast<std::int64_t>(magnitude);
        const bool fits32 = fits64 && value >= std::numeric_limits<std::int32_t>::min() &&
                            value <= std::numeric_limits<std::int32_t>::max();
        if (fits32 || (fits64 && FLaterKinds))
            return WriteSigned(value, line, column);
        Extended x = detail::FromUnsigned(magnitude);
        if (negative)
            x.SignExponent |= 0x8000;
        AppendExtended(x);
        return NumberKind::Float;
    }

    NumberKind WriteSigned(std::int64_t value, std::int64_t line, std::int64_t column) {
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            FNumber32 = static_cast<std::int32_t>(value);
            AppendInteger(FValue, FNumber32);
            return NumberKind::Integer32;
        }
        if (!FLaterKinds)
            FIn.Fail(line, column, "an integer beyond 32 bits needs the later kinds");
        FValue.push_back(static_cast<char>(TagInt64));
        AppendLittleEndian(FValue, static_cast<std::uint64_t>(value), 8);
        return NumberKind::Integer64;
    }

    NumberKind WriteLaterFloat(char kind, const detail::DecimalNumber& number, std::int64_t line,
                               std::int64_t column) {
        if (kind == 's') {
            const std::optional<std::uint32_t> bits = detail::DecimalToSingle(number);
            if (!bits)
                FIn.Fail(line, column, "the float is out of range");
            FValue.push_back(static_cast<char>(TagSingle));
            AppendLittleEndian(FValue, *bits, 4);
        } else if (kind == 'd') {
            std::optional<std::uint64_t> bits = detail::DecimalToDouble(number);
            // The largest double's text has 15 digits, which lie beyond it.
            if (!bits && number.Digits == "179769313486232" && number.PointPosition == 309)
                bits = (number.Negative ? 0xFFEFFFFFFFFFFFFF : 0x7FEFFFFFFFFFFFFF);
            if (!bits)
                FIn.Fail(line, column, "the float is out of range");
            FValue.push_back(static_cast<char>(TagDate));
            AppendLittleEndian(FValue, *bits, 8);
        } else {
            std::optional<std::int64_t> amount = detail::DecimalToInt64(number);
            // The extremes' text has 15 digits, which lie just beyond them.
            if (!amount && number.Digits == "922337203685478" && number.PointPosition == 19)
                amount = number.Negative ? std::numeric_limits<std::int64_t>::min()
                                         : std::numeric_limits<std::int64_t>::max();
            if (!amount)
                FIn.Fail(line, column, "the currency value does not fit 64 bits");
            FValue.push_back(static_cast<char>(TagCurrency));
            AppendLittleEndian(FValue, static_cast<std::uint64_t>(*amount), 8);
        }
        return NumberKind::Float;
    }

    FormTextInput FIn;
    StreamOutput FOut;
    const bool FLaterKinds;
    const TStoredValueHook& FHook;
    // The value being read, encoded; a record being written; names and texts being read.
    std::string FValue;
    std::string FRecord;
    std::string FName;
    std::string FText;
    std::string FDigits;
    std::u16string FWide;
    std::unique_ptr<char[]> FRun; // what FastStringRun takes, made when first needed
    std::int32_t FNumber32 = 0;
    // Only while a hook asks: the steps to the value, the children counted at each open object.
    std::vector<PlaceRecord> FPlace;
    std::vector<std::int32_t> FChildCounts;
    std::vector<TFormPlaceStep> FSteps;
    std::int64_t FValueLine = 0;
};

} // namespace

} // namespace vorlith

#include "text/Windows1252.h"

namespace vorlith {
namespace {

std::u16string FormTextCompiler::Utf16FromWindows1252Bytes(const std::string& text) {
    std::u16string units;
    units.reserve(text.size());
    for (const char c : text)
        units.push_back(Utf16FromWindows1252(static_cast<unsigned char>(c)));
    return units;
}

} // namespace

void FormTextToStream(TStream& input, TStream& output, const TFormStreamOptions& options) {
    if (&input == &output)
        throw EStreamError("The input and the output are one stream");
    FormTextCompiler compiler(input, output, options);
    compiler.Run();
}

} // namespace vorlith
