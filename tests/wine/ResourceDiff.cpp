// Lists the resources of PE files twice, with the platform's own 8-bit resource API and with the
// portable reader, and reports every place where the two disagree: types, names and their order,
// lookups by the listed name, by its lower-case form and by "#n", and the bytes found.
//
//   ResourceDiff [--crafted] PATH...   (a PATH that is a folder stands for every file in it;
//                                      --crafted adds files written in a folder of its own)
//
// Exit status 0 when nothing differs. Open failures that both sides agree on are counted by their
// pair of codes, because the platform's code for a file that is no PE image is its own.

#include "resources/ResourceModule.h"
#include "support/TempFolder.h"
#include "writers/PeWriter.h"
#include "writers/SaveBytes.h"

#include <windows.h>
#undef FindResource // the reader's method, not the platform's macro

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vorlith::ResourceId;
using vorlith::ResourceInfo;
using vorlith::ResourceModule;

// One instance gathers the whole run: main owns it, each FileDiff adds to it through a reference,
// and the exit status is taken from Differences and Opened.
struct Totals {
    // Types and Names count what the reader lists. Names grows once for each spelling of a type,
    // so the names of type 10 count again when it is asked for as "#10". BestFit counts lists, not
    // the names in them.
    int Files = 0, Opened = 0, Types = 0, Names = 0, Lookups = 0, Differences = 0, BestFit = 0;
    unsigned long long Bytes = 0;
    std::map<std::pair<DWORD, std::uint32_t>, int> Failures; // (platform, reader) codes
};

// Only names are quoted, so the number 10 and a type whose name is the text "10" stay apart in a
// report.
std::string Describe(const ResourceId& id) {
    return id.IsNumber() ? std::to_string(id.Number()) : "\"" + id.Name() + "\"";
}

// The platform passes an integer id as a pointer whose value is the number itself. The test has to
// come first: an id of 10 read as text would be a read at address 10.
ResourceId FromPlatform(LPCSTR id) {
    if (IS_INTRESOURCE(id))
        return ResourceId::FromNumber(static_cast<std::uint16_t>(reinterpret_cast<ULONG_PTR>(id)));
    return ResourceId::FromName(id);
}

// How the program hands a type back to the platform: a number as itself, a name as its text.
LPCSTR ToPlatform(const ResourceId& id) {
    // The callers use the result at once, in a call made while id is still alive, and do not keep
    // the pointer.
    return id.IsNumber() ? MAKEINTRESOURCEA(id.Number()) : id.Name().c_str();
}

// The context is the address of the caller's vector. Ids are added in the order they arrive,
// because CompareLists also compares order. Returning FALSE would end the enumeration early and
// leave a short list.
BOOL CALLBACK CollectType(HMODULE, LPSTR type, LONG_PTR context) {
    reinterpret_cast<std::vector<ResourceId>*>(context)->push_back(FromPlatform(type));
    return TRUE;
}

// The type is ignored because CompareNames asks for one type at a time and starts each with a
// fresh vector.
BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR context) {
    reinterpret_cast<std::vector<ResourceId>*>(context)->push_back(FromPlatform(name));
    return TRUE;
}

// The reader's counterpart of CollectType; its ids need no conversion and go in as they come.
bool CollectPortableType(const ResourceModule&, const ResourceId& type, void* context) {
    static_cast<std::vector<ResourceId>*>(context)->push_back(type);
    return true;
}

bool CollectPortableName(const ResourceModule&, const ResourceId&, const ResourceId& name,
                         void* context) {
    static_cast<std::vector<ResourceId>*>(context)->push_back(name);
    return true;
}

// Compares one file. Run opens it on both sides and sets FModule and FReader, which the Compare
// methods rely on; from there control goes from types to the names of each type and then to
// lookups of each name.
class FileDiff {
public:
    // The path is stored as the object's own string, but totals is only referred to and must
    // outlive the object.
    FileDiff(const std::string& path, Totals& totals) : FPath(path), FTotals(totals) {}

