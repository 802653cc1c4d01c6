/*
 * Each number's text is written into a caller's buffer by one overload, and the string overloads
 * wrap that one around a local array of the longest length. Floats try a short path first and
 * otherwise go through a decimal record and its layout. Float text without an explicit decimal
 * point reads DecimalPointChar, so its result depends on when that was last refreshed.
 */
#include "formstream/NumberText.h"

#include "formstream/detail/DecimalConversion.h"
#include "formstream/detail/IntegerText.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace vorlith {

namespace {

constexpr int GeneralPrecision = 15;
constexpr int NoFractionLimit = 9999;

// The first character of the user's decimal separator, or '.' when the locale gives none; the
// process locale is not changed.
char LocaleDecimalPoint() noexcept {
#ifdef _WIN32
    char separator[8] = {};
    // The returned count includes the terminator, so 1 means an empty separator and 0 a failed
    // call.
    if (GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, separator, sizeof separator) > 1 &&
        separator[0] != '\0')
        return separator[0];
    return '.';
#else
    char result = '.';
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (locale != static_cast<locale_t>(0)) {
        // The text belongs to the locale object, so its first character is copied before
        // freelocale.
        const char* radix = nl_langinfo_l(RADIXCHAR, locale);
        if (radix != nullptr && radix[0] != '\0')
            result = radix[0];
        freelocale(locale);
    }
    return result;
#endif
}

} // namespace

char DecimalPointChar = LocaleDecimalPoint();

void RefreshDecimalPointChar() {
    DecimalPointChar = LocaleDecimalPoint();
}

std::size_t IntegerToText(std::int32_t value, char* out) noexcept {
    return static_cast<std::size_t>(detail::WriteInteger(value, out) - out);
}

std::string IntegerToText(std::int32_t value) {
    char text[MaxIntegerText];
    return std::string(text, IntegerToText(value, text));
}

std::size_t ExtendedToText(const Extended& value, char decimalPoint, char* out) {
    // A length of 0 means the short path declined the value, not that its text is empty.
    if (const std::size_t length =
            detail::ShortGeneralText(value, GeneralPrecision, NoFractionLimit, decimalPoint, out))
        return length;
    detail::DecimalRecord record =
        detail::ExtendedToDecimal(value, GeneralPrecision, NoFractionLimit);
    return detail::GeneralLayout(record, GeneralPrecision, decimalPoint, out);
}

std::string ExtendedToText(const Extended& value, char decimalPoint) {
    char text[MaxExtendedText];
    return std::string(text, ExtendedToText(value, decimalPoint, text));
}

std::string ExtendedToText(const Extended& value) {
    return ExtendedToText(value, DecimalPointChar);
}

} // namespace vorlith
