/*
 * Reads a form's text once into tables of line starts, wrapped lines and nested objects, and
 * answers later questions from those tables, mostly by binary search. Offsets count the text's own
 * bytes, while characters count as the view shows them, with two more for each wrap of a long
 * line; the conversions between the two rest on the running totals in FWrapped. Objects refer to
 * the text by line and offset, so PropertiesOf must be given the same text that the index was
 * built from. StructureOfLine works on a single line without the index, sharing ObjectLineLabel
 * with the constructor, and TTextSearch looks for a pattern in either direction with tables
 * prepared once.
 */
#include "formwindow/FormTextIndex.h"

#include "text/Windows1252.h"
#include "text/WrappedLines.h"

#include <algorithm>
#include <cctype>

namespace vorlith {

namespace {

constexpr std::string_view Keywords[] = {"object ", "inherited ", "inline "};

// For an empty line or one of blanks alone the search gives npos, the largest size_t, and the
// minimum turns that into the line's size, so the result can be passed to substr.
std::size_t IndentOf(std::string_view line) noexcept {
    return std::min(line.find_first_not_of(' '), line.size());
}

bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// Capitals only: a line with lower-case hexadecimal digits is not taken for a binary one by
// IsBinaryLine.
bool IsHexDigit(char c) noexcept {
    return IsDigit(c) || (c >= 'A' && c <= 'F');
}

// The size of the child position " [n]" that ends label, 0 when it has none.
std::size_t ChildPositionSize(std::string_view label) noexcept {
    if (label.size() < 4 || label.back() != ']')
        return 0;
    const std::size_t open = label.rfind(" [");
    // At least one character must stand between the brackets, or number.front() below would read
    // an empty view. "A: B [12]" has open at 4 and gives 5; " [-]" passes here but is refused once
    // its sign is removed.
    if (open == std::string_view::npos || open + 3 >= label.size())
        return 0;
    std::string_view number = label.substr(open + 2, label.size() - open - 3);
    if (number.front() == '-')
        number.remove_prefix(1);
    if (number.empty() || !std::all_of(number.begin(), number.end(), IsDigit))
        return 0;
    return label.size() - open;
}

} // namespace

// Gives the label as a view into line, so that callers can find its place by subtracting data
// pointers. With no keyword the view has a null data pointer and inherited is left as it was; a
// keyword with nothing after it gives an empty view whose pointer is not null.
std::string_view ObjectLineLabel(std::string_view line, bool* inherited) {
    const std::string_view rest = line.substr(IndentOf(line));
    for (const std::string_view keyword : Keywords) {
        if (!rest.starts_with(keyword))
            continue;
        // True for "inline " as well as for "inherited "; only "object " gives false.
        if (inherited)
            *inherited = keyword != Keywords[0];
        std::string_view label = rest.substr(keyword.size());
        label.remove_suffix(ChildPositionSize(label));
        return label;
    }
    return {};
}

TFormTextIndex::TFormTextIndex(std::string_view text) {
    // Only a CR and LF together end a line. A line end that closes the text starts no further
    // line: "a\r\nb\r\n" adds 3 here and then the size, 6, below.
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2))
        if (at + 2 < text.size())
            FLineStarts.push_back(at + 2);
    // The text's size stands as one more start after the last line's, so that FLineStarts[line +
    // 1] is the end of any line, its line end included.
    if (!text.empty())
        FLineStarts.push_back(text.size());

    // Object lines open objects at the indentation of their depth, and an end line at the
    // indentation of the innermost open object closes it; collection items, whose end lines
    // stand deeper, and every other line leave them as they are.
    std::vector<int> open;
    // Slot 0 counts the objects of the outer level and slot i + 1 the children of object i, so a
    // Parent of -1 needs no case of its own.
    std::vector<int> childCounts(1, 0);
    for (std::size_t line = 0; line < LineCount(); ++line) {
        std::string_view content =
            text.substr(FLineStarts[line], FLineStarts[line + 1] - FLineStarts[line]);
        if (content.ends_with("\r\n"))
            content.remove_suffix(2);
        // WrapsThrough is a running total over this line and all before it. Entries are added in
        // line order, which the binary searches in WrappedLine and WrapsBefore rely on.
        if (const std::size_t wraps = WrapsOfLine(content.size()))
            FWrapped.push_back(
                {line, wraps + (FWrapped.empty() ? 0 : FWrapped.back().WrapsThrough)});
        const std::size_t indent = IndentOf(content);
        // With MaxDepth objects open, a deeper object line is passed over; its end line stands too
        // deep to match the test below, so it closes none of the open objects by mistake.
        if (indent == 2 * open.size() && open.size() < MaxDepth) {
            TFormTextObject object;
            const std::string_view label = ObjectLineLabel(content, &object.Inherited);
            if (label.data() != nullptr && !label.empty()) {
                object.HeaderLine = line;
                // Holds until the object's end line is met, so an object that is never closed
                // reaches to the last line.
                object.EndLine = LineCount() - 1;
                object.Parent = open.empty() ? -1 : open.back();
                object.Row = childCounts[static_cast<std::size_t>(object.Parent + 1)]++;
                object.LabelStart = static_cast<std::size_t>(label.data() - text.data());
                object.LabelSize = label.size();
                // The index is taken before the object is added, so it is the one that the object
                // will have. Objects thus stand in the order of their header lines, parents before
                // children, as ObjectAtLine needs.
                open.push_back(static_cast<int>(FObjects.size()));
                FObjects.push_back(object);
                childCounts.push_back(0);
                continue;
            }
        }
        if (!open.empty() && indent + 2 == 2 * open.size() && content.substr(indent) == "end") {
            FObjects[static_cast<std::size_t>(open.back())].EndLine = line;
            open.pop_back();
        }
    }

    // Each object's children in one block: the outer level's first, then every object's in
    // the objects' order.
    FChildStarts.resize(childCounts.size() + 1, 0);
    // Running sums turn the counts into the places where the blocks start. With objects 0 and 2 on
    // the outer level and 1 inside 0, the counts 2, 1, 0, 0 give the starts 0, 2, 3, 3, 3, and
    // FChildren becomes 0, 2, 1.
    for (std::size_t i = 0; i < childCounts.size(); ++i)
        FChildStarts[i + 1] = FChildStarts[i] + static_cast<std::size_t>(childCounts[i]);
    FChildren.resize(FObjects.size());
    for (std::size_t i = 0; i < FObjects.size(); ++i) {
        const TFormTextObject& object = FObjects[i];
        FChildren[FChildStarts[static_cast<std::size_t>(object.Parent + 1)] +
                  static_cast<std::size_t>(object.Row)] = static_cast<int>(i);
    }
}

