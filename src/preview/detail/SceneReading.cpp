/*
 * Reads typed values out of a form's property tree and derives layout facts from them: pages,
 * margins and bevel edges. The small readers share one rule, that a missing value and one of the
 * wrong kind are treated alike, so callers need no test of their own. PagesOf, MarginsOf and
 * BevelEdgesOf are built on those readers. Nothing is changed or cached, and the pages found are
 * pointers into the tree, which must outlive them.
 */
#include "preview/detail/SceneReading.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vorlith {

int IntegerOf(const TFormObject& object, std::string_view name, int absent) {
    const TFormValue* value = object.Find(name);
    // A number beyond 32 bits is held at the nearer limit: 3000000000 gives 2147483647.
    return value && value->Kind == TFormValue::Integer
               ? Clamped(value->Int, std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max())
               : absent;
}

bool BooleanOf(const TFormObject& object, std::string_view name, bool absent) {
    const TFormValue* value = object.Find(name);
    return value && value->Kind == TFormValue::Boolean ? value->Int != 0 : absent;
}

std::string IdentOf(const TFormObject& object, std::string_view name, std::string_view absent) {
    const TFormValue* value = object.Find(name);
    return std::string(value && value->Kind == TFormValue::Ident ? std::string_view(value->Text)
                                                                 : absent);
}

std::vector<std::string> StringsOf(const TFormObject& object, std::string_view name) {
    const TFormValue* value = object.Find(name);
    std::vector<std::string> strings;
    if (value && value->Kind == TFormValue::List) {
        strings.reserve(value->Elements.size());
        for (const TFormValue& element : value->Elements)
            strings.push_back(Utf8TextOf(element));
    }
    return strings;
}

int IdentIndexOf(const TFormObject& object, std::string_view name, TEnumNames names, int absent) {
    return EnumValue(names, IdentOf(object, name)).value_or(absent);
}

// Only presence counts, so a stored Left of 0 is enough.
bool HasBounds(const TFormObject& object) {
    for (std::string_view name : {"Left", "Top", "Width", "Height"})
        if (object.Find(name))
            return true;
    return false;
}

// A class that KindByName maps to TPage still passes when it stores ActivePage or PageIndex, since
// the exclusion covers the name test alone.
bool IsPageLike(const TFormObject& container) {
    const std::string_view name = container.ClassName;
    const bool family = name.find("Page") != std::string_view::npos ||
                        name.find("Notebook") != std::string_view::npos ||
                        name.find("Tab") != std::string_view::npos;
    // A page is no container of pages, though its name is of the family.
    return (family && KindByName(name).KindClass != "TPage") || container.Find("ActivePage") ||
           container.Find("PageIndex");
}

TPages PagesOf(const TFormObject& container) {
    TPages pages;
    for (const TFormObject& child : container.Children)
        if (const TKindByName kind = KindByName(child.ClassName);
            (!HasBounds(child) && kind.Match != TKindByName::NotControl) ||
            kind.KindClass == "TPage")
            pages.Pages.push_back(&child);
    if (pages.Pages.empty())
        return pages;
    const std::string active = IdentOf(container, "ActivePage");
    // The empty test keeps an unnamed page from matching a missing ActivePage.
    for (const TFormObject* page : pages.Pages)
        if (!active.empty() && page->Name == active)
            pages.Active = page;
    const int index = IntegerOf(container, "PageIndex", 0);
    // PageIndex counts among the pages collected above, not among all children. With three pages,
    // an index of 5 or -1 shows the first.
    if (!pages.Active)
        pages.Active =
            pages.Pages[index >= 0 && static_cast<std::size_t>(index) < pages.Pages.size()
                            ? static_cast<std::size_t>(index)
                            : 0];
    return pages;
}

TEdges MarginsOf(const TFormObject& object) {
    if (!BooleanOf(object, "AlignWithMargins", false))
        return {};
    // Each side defaults to 3 by itself: with only Margins.Left stored as 10, the result is 10, 3,
    // 3, 3.
    const auto side = [&](std::string_view name) {
        return Clamped(IntegerOf(object, name, 3), 0, 4096);
    };
    return {side("Margins.Left"), side("Margins.Top"), side("Margins.Right"),
            side("Margins.Bottom")};
}

TBevelKind BevelKindOf(const TFormObject& object) {
    return static_cast<TBevelKind>(IdentIndexOf(object, "BevelKind", BevelKindNames, bkNone));
}

TEdges BevelEdgesOf(const TFormObject& object) {
    const TBevelKind kind = BevelKindOf(object);
    if (kind == bkNone)
        return {};
    const int width = kind == bkFlat ? 1 : 2;
    const TFormValue* edges = object.Find("BevelEdges");
    // Without a stored set all sides are drawn: four names give the mask 15. Bits 0 to 3 must
    // stand for left, top, right and bottom, the order of the return below. Mask 5 with width 2
    // gives 2, 0, 2, 0.
    const unsigned sides = edges && edges->Kind == TFormValue::Set
                               ? KnownSetBits(BevelEdgeNames, edges->Strings)
                               : (1u << std::size(BevelEdgeNames)) - 1;
    const auto side = [&](int edge) { return (sides >> edge & 1u) ? width : 0; };
    return {side(0), side(1), side(2), side(3)};
}

} // namespace vorlith
