// vorlith --preview-all FILE DIR: every form of a file previewed into a folder, as the
// companion's --extract writes every form's text: file names safe on every file system and a
// table names.tsv of which file holds which form. The drawing is the program's own.
#pragma once

#include "vorlith/CommandLine.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vorlith {

// Draws the form name (as stored, Windows-1252) of the stream into the folder (ending in a
// separator), in files named after stem: STEM.png and STEM.json, and with --all-pages the
// pages' pictures in the folder STEM/. Returns the files written, as paths inside the folder;
// raises what reading the stream raises for one that is no readable form, and
// std::runtime_error with the line to tell for a file that cannot be written.
using TFormDrawing = std::function<std::vector<std::string>(
    const std::string& name, std::span<const std::uint8_t> stream, const std::string& folder,
    const std::string& stem)>;

// Runs the command: the folder (commandLine.OutputFile) is made where it is not there; a
// resource that is no form stream is skipped with a line on standard error, and a form that
// cannot be drawn is told there too while the others go on. On a terminal, a line there counts
// the forms done, and the last says what was written where. Returns the exit status: 1 after
// any failure.
int RunPreviewAll(const CommandLine& commandLine, const TFormDrawing& draw);

} // namespace vorlith