std::size_t TFormTextIndex::LineOfOffset(std::size_t offset) const noexcept {
    if (LineCount() == 0)
        return 0;
    // The last entry is the text's size and no line's start; leaving it out puts an offset at or
    // past the end of the text on the last line.
    const auto after = std::upper_bound(FLineStarts.begin(), FLineStarts.end() - 1, offset);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - FLineStarts.begin() - 1, 0));
}

const TFormTextIndex::TWrappedLine* TFormTextIndex::WrappedLine(std::size_t line) const noexcept {
    const auto at =
        std::lower_bound(FWrapped.begin(), FWrapped.end(), line,
                         [](const TWrappedLine& w, std::size_t l) { return w.Line < l; });
    return at != FWrapped.end() && at->Line == line ? &*at : nullptr;
}

// Finds the first wrapped line at or after line and takes the total of the entry before it, so the
// line's own wraps are not counted. WrapsThrough less this is the count of a line's own wraps.
std::size_t TFormTextIndex::WrapsBefore(std::size_t line) const noexcept {
    if (FWrapped.empty())
        return 0;
    const auto at =
        std::lower_bound(FWrapped.begin(), FWrapped.end(), line,
                         [](const TWrappedLine& w, std::size_t l) { return w.Line < l; });
    return at == FWrapped.begin() ? 0 : (at - 1)->WrapsThrough;
}

