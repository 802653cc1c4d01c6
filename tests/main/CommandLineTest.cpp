// The window program's command line: what it asks for, and where a wrong one goes.
#include "vorlith/CommandLine.h"

#include <gtest/gtest.h>
#include <vector>

namespace vorlith {
namespace {

using Action = CommandLine::Action;

// Each row is one command line with the result expected from it. A lone "-" counts as a file name,
// and after "--" even "--help" is a name, not an option. In {"-x", "--help"} the unknown option
// comes first and is reported, so the later request for help does not hide it.
TEST(CommandLine, NamesAFileToOpenOrAQuestionOrWhatIsWrong) {
    const struct {
        // The arguments come without the program's own name: the empty list opens the window with
        // no file, and the first element may already be FILE.
        std::vector<std::string_view> Args;
        Action What;
        // FileName is expected empty for everything but RunWindow, even where a file was read
        // first, as in {"app.exe", "--version"}. An empty argument still takes the place of FILE:
        // {"", "b.dll"} is one name too many, although the first has no characters.
        std::string FileName, Problem;
    } cases[] = {
        {{}, Action::RunWindow, "", ""},
        {{"/home/user/app.exe"}, Action::RunWindow, "/home/user/app.exe", ""},
        {{"caf\xC3\xA9.dll"}, Action::RunWindow, "caf\xC3\xA9.dll", ""},
        {{"-"}, Action::RunWindow, "-", ""},
        {{"--", "--help"}, Action::RunWindow, "--help", ""},
        {{""}, Action::RunWindow, "", ""},
        {{"--help"}, Action::PrintHelp, "", ""},
        {{"-h"}, Action::PrintHelp, "", ""},
        {{"app.exe", "--version"}, Action::PrintVersion, "", ""},
        {{"--bogus"}, Action::UsageError, "", "unknown option '--bogus'"},
        {{"-x", "--help"}, Action::UsageError, "", "unknown option '-x'"},
        {{"a.exe", "b.dll"}, Action::UsageError, "", "more than one FILE"},
        {{"", "b.dll"}, Action::UsageError, "", "more than one FILE"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.Args);
        // The rows share the same checks, so a failure's source line does not tell which one
        // broke; the printed arguments do. EXPECT_EQ lets the loop go on, so one run shows all the
        // failing rows.
        const std::string args = ::testing::PrintToString(c.Args);
        EXPECT_EQ(line.What, c.What) << args;
        EXPECT_EQ(line.FileName, c.FileName) << args;
        EXPECT_EQ(line.Problem, c.Problem) << args;
    }
}

// Options may stand before, between or after the names, while the names keep their order: FILE
// first, then NAME. After "--" the parser must take "-app.exe" as FILE and "--output" as NAME, not
// as an option still lacking its value. --form takes the same two names but refuses --output.
TEST(CommandLine, PreviewNamesAFileAFormAndWhereItIsDrawn) {
    const struct {
        std::vector<std::string_view> Args;
        Action What;
        // An empty OutputFile in a Preview row means that --output was not given.
        std::string FileName, FormName, OutputFile, Problem;
    } cases[] = {
        {{"--preview", "app.exe", "TMAINFORM"}, Action::Preview, "app.exe", "TMAINFORM", "", ""},
        {{"app.exe", "--preview", "TFORM1", "--output", "f.png"},
         Action::Preview,
         "app.exe",
         "TFORM1",
         "f.png",
         ""},
        {{"--preview", "--", "-app.exe", "--output"},
         Action::Preview,
         "-app.exe",
         "--output",
         "",
         ""},
        {{"--preview", "app.exe"}, Action::UsageError, "", "", "", "--preview needs FILE and NAME"},
        {{"--preview", "a", "b", "c"}, Action::UsageError, "", "", "", "more than FILE and NAME"},
        {{"--preview", "a", "b", "--output"},
         Action::UsageError,
         "",
         "",
         "",
         "--output needs a file name"},
        {{"app.exe", "--output", "f.png"},
         Action::UsageError,
         "",
         "",
         "",
         "--output goes with --preview"},
        {{"--form", "app.exe", "TMAINFORM"}, Action::FormWindow, "app.exe", "TMAINFORM", "", ""},
        {{"--form", "app.exe"}, Action::UsageError, "", "", "", "--form needs FILE and NAME"},
        {{"--form", "a", "b", "c"}, Action::UsageError, "", "", "", "more than FILE and NAME"},
        {{"--form", "a", "b", "--output", "f.png"},
         Action::UsageError,
         "",
         "",
         "",
         "--output goes with --preview"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.Args);
        const std::string args = ::testing::PrintToString(c.Args);
        EXPECT_EQ(line.What, c.What) << args;
        EXPECT_EQ(line.Problem, c.Problem) << args;
        // The names are compared only when the command line is accepted. In a UsageError row the
        // empty strings are mere fillers, so this test does not settle what the parser leaves in
        // those fields.
        if (c.What == Action::Preview || c.What == Action::FormWindow) {
            EXPECT_EQ(line.FileName, c.FileName) << args;
            EXPECT_EQ(line.FormName, c.FormName) << args;
            EXPECT_EQ(line.OutputFile, c.OutputFile) << args;
        }
    }
}

// --all-pages with --preview needs an output ending in a slash: "pages/" passes, while "pages"
// gets the same message as no --output at all. With --preview-all the directory is the second
// name, so "out" needs neither --output nor a slash. The row giving both --page and --all-pages
// has a valid "d/", leaving their conflict as the only error.
TEST(CommandLine, PreviewOfAPageOrOfEveryPage) {
    using Action = CommandLine::Action;
    const struct {
        std::vector<std::string_view> Args;
        Action What;
        // The page stays text whether it is given as "Lists" or as "2". An empty value counts as a
        // missing one, so an empty Page can stand for no page chosen.
        std::string Page;
        bool AllPages;
        std::string Problem;
    } cases[] = {
        {{"--preview", "a.exe", "TFORM", "--page", "Lists"}, Action::Preview, "Lists", false, ""},
        {{"--page", "2", "--preview", "a.exe", "TFORM", "--output", "p.png"},
         Action::Preview,
         "2",
         false,
         ""},
        {{"--preview", "a.exe", "TFORM", "--all-pages", "--output", "pages/"},
         Action::Preview,
         "",
         true,
         ""},
        {{"--preview", "a.exe", "TFORM", "--page"},
         Action::UsageError,
         "",
         false,
         "--page needs a page"},
        {{"--preview", "a.exe", "TFORM", "--page", ""},
         Action::UsageError,
         "",
         false,
         "--page needs a page"},
        {{"--preview", "a.exe", "TFORM", "--all-pages"},
         Action::UsageError,
         "",
         false,
         "--all-pages needs --output DIR/"},
        {{"--preview", "a.exe", "TFORM", "--all-pages", "--output", "pages"},
         Action::UsageError,
         "",
         false,
         "--all-pages needs --output DIR/"},
        {{"--preview", "a", "F", "--all-pages", "--page", "1", "--output", "d/"},
         Action::UsageError,
         "",
         false,
         "--page and --all-pages exclude each other"},
        {{"a.exe", "--page", "1"}, Action::UsageError, "", false, "--page goes with --preview"},
        {{"--preview-all", "a.exe", "out", "--all-pages"}, Action::PreviewAll, "", true, ""},
        {{"--preview-all", "a.exe"},
         Action::UsageError,
         "",
         false,
         "--preview-all needs FILE and DIR"},
        {{"--preview-all", "a.exe", "out", "more"},
         Action::UsageError,
         "",
         false,
         "more than FILE and DIR"},
        {{"--preview-all", "a.exe", "out", "--page", "1"},
         Action::UsageError,
         "",
         false,
         "--page goes with --preview"},
        {{"--form", "a", "F", "--all-pages"},
         Action::UsageError,
         "",
         false,
         "--all-pages goes with --preview"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.Args);
        const std::string args = ::testing::PrintToString(c.Args);
        EXPECT_EQ(line.What, c.What) << args;
        EXPECT_EQ(line.Problem, c.Problem) << args;
        // Page and AllPages are compared in the error rows too. A refused command line must
        // therefore come back with both at their defaults: {"a.exe", "--page", "1"} expects an
        // empty Page, although "1" was read.
        EXPECT_EQ(line.Page, c.Page) << args;
        EXPECT_EQ(line.AllPages, c.AllPages) << args;
    }
}

// The first name is FILE and the rest are forms, so {"a.exe", "--check-fit", "TFORM1", "TFORM2"}
// yields one file and two forms. Naming no form is accepted; only a missing FILE is an error.
TEST(CommandLine, CheckFitNamesAFileAndTheFormsToMeasure) {
    const struct {
        std::vector<std::string_view> Args;
        Action What;
        std::string FileName;
        // The vectors are compared element by element, so the forms must keep the order in which
        // they were given.
        std::vector<std::string> FormNames;
        std::string Problem;
    } cases[] = {
        {{"--check-fit", "a.exe"}, Action::CheckFit, "a.exe", {}, ""},
        {{"a.exe", "--check-fit", "TFORM1", "TFORM2"},
         Action::CheckFit,
         "a.exe",
         {"TFORM1", "TFORM2"},
         ""},
        {{"--check-fit", "--", "-a.exe", "--page"}, Action::CheckFit, "-a.exe", {"--page"}, ""},
        {{"--check-fit"}, Action::UsageError, "", {}, "--check-fit needs FILE"},
        {{"--check-fit", "a.exe", "--output", "x"},
         Action::UsageError,
         "",
         {},
         "--output goes with --preview"},
        {{"--check-fit", "a.exe", "--all-pages"},
         Action::UsageError,
         "",
         {},
         "--all-pages goes with --preview"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.Args);
        const std::string args = ::testing::PrintToString(c.Args);
        EXPECT_EQ(line.What, c.What) << args;
        // Unlike the preview test, this one checks the names for errors as well: with "--output"
        // refused, "a.exe" must not remain in FileName.
        EXPECT_EQ(line.FileName, c.FileName) << args;
        EXPECT_EQ(line.FormNames, c.FormNames) << args;
        EXPECT_EQ(line.Problem, c.Problem) << args;
    }
}

} // namespace
} // namespace vorlith
