#include "Dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#ifndef O_BINARY
#define O_BINARY 0 // only Windows tells text files from binary ones
#endif

namespace vorlith::dump {

int ReportFailure(std::string_view file, std::string_view message) {
    std::fflush(stdout);
    std::fprintf(stderr, "vorlith-dump: %.*s: %.*s\n", static_cast<int>(file.size()), file.data(),
                 static_cast<int>(message.size()), message.data());
    return ExitFailure;
}

InputFile::InputFile(std::string_view path) {
    if (path == "-") {
        FHandle = STDIN_FILENO;
        return;
    }
    FHandle = ::open(std::string(path).c_str(), O_RDONLY | O_BINARY);
    if (FHandle < 0)
        FError = std::strerror(errno);
    FOwned = FHandle >= 0;
}

InputFile::~InputFile() {
    if (FOwned)
        ::close(FHandle);
}

} // namespace vorlith::dump