std::size_t TFormTextIndex::CharacterOfOffset(std::size_t offset) const noexcept {
    const std::size_t line = LineOfOffset(offset);
    const std::size_t column = offset - std::min(offset, FLineStarts[line]);
    std::size_t rows = 0;
    if (const TWrappedLine* wrapped = WrappedLine(line))
        rows = std::min(column / WrappedRowSize, wrapped->WrapsThrough - WrapsBefore(line));
    return CharacterOfLine(line) + column + 2 * rows;
}

// The reverse of CharacterOfOffset. The view's two characters at a wrap have no offset of their
// own and give the start of the next row: columns WrappedRowSize, + 1 and + 2 of the view all
// become column WrappedRowSize of the line.
std::size_t TFormTextIndex::OffsetOfCharacter(std::size_t character) const noexcept {
    const std::size_t line = LineOfCharacter(character);
    std::size_t column = character - std::min(character, CharacterOfLine(line));
    if (const TWrappedLine* wrapped = WrappedLine(line)) {
        // Each row but the last takes its characters and the two of the view's own.
        const std::size_t wraps = wrapped->WrapsThrough - WrapsBefore(line);
        const std::size_t row = std::min(column / (WrappedRowSize + 2), wraps);
        std::size_t within = column - row * (WrappedRowSize + 2);
        // The last row is not cut, since the characters after it are the line's own line end.
        if (row < wraps)
            within = std::min(within, WrappedRowSize);
        column = row * WrappedRowSize + within;
    }
    return FLineStarts[line] + column;
}

std::size_t TFormTextIndex::LineOfCharacter(std::size_t character) const noexcept {
    // The character where a line starts grows with the line.
    std::size_t low = 0;
    std::size_t high = LineCount();
    // The line sought stays in [low, high): low's start is not past the character, unless low is
    // still 0, and high is the line count or a line that starts after it. A text without lines
    // gives 0.
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (CharacterOfLine(middle) <= character)
            low = middle;
        else
            high = middle;
    }
    return low;
}

// Takes -1 for the outer level, as Parent does, and gives an empty span for an index out of range.
std::span<const int> TFormTextIndex::ChildrenOf(int object) const noexcept {
    const auto slot = static_cast<std::size_t>(object + 1);
    // The first test is needed beside the second: for -2 the slot is the largest size_t, and slot
    // + 1 would wrap to 0 and pass.
    if (object < -1 || slot + 1 >= FChildStarts.size())
        return {};
    return std::span<const int>(FChildren).subspan(FChildStarts[slot],
                                                   FChildStarts[slot + 1] - FChildStarts[slot]);
}

// Starts from the last object whose header is at or before the line, which is the innermost one
// unless it has already closed. Header and end lines belong to their object; -1 means that the
// line is outside every object.
int TFormTextIndex::ObjectAtLine(std::size_t line) const noexcept {
    const auto after =
        std::upper_bound(FObjects.begin(), FObjects.end(), line,
                         [](std::size_t l, const TFormTextObject& o) { return l < o.HeaderLine; });
    int object = static_cast<int>(after - FObjects.begin()) - 1;
    // The objects that open before the line and close before it too are left for their
    // parents; nesting is bounded by MaxDepth.
    while (object >= 0 && FObjects[static_cast<std::size_t>(object)].EndLine < line)
        object = FObjects[static_cast<std::size_t>(object)].Parent;
    return object;
}

// The structure of a line

