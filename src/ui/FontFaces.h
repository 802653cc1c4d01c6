// The faces that stand in for the classic Windows UI faces where those are not installed: the
// installed faces with the closest metrics, in the order to try them.
#pragma once

#include <span>
#include <string_view>

namespace vorlith {

// The families to try for a face (named in any case), best first; the face itself is not
// among them. None for a face that has no stand-in.
std::span<const std::string_view> StandInFaces(std::string_view face);

// The file in Wine's font folder that holds a family (Wine's own metric-compatible faces),
// with the file of its bold face where it has one; empty for other families.
struct TFaceFiles {
    std::string_view Regular;
    std::string_view Bold;
};
TFaceFiles WineFaceFiles(std::string_view family);

// Where Debian's package of Wine's fonts puts them.
inline constexpr std::string_view WineFontFolder = "/usr/share/wine/fonts/";

} // namespace vorlith
