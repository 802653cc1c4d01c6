// vorlith-dump: writes the form names and form text of executables and form streams to standard
// output.
#include "BufferedStreams.h"
#include "Dump.h"
#include "ModuleVerbs.h"
#include "SystemText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vorlith::dump {

namespace {

// What every verb that writes a changed copy of a program takes.
constexpr unsigned ChangeModifiers =
    Utf8Modifier | LaterKindsModifier | OutputModifier | InPlaceModifier | NoBackupModifier;

// Each row gives the option, the operand synopsis, the least and greatest operand count, the
// accepted modifiers, the function to call and the help text. The row with the empty option must
// stay first, because Run falls back to Verbs[0] when no verb is named. PrintHelp lists the rows
// in this order. A modifier missing from a row's mask makes Run refuse that modifier for the verb.
constexpr Verb Verbs[] = {
    {"", "FILE [NAME]", 1, 2,
     Utf8Modifier | NullModifier | LineFeedModifier | LaterKindsModifier | FormsModifier, RunModule,
     "list the form names of the executable FILE, or write NAME's form text"},
    {"--list", "FILE...", 1, AnyNumber,
     Utf8Modifier | NullModifier | LineFeedModifier | FormsModifier, RunList,
     "list the form names of every FILE, each under a line \"==> FILE <==\""},
    {"--all", "FILE...", 1, AnyNumber,
     Utf8Modifier | LineFeedModifier | LaterKindsModifier | FormsModifier, RunAll,
     "write every form's text, each under a line \"==> NAME <==\""},
    {"--extract", "DIR FILE...", 2, AnyNumber,
     Utf8Modifier | ForceModifier | LineFeedModifier | LaterKindsModifier | FormsModifier,
     RunExtract, "write every form's text to a file of its own in DIR/FILE/"},
    {"--json", "FILE...", 1, AnyNumber, FormsModifier, RunJson,
     "describe every FILE's type-10 resources, one JSON document per FILE"},
    {"--stream", "FILE", 1, 1, Utf8Modifier | LineFeedModifier | LaterKindsModifier, RunStream,
     "write the form text of the form stream in FILE (\"-\" for standard input)"},
    {"--compile", "TEXT", 1, 1, Utf8Modifier | LaterKindsModifier | OutputModifier, RunCompile,
     "write the form stream of the form text in TEXT (\"-\" for standard input)"},
    {"--replace", "FILE NAME TEXT", 3, 3, ChangeModifiers | LanguageModifier, RunReplace,
     "put the form text TEXT as form NAME into a copy of FILE (--output NEW)"},
    {"--add", "FILE NAME TEXT", 3, 3, ChangeModifiers | LanguageModifier, RunAdd,
     "add the form text TEXT as a new form NAME to a copy of FILE (--output NEW)"},
    {"--diff", "OLD NEW [NAME...]", 2, AnyNumber,
     Utf8Modifier | LineFeedModifier | LaterKindsModifier | IgnoreModifier | OnlyTextModifier,
     RunDiff, "what changed from the forms of OLD to NEW (also with --stream and --json)"},
    {"--import", "DIR FILE", 2, 2, ChangeModifiers | LineFeedModifier, RunImport,
     "put every changed text of the --extract folder DIR into a copy of FILE"},
#ifdef VORLITH_TRANSLATION
    {"--po", "FILE [NAME...]", 1, AnyNumber, OutputModifier | CodePageModifier, RunPoTemplate,
     "write a PO template of every text of FILE's forms (or of each NAME)"},
    {"--apply-po", "PO FILE", 2, 2, OutputModifier | CodePageModifier | CheckModifier, RunApplyPo,
     "put PO's translations into a copy of FILE (--output NEW, or --check)"},
    {"--pseudo", "FILE", 1, 1, OutputModifier | CodePageModifier, RunPseudo,
     "write a copy of FILE with every text pseudo-translated (--output NEW)"},
#endif
};

// One row serves three uses: ModifierNamed matches Long or Short, PrintHelp prints the row, and
// Run tests Flag against the verb's mask. A non-empty Argument also makes Run take the next
// command-line word as the option's value.
struct ModifierOption {
    std::string_view Long;
    std::string_view Short;
    Modifier Flag;
    std::string_view Help;
    std::string_view Argument = {}; // the name of the option's operand, for one that has one
};

// A new row that has an Argument also needs its own branch in Run, since a value that no branch
// there claims is parsed as a language number.
constexpr ModifierOption ModifierOptions[] = {
    {"--utf8", "", Utf8Modifier, "names and text in UTF-8, re-encoded from Windows-1252"},
    {"--null", "-z", NullModifier, "end every listed name with a zero byte, not a line break"},
    {"--force", "", ForceModifier, "--extract writes over files that exist"},
    {"--lf", "", LineFeedModifier, "end lines of text with LF alone, not CR LF"},
    {"--later-kinds", "", LaterKindsModifier,
     "read the value kinds of later class-library versions"},
    {"--forms", "", FormsModifier,
     "only the names whose data is a form stream, without a word on the others"},
    {"--output", "", OutputModifier, "write to FILE, through a new file renamed into place",
     "FILE"},
    {"--language", "", LanguageModifier,
     "change the forms of language N alone (--add: store the form under N)", "N"},
    {"--in-place", "", InPlaceModifier, "write the changed copy over FILE, kept as FILE.orig"},
    {"--no-backup", "", NoBackupModifier, "--in-place keeps no FILE.orig"},
    {"--ignore", "", IgnoreModifier, "--diff leaves out PROP and PROP.* (repeatable)", "PROP"},
    {"--only-text", "", OnlyTextModifier, "--diff compares only the strings a user reads"},
#ifdef VORLITH_TRANSLATION
    {"--codepage", "", CodePageModifier,
     "8-bit strings are in the Windows code page N (1252 when not given)", "N"},
    {"--check", "", CheckModifier, "--apply-po tells what it would do and writes nothing"},
#endif
};

// A language number, decimal or hexadecimal with "0x", from 0 to 65535.
std::optional<std::uint16_t> LanguageNumber(std::string_view text) {
    int base = 10;
    // The length test keeps a bare "0x" in base 10, where parsing stops at the "x" and the text is
    // refused. The prefix has to be removed by hand because from_chars does not accept one in base
    // 16.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    // from_chars stops at the first character that is no digit, so "12a" parses as 12 and only the
    // comparison of end with the end of the text refuses it. A sign or a leading space is refused
    // as well, and a number too big for unsigned sets error. "0x409" gives 1033, while "65536"
    // parses but fails the 0xFFFF limit.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// The stream is a parameter because --help prints this to standard output and UsageError to
// standard error.
void PrintUsage(std::FILE* to) {
    std::fputs("usage: vorlith-dump [OPTION]... FILE [NAME]\n"
               "       vorlith-dump [OPTION]... VERB OPERAND...\n"
               "       vorlith-dump --help | --version\n",
               to);
}

void PrintHelp() {
    PrintUsage(stdout);
    std::fputs("\nVerbs:\n", stdout);
    for (const Verb& verb : Verbs) {
        // The default verb has no option text, so its line shows the operands alone, without a
        // leading space.
        const std::string synopsis = std::string(verb.Option) + (verb.Option.empty() ? "" : " ") +
                                     std::string(verb.Operands);
        // Help is a string_view, which need not end in a zero byte, so its length is passed as the
        // precision. The column of 24 just holds the longest synopses, such as "--replace FILE
        // NAME TEXT"; a longer one would not be cut but would push its help text to the right.
        std::printf("  %-24s %.*s\n", synopsis.c_str(), static_cast<int>(verb.Help.size()),
                    verb.Help.data());
    }
    std::fputs("\nOptions:\n", stdout);
    for (const ModifierOption& option : ModifierOptions) {
        std::string names = option.Short.empty()
                                ? std::string(option.Long)
                                : std::string(option.Short) + ", " + std::string(option.Long);
        if (!option.Argument.empty())
            names.append(" ").append(option.Argument);
        std::printf("  %-24s %.*s\n", names.c_str(), static_cast<int>(option.Help.size()),
                    option.Help.data());
    }
    // These options are handled directly in Run and have no row in ModifierOptions, so their lines
    // are written out here and padded by hand to the same column.
    std::fputs("  -h, --help               show this help and exit\n"
               "  --version                show the version and exit\n"
               "\nOn failure the text converted so far is written, the reason goes to standard\n"
               "error and the exit status is 1; the other files and forms go on. A wrong command\n"
               "line exits with 2.\n",
               stdout);
}

// Matches whole names only and passes over the default verb. The result points into the static
// table, which lets Run compare two verbs by address.
const Verb* VerbNamed(std::string_view option) {
    for (const Verb& verb : Verbs)
        if (!verb.Option.empty() && verb.Option == option)
            return &verb;
    return nullptr;
}

// Matches the whole argument, so "--output=NEW" is not found and ends as an unknown option; the
// value has to be a word of its own. The test for an empty Short skips options that have no short
// form.
const ModifierOption* ModifierNamed(std::string_view option) {
    for (const ModifierOption& modifier : ModifierOptions)
        if (modifier.Long == option || (!modifier.Short.empty() && modifier.Short == option))
            return &modifier;
    return nullptr;
}

// With --diff, --json writes one record a change and --stream compares two form streams.
Modifier DiffModifier(std::string_view option) {
    return option == "--json" ? JsonModifier : option == "--stream" ? StreamModifier : Modifier{};
}

// The default verb has no option to quote, so messages call it FILE, as in "--force does not go
// with FILE".
std::string VerbName(const Verb& verb) {
    return verb.Option.empty() ? "FILE" : std::string(verb.Option);
}

// Reads the command line in one pass, then checks the modifiers and the operand count against the
// chosen verb, and only then sets up the output and calls the verb. The result is the exit status.
int Run(std::span<const std::string_view> args) {
    if (args.empty())
        return UsageError("nothing to do");
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        PrintHelp();
        return ExitSuccess;
    }
    if (args.size() == 1 && args[0] == "--version") {
        // The name and version are joined as adjacent literals, so VORLITH_VERSION must expand to
        // a string literal.
        std::puts("vorlith-dump " VORLITH_VERSION);
        return ExitSuccess;
    }
    // Options may stand anywhere before "--"; "-" alone is an operand (standard input).
    const Verb* verb = nullptr;
    Options options;
    std::vector<std::string_view> operands;
    bool optionsEnded = false;
    const bool diffing =
        std::find(args.begin(), std::find(args.begin(), args.end(), "--"), "--diff") != args.end();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The length test comes first, so arg[0] is not read from an empty argument, which counts
        // as an operand. After "--" even a word like "--list" is an operand.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (diffing && DiffModifier(arg)) {
            // This branch has to come before VerbNamed, because --json and --stream are verbs too
            // and would be refused there as not going together with --diff.
            options.Modifiers |= DiffModifier(arg);
        } else if (const Verb* named = VerbNamed(arg)) {
            // Naming the same verb twice is accepted; only two different verbs conflict.
            if (verb && verb != named)
                return UsageError(std::string(verb->Option) + " and " + std::string(arg) +
                                  " do not go together");
            verb = named;
        } else if (const ModifierOption* modifier = ModifierNamed(arg)) {
            if (!modifier->Argument.empty()) {
                if (i + 1 == args.size())
                    return UsageError(std::string(arg) + " needs " +
                                      std::string(modifier->Argument));
                // The next word is taken as the value whatever it looks like, even if it starts
                // with "-", and the increment keeps the loop from reading it again.
                const std::string_view value = args[++i];
                if (modifier->Flag == OutputModifier) {
                    // A repeated --output replaces the earlier value, whereas each --ignore adds
                    // to a list.
                    options.Output = value;
                } else if (modifier->Flag == IgnoreModifier) {
                    options.Ignored.push_back(value);
                } else if (modifier->Flag == CodePageModifier) {
                    // Code pages use the same number syntax and upper limit as languages, so
                    // "0x4E4" means 1252, but zero is refused here and allowed for --language.
                    const std::optional<std::uint16_t> number = LanguageNumber(value);
                    if (!number || *number == 0)
                        return UsageError("--codepage takes a code page number, not '" +
                                          std::string(value) + "'");
                    options.CodePage = *number;
                } else if (const std::optional<std::uint16_t> language = LanguageNumber(value)) {
                    options.Language = *language;
                } else {
                    return UsageError("--language takes a number from 0 to 65535, not '" +
                                      std::string(value) + "'");
                }
            }
            options.Modifiers |= modifier->Flag;
        } else if (arg == "--help" || arg == "-h" || arg == "--version") {
            // Reached only when other arguments are present, since each of these options on its
            // own was answered at the top.
            return UsageError(std::string(arg) + " takes nothing else");
        } else {
            return UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (!verb)
        verb = &Verbs[0];
    // This waits until the whole line is read because a modifier may stand before its verb, as in
    // "--force --extract DIR FILE". The message gives the long name even if the short one was
    // typed.
    for (const ModifierOption& modifier : ModifierOptions)
        if (options.Has(modifier.Flag) && !(verb->Modifiers & modifier.Flag))
            return UsageError(std::string(modifier.Long) + " does not go with " + VerbName(*verb));
    if (operands.size() < verb->MinOperands || operands.size() > verb->MaxOperands)
        return UsageError("wrong number of operands for " + VerbName(*verb));
    // These settings must be in place before the verb writes its first text.
    StandardOutput().SetUtf8(options.Has(Utf8Modifier));
    StandardOutput().SetLineFeeds(options.Has(LineFeedModifier));
    UseLaterKinds(options.Has(LaterKindsModifier));
    return verb->Run(options, operands);
}

// Text that never reached standard output is a failure, whatever the verb made of its work.
int Finish(int status) {
    try {
        StandardOutput().Flush();
        return status;
    } catch (const OutputFailure& failure) {
        std::fprintf(stderr, "vorlith-dump: %s\n", failure.what());
        // A failed flush turns success into failure but keeps a status that already reports an
        // error, so a wrong command line still exits with ExitUsage.
        return status == ExitSuccess ? ExitFailure : status;
    }
}

} // namespace

