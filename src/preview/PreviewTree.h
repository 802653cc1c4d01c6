// A form's layout as its preview reads it: the form document, read within the preview's
// bounds on what a hostile stream can make it hold.
#pragma once

#include "formdocument/FormDocument.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vorlith {

// Whether the binary value of a property holds pictures that the preview draws: a picture's
// data (a name ending in ".Data") or an image list's bitmap.
bool KeepsPictureBytes(std::string_view propertyName);

// Objects kept with their properties; the objects beyond them are read and only counted.
inline constexpr int MaxPreviewObjects = 3000;
// Values kept in the whole document, the elements of lists and sets and the items of
// collections included; the values beyond them are read and left out.
inline constexpr int MaxPreviewValues = 200000;

// How a preview reads a form: within MaxPreviewObjects and MaxPreviewValues, the later value
// kinds allowed, lists keeping their strings alone, binary values only the pictures of
// KeepsPictureBytes.
TFormLimits PreviewFormLimits();

// Reads a whole form stream as a preview does. Raises what the conversion to form text raises
// for a stream that is not a readable form: EReadError with the reader's message, or
// SNestingTooDeep when objects, lists and collections nest deeper than the conversion goes.
TFormDocument ReadPreviewTree(std::span<const std::uint8_t> stream);

} // namespace vorlith
