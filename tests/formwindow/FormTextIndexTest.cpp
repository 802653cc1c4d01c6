// The index of a form text (its lines, objects and the object of each line), the pieces that
// colour a line, and the search, without a toolkit.
#include "formwindow/FormTextIndex.h"

#include "text/WrappedLines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorlith {
namespace {

// Lines joined with CR LF, each ended by it.
std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines)
        (text += line) += "\r\n";
    return text;
}

// The label is held as a start and a size in bytes of the indexed text, so text must be the one
// the index was built from. The object number is not checked here; callers pass one below
// Objects().size().
std::string LabelOf(const TFormTextIndex& index, std::string_view text, int object) {
    const TFormTextObject& o = index.Objects()[static_cast<std::size_t>(object)];
    return std::string(text.substr(o.LabelStart, o.LabelSize));
}

TEST(FormTextIndex, ObjectsAndTheObjectOfEveryLine) {
    const std::string text = Lines({
        "object Form1: TForm1",           // 0
        "  Caption = 'object X: T'",      // 1
        "  Items = <",                    // 2
        "    item",                       // 3
        "      Text = 'a'",               // 4
        "    end",                        // 5
        "    item [2]",                   // 6
        "    end>",                       // 7
        "  inherited Panel1: TPanel [2]", // 8
        "    object TButton",             // 9
        "      Lines = (",                // 10
        "        end)",                   // 11
        "    end",                        // 12
        "  end",                          // 13
        "  inline Frame1: TFrame1",       // 14
        "  end",                          // 15
        "end",                            // 16
    });
    const TFormTextIndex index(text);
    EXPECT_EQ(index.LineCount(), 17u);
    // An ASSERT and not an EXPECT, because the loop below indexes Objects() up to 3 and must not
    // run on a shorter list.
    ASSERT_EQ(index.Objects().size(), 4u);
    const std::vector<std::string> labels{"Form1: TForm1", "Panel1: TPanel", "TButton",
                                          "Frame1: TFrame1"};
    const std::vector<std::size_t> headers{0, 8, 9, 14}, ends{16, 13, 12, 15};
    // A parent is an index into Objects(), -1 for the outermost object. The row is the place among
    // the children of the same parent, so Frame1, the second child of Form1, has row 1 though it
    // is object 3.
    const std::vector<int> parents{-1, 0, 1, 0}, rows{0, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        const TFormTextObject& o = index.Objects()[std::size_t(i)];
        EXPECT_EQ(LabelOf(index, text, i), labels[std::size_t(i)]);
        EXPECT_EQ(o.HeaderLine, headers[std::size_t(i)]) << i;
        EXPECT_EQ(o.EndLine, ends[std::size_t(i)]) << i;
        EXPECT_EQ(o.Parent, parents[std::size_t(i)]) << i;
        EXPECT_EQ(o.Row, rows[std::size_t(i)]) << i;
        // Object 3 is written with "inline" and object 1 with "inherited"; the flag is set for
        // both keywords and clear for "object".
        EXPECT_EQ(o.Inherited, i == 1 || i == 3) << i;
    }
    EXPECT_EQ(std::vector<int>(index.ChildrenOf(-1).begin(), index.ChildrenOf(-1).end()),
              std::vector<int>{0});
    EXPECT_EQ(std::vector<int>(index.ChildrenOf(0).begin(), index.ChildrenOf(0).end()),
              (std::vector<int>{1, 3}));
    EXPECT_TRUE(index.ChildrenOf(2).empty());
    // There is no object 7; asking for its children gives an empty range, the same answer as for
    // the childless object 2.
    EXPECT_TRUE(index.ChildrenOf(7).empty());
    const std::vector<int> owners{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 1, 3, 3, 0};
    for (std::size_t line = 0; line < owners.size(); ++line)
        EXPECT_EQ(index.ObjectAtLine(line), owners[line]) << line;
}

