// The on-disk structures of a PE image that the resource reader needs, as plain little-endian
// records that can be copied straight out of the file's bytes.
#pragma once

#include "base/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vorlith::detail {

inline constexpr std::uint16_t DosMagic = 0x5A4D;    // "MZ"
inline constexpr std::uint32_t PeSignature = 0x4550; // "PE\0\0"
inline constexpr std::uint16_t Pe32Magic = 0x10B;
inline constexpr std::uint16_t Pe32PlusMagic = 0x20B;
inline constexpr std::uint32_t ResourceDirectoryIndex = 2;

struct DosHeader {
    ulittle16_t Magic;
    std::uint8_t Unused[58];
    ulittle32_t AddressOfNewExeHeader;
};

struct CoffFileHeader {
    ulittle16_t Machine;
    ulittle16_t NumberOfSections;
    ulittle32_t TimeDateStamp;
    ulittle32_t PointerToSymbolTable;
    ulittle32_t NumberOfSymbols;
    ulittle16_t SizeOfOptionalHeader;
    ulittle16_t Characteristics;
};

struct Pe32Header {
    ulittle16_t Magic;
    std::uint8_t MajorLinkerVersion;
    std::uint8_t MinorLinkerVersion;
    ulittle32_t SizeOfCode;
    ulittle32_t SizeOfInitializedData;
    ulittle32_t SizeOfUninitializedData;
    ulittle32_t AddressOfEntryPoint;
    ulittle32_t BaseOfCode;
    ulittle32_t BaseOfData;
    ulittle32_t ImageBase;
    ulittle32_t SectionAlignment;
    ulittle32_t FileAlignment;
    ulittle16_t MajorOperatingSystemVersion;
    ulittle16_t MinorOperatingSystemVersion;
    ulittle16_t MajorImageVersion;
    ulittle16_t MinorImageVersion;
    ulittle16_t MajorSubsystemVersion;
    ulittle16_t MinorSubsystemVersion;
    ulittle32_t Win32VersionValue;
    ulittle32_t SizeOfImage;
    ulittle32_t SizeOfHeaders;
    ulittle32_t CheckSum;
    ulittle16_t Subsystem;
    ulittle16_t DllCharacteristics;
    ulittle32_t SizeOfStackReserve;
    ulittle32_t SizeOfStackCommit;
    ulittle32_t SizeOfHeapReserve;
    ulittle32_t SizeOfHeapCommit;
    ulittle32_t LoaderFlags;
    ulittle32_t NumberOfRvaAndSizes;
};

struct Pe32PlusHeader {
    ulittle16_t Magic;
    std::uint8_t MajorLinkerVersion;
    std::uint8_t MinorLinkerVersion;
    ulittle32_t SizeOfCode;
    ulittle32_t SizeOfInitializedData;
    ulittle32_t SizeOfUninitializedData;
    ulittle32_t AddressOfEntryPoint;
    ulittle32_t BaseOfCode;
    ulittle64_t ImageBase;
    ulittle32_t SectionAlignment;
    ulittle32_t FileAlignment;
    ulittle16_t MajorOperatingSystemVersion;
    ulittle16_t MinorOperatingSystemVersion;
    ulittle16_t MajorImageVersion;
    ulittle16_t MinorImageVersion;
    ulittle16_t MajorSubsystemVersion;
    ulittle16_t MinorSubsystemVersion;
    ulittle32_t Win32VersionValue;
    ulittle32_t SizeOfImage;
    ulittle32_t SizeOfHeaders;
    ulittle32_t CheckSum;
    ulittle16_t Subsystem;
    ulittle16_t DllCharacteristics;
    ulittle64_t SizeOfStackReserve;
    ulittle64_t SizeOfStackCommit;
    ulittle64_t SizeOfHeapReserve;
    ulittle64_t SizeOfHeapCommit;
    ulittle32_t LoaderFlags;
    ulittle32_t NumberOfRvaAndSizes;
};

struct DataDirectory {
    ulittle32_t RelativeVirtualAddress;
    ulittle32_t Size;
};

struct SectionHeader {
    char Name[8];
    ulittle32_t VirtualSize;
    ulittle32_t VirtualAddress;
    ulittle32_t SizeOfRawData;
    ulittle32_t PointerToRawData;
    ulittle32_t PointerToRelocations;
    ulittle32_t PointerToLinenumbers;
    ulittle16_t NumberOfRelocations;
    ulittle16_t NumberOfLinenumbers;
    ulittle32_t Characteristics;
};

struct ResourceDirTable {
    ulittle32_t Characteristics;
    ulittle32_t TimeDateStamp;
    ulittle16_t MajorVersion;
    ulittle16_t MinorVersion;
    ulittle16_t NumberOfNameEntries;
    ulittle16_t NumberOfIdEntries;
};

struct ResourceDirEntry {
    ulittle32_t Identifier; // a name's offset with the top bit set, or a 16-bit number
    ulittle32_t Offset;     // a subdirectory's offset with the top bit set, or a data entry's

    bool IsNameString() const noexcept { return (Identifier & 0x80000000u) != 0; }
    std::uint32_t NameOffset() const noexcept { return Identifier & 0x7FFFFFFFu; }
    std::uint16_t Id() const noexcept { return static_cast<std::uint16_t>(Identifier); }
    bool IsSubDir() const noexcept { return (Offset & 0x80000000u) != 0; }
    std::uint32_t TargetOffset() const noexcept { return Offset & 0x7FFFFFFFu; }
};

struct ResourceDataEntry {
    ulittle32_t DataRva;
    ulittle32_t DataSize;
    ulittle32_t Codepage;
    ulittle32_t Reserved;
};

// Followed by Length UTF-16 code units.
struct ResourceDirString {
    ulittle16_t Length;
};

static_assert(sizeof(DosHeader) == 64 && sizeof(CoffFileHeader) == 20);
static_assert(sizeof(Pe32Header) == 96 && sizeof(Pe32PlusHeader) == 112);
static_assert(sizeof(SectionHeader) == 40 && sizeof(ResourceDirTable) == 16);
static_assert(sizeof(ResourceDirEntry) == 8 && sizeof(ResourceDataEntry) == 16);
static_assert(std::is_trivially_copyable_v<SectionHeader> && alignof(SectionHeader) == 1);

} // namespace vorlith::detail
