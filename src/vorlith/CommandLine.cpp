#include "vorlith/CommandLine.h"

#include "main/MainForm.h"
#include "ui/Application.h"

#include <cstdio>

namespace vorlith {

namespace {

constexpr const char* Usage = "usage: vorlith [FILE]\n"
                              "       vorlith --help | --version\n";

CommandLine Problem(std::string problem) {
    return {CommandLine::Action::UsageError, {}, std::move(problem)};
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine result;
    bool optionsEnded = false;
    int operands = 0;
    for (const std::string_view arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--help" || arg == "-h")
                return {CommandLine::Action::PrintHelp, {}, {}};
            if (arg == "--version")
                return {CommandLine::Action::PrintVersion, {}, {}};
            return Problem("unknown option '" + std::string(arg) + "'");
        } else if (++operands > 1) {
            return Problem("more than one FILE");
        } else {
            result.FileName = arg;
        }
    }
    return result;
}

int AnswerWithoutWindow(const CommandLine& commandLine) {
    switch (commandLine.What) {
    case CommandLine::Action::PrintHelp:
        std::fputs(Usage, stdout);
        std::fputs("\nShows the forms stored inside a Windows executable or library.\n\n"
                   "  FILE       open FILE at start, as File > Open does\n"
                   "  --help     show this help and exit\n"
                   "  --version  show the version and exit\n",
                   stdout);
        return 0;
    case CommandLine::Action::PrintVersion:
        std::puts("vorlith " VORLITH_VERSION);
        return 0;
    default:
        std::fprintf(stderr, "vorlith: %s\n%s", commandLine.Problem.c_str(), Usage);
        return 2;
    }
}

void StartMainForm(TMainForm& form, const CommandLine& commandLine) {
    if (commandLine.FileName.empty())
        return;
    form.Show();
    Application->DispatchEvent(&form, [&] { form.OpenResourceFile(commandLine.FileName); });
}

} // namespace vorlith
