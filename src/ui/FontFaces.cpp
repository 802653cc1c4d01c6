#include "ui/FontFaces.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vorlith {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Wine's faces are drawn to the metrics of the faces they are named after; Liberation (and
// the Chrome OS faces) to those of Arial, Times New Roman and Courier New; the URW faces to
// those of Helvetica, Times and Courier, which Arial and its kin share.
constexpr std::string_view SansSerif[] = {"MS Sans Serif", "Tahoma", "Liberation Sans", "Arimo",
                                          "Nimbus Sans"};
constexpr std::string_view Tahoma[] = {"Tahoma", "Liberation Sans", "Arimo", "Nimbus Sans"};
constexpr std::string_view Arial[] = {"Liberation Sans", "Arimo", "Nimbus Sans"};
constexpr std::string_view ArialNarrow[] = {"Liberation Sans Narrow", "Nimbus Sans Narrow"};
constexpr std::string_view Times[] = {"Liberation Serif", "Tinos", "Nimbus Roman"};
constexpr std::string_view CourierNew[] = {"Liberation Mono", "Cousine", "Nimbus Mono PS"};
constexpr std::string_view Courier[] = {"Courier", "Liberation Mono", "Cousine", "Nimbus Mono PS"};
constexpr std::string_view Calibri[] = {"Carlito"};
constexpr std::string_view Cambria[] = {"Caladea"};
constexpr std::string_view System[] = {"System"};
constexpr std::string_view SmallFonts[] = {"Small Fonts"};
constexpr std::string_view Fixedsys[] = {"Fixedsys"};

struct TStandIn {
    std::string_view Face;
    std::span<const std::string_view> Families;
};
constexpr TStandIn StandIns[] = {
    {"MS Sans Serif", SansSerif},
    {"Microsoft Sans Serif", SansSerif},
    {"MS Shell Dlg", SansSerif},
    {"MS Shell Dlg 2", Tahoma},
    {"Tahoma", Tahoma},
    {"Segoe UI", Tahoma},
    {"Arial", Arial},
    {"Helvetica", Arial},
    {"Arial Narrow", ArialNarrow},
    {"Times New Roman", Times},
    {"Times", Times},
    {"Courier New", CourierNew},
    {"Courier", Courier},
    {"Calibri", Calibri},
    {"Cambria", Cambria},
    {"System", System},
    {"Small Fonts", SmallFonts},
    {"Fixedsys", Fixedsys},
};

struct TWineFace {
    std::string_view Family;
    TFaceFiles Files;
};
constexpr TWineFace WineFaces[] = {
    {"MS Sans Serif", {"ms_sans_serif.ttf", {}}},
    {"Tahoma", {"tahoma.ttf", "tahomabd.ttf"}},
    {"Courier", {"courier.ttf", {}}},
    {"System", {"system.ttf", {}}},
    {"Small Fonts", {"small_fonts.ttf", {}}},
    {"Fixedsys", {"fixedsys.ttf", {}}},
};

} // namespace

std::span<const std::string_view> StandInFaces(std::string_view face) {
    for (const TStandIn& standIn : StandIns)
        if (SameName(standIn.Face, face))
            return standIn.Families;
    return {};
}

TFaceFiles WineFaceFiles(std::string_view family) {
    for (const TWineFace& face : WineFaces)
        if (face.Family == family)
            return face.Files;
    return {};
}

} // namespace vorlith
