// How the bytes of a text that the program shows stand for characters.
#pragma once

#include <cstdint>

namespace vorlith {

enum TTextEncoding : std::uint8_t {
    // Windows-1252: form names, form text and the program's own texts.
    teWindows1252,
    // As the system spells file names: a text that holds a path, its other characters ASCII.
    // On Windows this is the same code page as the other; elsewhere it is usually UTF-8.
    teFileName,
};

} // namespace vorlith
