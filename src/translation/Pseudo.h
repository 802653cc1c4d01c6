// Pseudo-translation: every text made about a third longer and its letters accented, so that a
// caption that a translation would cut shows up before any translation exists.
#pragma once

#include "translation/CodePage.h"

#include <string>
#include <string_view>

namespace vorlith {

// "[" text "]" with its letters accented where the code page holds the accented letter (null:
// every one), padded with middle dots ("·", or "." where the code page has none) to a third
// more characters. An accelerator ("&" and the letter after it, "&&") and a format specifier
// ("%s", "%d", "%-10.2f", "%%", "%0:s") are kept as they are. The text is UTF-8.
std::string PseudoTranslation(std::string_view text, const TCodePage* codePage);

} // namespace vorlith
