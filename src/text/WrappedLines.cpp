/*
 * Lays long lines of Windows-1252 text out in rows for a text view, and undoes this for what the
 * view hands back. Both ways rest on WrapMark, which the text itself cannot hold, to tell an added
 * break from a real one.
 */
#include "text/WrappedLines.h"

#include "text/Windows1252.h"

namespace vorlith {

std::u16string WrappedUtf16FromWindows1252(std::string_view text) {
    std::u16string shown;
    shown.reserve(text.size() + 3 * (text.size() / WrappedRowSize));
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            shown += u"\r\n";
            ++i;
            column = 0;
            continue;
        }
        // Tested only when one more character follows, so a line of 512 characters stays whole and
        // one of 513 gets a single mark.
        if (column == WrappedRowSize) {
            (shown += WrapMark) += u"\r\n";
            column = 0;
        }
        shown += c < 0x80 ? char16_t(c) : Utf16FromWindows1252(c);
        ++column;
    }
    return shown;
}

std::u16string WithoutWrapMarks(std::u16string_view shown) {
    std::u16string text;
    text.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != WrapMark) {
            text += shown[i];
            continue;
        }
        const std::u16string_view rest = shown.substr(i + 1);
        // A piece may end at the mark or inside the break; whatever is there is dropped.
        if (rest.starts_with(u"\r\n"))
            i += 2;
        else if (!rest.empty() && (rest[0] == u'\r' || rest[0] == u'\n' || rest[0] == u'\u2028' ||
                                   rest[0] == u'\u2029'))
            ++i;
    }
    return text;
}

} // namespace vorlith