namespace {

// Whether rest, a line less its indentation, is a line of a binary value of 32 bytes or more:
// 32 bytes' hexadecimal digits, or up to as many ended by "}" on the value's last line. A number
// has digits alone too, but never so many, and never a "}" after them.
bool IsBinaryLine(std::string_view rest) noexcept {
    constexpr std::size_t LineDigits = 64;
    const bool last = rest.ends_with('}');
    if (last)
        rest.remove_suffix(1);
    return !rest.empty() && rest.size() % 2 == 0 &&
           (last ? rest.size() <= LineDigits : rest.size() == LineDigits) &&
           std::all_of(rest.begin(), rest.end(), IsHexDigit);
}

// Adds the pieces from at onwards in their order. Each piece is found by its first character
// alone, and end starts one past at, so a character that begins no piece, such as a blank or a
// bracket, is passed over without a span.
void ValuePieces(std::string_view line, std::size_t at, std::vector<TTextSpan>& spans) {
    const std::size_t size = line.size();
    while (at < size) {
        const char c = line[at];
        std::size_t end = at + 1;
        if (c == '\'') {
            // A doubled apostrophe needs no case of its own: 'a''b' becomes two String pieces that
            // touch. A piece that is not closed runs to the end of the line.
            const std::size_t close = line.find('\'', end);
            end = close == std::string_view::npos ? size : close + 1;
            spans.push_back({at, end - at, TTextPiece::String});
        } else if (c == '#' && end < size && IsDigit(line[end])) {
            while (end < size && IsDigit(line[end]))
                ++end;
            spans.push_back({at, end - at, TTextPiece::String});
        } else if (c == '{') {
            // The first line of a binary value that goes on has no "}", so the piece takes the
            // rest of it; the lines after it are known by IsBinaryLine.
            const std::size_t close = line.find('}', end);
            end = close == std::string_view::npos ? size : close + 1;
            spans.push_back({at, end - at, TTextPiece::Binary});
        } else if (IsDigit(c) || (c == '-' && end < size && IsDigit(line[end]))) {
            // A sign belongs to the number only just after an E: "-1.5E+3" is one piece, while
            // "1-2" is "1" and then "-2". Looking at end - 1 is possible since end is already past
            // at.
            while (end < size && (IsDigit(line[end]) || line[end] == '.' || line[end] == 'E' ||
                                  ((line[end] == '+' || line[end] == '-') && line[end - 1] == 'E')))
                ++end;
            spans.push_back({at, end - at, TTextPiece::Number});
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            // An identifier, as plain text; digits inside it are no number.
            while (end < size && (std::isalnum(static_cast<unsigned char>(line[end])) ||
                                  line[end] == '_' || line[end] == '.'))
                ++end;
        }
        at = end;
    }
}

} // namespace

