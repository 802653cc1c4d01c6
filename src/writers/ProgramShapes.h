// Turns an image that PeWriter built into the shapes real programs have: more sections after the
// resource section (base relocations, data), bytes appended after the last section (an
// installer's payload), a certificate table at the end, a checksum, relocations stripped.
//
//   PeImage image = PeWriter().Add(10, "TMAINFORM", 0, form).Build();
//   AppendSection(image, ".reloc", RelocationBlock(), BaseRelocationDirectory);
//   AppendOverlay(image, payload);
//   AppendCertificate(image, {1, 2, 3});
#pragma once

#include "writers/PeWriter.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorlith::test {

inline constexpr int CertificateDirectory = 4;
inline constexpr int BaseRelocationDirectory = 5;

struct PeLayout {
    std::uint32_t FileHeader = 0x44;
    std::uint32_t OptionalHeader = 0;
    std::uint32_t SectionTable = 0;
    std::uint32_t Sections = 0;
    bool Plus = false;

    std::uint32_t DataDirectory(int index) const {
        return OptionalHeader + (Plus ? 112 : 96) + 8 * index;
    }
    std::uint32_t SectionHeader(std::uint32_t index) const { return SectionTable + 40 * index; }
    std::uint32_t CheckSum() const { return OptionalHeader + 64; }
    std::uint32_t SizeOfImage() const { return OptionalHeader + 56; }
    std::uint32_t SizeOfInitializedData() const { return OptionalHeader + 8; }
};

inline PeLayout LayoutOf(const std::vector<std::uint8_t>& b) {
    const auto get16 = [&](std::uint32_t at) {
        return static_cast<std::uint32_t>(b.at(at) | b.at(at + 1) << 8);
    };
    PeLayout layout;
    layout.FileHeader = (get16(0x3C) | get16(0x3E) << 16) + 4;
    layout.OptionalHeader = layout.FileHeader + 20;
    layout.SectionTable = layout.OptionalHeader + get16(layout.FileHeader + 16);
    layout.Sections = get16(layout.FileHeader + 2);
    layout.Plus = get16(layout.OptionalHeader) == 0x20B;
    return layout;
}

inline std::uint32_t AlignTo(std::uint32_t v, std::uint32_t a) {
    return (v + a - 1) / a * a;
}

// Adds a section holding bytes after the image's last section, in the file and in memory, and
// points data directory entry directory at it when asked; the headers must have room.
inline void AppendSection(PeImage& image, const std::string& name,
                          const std::vector<std::uint8_t>& bytes, std::uint32_t characteristics,
                          std::optional<int> directory = std::nullopt) {
    const PeLayout layout = LayoutOf(image.Bytes);
    const std::uint32_t header = layout.SectionHeader(layout.Sections);
    if (header + 40 > image.Get32(layout.OptionalHeader + 60))
        throw std::logic_error("no room for another section header");
    std::uint32_t virtualEnd = 0;
    std::uint32_t rawEnd = static_cast<std::uint32_t>(image.Bytes.size());
    for (std::uint32_t i = 0; i < layout.Sections; ++i) {
        const std::uint32_t at = layout.SectionHeader(i);
        virtualEnd = std::max(virtualEnd, image.Get32(at + 12) +
                                              std::max(image.Get32(at + 8), image.Get32(at + 16)));
    }
    const std::uint32_t rva = AlignTo(virtualEnd, PeWriter::SectionAlignment);
    const std::uint32_t pointer = AlignTo(rawEnd, PeWriter::FileAlignment);
    const std::uint32_t raw =
        AlignTo(static_cast<std::uint32_t>(bytes.size()), PeWriter::FileAlignment);
    image.Bytes.resize(pointer + raw, 0);
    std::copy(bytes.begin(), bytes.end(), image.Bytes.begin() + pointer);
    for (std::size_t i = 0; i < name.size() && i < 8; ++i)
        image.Bytes[header + i] = static_cast<std::uint8_t>(name[i]);
    image.Patch32(header + 8, static_cast<std::uint32_t>(bytes.size()));
    image.Patch32(header + 12, rva);
    image.Patch32(header + 16, raw);
    image.Patch32(header + 20, pointer);
    image.Patch32(header + 36, characteristics);
    image.Patch16(layout.FileHeader + 2, static_cast<std::uint16_t>(layout.Sections + 1));
    image.Patch32(layout.SizeOfImage(), AlignTo(rva + static_cast<std::uint32_t>(bytes.size()),
                                                PeWriter::SectionAlignment));
    if (characteristics & 0x40) // initialised data
        image.Patch32(layout.SizeOfInitializedData(),
                      image.Get32(layout.SizeOfInitializedData()) + raw);
    if (directory) {
        image.Patch32(layout.DataDirectory(*directory), rva);
        image.Patch32(layout.DataDirectory(*directory) + 4,
                      static_cast<std::uint32_t>(bytes.size()));
    }
}

// One block of base relocations for the page at rva: two HIGHLOW entries and padding.
inline std::vector<std::uint8_t> RelocationBlock(std::uint32_t rva = 0x1000) {
    return {static_cast<std::uint8_t>(rva),
            static_cast<std::uint8_t>(rva >> 8),
            static_cast<std::uint8_t>(rva >> 16),
            static_cast<std::uint8_t>(rva >> 24),
            12,
            0,
            0,
            0,
            0x00,
            0x30,
            0x04,
            0x30,
            0,
            0};
}

inline std::vector<std::uint8_t> PatternBytes(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return bytes;
}

inline void AppendOverlay(PeImage& image, const std::vector<std::uint8_t>& bytes) {
    image.Bytes.insert(image.Bytes.end(), bytes.begin(), bytes.end());
}

// A certificate table at the end of the file, 8-aligned, of one WIN_CERTIFICATE holding the
// given bytes; its directory entry gives its file offset and size.
inline void AppendCertificate(PeImage& image, const std::vector<std::uint8_t>& bytes) {
    const PeLayout layout = LayoutOf(image.Bytes);
    image.Bytes.resize(AlignTo(static_cast<std::uint32_t>(image.Bytes.size()), 8), 0);
    const std::uint32_t at = static_cast<std::uint32_t>(image.Bytes.size());
    const std::uint32_t length = AlignTo(8 + static_cast<std::uint32_t>(bytes.size()), 8);
    image.Bytes.resize(at + length, 0);
    image.Patch32(at, length);
    image.Patch16(at + 4, 0x200);  // revision 2
    image.Patch16(at + 6, 0x0002); // PKCS #7 signed data
    std::copy(bytes.begin(), bytes.end(), image.Bytes.begin() + at + 8);
    image.Patch32(layout.DataDirectory(CertificateDirectory), at);
    image.Patch32(layout.DataDirectory(CertificateDirectory) + 4, length);
}

// Marks the image as having no relocations: IMAGE_FILE_RELOCS_STRIPPED, a fixed base.
inline void StripRelocations(PeImage& image) {
    const PeLayout layout = LayoutOf(image.Bytes);
    const std::uint32_t characteristics =
        image.Bytes[layout.FileHeader + 18] | image.Bytes[layout.FileHeader + 19] << 8;
    image.Patch16(layout.FileHeader + 18, static_cast<std::uint16_t>(characteristics | 1));
}

} // namespace vorlith::test