// Builds the list of verbs from the table, so messages that use it follow any change to the masks.
// The default verb appears as "FILE NAME".
std::string VerbsTaking(Modifier modifier) {
    std::vector<std::string> names;
    for (const Verb& verb : Verbs)
        if (verb.Modifiers & modifier)
            names.push_back(verb.Option.empty() ? "FILE NAME" : std::string(verb.Option));
    std::string text;
    // The separator goes before each name: none before the first, " and " before the last, ", "
    // before the others. For InPlaceModifier this gives "--replace, --add and --import"; a
    // modifier that no verb takes gives an empty text.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// Returns the exit status so that a caller can report the problem and leave in one return
// statement.
int UsageError(const std::string& problem) {
    std::fprintf(stderr, "vorlith-dump: %s\n", problem.c_str());
    PrintUsage(stderr);
    return ExitUsage;
}

} // namespace vorlith::dump

int main(int argc, char** argv) {
#ifdef _WIN32
    // The streams carry exact 8-bit bytes, as on every other system: no CR LF translation.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const std::vector<std::string> arguments = vorlith::dump::ProgramArguments(argc, argv);
    // The views point into the strings of arguments, which must therefore stay alive and unchanged
    // until Run returns.
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    int status;
    // Only OutputFailure is caught here, so a verb has to handle its other failures itself; an
    // exception of another type would end the program without reaching Finish.
    try {
        status = vorlith::dump::Run(args);
    } catch (const vorlith::dump::OutputFailure&) {
        // Standard output failed: told once, below, by Finish.
        status = vorlith::dump::ExitFailure;
    }
    return vorlith::dump::Finish(status);
}
