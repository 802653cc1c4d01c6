/*
 * Converts the form stream that a single file holds into text on standard output, and reports a
 * failed open or conversion under the file's path.
 */
#include "BufferedStreams.h"
#include "Dump.h"
#include "base/Exceptions.h"

namespace vorlith::dump {

int RunStream(const Options&, std::span<const std::string_view> operands) {
    const std::string_view path = operands[0];
    InputFile file(path);
    if (!file.IsOpen())
        return ReportFailure(path, file.Error());
    BufferedInput input(file.Handle());
    try {
        ConvertFormStream(input, StandardOutput());
    } catch (const Exception& e) {
        return ReportFailure(path, e.Message());
    }
    return ExitSuccess;
}

} // namespace vorlith::dump
