// How a text view shows lines too long for one row, and the text taken back from what it shows.
#include "text/WrappedLines.h"

#include "text/Windows1252.h"

#include <gtest/gtest.h>
#include <string>

namespace vorlith {
namespace {

// A line of size characters that tell their places apart, with a letter above ASCII in it.
std::string LineOf(std::size_t size) {
    std::string line(size, ' ');
    for (std::size_t i = 0; i < size; ++i)
        line[i] = i % 997 == 5 ? '\xE9' : static_cast<char>('a' + i % 26);
    return line;
}

TEST(WrappedLines, LongLinesAreShownInRowsEachMarkedAndTheMarksTakenOutGiveTheText) {
    const std::size_t W = WrappedRowSize;
    const struct {
        std::size_t Size;
        std::size_t Wraps;
    } cases[] = {{0, 0}, {1, 0}, {W, 0}, {W + 1, 1}, {2 * W, 1}, {2 * W + 1, 2}, {5 * W + 7, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        EXPECT_EQ(WrapsOfLine(c.Size), c.Wraps);
        // The line between two short ones, and as the last line, without CR LF.
        for (const bool last : {false, true}) {
            const std::string line = LineOf(c.Size);
            const std::string text = "ab\r\n" + line + (last ? "" : "\r\nz\r\n");
            const std::u16string shown = WrappedUtf16FromWindows1252(text);
            const std::u16string wide = Utf16FromWindows1252(text);
            EXPECT_EQ(WithoutWrapMarks(shown), wide);
            std::size_t marks = 0;
            std::size_t rowStart = 4;
            for (std::size_t at = shown.find(WrapMark); at != std::u16string::npos;
                 at = shown.find(WrapMark, at + 1), ++marks) {
                // Every row of the line but its last is a whole row, ended by the mark and CR LF.
                EXPECT_EQ(at - rowStart, W);
                EXPECT_EQ(shown.substr(at + 1, 2), u"\r\n");
                EXPECT_EQ(shown.substr(rowStart, W), wide.substr(4 + marks * W, W));
                rowStart = at + 3;
            }
            EXPECT_EQ(marks, c.Wraps);
            EXPECT_EQ(shown.size(), wide.size() + 3 * c.Wraps);
        }
    }
}

TEST(WrappedLines, EveryLineBreakAfterAMarkGoesWithIt) {
    const std::u16string m(1, WrapMark);
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"ab" + m + u"\r\ncd", u"abcd"},
        {u"ab" + m + u"\rcd" + m + u"\nef", u"abcdef"},
        {u"ab" + m + u"\u2029cd" + m + u"\u2028ef", u"abcdef"},
        // A mark that a selection ends with, and the text's own line breaks.
        {u"ab\r\ncd" + m, u"ab\r\ncd"},
        {u"ab\n\ncd", u"ab\n\ncd"},
        {u"ab" + m + u"\n\ncd", u"ab\ncd"},
    };
    for (const auto& [shown, text] : cases)
        EXPECT_EQ(WithoutWrapMarks(shown), text);
}

} // namespace
} // namespace vorlith
