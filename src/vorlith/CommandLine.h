// The window program's command line: a file to open at start, or a question that the program
// answers on standard output without making a window.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

class TMainForm;

struct CommandLine {
    enum class Action {
        RunWindow,
        PrintHelp,
        PrintVersion,
        UsageError,
        Preview,
        FormWindow,
        PreviewAll,
        CheckFit
    };
    Action What = Action::RunWindow;
    // The file to open at start as the system spells it; empty for none. For Preview and
    // FormWindow, the file whose form is shown.
    std::string FileName;
    // What is wrong with the command line, for UsageError.
    std::string Problem;
    // For Preview and FormWindow: the form's resource name; for Preview, the picture file to
    // draw it into ("-" for standard output) instead of showing it (empty: show it).
    std::string FormName;
    std::string OutputFile;
    // For PreviewAll: the file whose forms are previewed, and in OutputFile the folder that
    // takes their pictures and scenes.
    // For Preview: the page to show (a page's name, caption or index; empty: the layout's own),
    // or every page, each into a picture of its own in the folder that OutputFile names.
    std::string Page;
    bool AllPages = false;
    // For CheckFit: the forms whose texts are measured (empty: every form of FileName).
    std::vector<std::string> FormNames;
};

// The arguments after the program's own name: [FILE], --help, --version, or
// --preview FILE NAME [--page PAGE] [--output PICTURE], --preview FILE NAME --all-pages
// --output DIR/, --preview-all FILE DIR [--all-pages], --check-fit FILE [NAME...], or
// --form FILE NAME. "--" ends the options,
// so that a file whose name begins with "-" can be given.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

// Answers a command line that asks for no window: the help or the version on standard output,
// a usage error on standard error. Returns the program's exit status: 0, or 2 for a usage error.
int AnswerWithoutWindow(const CommandLine& commandLine);

// Tells a usage error as AnswerWithoutWindow does (the problem and the usage on standard
// error); returns 2.
int AnswerUsageError(std::string problem);

// What the command line asks of the main window at start: its file opens as File > Open opens
// it, over the window shown, with a failure told by the application's error display.
void StartMainForm(TMainForm& form, const CommandLine& commandLine);

} // namespace vorlith
