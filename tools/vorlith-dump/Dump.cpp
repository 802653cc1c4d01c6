#include "Dump.h"

#include "BufferedStreams.h"
#include "ModuleVerbs.h"
#include "Progress.h"
#include "SystemText.h"
#include "formstream/FormStreamToText.h"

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

TFormTextOptions ConversionOptions;

// What went before on standard output goes out first, so that a message follows the text it is
// about; a failure of standard output itself is told at the end.
void FlushStandardOutput() {
    try {
        StandardOutput().Flush();
    } catch (const OutputFailure&) {
    }
}

} // namespace

void ConvertFormStream(TStream& input, TStream& output) {
    FormStreamToText(input, output, ConversionOptions);
}

void UseLaterKinds(bool laterKinds) {
    ConversionOptions.LaterKinds = laterKinds;
}

void ReportLine(std::string_view message) {
    FlushStandardOutput();
    ClearProgress();
    WriteErrorLine("vorlith-dump: " + std::string(message) + "\n");
}

int ReportFailure(std::string_view file, std::string_view message) {
    const std::string path(file);
    ReportLine((ErrorsOnTerminal() ? TerminalName(path) : path) + ": " + std::string(message));
    return ExitFailure;
}

void FileHeaders::Write(std::string_view path) {
    if (!FSeveral)
        return;
    BufferedOutput& out = StandardOutput();
    if (!FFirst)
        out.WriteBytes(FLineEnd);
    FFirst = false;
    out.WriteBytes("==> ");
    if (out.IsTerminal())
        out.WritePath(TerminalName(std::string(path)));
    else
        out.WritePath(path);
    out.WriteBytes(" <==");
    out.WriteBytes(FLineEnd);
}

InputFile::InputFile(std::string_view path) {
    if (path == "-") {
        FHandle = STDIN_FILENO;
        return;
    }
    const std::string name(path);
    // A folder opens on some systems and is refused with "access denied" on others; both are
    // told as what it is.
    if (IsFolder(name)) {
        FError = std::strerror(EISDIR);
        return;
    }
    FHandle = OpenPath(name, O_RDONLY | O_BINARY);
    if (FHandle < 0)
        FError = std::strerror(errno);
    FOwned = FHandle >= 0;
}

InputFile::~InputFile() {
    if (FOwned)
        ::close(FHandle);
}

} // namespace vorlith::dump
