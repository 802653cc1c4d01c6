// The Qt application object of the Linux program, for the window and for the preview alone.
#pragma once

#include "resources/ResourceModule.h"
#include "vorlith/CommandLine.h"

#include <QApplication>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vorlith {

// Makes the application object, with the program's icon. Qt's own notes are never written: the
// program's standard error tells only why it failed. Where there is no display to show a window
// on, says so in one line on standard error and returns null; the program then ends with
// status 1.
std::unique_ptr<QApplication> StartQt(char* programName);

// The form that a command line names by its file and form name: the module that holds it and
// its form stream. Where the file cannot be opened or holds no form of that name, there is no
// module and Failure is the line that standard error tells (without "vorlith: ").
struct TNamedForm {
    std::unique_ptr<ResourceModule> Module;
    std::span<const std::uint8_t> Stream;
    std::string Failure;
};
TNamedForm LoadNamedForm(const CommandLine& commandLine);

// Tells on standard error why the command failed ("vorlith: " and message) and returns its exit
// status, 1.
int Fail(const std::string& message);

} // namespace vorlith
