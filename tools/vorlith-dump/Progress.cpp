/*
 * Shows the counts of finished files and forms as one line on standard error that is drawn over in
 * place: Update decides when, Show draws, and ShownLength, shared by all Progress objects, lets
 * ClearProgress blank it.
 */
#include "Progress.h"

#include "Terminal.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace vorlith::dump {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto Delay = std::chrono::seconds(1);
constexpr auto Interval = std::chrono::milliseconds(100);

std::size_t ShownLength = 0; // of the line on the terminal now; 0 when none is

void Show(const std::string& line) {
    // Blanks over what is left of a longer line before.
    const std::size_t blanks = ShownLength > line.size() ? ShownLength - line.size() : 0;
    // With 40 characters shown and a new line of 38, two blanks cover the rest.
    std::fprintf(stderr, "\r%s%*s", line.c_str(), static_cast<int>(blanks), "");
    std::fflush(stderr);
    ShownLength = line.size();
}

} // namespace

void ClearProgress() {
    if (ShownLength == 0)
        return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(ShownLength), "");
    std::fflush(stderr);
    ShownLength = 0;
}

Progress::Progress(std::size_t files, bool writesStandardOutput)
    : FEnabled(IsTerminal(STDERR_FILENO) && !(writesStandardOutput && IsTerminal(STDOUT_FILENO))),
      FFiles(files), FStart(Clock::now()), FLastShown(FStart) {}

Progress::~Progress() {
    ClearProgress();
}

void Progress::Update() {
    if (!FEnabled)
        return;
    const auto now = Clock::now();
    // The interval counts only while a line is shown, so after ClearProgress the next update past
    // the first second draws at once.
    if (now - FStart < Delay || (ShownLength > 0 && now - FLastShown < Interval))
        return;
    FLastShown = now;
    Show("vorlith-dump: " + std::to_string(FFilesDone) + "/" + std::to_string(FFiles) + " files, " +
         std::to_string(FForms) + " forms");
}

} // namespace vorlith::dump