// Appends to spans without clearing them, in rising order of place. The order of the tests
// matters: object lines, then end and item lines, then properties, then binary lines, and what is
// left is read as part of a value.
void StructureOfLine(std::string_view line, std::vector<TTextSpan>& spans) {
    const std::size_t indent = IndentOf(line);
    if (indent == line.size())
        return;
    const std::string_view rest = line.substr(indent);
    if (const std::string_view label = ObjectLineLabel(line); !label.empty()) {
        const std::size_t keyword = rest.find(' ');
        spans.push_back({indent, keyword, TTextPiece::Keyword});
        const std::size_t labelStart = static_cast<std::size_t>(label.data() - line.data());
        const std::size_t colon = label.find(": ");
        if (colon != std::string_view::npos) {
            spans.push_back({labelStart, colon, TTextPiece::Name});
            spans.push_back(
                {labelStart + colon + 2, label.size() - colon - 2, TTextPiece::ClassName});
        } else {
            spans.push_back({labelStart, label.size(), TTextPiece::ClassName});
        }
        // Whatever follows the label is the " [n]" that ObjectLineLabel cut off; two characters
        // before the number and one after it are left out. In "object A: B [12]" the label starts
        // at 7 with size 4, so the number starts at 13 with size 2.
        if (labelStart + label.size() < line.size())
            spans.push_back({labelStart + label.size() + 2,
                             line.size() - labelStart - label.size() - 3, TTextPiece::Number});
        return;
    }
    if (rest == "end" || rest == "end>" || rest == "item" || rest.starts_with("item [")) {
        // Only the word is marked: the ">" of "end>" gets no span, and the position of an item is
        // found by ValuePieces from its "[" on.
        spans.push_back({indent, rest.starts_with("item") ? 4u : 3u, TTextPiece::Keyword});
        if (rest.starts_with("item ["))
            ValuePieces(line, indent + 5, spans);
        return;
    }
    // A blank before the " = " means that it does not follow a property's name but stands inside
    // other text, as in 'x y = z', which is left to the tests below.
    if (const std::size_t equals = rest.find(" = ");
        equals != std::string_view::npos &&
        rest.substr(0, equals).find(' ') == std::string_view::npos) {
        spans.push_back({indent, equals, TTextPiece::Name});
        ValuePieces(line, indent + equals + 3, spans);
        return;
    }
    if (IsBinaryLine(rest)) {
        spans.push_back({indent, rest.size(), TTextPiece::Binary});
        return;
    }
    ValuePieces(line, indent, spans);
}

// Looking for text

TTextSearch::TTextSearch(std::string pattern, bool matchCase) : FPattern(std::move(pattern)) {
    for (int c = 0; c < 256; ++c) {
        const auto u = static_cast<unsigned char>(c);
        FFold[c] = matchCase ? u : Windows1252LowerCase(u);
    }
    // Folded once here, so that the searches need to fold only the text; the border tables must be
    // built after this, from the folded pattern.
    for (char& c : FPattern)
        c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
    // Knuth, Morris and Pratt's table, for the pattern and for it read backwards.
    const auto borders = [this](auto at) {
        std::vector<std::size_t> border(FPattern.size(), 0);
        for (std::size_t i = 1, k = 0; i < FPattern.size(); ++i) {
            while (k > 0 && at(i) != at(k))
                k = border[k - 1];
            if (at(i) == at(k))
                ++k;
            border[i] = k;
        }
        return border;
    };
    const std::size_t m = FPattern.size();
    FForward = borders([this](std::size_t i) { return FPattern[i]; });
    FBackward = borders([this, m](std::size_t i) { return FPattern[m - 1 - i]; });
}

// Finds the first match that starts at from or later; q is how many characters of the pattern
// match just before i. For "ABAC" in "ABABAC", the B at 3 fails against C, q falls from 3 to 1,
// and the match at 2 is found without reading any character twice.
std::size_t TTextSearch::Next(std::string_view text, std::size_t from) const noexcept {
    const std::size_t m = FPattern.size();
    if (m == 0 || from >= text.size())
        return std::string_view::npos;
    std::size_t q = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = static_cast<char>(Fold(static_cast<unsigned char>(text[i])));
        while (q > 0 && FPattern[q] != c)
            q = FForward[q - 1];
        if (FPattern[q] == c && ++q == m)
            return i + 1 - m;
    }
    return std::string_view::npos;
}

// Runs from the end towards the start, matching the pattern from its last character, so the first
// match completed is the last one that starts before before.
std::size_t TTextSearch::Previous(std::string_view text, std::size_t before) const noexcept {
    const std::size_t m = FPattern.size();
    if (m == 0 || before == 0 || m > text.size())
        return std::string_view::npos;
    // A match that starts before before ends at before - 1 + m at the latest.
    const std::size_t end = std::min(text.size(), before - 1 + m);
    std::size_t q = 0;
    for (std::size_t i = end; i-- > 0;) {
        const char c = static_cast<char>(Fold(static_cast<unsigned char>(text[i])));
        while (q > 0 && FPattern[m - 1 - q] != c)
            q = FBackward[q - 1];
        if (FPattern[m - 1 - q] == c && ++q == m)
            return i;
    }
    return std::string_view::npos;
}

