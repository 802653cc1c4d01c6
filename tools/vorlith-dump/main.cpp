// vorlith-dump: writes the form text of form streams to standard output.
#include "Dump.h"
#include "ModuleVerbs.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vorlith::dump {

namespace {

constexpr Verb Verbs[] = {
    {"--stream", "FILE", 1, 1, RunStream,
     "write the form text of the form stream in FILE (\"-\" for standard input)"},
    {"", "FILE [NAME]", 1, 2, RunModule,
     "list the form names of the executable FILE, or write NAME's form text"},
    {"--all", "[--utf8] FILE", 1, 2, RunAll,
     "write every form's text, each under a line \"==> NAME <==\""},
    {"--utf8", "FILE [NAME]", 1, 3, RunUtf8,
     "the same in UTF-8, re-encoded from Windows-1252 (also --utf8 --all FILE)"},
};

void PrintUsage(std::FILE* to) {
    for (const Verb& verb : Verbs) {
        std::fprintf(to, "usage: vorlith-dump %.*s%s%.*s\n", static_cast<int>(verb.Option.size()),
                     verb.Option.data(), verb.Option.empty() ? "" : " ",
                     static_cast<int>(verb.Operands.size()), verb.Operands.data());
    }
    std::fputs("       vorlith-dump --help | --version\n", to);
}

void PrintHelp() {
    PrintUsage(stdout);
    std::fputs("\n", stdout);
    for (const Verb& verb : Verbs) {
        const std::string synopsis = std::string(verb.Option) + (verb.Option.empty() ? "" : " ") +
                                     std::string(verb.Operands);
        std::printf("  %-24s %.*s\n", synopsis.c_str(), static_cast<int>(verb.Help.size()),
                    verb.Help.data());
    }
    std::fputs("  --help                   show this help and exit\n"
               "  --version                show the version and exit\n"
               "\nOn failure the text converted so far is written, the reason goes to standard\n"
               "error and the exit status is 1; a wrong command line exits with 2.\n",
               stdout);
}

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "vorlith-dump: %s\n", problem.c_str());
    PrintUsage(stderr);
    return ExitUsage;
}

// The verb that the arguments name: by its option, else the one that takes operands alone.
const Verb* FindVerb(std::string_view first) {
    for (const Verb& verb : Verbs)
        if (verb.Option == first)
            return &verb;
    if (first.size() > 1 && first[0] == '-')
        return nullptr;
    for (const Verb& verb : Verbs)
        if (verb.Option.empty())
            return &verb;
    return nullptr;
}

int Run(std::span<const std::string_view> args) {
    if (args.empty())
        return UsageError("nothing to do");
    if (args.size() == 1 && args[0] == "--help") {
        PrintHelp();
        return ExitSuccess;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::puts("vorlith-dump " VORLITH_VERSION);
        return ExitSuccess;
    }
    const Verb* verb = FindVerb(args[0]);
    if (!verb)
        return UsageError((args[0][0] == '-' ? "unknown option '" : "unexpected operand '") +
                          std::string(args[0]) + "'");
    const auto operands = verb->Option.empty() ? args : args.subspan(1);
    if (operands.size() < verb->MinOperands || operands.size() > verb->MaxOperands)
        return UsageError("wrong number of operands for " +
                          std::string(verb->Option.empty() ? "FILE" : verb->Option));
    return verb->Run(operands);
}

// Text that never reached standard output is a failure, whatever the verb made of its work.
int Finish(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    std::fputs("vorlith-dump: standard output: Stream write error\n", stderr);
    return status == ExitSuccess ? ExitFailure : status;
}

} // namespace
} // namespace vorlith::dump

int main(int argc, char** argv) {
#ifdef _WIN32
    // The streams carry exact 8-bit bytes, as on every other system: no CR LF translation.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return vorlith::dump::Finish(vorlith::dump::Run(args));
}
