// What a reader of a form text moves through: its lines, the objects that its object and end lines
// open and close, the pieces of a line that its structure colours, and the places where a text
// searched for stands. Read from the text alone, whose line breaks are all CR LF, in one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

// One object of a form text: its object line (or inherited or inline line), its end line and its
// place among its parent's objects. Lines count from 0.
struct TFormTextObject {
    std::size_t HeaderLine = 0;
    // The end line that closes it; the text's last line when none does.
    std::size_t EndLine = 0;
    // The enclosing object; -1 for one at the outer level.
    int Parent = -1;
    // Its place among its parent's children.
    int Row = 0;
    // Where its label, "Name: Class", stands in the text.
    std::size_t LabelStart = 0;
    std::size_t LabelSize = 0;
    // An inherited or inline line rather than an object line.
    bool Inherited = false;
};

class TFormTextIndex {
public:
    // Object lines nested deeper than this open no object: a text that nests so deep is none
    // that the conversion writes.
    static constexpr std::size_t MaxDepth = 1024;

    TFormTextIndex() = default;
    explicit TFormTextIndex(std::string_view text);

    // The lines: those that CR LF ends, and a last one without it when the text has one.
    std::size_t LineCount() const noexcept { return FLineStarts.size() - 1; }
    // Where the line starts in the text; LineStart(LineCount()) is the text's end.
    std::size_t LineStart(std::size_t line) const noexcept { return FLineStarts[line]; }
    // The line that holds the byte at offset; the last line for the text's end.
    std::size_t LineOfOffset(std::size_t offset) const noexcept;

    // The text as a text view holds it: each CR LF one character, and a line longer than
    // WrappedRowSize in rows, each row but the last followed by two characters of the view's own
    // (WrapMark and a line break). The character of a byte and the byte of a character; the
    // characters around a row's end stand for the byte that begins the next row.
    std::size_t CharacterOfOffset(std::size_t offset) const noexcept;
    std::size_t LineOfCharacter(std::size_t character) const noexcept;
    std::size_t OffsetOfCharacter(std::size_t character) const noexcept;
    // The character where the line starts; CharacterOfLine(LineCount()) is the text's end.
    std::size_t CharacterOfLine(std::size_t line) const noexcept {
        return FLineStarts[line] - line + 2 * WrapsBefore(line);
    }

    // The objects in the order of their object lines, each after its parent.
    const std::vector<TFormTextObject>& Objects() const noexcept { return FObjects; }
    // The children of object, in order; of -1, the objects at the outer level.
    std::span<const int> ChildrenOf(int object) const noexcept;
    // The innermost object whose lines hold line; -1 when none does.
    int ObjectAtLine(std::size_t line) const noexcept;

private:
    // The rows after their first of the lines before line.
    std::size_t WrapsBefore(std::size_t line) const noexcept;
    struct TWrappedLine {
        std::size_t Line;
        // The rows after their first of the wrapped lines up to this one, this one's included.
        std::size_t WrapsThrough;
    };
    const TWrappedLine* WrappedLine(std::size_t line) const noexcept;

    std::vector<std::size_t> FLineStarts{0};
    // The few lines too long for one row, in order.
    std::vector<TWrappedLine> FWrapped;
    std::vector<TFormTextObject> FObjects;
    // The children of every object one after another, those of object i from FChildStarts[i + 1]:
    // the objects at the outer level come first.
    std::vector<int> FChildren;
    std::vector<std::size_t> FChildStarts{0};
};

// The label of an object line, "Name: Class" (or the class alone), with what stands before it
// and a child position after it left out; empty when the line is no object line.
std::string_view ObjectLineLabel(std::string_view line, bool* inherited = nullptr);

// One property of an object as its text gives it: the name, and the value as written on the
// property's line, a value that goes on over more lines folded into one ("( ... )" for a list,
// "< ... >" for a collection, "{ ... }" for binary data, "'...' + ..." for a long string), and
// one too long for a row of the text view cut after the row, " ..." in place of the rest.
struct TFormTextProperty {
    std::string_view Name;
    std::string Value;
};
// The properties of an object of index, in the order of its text (its own, not its children's).
std::vector<TFormTextProperty> PropertiesOf(const TFormTextIndex& index, std::string_view text,
                                            int object);

// The pieces of one line of form text (without its CR LF) that its structure tells apart.
enum class TTextPiece : std::uint8_t { Keyword, Name, ClassName, String, Number, Binary };
struct TTextSpan {
    std::size_t Start;
    std::size_t Size;
    TTextPiece Piece;
};
// Appends the pieces of line to spans; the rest of the line is plain text. Looks at nothing but
// the line, so that any line can be coloured alone.
void StructureOfLine(std::string_view line, std::vector<TTextSpan>& spans);

// A text to look for in 8-bit text, with or without telling upper from lower case (for the
// letters of Windows-1252).
class TTextSearch {
public:
    TTextSearch(std::string pattern, bool matchCase);
    bool Empty() const noexcept { return FPattern.empty(); }
    std::size_t Size() const noexcept { return FPattern.size(); }

    // Where the first match at or after from starts; npos for none.
    std::size_t Next(std::string_view text, std::size_t from) const noexcept;
    // Where the last match that starts before before starts; npos for none.
    std::size_t Previous(std::string_view text, std::size_t before) const noexcept;
    // The matches in text, overlapping ones too, and those of them that start before position.
    struct TCount {
        std::size_t Total = 0;
        std::size_t Before = 0;
    };
    TCount Count(std::string_view text, std::size_t position) const noexcept;

private:
    unsigned char Fold(unsigned char c) const noexcept { return FFold[c]; }

    std::string FPattern; // folded
    unsigned char FFold[256];
    // The longest proper border of each prefix of the pattern, forwards and backwards.
    std::vector<std::size_t> FForward;
    std::vector<std::size_t> FBackward;
};

} // namespace vorlith
