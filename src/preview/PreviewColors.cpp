/*
 * Turns a form's stored colour into a QColor of the given palette. The top byte decides the way
 * taken: a system colour goes through a table of palette roles, one special value gives the
 * window's colour, and the rest are read as plain red, green and blue.
 */
#include "preview/PreviewColors.h"

#include <iterator>

namespace vorlith {

namespace {

// The palette's colour for each system colour, by its number.
QColor SystemColor(int index, const QPalette& p) {
    using R = QPalette::ColorRole;
    static constexpr R Roles[] = {
        R::Button, R::Dark,   R::Highlight,  R::Mid,         R::Window,
        R::Base,   R::Shadow, R::WindowText, R::Text,        R::HighlightedText,
        R::Window, R::Window, R::Dark,       R::Highlight,   R::HighlightedText,
        R::Window, R::Dark,   R::Text,       R::ButtonText,  R::Light,
        R::Light,  R::Shadow, R::Midlight,   R::ToolTipText, R::ToolTipBase,
        R::Window, R::Link,   R::Highlight,  R::Mid,         R::Highlight,
        R::Window,
    };
    if (index == 17) // grey text: the text of a disabled control
        return p.color(QPalette::Disabled, QPalette::Text);
    // The table ends at index 30; a higher number gets the window's colour instead of a read past
    // the array.
    if (index < 0 || index >= static_cast<int>(std::size(Roles)))
        return p.color(QPalette::Window);
    return p.color(QPalette::Active, Roles[index]);
}

} // namespace

QColor QtColorOf(TColor color, const QPalette& palette) {
    const auto bits = static_cast<std::uint32_t>(color);
    if ((bits & 0xFF000000) == 0x80000000)
        return SystemColor(static_cast<int>(bits & 0xFF), palette);
    if (bits == 0x20000000) // the default colour: the window's
        return palette.color(QPalette::Window);
    // Red is the lowest byte: 0x000000FF is pure red, 0x00FF0000 pure blue.
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>(bits >> 8 & 0xFF),
                  static_cast<int>(bits >> 16 & 0xFF));
}

} // namespace vorlith