TEST(FormTextIndex, PropertiesOfAnObjectFoldValuesOfManyLines) {
    // Each value that spans lines ends differently: the quoted ")" is part of 'Two)' or not
    // depending on the quote, "Width = 10" stands inside an item, and the text goes on after a
    // "+". None of their inner lines may come out as a property of the form.
    const std::string text = Lines({
        "object Form1: TForm1",
        "  Caption = 'Settings'",
        "  Items.Strings = (",
        "    'One'",
        "    'Two')",
        "  Columns = <",
        "    item",
        "      Width = 10",
        "    end>",
        "  Hint = 'a long text ' +",
        "    'goes on'",
        "  Picture.Data = {",
        "    0954506963747572}",
        "  object Child: TButton",
        "    Left = 8",
        "  end",
        "  Tag = 3",
        "end",
    });
    const TFormTextIndex index(text);
    std::vector<std::string> rows;
    for (const TFormTextProperty& p : PropertiesOf(index, text, 0))
        rows.push_back(std::string(p.Name) + "=" + p.Value);
    // Its properties end where its first child begins: the text writes them before its
    // children, and the child's are the child's.
    EXPECT_EQ(rows, (std::vector<std::string>{"Caption='Settings'", "Items.Strings=( ... )",
                                              "Columns=< ... >", "Hint='a long text ' + ...",
                                              "Picture.Data={ ... }"}));
    rows.clear();
    for (const TFormTextProperty& p : PropertiesOf(index, text, 1))
        rows.push_back(std::string(p.Name) + "=" + p.Value);
    EXPECT_EQ(rows, (std::vector<std::string>{"Left=8"}));
    // The text has objects 0 and 1, so 2 is just past the last and -1 is no object; both give an
    // empty list.
    EXPECT_TRUE(PropertiesOf(index, text, 2).empty());
    EXPECT_TRUE(PropertiesOf(index, text, -1).empty());
}

TEST(FormTextIndex, CharactersCountEachLineBreakOnce) {
    const std::string text = Lines({"object A: TA", "  X = 1", "end"});
    const TFormTextIndex index(text);
    // "object A: TA\n  X = 1\nend\n" as a text view holds it.
    const std::string shown = "object A: TA\n  X = 1\nend\n";
    // A CR LF is two bytes but one character of the view. Character 12 is the first break and maps
    // to byte 12, the CR; character 13 maps to byte 14. The way back must give the same character
    // for every one of them.
    for (std::size_t c = 0; c < shown.size(); ++c) {
        const std::size_t offset = index.OffsetOfCharacter(c);
        EXPECT_EQ(index.CharacterOfOffset(offset), c);
        if (shown[c] != '\n')
            EXPECT_EQ(text[offset], shown[c]) << c;
        else
            EXPECT_EQ(text.substr(offset, 2), "\r\n") << c;
    }
    EXPECT_EQ(index.LineOfCharacter(13), 1u);
    EXPECT_EQ(index.LineOfOffset(14), 1u);
    EXPECT_EQ(index.LineStart(2), 23u);
    // Each line starts after as many line breaks as lines before it; the last start is the end.
    const std::size_t lineCharacters[] = {0, 13, 21, 25};
    // The loop goes up to and including LineCount(), so with any count above 3 it would read past
    // the four entries of lineCharacters.
    ASSERT_EQ(index.LineCount(), 3u);
    for (std::size_t line = 0; line <= index.LineCount(); ++line)
        EXPECT_EQ(index.CharacterOfLine(line), lineCharacters[line]) << line;
}

