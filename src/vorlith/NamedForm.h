// The form that the program's command line names, and how the program tells that a command
// failed: the same words from the Linux and the Windows program.
#pragma once

#include "resources/ResourceModule.h"
#include "vorlith/CommandLine.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorlith {

// The form that a command line names by its file and form name: the module that holds it and
// its form stream. Where the file cannot be opened or holds no form of that name, there is no
// module and Failure is the line that standard error tells (without "vorlith: ").
struct TNamedForm {
    std::unique_ptr<ResourceModule> Module;
    std::span<const std::uint8_t> Stream;
    std::string Failure;
};
TNamedForm LoadNamedForm(const CommandLine& commandLine);

// The module of a file named on the command line; null, with failure the line to tell (in the
// companion's words), where it cannot be opened or its resource directory is cut short.
std::unique_ptr<ResourceModule> OpenNamedModule(const std::string& fileName, std::string& failure);

// The entries of the module's forms type, in its order; none where it has no such type.
std::vector<ResourceEntry> FormEntries(const ResourceModule& module);

// The line that tells that the named form does not read as a form, in the companion's words:
// "FILE: 'NAME': Incorrect format (REASON)".
std::string IncorrectFormat(const CommandLine& commandLine, const std::exception& failure);

// The line that tells that the named form has no page that --page names:
// "FILE: 'NAME': no page named 'PAGE'".
std::string NoPageNamed(const CommandLine& commandLine);

// Tells on standard error why the command failed ("vorlith: " and message) and returns its exit
// status, 1.
int Fail(const std::string& message);

// What a picture for standard output ("-") gets where standard output is a terminal, which
// would show its bytes as garbage: the line that Fail tells instead of drawing anything.
inline constexpr const char* PictureOnTerminal =
    "-: a picture is not written to a terminal; redirect standard output or name a file";

} // namespace vorlith
