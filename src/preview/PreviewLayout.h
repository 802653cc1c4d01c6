// What the preview decides about a form's layout before anything is drawn, in plain C++: the
// kind that a class's name names, edges and margins, the placing of controls in their parent and
// the budgets of a preview. The reading of the layout's values is the scene's own
// (detail/SceneReading.h).
#pragma once

#include "formdocument/FormEnums.h"
#include "ui/ComponentValues.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

// value clamped to the range from low to high.
int Clamped(long long value, int low, int high);

// What a class name says of a class that the preview does not know: the known kind whose word
// it contains (the longest such word), or that it is a component without a place on the form
// (an image list, a dialog, a timer, ...). Neither for a name without such a word.
struct TKindByName {
    enum TMatch : std::uint8_t { None, Control, NotControl };
    TMatch Match = None;
    std::string_view KindClass; // the known kind's class name, for a control
};
TKindByName KindByName(std::string_view className);

// Space kept free on each side of a control, or inside one.
struct TEdges {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// The edge that BevelKind draws around a control (bkTile, bkSoft or bkFlat; bkNone none).
enum TBevelKind : std::uint8_t { bkNone, bkTile, bkSoft, bkFlat };

// One control in its parent: its own bounds, alignment and margins; At is where it goes.
struct TPlacement {
    TBounds Own;
    TAlign Align = alNone;
    TEdges Margins;
    TBounds At;
};

// Places controls in a client area (within their parent's own origin) as their parent places
// them: the aligned ones along the edges in the order top, bottom, left, right, client (each
// edge in the order of their places), each within its margins; the others at their own places
// from origin.
void PlaceControls(std::span<TPlacement> controls, TBounds client, int originLeft = 0,
                   int originTop = 0);

// Decoded picture pixels that one preview holds at most, and painted control area: beyond
// them pictures are left empty and controls drawn as outlines, so that no layout can make a
// preview take more memory or time than these.
inline constexpr std::int64_t MaxPreviewPicturePixels = 64'000'000;
inline constexpr std::int64_t MaxPreviewPaintedArea = 64'000'000;

class TDecodedPictures;

class TPreviewBudget {
public:
    // Room for a picture of so many pixels; false (and counted) when it is not there.
    bool TakePicture(std::int64_t pixels) { return Take(FPicturePixels, FPicturesRefused, pixels); }
    // Room for painting a control of so many pixels; false (and counted) when it is not there.
    bool TakePaint(std::int64_t area) { return Take(FPaintArea, FPaintRefused, area); }

    int PicturesLeftEmpty() const noexcept { return FPicturesRefused; }
    int ControlsOutlined() const noexcept { return FPaintRefused; }
    std::int64_t PicturePixelsLeft() const noexcept { return FPicturePixels; }

    // Pictures decoded ahead, that the pictures read within this budget are taken from.
    void UseDecodedPictures(const TDecodedPictures* pictures) noexcept { FDecoded = pictures; }
    const TDecodedPictures* DecodedPictures() const noexcept { return FDecoded; }

private:
    static bool Take(std::int64_t& left, int& refused, std::int64_t amount);
    std::int64_t FPicturePixels = MaxPreviewPicturePixels;
    std::int64_t FPaintArea = MaxPreviewPaintedArea;
    int FPicturesRefused = 0;
    int FPaintRefused = 0;
    const TDecodedPictures* FDecoded = nullptr;
};

} // namespace vorlith