TEST(FormTextIndex, CharactersCountTheMarksAndBreaksOfTheRowsOfLongLines) {
    const std::size_t W = WrappedRowSize;
    std::string members;
    // The members grow past three rows, so the line that holds them takes at least four rows and
    // has marks in its middle as well as near its end.
    for (int i = 0; members.size() < 3 * W + 100; ++i)
        (members += i ? ", m" : "m") += std::to_string(i);
    // The lengths stand on both sides of the limit: the line of W letters fills one row exactly
    // and gets no mark, while "  Y = " with W + 1 digits is W + 7 long and wraps into a second row
    // of 7 characters.
    const std::vector<std::string> lines = {"object A: TA", "  X = [" + members + "]",
                                            std::string(W, 'w'), "  Y = " + std::string(W + 1, '7'),
                                            "end"};
    std::string text;
    for (const std::string& line : lines)
        (text += line) += "\r\n";
    // The text as the view holds it: '~' for a mark, each row of a long line a line of its own.
    std::string shown;
    std::vector<std::size_t> lineCharacters;
    for (const std::string& line : lines) {
        lineCharacters.push_back(shown.size());
        // A row is followed by a mark when more of its line is left. For a line of exactly W
        // bytes, 0 + W < W is false, so a plain break ends it. An empty line would add no break at
        // all here, so the list above must hold none.
        for (std::size_t start = 0; start < line.size(); start += W)
            (shown += line.substr(start, W)) += start + W < line.size() ? "~\n" : "\n";
    }
    // One entry more than there are lines: the end of the shown text, which CharacterOfLine gives
    // for the line number LineCount().
    lineCharacters.push_back(shown.size());

    const TFormTextIndex index(text);
    ASSERT_EQ(index.LineCount(), lines.size());
    for (std::size_t line = 0; line <= lines.size(); ++line)
        EXPECT_EQ(index.CharacterOfLine(line), lineCharacters[line]) << line;
    for (std::size_t c = 0; c < shown.size(); ++c) {
        const std::size_t offset = index.OffsetOfCharacter(c);
        const std::size_t line = std::upper_bound(lineCharacters.begin(), lineCharacters.end(), c) -
                                 lineCharacters.begin() - 1;
        ASSERT_EQ(index.LineOfCharacter(c), line) << c;
        // No line of the text contains '~', so finding one means a mark. A break counts as the
        // view's own when it comes right after a mark; any other break is a CR LF of the text.
        const bool rowEnd = shown[c] == '~' || (shown[c] == '\n' && c > 0 && shown[c - 1] == '~');
        if (rowEnd) {
            // The mark and the view's break stand for the byte that begins the next row.
            const std::size_t next = shown.find('~', c) == c ? c + 2 : c + 1;
            // Here the mapping is not one to one: the mark at c and the break at c + 1 both give
            // the byte shown at c + 2, and that byte maps back to c + 2 alone.
            ASSERT_EQ(offset, index.OffsetOfCharacter(next)) << c;
            ASSERT_EQ(index.CharacterOfOffset(offset), next) << c;
        } else {
            ASSERT_EQ(index.CharacterOfOffset(offset), c) << c;
            if (shown[c] == '\n')
                ASSERT_EQ(text.substr(offset, 2), "\r\n") << c;
            else
                ASSERT_EQ(text[offset], shown[c]) << c;
        }
    }
    // Beside the long lines the objects and their lines are as ever.
    ASSERT_EQ(index.Objects().size(), 1u);
    EXPECT_EQ(index.Objects()[0].EndLine, 4u);
    EXPECT_EQ(index.ObjectAtLine(3), 0);
}

TEST(FormTextIndex, AValueTooLongForARowIsCutAfterIt) {
    // The value stays on one line, with its brackets as first and last byte, so it is shortened
    // for its length and not folded like a list of many lines.
    std::string longValue(3 * WrappedRowSize + 2, 'a');
    longValue.front() = '[';
    longValue.back() = ']';
    const std::string text =
        Lines({"object A: TA", "  X = " + longValue, "  Y = 1", "  Z = (",
               "    " + std::string(WrappedRowSize + 1, 'b'), "    'c')", "end"});
    const TFormTextIndex index(text);
    std::vector<std::string> rows;
    for (const TFormTextProperty& p : PropertiesOf(index, text, 0))
        rows.push_back(std::string(p.Name) + "=" + p.Value);
    // The cut is measured from the start of the value, not of the line: the first WrappedRowSize
    // bytes, then " ...". Y shows that the next property is still found, and Z that a long element
    // inside a folded list leaves no trace.
    EXPECT_EQ(rows, (std::vector<std::string>{"X=" + longValue.substr(0, WrappedRowSize) + " ...",
                                              "Y=1", "Z=( ... )"}));
}

