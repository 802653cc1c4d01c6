// Windows-1252 and UTF-8 text as Qt's strings, for every Qt program and drawing: the one place
// where 8-bit text becomes the characters it stands for.
#pragma once

#include <QChar>
#include <QString>
#include <cstddef>
#include <string_view>

namespace vorlith {

// 8-bit text as the Windows-1252 characters it stands for. With linesPerBlock, the text as a
// text view shows it: every CR LF becomes a line break, "\n" after every linesPerBlock-th line
// and the line separator U+2028 after the others, so that a long text makes few paragraphs of a
// text document (a document takes several times longer to fill with a paragraph per line than
// with blocks of lines); and a line longer than WrappedRowSize is shown in rows, each row but
// its last ending in WrapMark and "\n", so that no paragraph is longer than a row or a block of
// lines (text/WrappedLines.h).
QString QStringFrom1252(std::string_view text, int linesPerBlock = 0);
// UTF-8 text as the characters it stands for.
QString QStringFromUtf8(std::string_view text);

// The same for a text given in pieces, no piece ending between a CR and its LF.
class Windows1252Decoder {
public:
    explicit Windows1252Decoder(int linesPerBlock);
    // The characters that Decode may write for bytes.
    static std::size_t RoomFor(std::size_t bytes) noexcept;
    // Writes the characters of bytes at out, which has room for RoomFor(bytes.size()) of them,
    // and returns the end of what it wrote.
    QChar* Decode(std::string_view bytes, QChar* out);

private:
    int FLinesPerBlock;
    int FLinesInBlock = 0;
    // The characters of a row, and those of the row so far.
    std::size_t FRowSize;
    std::size_t FColumn = 0;
};

// The text of a text view or of a piece of it as the text holds it: without the wrap marks and
// the line break after each.
QString WithoutWrapMarks(const QString& shown);

} // namespace vorlith