// Counts matches that overlap too, and in Before those that start ahead of position: "ABA" in
// "ABABA" with position 2 gives a Total of 2 and a Before of 1.
TTextSearch::TCount TTextSearch::Count(std::string_view text, std::size_t position) const noexcept {
    TCount count;
    const std::size_t m = FPattern.size();
    if (m == 0)
        return count;
    std::size_t q = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = static_cast<char>(Fold(static_cast<unsigned char>(text[i])));
        while (q > 0 && FPattern[q] != c)
            q = FForward[q - 1];
        if (FPattern[q] == c && ++q == m) {
            ++count.Total;
            if (i + 1 - m < position)
                ++count.Before;
            // Falls back to the longest border, which may begin the next match; left at m, q would
            // index past the pattern's characters at the next step.
            q = FForward[q - 1];
        }
    }
    return count;
}

// Lists the properties that stand directly in the object, each with a shortened value for show. An
// index that names no object gives an empty list.
std::vector<TFormTextProperty> PropertiesOf(const TFormTextIndex& index, std::string_view text,
                                            int object) {
    std::vector<TFormTextProperty> properties;
    if (object < 0 || static_cast<std::size_t>(object) >= index.Objects().size())
        return properties;
    const TFormTextObject& o = index.Objects()[static_cast<std::size_t>(object)];
    const auto lineOf = [&](std::size_t line) {
        std::string_view whole =
            text.substr(index.LineStart(line), index.LineStart(line + 1) - index.LineStart(line));
        while (!whole.empty() && (whole.back() == '\n' || whole.back() == '\r'))
            whole.remove_suffix(1);
        return whole;
    };
    const auto indentOf = [](std::string_view line) {
        return std::min(line.find_first_not_of(' '), line.size());
    };
    // Its own lines end where its first child or its end line begins.
    const std::span<const int> children = index.ChildrenOf(object);
    std::size_t last = o.EndLine;
    // The children stand in the order of their lines, so the first one's header is enough; lines
    // after it are not searched for properties.
    if (!children.empty())
        last = std::min(last, index.Objects()[static_cast<std::size_t>(children[0])].HeaderLine);
    // Properties stand two blanks deeper than their object's header. Lines at another depth, such
    // as those of collection items, are passed over even when they hold " = ".
    const std::size_t own = indentOf(lineOf(o.HeaderLine)) + 2;
    for (std::size_t line = o.HeaderLine + 1; line < last && line < index.LineCount(); ++line) {
        const std::string_view first = lineOf(line);
        const std::size_t equals = first.find(" = ");
        if (indentOf(first) != own || equals == std::string_view::npos)
            continue;
        const std::string_view value = first.substr(equals + 3);
        TFormTextProperty property{first.substr(own, equals - own),
                                   std::string(value.substr(0, WrappedRowSize))};
        if (value.size() > WrappedRowSize)
            property.Value += " ...";
        // The lines that go on deeper than it belong to its value.
        std::size_t next = line + 1;
        while (next < last && indentOf(lineOf(next)) > own && !lineOf(next).empty())
            ++next;
        // A value over several lines is shown by its first line and its closing mark: "(" followed
        // by lines of which the last is "'b')" becomes "( ... )". The dots are added here only if
        // the cut above has not added them.
        if (next > line + 1) {
            const std::string_view end = lineOf(next - 1);
            if (value.size() <= WrappedRowSize)
                property.Value += " ...";
            if (!end.empty() && (end.back() == ')' || end.back() == '>' || end.back() == '}'))
                (property.Value += ' ') += end.back();
            // The loop's own step then goes to the first line after the value.
            line = next - 1;
        }
        properties.push_back(std::move(property));
    }
    return properties;
}

} // namespace vorlith