TEST(FormTextIndex, AGarbledTextGivesABoundedIndex) {
    // No end lines, object lines at the wrong depth, a last line without CR LF, deep nesting.
    std::string text = "  object Early: T\r\nobject A: TA\r\n      object Skipped: T\r\n";
    // Each line is indented two more than the one before, 2, 4, 6 and so on, the right depth for a
    // child of the previous object. The indent therefore gives no reason to refuse any of them,
    // and the limit on depth is what stops the nesting.
    for (int i = 0; i < 3000; ++i)
        text += std::string(std::size_t(2 * (i + 1)), ' ') + "object D: T\r\n";
    text += "end";
    const TFormTextIndex index(text);
    // A counts towards the limit too, so the index holds A and the first MaxDepth - 1 objects
    // named D. Early and Skipped, at depths that do not fit, are not in it.
    EXPECT_EQ(index.Objects().size(), TFormTextIndex::MaxDepth);
    EXPECT_EQ(LabelOf(index, text, 0), "A: TA");
    EXPECT_EQ(index.Objects()[0].EndLine, index.LineCount() - 1);
    EXPECT_EQ(index.ObjectAtLine(0), -1);
    // The last line ends A and yet is owned by the innermost object kept, whose index is MaxDepth
    // - 1 because every kept object is the child of the one before.
    EXPECT_EQ(index.ObjectAtLine(index.LineCount() - 1), int(TFormTextIndex::MaxDepth) - 1);
    EXPECT_EQ(TFormTextIndex("").LineCount(), 0u);
    EXPECT_EQ(TFormTextIndex("").ObjectAtLine(0), -1);
}

TEST(FormTextIndex, PiecesOfALine) {
    // The spans of a case are its full list, as start, size and piece. In "  object Button1:
    // TButton" the keyword covers bytes 2 to 7, the name starts at 9 and the class at 18; blanks
    // and the colon lie in no span. A sign belongs to its number and braces to their binary value,
    // but the brackets round a child position are left out.
    const struct {
        std::string Line;
        std::vector<std::tuple<std::size_t, std::size_t, TTextPiece>> Spans;
    } cases[] = {
        {"  object Button1: TButton",
         {{2, 6, TTextPiece::Keyword}, {9, 7, TTextPiece::Name}, {18, 7, TTextPiece::ClassName}}},
        {"inherited P: TPanel [12]",
         {{0, 9, TTextPiece::Keyword},
          {10, 1, TTextPiece::Name},
          {13, 6, TTextPiece::ClassName},
          {21, 2, TTextPiece::Number}}},
        {"  end", {{2, 3, TTextPiece::Keyword}}},
        {"    end>", {{4, 3, TTextPiece::Keyword}}},
        {"    item [3]", {{4, 4, TTextPiece::Keyword}, {10, 1, TTextPiece::Number}}},
        {"  Caption = 'It'#39's' +",
         {{2, 7, TTextPiece::Name},
          {12, 4, TTextPiece::String},
          {16, 3, TTextPiece::String},
          {19, 3, TTextPiece::String}}},
        {"  Left = -12", {{2, 4, TTextPiece::Name}, {9, 3, TTextPiece::Number}}},
        {"  Color = clBtnFace", {{2, 5, TTextPiece::Name}}},
        {"  Small = {F0F1}", {{2, 5, TTextPiece::Name}, {10, 6, TTextPiece::Binary}}},
        {"    0A0B0C0D}", {{4, 9, TTextPiece::Binary}}},
        {"  Value = 1.5E+10", {{2, 5, TTextPiece::Name}, {10, 7, TTextPiece::Number}}},
        // Numbers whose digits are hexadecimal digits too, an even count of them.
        {"  Top = 16", {{2, 3, TTextPiece::Name}, {8, 2, TTextPiece::Number}}},
        {"  Tag = 1234", {{2, 3, TTextPiece::Name}, {8, 4, TTextPiece::Number}}},
        {"  Left = 120", {{2, 4, TTextPiece::Name}, {9, 3, TTextPiece::Number}}},
        {"    1234", {{4, 4, TTextPiece::Number}}}, // an element of a list
        {"    FACE", {}},                           // an identifier element
        // The lines of a binary value of 32 bytes or more, with every digit from A to F.
        {"    " + std::string(32, 'F') + std::string(16, 'E') + "0123456789ABCDEF",
         {{4, 64, TTextPiece::Binary}}},
        {"      F0FA}", {{6, 5, TTextPiece::Binary}}},
        {"  Data = {ABCDEF}", {{2, 4, TTextPiece::Name}, {9, 8, TTextPiece::Binary}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<TTextSpan> spans;
        StructureOfLine(c.Line, spans);
        // The sizes must agree before the loop reads both lists by the same index.
        ASSERT_EQ(spans.size(), c.Spans.size()) << c.Line;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].Start, std::get<0>(c.Spans[i])) << c.Line << " " << i;
            EXPECT_EQ(spans[i].Size, std::get<1>(c.Spans[i])) << c.Line << " " << i;
            EXPECT_EQ(spans[i].Piece, std::get<2>(c.Spans[i])) << c.Line << " " << i;
        }
    }
}

