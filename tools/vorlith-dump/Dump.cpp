#include "Dump.h"

#include "BufferedStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef O_BINARY
#define O_BINARY 0 // only Windows tells text files from binary ones
#endif

namespace vorlith::dump {

namespace {

// What went before on standard output goes out first, so that a message follows the text it is
// about; a failure of standard output itself is told at the end.
void FlushStandardOutput() {
    try {
        StandardOutput().Flush();
    } catch (const OutputFailure&) {
    }
}

} // namespace

void ReportLine(std::string_view message) {
    FlushStandardOutput();
    std::fprintf(stderr, "vorlith-dump: %.*s\n", static_cast<int>(message.size()), message.data());
}

int ReportFailure(std::string_view file, std::string_view message) {
    ReportLine(std::string(file) + ": " + std::string(message));
    return ExitFailure;
}

void WriteFileHeader(std::string_view path, bool first, std::string_view lineEnd) {
    BufferedOutput& out = StandardOutput();
    if (!first)
        out.WriteBytes(lineEnd);
    out.WriteBytes("==> ");
    out.WriteBytes(path);
    out.WriteBytes(" <==");
    out.WriteBytes(lineEnd);
}

InputFile::InputFile(std::string_view path) {
    if (path == "-") {
        FHandle = STDIN_FILENO;
        return;
    }
    FHandle = ::open(std::string(path).c_str(), O_RDONLY | O_BINARY);
    if (FHandle < 0) {
        FError = std::strerror(errno);
        return;
    }
    FOwned = true;
    // A folder opens on some systems, and then fails at the first read with no word of why.
    struct stat status;
    if (::fstat(FHandle, &status) == 0 && S_ISDIR(status.st_mode)) {
        FError = std::strerror(EISDIR);
        ::close(FHandle);
        FHandle = -1;
        FOwned = false;
    }
}

InputFile::~InputFile() {
    if (FOwned)
        ::close(FHandle);
}

} // namespace vorlith::dump
