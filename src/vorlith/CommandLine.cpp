/*
 * Turns the program's arguments into one CommandLine value, and carries out the actions that need
 * no window. ParseCommandLine goes through the arguments once, giving operands their meaning by
 * the mode option seen so far, and then checks that the collected parts belong together. Failures
 * come back as a value with the UsageError action, not as an exception, and AnswerWithoutWindow
 * prints that value with the usage. StartMainForm serves the remaining case of a file to open in
 * the main window.
 */
#include "vorlith/CommandLine.h"

#include "main/MainForm.h"
#include "ui/Application.h"

#include <cstdio>

namespace vorlith {

namespace {

#ifdef _WIN32
// "/?" asks for the help as well.
constexpr const char* HelpOption = "--help, /?";
#else
constexpr const char* HelpOption = "--help";
#endif

// The stream is a parameter because the same lines are part of the help on standard output and
// follow an error message on standard error.
void PrintUsage(std::FILE* to) {
    std::fputs("usage: vorlith [FILE]\n", to);
    std::fputs("       vorlith --preview FILE NAME [--page PAGE] [--output PICTURE]\n", to);
    std::fputs("       vorlith --preview FILE NAME --all-pages --output DIR/\n", to);
    std::fputs("       vorlith --preview-all FILE DIR [--all-pages]\n", to);
    std::fputs("       vorlith --check-fit FILE [NAME...]\n", to);
    std::fputs("       vorlith --form FILE NAME\n", to);
    std::fputs("       vorlith --help | --version\n", to);
}

// Starts from a fresh CommandLine, so nothing parsed before the error reaches the caller.
CommandLine Problem(std::string problem) {
    CommandLine result;
    result.What = CommandLine::Action::UsageError;
    result.Problem = std::move(problem);
    return result;
}

// Whether the action shows one form, named after its file.
bool OneForm(CommandLine::Action action) {
    return action == CommandLine::Action::Preview || action == CommandLine::Action::FormWindow;
}

// Whether a file name names a folder: it ends in a separator.
bool IsFolderName(std::string_view fileName) {
#ifdef _WIN32
    // Windows takes both separators, so "out/" and "out\" both count; elsewhere a backslash is an
    // ordinary character in a name. An empty name is no folder.
    return fileName.ends_with('/') || fileName.ends_with('\\');
#else
    return fileName.ends_with('/');
#endif
}

CommandLine Answer(CommandLine::Action action) {
    CommandLine result;
    result.What = action;
    return result;
}

} // namespace

// A mode option governs the operands after it, except that the first operand is FILE in any mode.
// So "a.exe --preview F" is understood, while "a.exe F --preview" is refused at F, when the mode
// is still RunWindow.
CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine result;
    bool optionsEnded = false;
    int operands = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Only the first "--" is swallowed; a later one is an operand like any other.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // Help and version return at once, so later arguments are not looked at: "--help
            // --bogus" prints the help, but "--bogus --help" is a usage error. A lone "-" does not
            // get here, because the length test makes it an operand.
            if (arg == "--help" || arg == "-h")
                return Answer(CommandLine::Action::PrintHelp);
            if (arg == "--version")
                return Answer(CommandLine::Action::PrintVersion);
            if (arg == "--preview") {
                result.What = CommandLine::Action::Preview;
            } else if (arg == "--preview-all") {
                result.What = CommandLine::Action::PreviewAll;
            } else if (arg == "--check-fit") {
                result.What = CommandLine::Action::CheckFit;
            } else if (arg == "--form") {
                result.What = CommandLine::Action::FormWindow;
            } else if (arg == "--output") {
                // The increment steps onto the value, so the loop does not see it again as an
                // argument, and the size test must come before args[i] is read. The value may
                // begin with a dash, which is what lets "--output -" name standard output.
                if (++i == args.size() || args[i].empty())
                    return Problem("--output needs a file name");
                result.OutputFile = args[i];
            } else if (arg == "--page") {
                if (++i == args.size() || args[i].empty())
                    return Problem("--page needs a page");
                result.Page = args[i];
            } else if (arg == "--all-pages") {
                result.AllPages = true;
            } else {
                return Problem("unknown option '" + std::string(arg) + "'");
            }
        } else if (++operands == 1) {
            result.FileName = arg;
        } else if (result.What == CommandLine::Action::CheckFit) {
            // Must be tested before the two-operand cases, since this mode takes any number of
            // names after FILE.
            result.FormNames.emplace_back(arg);
        } else if (operands == 2 && result.What == CommandLine::Action::PreviewAll) {
            // DIR shares OutputFile with --output, which is why the checks below treat this mode
            // separately.
            result.OutputFile = arg;
        } else if (operands == 2 && OneForm(result.What)) {
            result.FormName = arg;
        } else {
            // The wording follows the mode in force when the surplus operand is met.
            return Problem(OneForm(result.What) ? "more than FILE and NAME"
                           : result.What == CommandLine::Action::PreviewAll
                               ? "more than FILE and DIR"
                               : "more than one FILE");
        }
    }
    // Counts can only be checked after the loop, because options and operands may be mixed.
    // "--preview a.exe" ends with one operand and is refused here.
    if (result.What == CommandLine::Action::Preview && operands != 2)
        return Problem("--preview needs FILE and NAME");
    if (result.What == CommandLine::Action::FormWindow && operands != 2)
        return Problem("--form needs FILE and NAME");
    // FILE alone is enough: with no names, FormNames stays empty and stands for every form.
    if (result.What == CommandLine::Action::CheckFit && operands == 0)
        return Problem("--check-fit needs FILE");
    // Leaves before the checks below, which would refuse the folder in OutputFile and the
    // --all-pages option, both valid in this mode.
    if (result.What == CommandLine::Action::PreviewAll) {
        if (operands != 2)
            return Problem("--preview-all needs FILE and DIR");
        if (!result.Page.empty())
            return Problem("--page goes with --preview");
        return result;
    }
    if (result.What != CommandLine::Action::Preview && !result.OutputFile.empty())
        return Problem("--output goes with --preview");
    // From here on the mode is known not to be PreviewAll, so page options are accepted for
    // Preview alone. When both were given, the message names --all-pages.
    if (result.What != CommandLine::Action::Preview && (result.AllPages || !result.Page.empty()))
        return Problem(result.AllPages ? "--all-pages goes with --preview"
                                       : "--page goes with --preview");
    if (result.AllPages && !result.Page.empty())
        return Problem("--page and --all-pages exclude each other");
    // Several pictures need a folder, and the trailing separator is what marks one: "out/" passes,
    // while "out", "-" or a missing --output is refused.
    if (result.AllPages && (result.OutputFile.empty() || !IsFolderName(result.OutputFile)))
        return Problem("--all-pages needs --output DIR/");
    return result;
}