TEST(TextSearch, FindsForwardBackwardAndCounts) {
    const std::string text = "aaaa Caption CAPTION caf\xC9 caf\xE9";
    // The second argument asks for matching case. In the text "Caption" starts at 5 and "CAPTION"
    // at 13, which are the positions expected below.
    const TTextSearch any("caption", false), exact("Caption", true);
    EXPECT_EQ(any.Next(text, 0), 5u);
    EXPECT_EQ(any.Next(text, 6), 13u);
    EXPECT_EQ(any.Next(text, 14), std::string_view::npos);
    EXPECT_EQ(exact.Next(text, 6), std::string_view::npos);
    // Previous looks for a match that starts before the position, while Next accepts one that
    // starts at it. From 13 the match at 13 is therefore skipped and the one at 5 found.
    EXPECT_EQ(any.Previous(text, text.size()), 13u);
    EXPECT_EQ(any.Previous(text, 13), 5u);
    EXPECT_EQ(any.Previous(text, 5), std::string_view::npos);
    // Total covers the whole text whatever the position; Before counts the matches that start
    // before it, here the one at 5.
    EXPECT_EQ(any.Count(text, 6).Total, 2u);
    EXPECT_EQ(any.Count(text, 6).Before, 1u);
    EXPECT_EQ(exact.Count(text, text.size()).Total, 1u);
    // Overlapping matches, and the letters of Windows-1252 in both cases.
    const TTextSearch aa("aa", false);
    EXPECT_EQ(aa.Count(text, text.size()).Total, 3u);
    // A match needs only to start before the position and may reach past it: the one at 2 covers
    // bytes 2 and 3. The three matches in "aaaa" start at 0, 1 and 2.
    EXPECT_EQ(aa.Previous(text, 3), 2u);
    EXPECT_EQ(TTextSearch("CAF\xE9", false).Count(text, 0).Total, 2u);
    EXPECT_EQ(TTextSearch("CAF\xE9", true).Count(text, 0).Total, 0u);
    // An empty pattern is found nowhere, rather than at every position.
    EXPECT_EQ(TTextSearch("", false).Next(text, 0), std::string_view::npos);
    EXPECT_EQ(TTextSearch("longer than the whole text", false).Previous("short", 5),
              std::string_view::npos);
    // A pattern whose borders matter: the match after a false start inside it.
    EXPECT_EQ(TTextSearch("abab", true).Next("abaabab", 0), 3u);
    EXPECT_EQ(TTextSearch("abab", true).Previous("ababaab", 7), 0u);
}

TEST(FormTextIndex, TheLabelOfAnObjectLineLeavesItsChildPositionOut) {
    // One position at most is taken off the end, so "A: TA [12] [3]" keeps its "[12]". It must
    // follow a space and be a closed bracket round digits, with a minus sign allowed.
    const struct {
        std::string_view Line;
        std::string_view Label; // empty: no object line
        bool Inherited;
    } cases[] = {
        {"object Form1: TForm1", "Form1: TForm1", false},
        {"  object TButton", "TButton", false},
        {"  inherited Panel1: TPanel [0]", "Panel1: TPanel", true},
        {"    inline Frame1: TFrame1 [-1]", "Frame1: TFrame1", true},
        {"object A: TA [12] [3]", "A: TA [12]", false},
        {"object T [7]", "T", false},
        // What is no child position stays in the label.
        {"object A: TA []", "A: TA []", false},
        {"object A: TA [-]", "A: TA [-]", false},
        {"object A: TA [1x]", "A: TA [1x]", false},
        {"object A: TA[1]", "A: TA[1]", false},
        {"object A: TA [1", "A: TA [1", false},
        {"objects A: TA", "", false},
        {"  Caption = 'object X'", "", false},
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of what is expected, so the check below passes only if
        // the call has written it. For a line that is no object line its value is not looked at.
        bool inherited = !c.Inherited;
        EXPECT_EQ(ObjectLineLabel(c.Line, &inherited), c.Label) << c.Line;
        if (!c.Label.empty()) {
            EXPECT_EQ(inherited, c.Inherited) << c.Line;
        }
    }
    // The outline's label is the label alone.
    const std::string text = Lines({"object F: TF", "  inherited B: TB [4]", "  end", "end"});
    const TFormTextIndex index(text);
    ASSERT_EQ(index.Objects().size(), 2u);
    EXPECT_EQ(LabelOf(index, text, 1), "B: TB");
}

