// The reading of form text for its reverse conversion: characters in blocks, with the line and
// column of each, and runs of name characters, quoted pieces and hexadecimal digits taken at once.
#pragma once

#include "formstream/FormTextToStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vorlith::detail {

// The characters of names, identifiers and dotted property names: every byte above the blank
// but the marks that end a name or begin another piece of the text.
inline bool IsNameChar(int c) noexcept {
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

class FormTextInput {
public:
    static constexpr std::size_t BlockSize = 64 * 1024;

    FormTextInput(TStream& input, bool utf8);

    // The next character (0 to 255), or -1 at the end of the text.
    int Peek() {
        if (FPosition < FLength)
            return FBuffer[FPosition];
        return PeekSlow();
    }
    // Consumes the character that Peek gave (not at the end).
    void Advance() {
        const std::uint8_t c = FBuffer[FPosition++];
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
    // Appends the bytes of pairs of hexadecimal digits until another character or a lone
    // digit; true when out has grown by limit bytes and more digits follow.
    bool TakeHexPairs(std::string& out, std::size_t limit);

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
    // Moves what is left to the front and reads more; false when nothing more comes.
    bool Refill();
    void DecodeUtf8();
    void Consumed(const std::uint8_t* first, std::size_t count, std::string* also);

    TStream& FInput;
    const bool FUtf8;
    std::unique_ptr<std::uint8_t[]> FBuffer;
    std::size_t FPosition = 0;
    std::size_t FLength = 0;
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
