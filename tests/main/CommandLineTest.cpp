// The window program's command line: what it asks for, and where a wrong one goes.
#include "vorlith/CommandLine.h"

#include <gtest/gtest.h>
#include <vector>

namespace vorlith {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, NamesAFileToOpenOrAQuestionOrWhatIsWrong) {
    const struct {
        std::vector<std::string_view> Args;
        Action What;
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
        const std::string args = ::testing::PrintToString(c.Args);
        EXPECT_EQ(line.What, c.What) << args;
        EXPECT_EQ(line.FileName, c.FileName) << args;
        EXPECT_EQ(line.Problem, c.Problem) << args;
    }
}

} // namespace
} // namespace vorlith
