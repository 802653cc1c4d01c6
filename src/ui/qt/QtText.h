// Windows-1252 and UTF-8 text as Qt's strings, for every Qt program and drawing: the one place
// where 8-bit text becomes the characters it stands for.
#pragma once

#include <QChar>
#include <QString>
#include <string_view>

namespace vorlith {

// 8-bit text as the Windows-1252 characters it stands for. With linesPerBlock, every CR LF
// becomes a line break: "\n" after every linesPerBlock-th line and the line separator U+2028
// after the others, so that a long text makes few paragraphs of a text document. A document
// takes several times longer to fill with a paragraph per line than with blocks of lines.
QString QStringFrom1252(std::string_view text, int linesPerBlock = 0);
// UTF-8 text as the characters it stands for.
QString QStringFromUtf8(std::string_view text);

// The same for a text given in pieces, no piece ending between a CR and its LF.
class Windows1252Decoder {
public:
    explicit Windows1252Decoder(int linesPerBlock) : FLinesPerBlock(linesPerBlock) {}
    // Writes the characters of bytes at out, which has room for bytes.size() of them, and
    // returns the end of what it wrote.
    QChar* Decode(std::string_view bytes, QChar* out);

private:
    int FLinesPerBlock;
    int FLinesInBlock = 0;
};

} // namespace vorlith
