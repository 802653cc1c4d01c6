// How a text view shows a line too long to lay out exactly and at the cost of short lines: in
// rows of WrappedRowSize characters, every row but the last ending in WrapMark and a line break
// of the view's own. Neither the mark nor those breaks are part of the text: what a view copies
// or saves leaves them out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlith {

// Wider than the lines that the conversion writes but for a rare long set, and narrow enough
// that a row of the widest glyphs stays far inside the coordinates that any text layout keeps
// exactly, and that a screenful of rows costs a view little more to lay out and draw than a
// screenful of short lines.
inline constexpr std::size_t WrappedRowSize = 512;

// Ends each row of a wrapped line but its last, before the view's line break: a character that
// no Windows-1252 text holds, so that it is told apart from the text.
inline constexpr char16_t WrapMark = u'\u21A9';

// The rows after the first that a line of size characters is shown in.
constexpr std::size_t WrapsOfLine(std::size_t size) noexcept {
    return size > WrappedRowSize ? (size - 1) / WrappedRowSize : 0;
}

// Windows-1252 text whose line breaks are all CR LF as UTF-16 for a text view of the system's
// wide characters: its long lines in rows, each row of a wrapped line but its last ending in
// WrapMark and CR LF.
std::u16string WrappedUtf16FromWindows1252(std::string_view text);

// The characters of a text view's text, or of a piece of it, less the wrap marks and the line
// break that follows each (CR LF, CR, LF, or a line or paragraph separator): the text's own
// characters.
std::u16string WithoutWrapMarks(std::u16string_view shown);

} // namespace vorlith
