#include "formstream/FormStreamToText.h"

#include "base/Exceptions.h"
#include "formstream/FormReader.h"
#include "formstream/FormTextWriter.h"
#include "formstream/NumberText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace vorlith {

namespace {

// A string's characters per line of form text, and a binary value's bytes per line.
constexpr std::size_t StringLineLength = 64;
constexpr std::size_t BinaryChunkSize = 32;
// A string's line written at its widest (every character a quoted piece of its own or "#39"),
// with room for the number text to work in and for copying in blocks.
constexpr std::size_t MaxStringLineText =
    3 * StringLineLength + MaxIntegerText + detail::CopyBlockSize;
// Strings up to this length are read whole before any of their text is written.
constexpr std::size_t HeldStringLength = FormReadAheadSize;

constexpr std::array<char, 512> MakeHexPairs() {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (int b = 0; b < 256; ++b) {
        pairs[2 * b] = digits[b >> 4];
        pairs[2 * b + 1] = digits[b & 15];
    }
    return pairs;
}
constexpr std::array<char, 512> HexPairs = MakeHexPairs();

// The indentation written at once, and room beyond it for copying in blocks.
constexpr std::size_t SpacesAtOnce = 128;
constexpr char Spaces[] = "                                                                "
                          "                                                                "
                          "                ";
static_assert(sizeof Spaces - 1 == SpacesAtOnce + detail::CopyBlockSize);

// Two uppercase hexadecimal digits for each of Count bytes, the high half first.
template <std::size_t Count> void WriteHex(const std::uint8_t* bytes, char* out) {
    for (std::size_t i = 0; i < Count; ++i)
        std::memcpy(out + 2 * i, &HexPairs[2 * bytes[i]], 2);
}

bool IsIntegerTag(std::uint8_t tag) {
    return tag >= TagInt8 && tag <= TagInt32;
}

// The state of one conversion and its steps. Every step works on this state alone.
class FormTextConversion {
public:
    FormTextConversion(TStream& input, TStream& output)
        : FReader(input, FormReadAheadSize), FWriter(output) {}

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
    void EmitProperty();
    void EmitValue();
    // Kept out of EmitValue, so that the common values pay for no more than they use and the
    // frames of nested values stay small.
    [[gnu::noinline]] void EmitList();
    [[gnu::noinline]] void EmitSet();
    [[gnu::noinline]] void EmitBinary();
    [[gnu::noinline]] void EmitCollection();
    [[gnu::noinline]] void EmitString();
    [[gnu::noinline]] void EmitFloat();
    [[gnu::noinline]] void EmitIdent();
    [[gnu::noinline]] void EmitPropertyName();
    void EmitStringLine(const std::uint8_t* text, std::size_t count);
    void EmitIndent() {
        const std::size_t count = FLevel > 0 ? 2 * static_cast<std::size_t>(FLevel) : 0;
        if (count <= SpacesAtOnce)
            FWriter.WriteBlocks(Spaces, count);
        else
            EmitDeepIndent(count);
    }
    void EmitDeepIndent(std::size_t count);
    void EmitNewLine();

    void EmitLineEnd() { FWriter.WriteLiteral("\r\n"); }
    void EmitInteger(std::int32_t value) {
        WriteUpTo<MaxIntegerText>([value](char* out) { return IntegerToText(value, out); });
    }
    void EnterNesting() {
        if (++FDepth > MaxNestingDepth)
            throw EReadError(SNestingTooDeep);
    }
    void LeaveNesting() { --FDepth; }

    // Writes what fill puts into a buffer of at most Max bytes; fill returns the count. The
    // text goes straight into the writer's buffer when there is room for Max bytes.
    template <std::size_t Max, class Fill> void WriteUpTo(Fill fill) {
        if (char* room = FWriter.Room(Max)) {
            FWriter.Commit(fill(room));
        } else {
            char local[Max];
            FWriter.Write(local, fill(local));
        }
    }

