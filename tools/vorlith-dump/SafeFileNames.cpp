/*
 * Turns resource names and file names into names for files and folders. Take escapes strictly and
 * TakeFolder only what the system refuses; both then go through TakeDistinct, which adds a number
 * until the lower-case form is new to FTaken. That set lasts as long as the object, so one object
 * serves one folder. EscapedName stands apart: it makes a name printable on one line, not usable
 * as a file name.
 */
#include "SafeFileNames.h"

#include <algorithm>
#include <array>

namespace vorlith::dump {

namespace {

bool IsKept(unsigned char c, bool first) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || (c == '.' && !first);
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Whether Windows takes the name for a device: CON, PRN, AUX, NUL, COM0-9 and LPT0-9 in any case,
// with or without an extension.
bool IsDeviceName(std::string_view stem) {
    // Only the part before the first dot counts: "NUL.tar.gz" is tested as "nul".
    const std::string base = LowerCase(std::string(stem.substr(0, stem.find('.'))));
    static constexpr std::array<std::string_view, 4> Devices = {"con", "prn", "aux", "nul"};
    if (std::find(Devices.begin(), Devices.end(), base) != Devices.end())
        return true;
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
           base[3] >= '0' && base[3] <= '9';
}

// Appends c as "%" and its two hexadecimal digits.
void AppendEscape(std::string& text, unsigned char c) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    text.push_back('%');
    text.push_back(Hex[c >> 4]);
    text.push_back(Hex[c & 15]);
}

std::string Escaped(std::string_view name) {
    std::string stem;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // room cannot wrap below zero, as nothing is appended beyond the limit. With 118 bytes in
        // the stem a kept byte still fits, but an escape, which needs three, ends the name, so
        // none is cut in half.
        const std::size_t room = SafeFileNames::MaxStemLength - stem.size();
        if (IsKept(c, i == 0)) {
            if (room < 1)
                break;
            stem.push_back(static_cast<char>(c));
        } else {
            if (room < 3)
                break;
            AppendEscape(stem, c);
        }
    }
    // The "_" comes on top of MaxStemLength: "con." with 116 letters after it gives 121 bytes.
    if (stem.empty() || IsDeviceName(stem))
        stem.insert(stem.begin(), '_');
    return stem;
}

// Whether c must be escaped in the name of a folder that this system holds, at the end or not.
bool MustEscapeInFolder(unsigned char c, bool last) {
    if (c < 0x20 || c == 0x7F || c == '/')
        return true;
#ifdef _WIN32
    return std::string_view("<>:\"\\|?*").find(static_cast<char>(c)) != std::string_view::npos ||
           (last && (c == ' ' || c == '.'));
#else
    (void)last;
    return false;
#endif
}

std::string ReadableFolderName(std::string_view name) {
    std::string folder;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (MustEscapeInFolder(c, i + 1 == name.size()))
            AppendEscape(folder, c);
        else
            folder.push_back(static_cast<char>(c));
    }
    if (folder.size() > SafeFileNames::MaxFolderLength) {
        // Cut before a character's first byte, so that UTF-8 stays whole.
        std::size_t end = SafeFileNames::MaxFolderLength;
        // folder[end] is the first byte dropped; while it is a continuation byte, the cut moves
        // back towards the lead byte. A three-byte character at 239 to 241 is dropped whole, and
        // 239 bytes stay.
        while (end > 0 && (static_cast<unsigned char>(folder[end]) & 0xC0) == 0x80)
            --end;
        folder.resize(end);
    }
#ifdef _WIN32
    const bool device = IsDeviceName(folder);
#else
    const bool device = false;
#endif
    if (folder.empty() || folder == "." || folder == ".." || device)
        folder.insert(folder.begin(), '_');
    return folder;
}

} // namespace

std::string SafeFileNames::Take(std::string_view name, std::string_view suffix) {
    return TakeDistinct(Escaped(name), suffix);
}

std::string SafeFileNames::TakeFolder(std::string_view fileName) {
    return TakeDistinct(ReadableFolderName(fileName), "");
}

std::string SafeFileNames::TakeDistinct(const std::string& stem, std::string_view suffix) {
    std::string candidate = stem + std::string(suffix);
    // insert both tests and records the name. "Form" and then "FORM" with ".txt" give "Form.txt"
    // and "FORM~2.txt"; the added number is not counted against the length limits.
    for (unsigned n = 2; !FTaken.insert(LowerCase(candidate)).second; ++n)
        candidate = stem + "~" + std::to_string(n) + std::string(suffix);
    return candidate;
}

std::string EscapedName(std::string_view name) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\')
            text += "\\\\";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (b < 0x20 || b == 0x7F)
            text += {'\\', 'x', Hex[b >> 4], Hex[b & 15]};
        else
            text.push_back(c);
    }
    return text;
}

} // namespace vorlith::dump
