// The names of the enumerations that stored layouts give as identifiers and set members, one
// table each, in the order of their values: name i is value i, and member i of a set type is
// bit i.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

using TEnumNames = std::span<const std::string_view>;

inline constexpr std::string_view AlignNames[] = {"alNone", "alTop",   "alBottom",
                                                  "alLeft", "alRight", "alClient"};
inline constexpr std::string_view AlignmentNames[] = {"taLeftJustify", "taRightJustify",
                                                      "taCenter"};
inline constexpr std::string_view BevelCutNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
inline constexpr std::string_view FormBorderStyleNames[] = {
    "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
inline constexpr std::string_view BorderIconNames[] = {"biSystemMenu", "biMinimize", "biMaximize",
                                                       "biHelp"};
inline constexpr std::string_view FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline",
                                                      "fsStrikeOut"};
inline constexpr std::string_view ScrollStyleNames[] = {"ssNone", "ssHorizontal", "ssVertical",
                                                        "ssBoth"};

// Those that only the preview reads.
inline constexpr std::string_view TextLayoutNames[] = {"tlTop", "tlCenter", "tlBottom"};
inline constexpr std::string_view StaticBorderStyleNames[] = {"sbsNone", "sbsSingle", "sbsSunken"};
inline constexpr std::string_view BitBtnKindNames[] = {
    "bkCustom", "bkOK",    "bkCancel", "bkHelp",   "bkYes", "bkNo",
    "bkClose",  "bkAbort", "bkRetry",  "bkIgnore", "bkAll"};
inline constexpr std::string_view ComboBoxStyleNames[] = {
    "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"};
inline constexpr std::string_view CheckBoxStateNames[] = {"cbUnchecked", "cbChecked", "cbGrayed"};
inline constexpr std::string_view BevelShapeNames[] = {
    "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"};
inline constexpr std::string_view ShapeTypeNames[] = {"stRectangle",   "stSquare",  "stRoundRect",
                                                      "stRoundSquare", "stEllipse", "stCircle"};
inline constexpr std::string_view TabPositionNames[] = {"tpTop", "tpBottom", "tpLeft", "tpRight"};
inline constexpr std::string_view TickMarkNames[] = {"tmBottomRight", "tmTopLeft", "tmBoth"};
inline constexpr std::string_view ToolButtonStyleNames[] = {"tbsButton", "tbsCheck", "tbsDropDown",
                                                            "tbsSeparator", "tbsDivider"};
inline constexpr std::string_view BevelKindNames[] = {"bkNone", "bkTile", "bkSoft", "bkFlat"};
inline constexpr std::string_view BevelEdgeNames[] = {"beLeft", "beTop", "beRight", "beBottom"};
inline constexpr std::string_view BorderStyleNames[] = {"bsNone", "bsSingle"};
inline constexpr std::string_view BevelStyleNames[] = {"bsLowered", "bsRaised"};
inline constexpr std::string_view BrushStyleNames[] = {"bsSolid",    "bsClear",     "bsHorizontal",
                                                       "bsVertical", "bsFDiagonal", "bsBDiagonal",
                                                       "bsCross",    "bsDiagCross"};
inline constexpr std::string_view PenStyleNames[] = {
    "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};
inline constexpr std::string_view ViewStyleNames[] = {"vsIcon", "vsSmallIcon", "vsList",
                                                      "vsReport"};
inline constexpr std::string_view ProgressOrientationNames[] = {"pbHorizontal", "pbVertical"};
inline constexpr std::string_view TrackOrientationNames[] = {"trHorizontal", "trVertical"};
inline constexpr std::string_view UpDownOrientationNames[] = {"udHorizontal", "udVertical"};
inline constexpr std::string_view TickStyleNames[] = {"tsNone", "tsAuto", "tsManual"};

// The value that ident names among names; none when it names none of them.
std::optional<int> EnumValue(TEnumNames names, std::string_view ident) noexcept;

// The bits of a set's members among names (at most 32); none when one of them names none.
std::optional<unsigned> SetValue(TEnumNames names,
                                 const std::vector<std::string>& members) noexcept;
// The same, where the members that name none count as no bit.
unsigned KnownSetBits(TEnumNames names, const std::vector<std::string>& members) noexcept;

} // namespace vorlith