TEST(FormTextIndex, EveryOffsetUpToTheEndIsOnALine) {
    // With a last line break and without: the text's end belongs to the last line.
    for (const std::string& text : {Lines({"object A: TA", "end"}), std::string("ab\r\ncd")}) {
        const TFormTextIndex index(text);
        ASSERT_EQ(index.LineCount(), 2u) << text;
        for (std::size_t offset = 0; offset <= text.size(); ++offset) {
            const std::size_t line = index.LineOfOffset(offset);
            EXPECT_LE(index.LineStart(line), offset) << offset;
            EXPECT_EQ(line, offset < index.LineStart(1) ? 0u : 1u) << offset;
        }
        // The end is counted from the start of its line, so only the break before the last line is
        // folded into one character: 13 + (19 - 14) = 18 for the first text and 3 + (6 - 4) = 5
        // for the second.
        EXPECT_EQ(index.CharacterOfOffset(text.size()), text.size() - 1);
    }
}

// Every match of pattern in text, overlapping ones too, by trying every start.
std::vector<std::size_t> MatchesTriedOneByOne(std::string_view text, std::string_view pattern) {
    std::vector<std::size_t> starts;
    // The sum is compared, not a difference: text.size() - pattern.size() would wrap round for a
    // pattern longer than the text. The starts come out in rising order, which the binary search
    // over them needs.
    for (std::size_t at = 0; at + pattern.size() <= text.size(); ++at)
        if (text.substr(at, pattern.size()) == pattern)
            starts.push_back(at);
    return starts;
}

TEST(TextSearch, FindsWhatTryingEveryStartFinds) {
    // Every text of up to 9 letters a and b, every pattern of up to 5, from every position:
    // patterns with every shape of border, matches that overlap and matches at the position.
    const auto words = [](std::size_t longest) {
        // The list is extended while it is walked, so it is read by index; push_back may move the
        // strings and would break an iterator. Words of the longest length are not extended, which
        // ends the loop. words(9) gives 1023 words and words(5) gives 63, the empty one among
        // them.
        std::vector<std::string> all{""};
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].size() < longest)
                for (const char c : {'a', 'b'})
                    all.push_back(all[i] + c);
        return all;
    };
    const std::vector<std::string> texts = words(9), patterns = words(5);
    for (const std::string& pattern : patterns) {
        // The two sides differ by design for an empty pattern: the search finds nothing, while
        // trying every start would report a match at each.
        if (pattern.empty())
            continue;
        // One search object serves all the texts of its pattern, so anything it kept from one text
        // would show up as a wrong answer in the next.
        const TTextSearch search(pattern, true);
        for (const std::string& text : texts) {
            const std::vector<std::size_t> starts = MatchesTriedOneByOne(text, pattern);
            for (std::size_t position = 0; position <= text.size(); ++position) {
                // All the expected answers come from this one point in the list. For "aa" in
                // "aaaa" the starts are 0, 1, 2; from position 1 the next is 1, the previous 0 and
                // the count before it 1.
                const auto after = std::lower_bound(starts.begin(), starts.end(), position);
                const std::size_t next = after == starts.end() ? std::string_view::npos : *after;
                const std::size_t previous =
                    after == starts.begin() ? std::string_view::npos : *(after - 1);
                const TTextSearch::TCount count = search.Count(text, position);
                ASSERT_EQ(search.Next(text, position), next)
                    << pattern << " in " << text << " from " << position;
                ASSERT_EQ(search.Previous(text, position), previous)
                    << pattern << " in " << text << " before " << position;
                ASSERT_EQ(count.Total, starts.size()) << pattern << " in " << text;
                ASSERT_EQ(count.Before, std::size_t(after - starts.begin()))
                    << pattern << " in " << text << " before " << position;
            }
        }
    }
}

