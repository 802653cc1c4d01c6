// The case folding of the resource lookup.
#pragma once

namespace vorlith::detail {

// Upper case as the resource lookup applies it to a name it is given. Only characters that
// 8-bit text can produce matter: ASCII a-z, the Latin-1 letters U+00E0-U+00FE (not U+00F7),
// U+00FF and the 1252 letters U+0161, U+0153, U+017E, U+0192. U+00B5 and U+00DF stay as they
// are: their upper cases lie outside the code page.
char16_t UpperCase(char16_t c) noexcept;

} // namespace vorlith::detail
