// The system's imaging component, for the pictures that the system's own calls do not read (PNG
// and JPEG) and for writing a drawn window as a picture file.
#pragma once

#include "preview/win32/Win32Pictures.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vorlith {

// A picture file decoded by the imaging component into a bitmap of 32-bit pixels with their
// alpha; empty where it cannot be decoded, a side is larger than maxSide, or budget has no room
// for its pixels.
TWin32Picture DecodeWithImaging(std::span<const std::uint8_t> bytes, std::int64_t maxSide,
                                TPreviewBudget& budget);

// The bitmap as the bytes of a picture file in the format named ("png", "bmp", "jpeg", "gif",
// "tiff"); empty where it cannot be written.
std::vector<std::uint8_t> EncodeWithImaging(HBITMAP bitmap, const char* format);

} // namespace vorlith