TEST(TextSearch, OverlappingStartsAndTheMatchTable) {
    // A false start that is itself the start of the match.
    const TTextSearch aab("aab", true);
    EXPECT_EQ(aab.Next("aaab", 0), 1u);
    EXPECT_EQ(aab.Previous("aaab", 4), 1u);
    EXPECT_EQ(aab.Count("aaab", 1).Total, 1u);
    EXPECT_EQ(aab.Count("aaab", 1).Before, 0u); // the match that starts at the position
    EXPECT_EQ(aab.Count("aaab", 2).Before, 1u);
    // Two matches that share "a", found only through the pattern's borders.
    const TTextSearch aabaaa("aabaaa", true);
    const std::string text = "aabaaabaaa";
    // The matches cover bytes 0 to 5 and 4 to 9, so bytes 4 and 5 belong to both. A search that
    // went on after the end of the first match would miss the second.
    EXPECT_EQ(aabaaa.Count(text, text.size()).Total, 2u);
    EXPECT_EQ(aabaaa.Next(text, 1), 4u);
    EXPECT_EQ(aabaaa.Next(text, 4), 4u);
    EXPECT_EQ(aabaaa.Previous(text, 4), 0u);
    // Moving from 4 to 5 brings in the match that starts at 4, since Previous leaves out one that
    // starts at the position itself.
    EXPECT_EQ(aabaaa.Previous(text, 5), 4u);
    EXPECT_EQ(aabaaa.Count(text, 4).Before, 1u);
}

TEST(TextSearch, FoldsTheLettersOfWindows1252AndNothingElse) {
    // The pairs that are no letters lie as far apart as real ones: 0xD7 and 0xF7 differ by 32 like
    // 'A' and 'a', 0x8B and 0x9B by 16 like 0x8A and 0x9A. Folding by a fixed distance over a
    // whole range would pass the letters and fail on these.
    const struct {
        unsigned char Upper, Lower;
        bool Letters;
    } pairs[] = {
        {'A', 'a', true},    {'Z', 'z', true},    {0xC0, 0xE0, true},  // À à
        {0xC9, 0xE9, true},  {0xDE, 0xFE, true},                       // É é, Þ þ
        {0x8A, 0x9A, true},  {0x8C, 0x9C, true},                       // Š š, Œ œ
        {0x8E, 0x9E, true},  {0x9F, 0xFF, true},                       // Ž ž, Ÿ ÿ
        {0xD7, 0xF7, false},                                           // × ÷
        {0xDF, 0xFF, false}, {0xBF, 0xDF, false},                      // ß ÿ, ¿ ß
        {'@', '`', false},   {'[', '{', false},   {0x8B, 0x9B, false}, // ‹ ›
        {0x8D, 0x9D, false}, {0x80, 0x90, false},
    };
    for (const auto& p : pairs) {
        const std::string upper(1, char(p.Upper)), lower(1, char(p.Lower));
        const std::string what = std::to_string(p.Upper) + "/" + std::to_string(p.Lower);
        // The byte searched for stands after an "x", so a match is at 1 and cannot be confused
        // with an answer of 0.
        const std::size_t folded = p.Letters ? 1u : std::string_view::npos;
        EXPECT_EQ(TTextSearch(upper, false).Next("x" + lower, 0), folded) << what;
        EXPECT_EQ(TTextSearch(lower, false).Next("x" + upper, 0), folded) << what;
        EXPECT_EQ(TTextSearch(upper, true).Next("x" + lower, 0), std::string_view::npos) << what;
        // The byte must be found as itself, which shows that a pair not found above was not
        // folded, and not that the byte cannot be searched for.
        EXPECT_EQ(TTextSearch(lower, false).Next("x" + lower, 0), 1u) << what;
    }
}

} // namespace
} // namespace vorlith
