// The colours of this system's palette that a form's system colours stand for.
#pragma once

#include "preview/SceneColors.h"

#include <QColor>
#include <QPalette>

namespace vorlith {

// The colour that color stands for in this system's palette.
QColor QtColorOf(TColor color, const QPalette& palette);

} // namespace vorlith
