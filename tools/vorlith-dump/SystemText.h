// Where vorlith-dump meets the system's text: on Windows the command line comes through the wide
// call and file names are held in UTF-8, so that a name in any script opens, and a console is
// written in its own characters. Elsewhere arguments, names and output are bytes.
#pragma once

#include "changedcopy/FileHandle.h"

#include <fcntl.h>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::dump {

// Whether the command line is text in UTF-8 whatever the options say, as it is on Windows.
#ifdef _WIN32
inline constexpr bool ArgumentsAreUtf8 = true;
#else
inline constexpr bool ArgumentsAreUtf8 = false;
#endif

// The arguments after the program's own name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

bool IsFolder(const std::string& path);

// A path as bytes for an output that is not UTF-8: the system's 8-bit spelling of file names
// (the ANSI code page on Windows, where "?" stands for what it cannot hold).
std::string PathBytes(std::string_view path);

// Whether fd is a console, which takes characters rather than bytes: only on Windows.
bool IsConsole(int fd);
// Writes UTF-8 text to the console fd in its characters. A character cut off at the end waits in
// pending for the next call. False when the console takes nothing.
bool WriteToConsole(int fd, std::string_view text, std::string& pending);

// Writes one line of text, its line end included, to standard error.
void WriteErrorLine(std::string_view line);

} // namespace vorlith::dump
