#include "Dump.h"
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"

#include <unistd.h>

namespace vorlith::dump {

int RunStream(std::span<const std::string_view> operands) {
    const std::string_view path = operands[0];
    InputFile file(path);
    if (!file.IsOpen())
        return ReportFailure(path, file.Error());
    THandleStream input(file.Handle());
    THandleStream output(STDOUT_FILENO);
    try {
        FormStreamToText(input, output);
    } catch (const Exception& e) {
        return ReportFailure(path, e.Message());
    }
    return ExitSuccess;
}

} // namespace vorlith::dump
