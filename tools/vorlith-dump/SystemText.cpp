/*
 * Holds the two builds of the program's contact with system text. On Windows, paths stay in UTF-8
 * and are widened at each call, and error lines go to a console as characters or elsewhere as
 * 8-bit bytes. In the other build bytes pass through unchanged and nothing counts as a console, so
 * WriteToConsole just returns false.
 */
#include "SystemText.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include "text/Utf8.h"
#include "text/WideText.h"

#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vorlith::dump {

#ifdef _WIN32

namespace {

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// The length of text less a UTF-8 sequence cut off at its end.
std::size_t WholeCharacters(std::string_view text) {
    // Steps back over at most four continuation bytes to reach the lead byte. For "a" E2 82, start
    // ends at 2, the lead E2 asks for three bytes, two are there, and the length returned is 1.
    std::size_t start = text.size();
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return text.size();
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return text.size() - (start - 1) < length ? start - 1 : text.size();
}

} // namespace

std::vector<std::string> ProgramArguments(int, char**) {
    return Utf8Arguments();
}

bool IsFolder(const std::string& path) {
    struct _stat64 status;
    return ::_wstat64(WideFromUtf8(path).c_str(), &status) == 0 && (status.st_mode & _S_IFDIR);
}

std::string PathBytes(std::string_view path) {
    return CodePageFromWide(WideFromUtf8(path), CP_ACP);
}

bool IsConsole(int fd) {
    // GetConsoleMode succeeds only on a console handle, so a file or pipe gives false.
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(fd), &mode) != 0;
}

bool WriteToConsole(int fd, std::string_view text, std::string& pending) {
    pending.append(text);
    const std::size_t whole = WholeCharacters(pending);
    const std::wstring characters = WideFromUtf8(std::string_view(pending).substr(0, whole));
    pending.erase(0, whole);
    const wchar_t* next = characters.data();
    std::size_t left = characters.size();
    while (left > 0) {
        DWORD written = 0;
        // WriteConsoleW may take fewer characters than offered, so the loop advances by written;
        // success with none written counts as failure, or the loop might never end.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 16384));
        if (!WriteConsoleW(HandleOf(fd), next, chunk, &written, nullptr) || written == 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

void WriteErrorLine(std::string_view line) {
    // A message names files in UTF-8 and forms in Windows-1252 (in UTF-8 too with --utf8, and
    // whenever standard output is a console): text that is not UTF-8 is Windows-1252.
    const bool utf8 = Utf16FromUtf8(line).has_value();
    // Console writes bypass stdio, so what its buffer holds goes out first to keep the order.
    std::fflush(stderr);
    if (IsConsole(_fileno(stderr))) {
        // The line is whole UTF-8 by now, so nothing is left in pending to lose.
        std::string pending;
        WriteToConsole(_fileno(stderr), utf8 ? std::string(line) : Utf8FromWindows1252(line),
                       pending);
        return;
    }
    const std::string bytes = utf8 ? PathBytes(line) : std::string(line);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

#else

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // argc must be at least 1, or the range would begin past its end.
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string PathBytes(std::string_view path) {
    return std::string(path);
}

bool IsConsole(int) {
    return false;
}

bool WriteToConsole(int, std::string_view, std::string&) {
    return false;
}

void WriteErrorLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
}

#endif

} // namespace vorlith::dump
