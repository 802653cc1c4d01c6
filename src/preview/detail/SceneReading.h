// How the scene reads a form's layout: property values with their defaults, the pages of a
// page-like container, margins and bevel edges. Only the scene and the reading of the form read
// the tree; drawings read the scene.
#pragma once

#include "formdocument/FormEnums.h"
#include "preview/PreviewLayout.h"
#include "preview/PreviewTree.h"
#include "ui/ComponentValues.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

// Property values as a preview reads them; a value of another kind counts as none.
int IntegerOf(const TFormObject& object, std::string_view name, int absent);
bool BooleanOf(const TFormObject& object, std::string_view name, bool absent);
std::string IdentOf(const TFormObject& object, std::string_view name, std::string_view absent = {});
std::vector<std::string> StringsOf(const TFormObject& object, std::string_view name);
// The value that an identifier value names among an enumeration's names; absent when it names
// none of them.
int IdentIndexOf(const TFormObject& object, std::string_view name, TEnumNames names, int absent);
// Whether the layout gives an object a place or a size of its own.
bool HasBounds(const TFormObject& object);

// A container whose children without bounds are its pages, filling it, one shown at a time:
// a class of the page and notebook family, or one that stores the page it shows.
bool IsPageLike(const TFormObject& container);

// The pages of a page-like container: its children without bounds that are controls (and those
// of the page family that have bounds), and the one it shows (named by ActivePage, else at
// PageIndex, else the first); null without pages.
struct TPages {
    std::vector<const TFormObject*> Pages;
    const TFormObject* Active = nullptr;
};
TPages PagesOf(const TFormObject& container);

// The margins that an aligned control keeps around it: its Margins where AlignWithMargins is
// set, none otherwise.
TEdges MarginsOf(const TFormObject& object);

// The edge that BevelKind draws around a control on the sides that BevelEdges names, and its
// width on each side.
TBevelKind BevelKindOf(const TFormObject& object);
TEdges BevelEdgesOf(const TFormObject& object);

// A colour property's value: a colour name or a number; nothing for any other value.
std::optional<TColor> ColorOf(const TFormValue* value);

} // namespace vorlith
