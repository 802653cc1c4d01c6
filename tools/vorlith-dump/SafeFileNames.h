// File names for resource names, which may hold any byte: each one safe on every file system
// and distinct from every other given out for the same folder, case not told apart.
//
// Letters, digits, "-" and "_" stay as they are, and so does "." except at the start; every other
// byte becomes "%" and two hexadecimal digits ("A/B" is "A%2FB"), so no name holds a separator,
// a control byte or a character that some system refuses, and none is "." or "..". A name that
// Windows keeps for a device (CON, NUL, COM1, LPT1, ... with any extension) gets "_" in front;
// an empty one is "_". Names are cut at MaxStemLength bytes. Where the result, in lower case, was
// given out already, "~2", "~3", ... is added, which no escaped name can hold, since "~" is
// escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vorlith::dump {

class SafeFileNames {
public:
    static constexpr std::size_t MaxStemLength = 120;

    static constexpr std::size_t MaxFolderLength = 240;

    // The file name for name, ending in suffix (".txt", or nothing for a folder).
    std::string Take(std::string_view name, std::string_view suffix);
    // The name for a folder named after a file, fileName being its own name on this system: kept
    // as it is where this system takes it safely, with "%" and two hexadecimal digits only for
    // what must not stand in it (a control byte; on Windows also < > : " / \ | ? * and a
    // trailing blank or "."), "_" before "." and ".." (and on Windows a device name), cut at
    // MaxFolderLength bytes, and "~2", "~3", ... where it was given out already.
    std::string TakeFolder(std::string_view fileName);

private:
    std::string TakeDistinct(const std::string& stem, std::string_view suffix);

    std::unordered_set<std::string> FTaken; // in lower case
};

// A name with "\" and the control bytes escaped ("\t", "\n", "\r", "\\", "\xhh"): one line
// of plain text whatever the name holds, as names.tsv writes it beside the files named.
std::string EscapedName(std::string_view name);

} // namespace vorlith::dump