    // The reader and the writer are held here, not reached through references, because every
    // step uses them. Declared in this order so that the writer hands over its text before
    // the reader gives the input back, whether the conversion ends normally or by a failure.
    FormReader FReader;
    FormTextWriter FWriter;
    std::int32_t FLevel = 0;
    int FDepth = 0;
    // The names of the object line being written: the stream holds the class name first.
    char FClassName[NameBufferSize];
    char FObjectName[NameBufferSize];
    // A string read whole; kept between strings so that its room is made once.
    std::string FHeldString;
};

void FormTextConversion::EmitDeepIndent(std::size_t count) {
    while (count > 0) {
        const std::size_t n = std::min(count, SpacesAtOnce);
        FWriter.WriteBlocks(Spaces, n);
        count -= n;
    }
}

void FormTextConversion::EmitNewLine() {
    EmitLineEnd();
    EmitIndent();
}

void FormTextConversion::EmitObject() {
    EnterNesting();
    EmitObjectHeader();
    ++FLevel;
    while (!FReader.AtListEnd())
        EmitProperty();
    FReader.TakeListEnd();
    while (!FReader.AtListEnd())
        EmitObject();
    FReader.TakeListEnd();
    --FLevel;
    EmitIndent();
    FWriter.WriteLiteral("end\r\n");
    LeaveNesting();
}

void FormTextConversion::EmitObjectHeader() {
    const TObjectPrefix prefix = FReader.TakeObjectPrefix();
    const std::size_t classLength = FReader.TakeName(FClassName);
    const std::size_t nameLength = FReader.TakeName(FObjectName);
    EmitIndent();
    if (prefix.Flags & PrefixInherited)
        FWriter.WriteLiteral("inherited ");
    else
        FWriter.WriteLiteral("object ");
    if (nameLength > 0) {
        FWriter.WriteBlocks(FObjectName, nameLength);
        FWriter.WriteLiteral(": ");
    }
    FWriter.WriteBlocks(FClassName, classLength);
    if (prefix.Flags & PrefixChildPos) {
        FWriter.WriteLiteral(" [");
        EmitInteger(prefix.ChildPosition);
        FWriter.Write(']');
    }
    EmitLineEnd();
}

void FormTextConversion::EmitProperty() {
    EmitIndent();
    EmitPropertyName();
    FWriter.WriteLiteral(" = ");
    EmitValue();
    EmitLineEnd();
}

void FormTextConversion::EmitValue() {
    switch (FReader.PeekTag()) {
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
        throw EReadError(SInvalidPropertyValue);
    }
}

void FormTextConversion::EmitPropertyName() {
    WriteUpTo<NameBufferSize>([this](char* out) { return FReader.TakeName(out); });
}

void FormTextConversion::EmitIdent() {
    WriteUpTo<NameBufferSize>([this](char* out) { return FReader.TakeIdent(out); });
}

void FormTextConversion::EmitFloat() {
    const Extended value = FReader.TakeFloat();
    WriteUpTo<MaxExtendedText>([&value](char* out) { return ExtendedToText(value, '.', out); });
}

void FormTextConversion::EmitList() {
    EnterNesting();
    FReader.TakeTag();
    FWriter.Write('(');
    ++FLevel;
    while (!FReader.AtListEnd()) {
        EmitNewLine();
        EmitValue();
    }
    FReader.TakeListEnd();
    --FLevel;
    FWriter.Write(')');
    LeaveNesting();
}

void FormTextConversion::EmitSet() {
    FReader.TakeTag();
    FWriter.Write('[');
    bool first = true;
    for (;;) {
        char name[NameBufferSize];
        const std::size_t length = FReader.TakeName(name);
        if (length == 0)
            break;
        if (!first)
            FWriter.WriteLiteral(", ");
        FWriter.WriteBlocks(name, length);
        first = false;
    }
    FWriter.Write(']');
}

void FormTextConversion::EmitBinary() {
    FReader.TakeTag();
    FWriter.Write('{');
    ++FLevel;
    std::uint8_t countBytes[4];
    FReader.TakeBytes(countBytes, 4);
    std::int32_t count = static_cast<std::int32_t>(detail::LittleEndian32(countBytes));
    const bool multiLine = count >= static_cast<std::int32_t>(BinaryChunkSize);
    std::uint8_t chunk[BinaryChunkSize];
    while (count > 0) {
        if (multiLine)
            EmitNewLine();
        const std::size_t size =
            std::min<std::size_t>(static_cast<std::size_t>(count), BinaryChunkSize);
        const std::uint8_t* bytes = FReader.TakeInPlace(size);
        if (!bytes) {
            FReader.TakeBytes(chunk, size);
            bytes = chunk;
        }
        WriteUpTo<2 * BinaryChunkSize>([bytes, size](char* out) {
            // Whole chunks, nearly all of a long value, take a loop of a fixed count.
            if (size == BinaryChunkSize)
                WriteHex<BinaryChunkSize>(bytes, out);
            else
                for (std::size_t i = 0; i < size; ++i)
                    WriteHex<1>(bytes + i, out + 2 * i);
            return 2 * size;
        });
        count -= static_cast<std::int32_t>(size);
    }
    --FLevel;
    FWriter.Write('}');
}

void FormTextConversion::EmitCollection() {
    EnterNesting();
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
        while (!FReader.AtListEnd())
            EmitProperty();
        FReader.TakeListEnd();
        --FLevel;
        EmitIndent();
        FWriter.WriteLiteral("end");
    }
    FReader.TakeListEnd();
    --FLevel;
    FWriter.Write('>');
    LeaveNesting();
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
        length <= FReader.Buffered() || (length > HeldStringLength && FReader.KnownToHold(length));
    const std::uint8_t* held = nullptr;
    if (!streamed) {
        FHeldString.clear();
        FReader.AppendBytes(FHeldString, length);
        FHeldString.append(detail::CopyBlockSize, '\0'); // room for copying in blocks
        held = reinterpret_cast<const std::uint8_t*>(FHeldString.data());
    }
    ++FLevel;
    if (length > StringLineLength)
        EmitNewLine();
    std::uint8_t lineBuffer[StringLineLength + detail::CopyBlockSize];
    for (std::size_t done = 0; done < length; done += StringLineLength) {
        if (done > 0) {
            FWriter.WriteLiteral(" +");
            EmitNewLine();
        }
        const std::size_t count = std::min(length - done, StringLineLength);
        const std::uint8_t* line = held ? held + done : FReader.TakeInPlace(count);
        if (!line) {
            FReader.TakeBytes(lineBuffer, count);
            line = lineBuffer;
        }
        EmitStringLine(line, count);
    }
    --FLevel;
}

// One line of a string: quoted pieces for runs of printable characters, "#" forms for
// control characters and apostrophes. The text may be read up to detail::CopyBlockSize bytes
// beyond count.
void FormTextConversion::EmitStringLine(const std::uint8_t* text, std::size_t count) {
    WriteUpTo<MaxStringLineText>([text, count](char* out) {
        char* p = out;
        std::size_t i = 0;
        while (i < count) {
            const std::uint8_t c = text[i];
            if (c < 32 || c == '\'') {
                *p++ = '#';
                p += IntegerToText(c, p);
                ++i;
                continue;
            }
            const std::size_t start = i;
            do
                ++i;
            while (i < count && text[i] >= 32 && text[i] != '\'');
            *p++ = '\'';
            detail::CopyInBlocks(p, text + start, i - start);
            p += i - start;
            *p++ = '\'';
        }
        return static_cast<std::size_t>(p - out);
    });
}

} // namespace

void FormStreamToText(TStream& input, TStream& output) {
    FormTextConversion conversion(input, output);
    conversion.Run();
}

} // namespace vorlith
