// Finding the picture file in a property's bytes, with no toolkit: where it begins, how long it
// is, and the pictures whose headers promise more than the bytes hold.
#include "preview/PictureFormat.h"

#include "writers/FormStreamWriter.h"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using test::FormStreamWriter;
using Bytes = std::vector<std::uint8_t>;

// A 2 x 2 bitmap of 24 bits a pixel: 70 bytes, as its file header says.
Bytes Bitmap(std::int32_t height = 2) {
    FormStreamWriter w;
    w.Raw("BM").Le(70, 4).Le(0, 4).Le(54, 4);
    w.Le(40, 4).Le(2, 4).Le(static_cast<std::uint32_t>(height), 4).Le(1, 2).Le(24, 2).Le(0, 4);
    w.Le(16, 4).Le(0, 4).Le(0, 4).Le(0, 4).Le(0, 4);
    w.Bytes({0, 0, 255, 0, 255, 0, 0, 0}).Bytes({255, 0, 0, 255, 255, 255, 0, 0});
    return w.Bytes();
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Le32(std::uint32_t n) {
    return FormStreamWriter().Le(n, 4).Bytes();
}

Bytes Png(std::uint32_t width) {
    FormStreamWriter w;
    w.Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}).Raw("IHDR");
    w.Bytes({0, 0, static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width)});
    w.Bytes({0, 0, 0, 1, 8, 2, 0, 0, 0, 0, 0, 0, 0});
    return w.Bytes();
}

// An icon of one image, the given bytes, with the size its entry declares.
Bytes Icon(const Bytes& image, std::uint32_t declared) {
    return Joined({{0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0}, Le32(declared), Le32(22), image});
}

TEST(PictureFormat, FindsThePictureBehindItsPrefixAndRefusesOneThatPromisesTooMuch) {
    const Bytes bitmap = Bitmap();
    const Bytes className = FormStreamWriter().ShortString("TBitmap").Bytes();
    Bytes cutShort(bitmap.begin(), bitmap.end() - 10);
    cutShort[2] = 60; // declares what it holds, but its rows are not all there
    const struct {
        const char* name;
        Bytes data;
        TPictureKind kind;
        std::size_t start, size; // of the picture file found
    } cases[] = {
        {"a bitmap alone, trailing bytes cut off", Joined({bitmap, {1, 2, 3}}),
         TPictureKind::Bitmap, 0, 70},
        {"behind its size", Joined({Le32(70), bitmap}), TPictureKind::Bitmap, 4, 70},
        {"behind its class name", Joined({className, bitmap}), TPictureKind::Bitmap, 8, 70},
        {"behind its class name and size", Joined({className, Le32(70), bitmap}),
         TPictureKind::Bitmap, 12, 70},
        {"a PNG picture", Png(3), TPictureKind::Png, 0, 33},
        {"a JPEG picture", {0xFF, 0xD8, 0xFF, 0xE0}, TPictureKind::Jpeg, 0, 4},
        {"an icon", Icon(bitmap, 70), TPictureKind::Icon, 0, 92},
        {"a bitmap cut short", Joined({Le32(60), cutShort}), TPictureKind::None, 0, 0},
        {"a bitmap of more rows than its bytes", Joined({Le32(70), Bitmap(0x100000)}),
         TPictureKind::None, 0, 0},
        {"a PNG picture wider than drawn", Png(MaxPictureSide + 1), TPictureKind::None, 0, 0},
        {"an icon whose image lies past its end", Icon(bitmap, 71), TPictureKind::None, 0, 0},
        {"a class name alone", className, TPictureKind::None, 0, 0},
        {"nothing", {}, TPictureKind::None, 0, 0},
    };
    for (const auto& c : cases) {
        const TPictureFile file = FindPicture(c.data);
        EXPECT_EQ(file.Kind, c.kind) << c.name;
        if (file) {
            EXPECT_EQ(file.Bytes.data() - c.data.data(), std::ptrdiff_t(c.start)) << c.name;
            EXPECT_EQ(file.Bytes.size(), c.size) << c.name;
        }
    }

    // An icon's first image when it is a PNG picture, which the toolkits' icon decoders hand on.
    const Bytes pngIcon = Icon(Png(16), 33);
    const std::optional<TPictureFile> png = IconFirstPng(FindPicture(pngIcon));
    ASSERT_TRUE(png && *png);
    EXPECT_EQ(png->Bytes.data(), pngIcon.data() + 22);
    EXPECT_FALSE(IconFirstPng(FindPicture(Icon(bitmap, 70))));
}

TEST(PictureFormat, AnImageListStreamGivesItsImagesAndTheirMask) {
    // "IL", version, count 3, capacity, growth, 2 x 2 images, background, flags (a mask).
    const auto list = [](std::uint16_t flags, std::uint16_t side) {
        FormStreamWriter w;
        w.Raw("IL").Le(0x101, 2).Le(3, 2).Le(4, 2).Le(4, 2).Le(side, 2).Le(side, 2);
        w.Le(0, 4).Le(flags, 2).Le(0, 8);
        return w.Bytes();
    };
    const Bytes bitmap = Bitmap();
    const Bytes masked = Joined({Le32(0), list(1, 2), bitmap, bitmap});
    const std::optional<TImageListFile> found = ImageListAt(masked);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Count, 3);
    EXPECT_EQ(found->Width, 2);
    EXPECT_EQ(found->Images.Bytes.data(), masked.data() + 4 + 28);
    EXPECT_EQ(found->Masks.Bytes.data(), masked.data() + 4 + 28 + 70);
    EXPECT_FALSE(ImageListAt(Joined({list(0, 2), bitmap}))->Masks);
    EXPECT_FALSE(ImageListAt(Joined({list(0, MaxPictureSide + 1), bitmap}))->Images);
    EXPECT_FALSE(ImageListAt(bitmap));
}

} // namespace
} // namespace vorlith
