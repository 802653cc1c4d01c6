// The text of the numbers in form text: integers in decimal, extended floats in the general
// layout with 15 significant digits.
#pragma once

#include "formstream/Extended.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlith {

// The longest texts the two operations produce.
inline constexpr std::size_t MaxIntegerText = 11;
inline constexpr std::size_t MaxExtendedText = 23;

// Writes value in decimal into out (room for MaxIntegerText characters); returns the length.
std::size_t IntegerToText(std::int32_t value, char* out) noexcept;
std::string IntegerToText(std::int32_t value);

// The process-wide decimal point of float text. It starts as the decimal separator of the
// user's locale; RefreshDecimalPointChar reads the locale again.
extern char DecimalPointChar;
void RefreshDecimalPointChar();

// Writes value in the general layout into out (room for MaxExtendedText characters) with the
// given decimal point; returns the length. Raises EInvalidOp for an unnormal value.
std::size_t ExtendedToText(const Extended& value, char decimalPoint, char* out);
std::string ExtendedToText(const Extended& value, char decimalPoint);
// The same with DecimalPointChar as the decimal point.
std::string ExtendedToText(const Extended& value);

} // namespace vorlith
