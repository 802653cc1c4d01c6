// A one-line display of how far the work has got, on standard error when it is a terminal and
// the work has run longer than a second: files and forms done. Cleared at the end, and before
// any message goes to standard error.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace vorlith::dump {

class Progress {
public:
    // writesStandardOutput: the work writes there too, and a display on the same terminal would
    // mix with it.
    Progress(std::size_t files, bool writesStandardOutput);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void FormDone() {
        ++FForms;
        Update();
    }
    void FileDone() {
        ++FFilesDone;
        Update();
    }

private:
    void Update();

    bool FEnabled;
    std::size_t FFiles;
    std::size_t FFilesDone = 0;
    std::size_t FForms = 0;
    std::chrono::steady_clock::time_point FStart;
    std::chrono::steady_clock::time_point FLastShown;
};

// Takes the display off the terminal, if it is shown, so that a message can be written there;
// the next update shows it again.
void ClearProgress();

} // namespace vorlith::dump
