// The reading of form text for its reverse conversion: characters in blocks (or where a memory
// stream holds them), with the line and column of each, and runs of name characters, quoted
// pieces and hexadecimal digits taken at once; and whole lines, for the fast paths that take a
// line after one look at it.
#pragma once

#include "formstream/FormTextToStream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vorlith::detail {

// The characters of names, identifiers and dotted property names: every byte above the blank
// but the marks that end a name or begin another piece of the text.
constexpr bool IsNameCharOf(int c) noexcept {
    if (c <= ' ')
        return false;
    switch (c) {
    case '=':
    case ':':
    case ',':
    case '\'':
    case '#':
    case '+':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '<':
    case '>':
        return false;
    default:
        return true;
    }
}

struct NameCharTable {
    std::array<bool, 256> Is{};
    constexpr NameCharTable() {
        for (int c = 0; c < 256; ++c)
            Is[static_cast<std::size_t>(c)] = IsNameCharOf(c);
    }
};
inline constexpr NameCharTable NameChars;

// Of any character, -1 (the end of the text) included.
inline bool IsNameChar(int c) noexcept {
    return c >= 0 && NameChars.Is[static_cast<std::size_t>(c & 0xFF)];
}
inline bool IsNameByte(std::uint8_t c) noexcept {
    return NameChars.Is[c];
}

class FormTextInput {
public:
    static constexpr std::size_t BlockSize = 64 * 1024;

    // Reads a memory stream's bytes where they are, unless they are UTF-8.
    FormTextInput(TStream& input, bool utf8);

    // The next character (0 to 255), or -1 at the end of the text.
    int Peek() {
        if (FPosition < FLength)
            return FData[FPosition];
        return PeekSlow();
    }
    // Consumes the character that Peek gave (not at the end).
    void Advance() {
        const std::uint8_t c = FData[FPosition++];
        if (c == '\n') {
            ++FLine;
            FColumn = 1;
        } else if (c != '\r') { // a CR before a line feed takes no column
            ++FColumn;
        }
        if (FCapturing)
            FCapture.push_back(static_cast<char>(c));
    }

    // Blanks within a line (space, tab, CR), and blanks with line ends.
    void SkipBlanks() { Skip(false); }
    void SkipSpace() { Skip(true); }
    // At a line feed or at the end of the text, after the blanks have been skipped.
    bool AtLineEnd() {
        const int c = Peek();
        return c == '\n' || c < 0;
    }

    // Appends decimal digits until another character, or until out holds limit of them.
    void TakeDigits(std::string& out, std::size_t limit);
    // Appends name characters until another character, or until out holds limit of them.
    void TakeNameChars(std::string& out, std::size_t limit);
    // Appends the characters of a quoted piece up to its closing apostrophe, a line end or the
    // end of the text, which are left to be read; stops once out holds limit bytes.
    void TakeQuoted(std::string& out, std::size_t limit);
    // The same as UTF-16 code units, each character its Windows-1252 code point.
    void TakeQuotedWide(std::u16string& out, std::size_t limit);
    // The bytes of pairs of hexadecimal digits, over blanks and line ends, until another
    // character, a digit without its pair or limit bytes; returns the count written to to.
    std::size_t TakeHexLines(std::uint8_t* to, std::size_t limit);

    // Whole lines. LineInBuffer: whether the line that the next character is on ends, with its
    // line feed, within the bytes at hand (reading ahead if it must); then the characters from
    // Next() to that line feed may be looked at freely. Not while a value's text is kept.
    bool LineInBuffer() {
        if (FPosition < FLastLineEnd)
            return true;
        return LineInBufferSlow();
    }
    const std::uint8_t* Next() const noexcept { return FData + FPosition; }
    // Just after the last line feed at hand: every character before it may be looked at along
    // with the rest of its line.
    const std::uint8_t* LinesEnd() const noexcept { return FData + FLastLineEnd; }
    // Consumes up to next, having passed lines line feeds, the last of them just before
    // lineStart; none of the characters consumed on next's line is a CR.
    void MoveTo(const std::uint8_t* next, std::int64_t lines, const std::uint8_t* lineStart) {
        if (lines == 0) {
            FColumn += next - (FData + FPosition);
        } else {
            FLine += lines;
            FColumn = 1 + (next - lineStart);
        }
        FPosition = static_cast<std::size_t>(next - FData);
    }

    std::int64_t Line() const noexcept { return FLine; }
    std::int64_t Column() const noexcept { return FColumn; }
    // At the end of the text: the last line that holds a character.
    std::int64_t LastLine() const noexcept { return FColumn == 1 && FLine > 1 ? FLine - 1 : FLine; }

    [[noreturn]] static void Fail(std::int64_t line, std::int64_t column, const std::string& what);
    [[noreturn]] static void FailLine(std::int64_t line, const std::string& what);

    // Keeps the characters consumed from here on, for a value's text.
    void StartCapture() {
        FCapture.clear();
        FCapturing = true;
    }
    void StopCapture() { FCapturing = false; }
    // What was kept, without the blanks and line ends outside quoted pieces.
    std::string_view CapturedText();

private:
    void Skip(bool lineEnds);
    int PeekSlow();
    bool LineInBufferSlow();
    // Moves what is left to the front and reads more; false when nothing more comes.
    bool Refill();
    void DecodeUtf8();
    void Consumed(const std::uint8_t* first, std::size_t count, std::string* also);

    TStream& FInput;
    const bool FUtf8;
    std::unique_ptr<std::uint8_t[]> FBuffer;
    // The characters at hand: FBuffer's, or a memory stream's where it holds them.
    const std::uint8_t* FData = nullptr;
    bool FInPlace = false;
    std::size_t FPosition = 0;
    std::size_t FLength = 0;
    // Just after the last line feed at hand, 0 where none is.
    std::size_t FLastLineEnd = 0;
    bool FInputEnded = false;
    // UTF-8 read and not yet decoded, and the failure where decoding stopped.
    std::unique_ptr<std::uint8_t[]> FRaw;
    std::size_t FRawLength = 0;
    std::string FPendingFailure;
    std::int64_t FLine = 1;
    std::int64_t FColumn = 1;
    bool FCapturing = false;
    std::string FCapture;
    std::string FCaptured;
};

} // namespace vorlith::detail