// Meant for the help, version and usage error actions only: any other action falls to the default
// branch and is answered as a usage error with whatever Problem holds.
int AnswerWithoutWindow(const CommandLine& commandLine) {
    switch (commandLine.What) {
    case CommandLine::Action::PrintHelp:
        PrintUsage(stdout);
        std::fputs("\nShows the forms stored inside a Windows executable or library.\n\n"
                   "  FILE           open FILE at start, as File > Open does\n",
                   stdout);
        std::fputs(
            "  --preview FILE NAME\n"
            "                 show the form NAME of FILE as its program drew it, alone\n"
            "  --output PICTURE\n"
            "                 with --preview: draw it into the file PICTURE, in the format\n"
            "                 its extension names (png, jpg, bmp, ...), and exit; \"-\"\n"
            "                 writes a PNG picture to standard output (not a terminal);\n"
            "                 a name ending in .json gets what is drawn where, as JSON\n"
            "  --page PAGE    with --preview: show the page PAGE (its name, its caption or\n"
            "                 its index among its container's pages), and every page-like\n"
            "                 container on the way to it switched to it\n"
            "  --all-pages    with --preview and --output DIR/: one PNG picture per page\n"
            "                 in DIR, named after the page\n"
            "  --preview-all FILE DIR\n"
            "                 write NAME.png and NAME.json for every form of FILE into DIR,\n"
            "                 with names.tsv; with --all-pages also NAME/PAGE.png\n"
            "  --check-fit FILE [NAME...]\n"
            "                 list every component of the forms of FILE (or the forms NAME)\n"
            "                 whose one-line text does not fit its width as the preview\n"
            "                 measures it: form, component, text, width needed, width it\n"
            "                 has; exit status 1 when there is one\n",
            stdout);
        std::fputs("  --form FILE NAME\n"
                   "                 show the text, the preview and the outline of the form NAME\n"
                   "                 of FILE side by side, in a window of its own\n",
                   stdout);
        // Pads the option to 14 columns so that its text lines up with the --version line: two
        // spaces, 14 columns and one space make 17, as do two spaces, the nine characters of
        // "--version" and six spaces.
        std::printf("  %-14s show this help and exit\n"
                    "  --version      show the version and exit\n",
                    HelpOption);
        return 0;
    case CommandLine::Action::PrintVersion:
        // The version is joined to the text by the compiler, so VORLITH_VERSION has to be a string
        // literal; puts adds the line end.
        std::puts("vorlith " VORLITH_VERSION);
        return 0;
    default:
        std::fprintf(stderr, "vorlith: %s\n", commandLine.Problem.c_str());
        PrintUsage(stderr);
        return 2;
    }
}

// For problems found after parsing: wrapping the text as a UsageError value gives it the same
// output and exit status as one found by the parser.
int AnswerUsageError(std::string problem) {
    return AnswerWithoutWindow(Problem(std::move(problem)));
}

void StartMainForm(TMainForm& form, const CommandLine& commandLine) {
    // Without a file nothing is done here, not even showing the form.
    if (commandLine.FileName.empty())
        return;
    // Shown first, so that the window is already up when the file opens or an error about it
    // appears. The opening runs through DispatchEvent rather than as a direct call, so that a
    // failure is handled as in an event of the form.
    form.Show();
    Application->DispatchEvent(&form, [&] { form.OpenResourceFile(commandLine.FileName); });
}

} // namespace vorlith
