// PO files and templates, read and written by gettext's PO library.
#pragma once

#include "base/Exceptions.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vorlith {

// A PO file that cannot be read or written: the library's messages, one per line.
class EPoError : public Exception {
    using Exception::Exception;
};

struct TPoEntry {
    std::string Context;     // msgctxt; empty for none
    std::string Id;          // msgid
    std::string Translation; // msgstr
    bool Fuzzy = false;
    std::string Comment;       // "#." lines
    std::string ReferenceFile; // "#:" FILE:LINE, where there is one
    std::size_t ReferenceLine = 0;
};

// Writes a template: a header saying that it is UTF-8 and naming project, then the entries
// with empty translations, in the order given.
void WritePoTemplate(const std::string& path, const std::string& project,
                     const std::vector<TPoEntry>& entries);

// The entries of a PO file, its header and its obsolete entries left out, in file order. The
// file must be UTF-8 (or say no charset); raises EPoError with the library's messages for a
// file that does not read, and for one in another charset.
std::vector<TPoEntry> ReadPoFile(const std::string& path);

} // namespace vorlith
