// The colours of a form: the class library's colour values, as a layout stores them.
#pragma once

#include "ui/ComponentValues.h"

namespace vorlith {

inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005);
inline constexpr TColor clBtnText = static_cast<TColor>(0x80000012);
inline constexpr TColor clHighlight = static_cast<TColor>(0x8000000D);
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
// No colour: a shape or text drawn with it is not drawn.
inline constexpr TColor clNone = 0x1FFFFFFF;

} // namespace vorlith