    void Run() {
        ++FTotals.Files;
        // As a data file the image is mapped without running its code or loading its imports, so
        // programs built for another processor can be listed too.
        HMODULE platform = LoadLibraryExA(FPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        // The code is fetched before the reader opens the file, since later system calls may
        // overwrite the thread's last error.
        const DWORD platformError = platform ? 0 : GetLastError();
        std::uint32_t readerError = 0;
        FReader = ResourceModule::Load(FPath, readerError);
        if (!platform || !FReader) {
            // One side opening alone is a difference, and the side that opened shows code 0. When
            // both fail, the pair of codes is only counted and does not affect Differences.
            if (platform || FReader)
                Report("open: platform " + std::to_string(platformError) + ", reader " +
                       std::to_string(readerError));
            else
                ++FTotals.Failures[{platformError, readerError}];
            // The reader may have failed after the platform succeeded, so the handle has to be
            // released on this way out as well.
            if (platform)
                FreeLibrary(platform);
            return;
        }
        ++FTotals.Opened;
        FModule = platform;
        CompareTypes();
        // The module is freed only after all comparisons, because CompareLookup reads resource
        // bytes straight from its mapping.
        FreeLibrary(platform);
    }

private:
    void Report(const std::string& what) {
        ++FTotals.Differences;
        // Only the first 20 differences of a file are printed. The 21st is silent but has already
        // been added to the total, so it still decides the exit status.
        if (++FReported <= 20)
            std::printf("DIFF %s: %s\n", FPath.c_str(), what.c_str());
    }

    // Where Windows-1252 lacks a character, the platform writes its nearest look-alike (U+0100
    // as "A", U+03A9 as "O") and a "?" for each half of a surrogate pair; the reader writes one
    // "?" per character. Names that differ only so are counted apart, not as differences.
    static bool SameButUnmappable(std::string_view platform, std::string_view reader) {
        // The end of either text ends the recursion, and they match only if both end together.
        if (reader.empty() || platform.empty())
            return reader.empty() && platform.empty();
        if (reader[0] == '?')
            return SameButUnmappable(platform.substr(1), reader.substr(1)) ||
                   (platform.size() >= 2 && platform.substr(0, 2) == "??" &&
                    SameButUnmappable(platform.substr(2), reader.substr(1)));
        // Any other character must be the same on both sides.
        return platform[0] == reader[0] && SameButUnmappable(platform.substr(1), reader.substr(1));
    }
    static bool SameButBestFit(const ResourceId& platform, const ResourceId& reader) {
        // Numbers have no characters to be mapped, so if either id is a number the two must be
        // equal as they stand.
        if (platform.IsNumber() || reader.IsNumber())
            return platform == reader;
        return SameButUnmappable(platform.Name(), reader.Name());
    }

    void CompareLists(const std::string& where, const std::vector<ResourceId>& platform,
                      const std::vector<ResourceId>& reader) {
        // Vector equality covers order as well as content, so the same names in another order are
        // not equal.
        if (platform == reader)
            return;
        // The sizes are compared first because this form of std::equal reads as many reader
        // entries as the platform has. The platform's list comes first, as SameButBestFit does not
        // treat its two sides alike.
        if (platform.size() == reader.size() &&
            std::equal(platform.begin(), platform.end(), reader.begin(), SameButBestFit)) {
            ++FTotals.BestFit;
            return;
        }
        std::string text = where + ": platform [";
        for (const ResourceId& id : platform)
            text += " " + Describe(id);
        text += " ] reader [";
        for (const ResourceId& id : reader)
            text += " " + Describe(id);
        Report(text + " ]");
    }

    void CompareTypes() {
        std::vector<ResourceId> platform, reader;
        // The result is not tested: a file without resources leaves the list empty, and that empty
        // list is compared like any other.
        EnumResourceTypesA(FModule, CollectType, reinterpret_cast<LONG_PTR>(&platform));
        FReader->EnumTypes(CollectPortableType, &reader);
        CompareLists("types", platform, reader);
        FTotals.Types += static_cast<int>(reader.size());
        // The walk follows the reader's list. A type that only the platform lists has already been
        // reported by CompareLists.
        for (const ResourceId& type : reader) {
            CompareNames(type);
            // The type given as text the other ways a caller may spell it.
            if (type.IsNumber())
                CompareNames(ResourceId::FromName("#" + std::to_string(type.Number())));
            else if (Lower(type.Name()) != type.Name())
                CompareNames(ResourceId::FromName(Lower(type.Name())));
        }
    }

    // The type may be another spelling of a listed one, such as "#10" for 10. Both sides are given
    // the same spelling, so this also tests how each resolves it.
    void CompareNames(const ResourceId& type) {
        std::vector<ResourceId> platform, reader;
        EnumResourceNamesA(FModule, ToPlatform(type), CollectName,
                           reinterpret_cast<LONG_PTR>(&platform));
        FReader->EnumNames(type, CollectPortableName, &reader);
        CompareLists("names of " + Describe(type), platform, reader);
        FTotals.Names += static_cast<int>(reader.size());
        for (const ResourceId& name : reader) {
            if (name.IsNumber()) {
                // CompareLookup takes the name as text, so the number 300 is looked up as "#300".
                CompareLookup(type, "#" + std::to_string(name.Number()));
            } else {
                CompareLookup(type, name.Name());
                // Only a name that lower-casing changes is looked up again: "MiXeD" gives two
                // lookups, "lower" one.
                if (Lower(name.Name()) != name.Name())
                    CompareLookup(type, Lower(name.Name()));
            }
        }
    }

    void CompareLookup(const ResourceId& type, const std::string& name) {
        ++FTotals.Lookups;
        const std::string where = "lookup " + Describe(type) + " \"" + name + "\"";
        // Language 0 names no particular language and leaves the choice among the stored ones to
        // each side, so this compares their choices too.
        HRSRC info = FindResourceExA(FModule, ToPlatform(type), name.c_str(), 0);
        const BYTE* platformBytes = nullptr;
        DWORD platformSize = 0;
        if (info) {
            // LockResource gives a pointer into the mapped module, not a copy, so there is nothing
            // to release here.
            platformBytes = static_cast<const BYTE*>(LockResource(LoadResource(FModule, info)));
            platformSize = SizeofResource(FModule, info);
        }
        ResourceInfo found;
        const bool readerFound = FReader->FindResource(type, name, 0, found);
        // If just one side finds the resource there are no two sets of bytes to compare, so the
        // lookup ends with this report.
        if ((info != nullptr) != readerFound) {
            Report(where + ": platform " + (info ? "finds it" : "finds nothing") + ", reader " +
                   (readerFound ? "finds it" : "finds nothing"));
            return;
        }
        // Neither side finding it is agreement, though the lookup has been counted.
        if (!readerFound)
            return;
        const std::span<const std::uint8_t> bytes = FReader->LoadResource(found);
        // The size is tested before the bytes, which keeps std::equal within the platform's data.
        // A null platform pointer counts as a difference even when both sizes are 0.
        if (bytes.size() != platformSize || !platformBytes ||
            !std::equal(bytes.begin(), bytes.end(), platformBytes))
            Report(where + ": bytes differ (platform " + std::to_string(platformSize) +
                   ", reader " + std::to_string(bytes.size()) + ")");
        FTotals.Bytes += bytes.size();
    }

    // Changes only the letters A to Z, whatever the locale, so a character such as "É" keeps its
    // case. The argument is a copy, and callers compare the result with the original to see
    // whether anything changed.
    static std::string Lower(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    std::string FPath;
    Totals& FTotals;
    // Set by Run and valid only until Run frees the library.
    HMODULE FModule = nullptr;
    std::unique_ptr<ResourceModule> FReader;
    int FReported = 0;
};

std::vector<std::string> FilesOf(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A path that cannot be queried is passed on as a file, so its failure to open shows up in the
    // results instead of the path vanishing.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {path};
    std::vector<std::string> files;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    // FindFirstFileA has already filled in the first entry, so the body runs before the first call
    // for the next one.
    do {
        // This drops subfolders together with "." and "..", so the search does not descend.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(path + "\\" + entry.cFileName);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    // The order of a folder search depends on the file system; sorting keeps the output of two
    // runs comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// Well-formed images whose directories hold what the real files rarely do: the platform's own
// answer for them is the one the reader must give. They are written in the process's own
// folder, removed when it ends; a file that cannot be written ends the run.
std::vector<std::string> WriteCraftedFiles() {
    // The folder belongs to the process and not to this function, because main opens the files
    // after the paths are returned.
    const vorlith::test::TempFolder& folder = vorlith::test::TempFolder::OfProcess();
    using vorlith::test::PeWriter;
    const std::vector<std::uint8_t> form = {'T', 'P', 'F', '0', 0};
    std::vector<std::pair<std::string, PeWriter>> images;
    // The type 10 stands beside a type named "10", and 266 has the same low byte as 10 (0x10A and
    // 0x0A). The number 65535 is the largest that 16 bits hold.
    images.emplace_back("mixed.dll", PeWriter()
                                         .Add(10, "TMAINFORM", 0, form)
                                         .Add(10, "PACKAGEINFO", 0, {1, 2, 3})
                                         .Add(10, 1, 0, {1})
                                         .Add(10, 200, 0, {2})
                                         .Add(10, 4085, 0, {3})
                                         .Add(10, 65535, 0, {4})
                                         .Add("10", "X", 0, {5})
                                         .Add(266, "Y", 0, {6}));
    images.emplace_back("lowercase.dll", PeWriter()
                                             .Add(10, "lower", 0, {1})
                                             .Add(10, "MiXeD", 0, {2})
                                             .Add("$a", "NAME", 0, {3})
                                             .Add("abc", "N", 0, {4}));
    // "NEUTRAL" has an entry for language 0, while "ENGLISH" and "FIRST" have none, so a lookup
    // with language 0 must settle on one of those stored.
    images.emplace_back("languages.dll", PeWriter()
                                             .Add(10, "NEUTRAL", 0x407, {1})
                                             .Add(10, "NEUTRAL", 0, {2})
                                             .Add(10, "ENGLISH", 0x40C, {3})
                                             .Add(10, "ENGLISH", 0x409, {4})
                                             .Add(10, "FIRST", 0x40C, {5})
                                             .Add(10, "FIRST", 0x407, {6}));
    // The euro sign and both forms of E acute exist in Windows-1252; U+0100 and U+4E2D do not. The
    // name with a zero inside is given its length of 7, as the constructor would otherwise stop
    // after "NUL".
    images.emplace_back("characters.dll",
                        PeWriter()
                            .Add(10, std::u16string(u"EURO\u20AC"), 0, {1})
                            .Add(10, std::u16string(u"LATIN\u00C9\u00E9"), 0, {2})
                            .Add(10, std::u16string(u"OUTSIDE\u0100\u4E2D"), 0, {3})
                            .Add(10, std::u16string(u"NUL\0CUT", 7), 0, {4})
                            .Add(10, std::u16string(u""), 0, {5}));
    // KeepOrder leaves "ZULU" before "ALPHA" and 300 before 7, whereas the PE format asks for
    // sorted entries, on which a binary search relies.
    images.emplace_back("unsorted.dll", PeWriter()
                                            .KeepOrder()
                                            .Add(10, "ZULU", 0, {1})
                                            .Add(10, "ALPHA", 0, {2})
                                            .Add(10, "MIKE", 0, {3})
                                            .Add(10, 300, 0, {4})
                                            .Add(10, 7, 0, {5}));
    images.emplace_back(
        "pe32plus.dll",
        PeWriter().Pe32Plus().Add(10, "TMAINFORM", 0, form).Add(3, 1, 0x409, {7, 7}));
    images.emplace_back("empty-type.dll", PeWriter().Add(10, "A", 0, {}).Add(14, 1, 0, {1}));
    images.emplace_back("no-resources.dll", PeWriter().NoResources());
    std::vector<std::string> paths;
    for (const auto& [name, writer] : images) {
        paths.push_back(folder.File(name));
        writer.Build().SaveTo(paths.back());
    }
    // Files that are no PE image at all: the platform's code for them is its own.
    const std::pair<const char*, std::string> notImages[] = {
        {"text.txt", "This is a text file, not a program.\r\n"},
        {"empty.bin", ""},
        {"mz-only.bin", std::string("MZ") + std::string(62, '\0')},
    };
    // The content goes by the string's length, so the zeros of mz-only.bin are written too: 2 + 62
    // = 64 bytes, the size of a DOS header.
    for (const auto& [name, content] : notImages) {
        paths.push_back(folder.File(name));
        if (!vorlith::test::SaveBytes(paths.back(),
                                      std::vector<std::uint8_t>(content.begin(), content.end())))
            throw std::runtime_error("cannot write " + paths.back());
    }
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        // The option may stand anywhere among the paths, and its files are compared at that place
        // in the order.
        if (std::strcmp(argv[i], "--crafted") == 0) {
            for (std::string& p : WriteCraftedFiles())
                paths.push_back(std::move(p));
            continue;
        }
        for (std::string& p : FilesOf(argv[i]))
            paths.push_back(std::move(p));
    }
    Totals totals;
    for (const std::string& path : paths)
        FileDiff(path, totals).Run();

    std::printf(
        "%d files, %d opened by both: %d types, %d names, %d lookups, %llu bytes compared\n",
        totals.Files, totals.Opened, totals.Types, totals.Names, totals.Lookups, totals.Bytes);
    for (const auto& [codes, count] : totals.Failures)
        std::printf("%d files fail to open on both sides: platform code %lu, reader code %u\n",
                    count, static_cast<unsigned long>(codes.first), codes.second);
    if (totals.BestFit)
        std::printf("%d lists differ only in characters outside Windows-1252, which the platform "
                    "writes as look-alikes or \"??\" and the reader as \"?\"\n",
                    totals.BestFit);
    std::printf("%d differences\n", totals.Differences);
    // A run in which no file was opened by both sides also fails, so an empty folder or a missing
    // argument does not pass as agreement.
    return totals.Differences == 0 && totals.Opened > 0 ? 0 : 1;
}
