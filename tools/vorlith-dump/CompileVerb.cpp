#include "BufferedStreams.h"
#include "Dump.h"
#include "base/Exceptions.h"
#include "changedcopy/ReplacedFile.h"
#include "formstream/FormTextToStream.h"

#include <memory>

namespace vorlith::dump {

namespace {

// The stream goes to the file, or to standard output, only once the whole text has converted.
void Compile(TStream& input, const Options& options) {
    TFormStreamOptions conversion;
    conversion.LaterKinds = options.Has(LaterKindsModifier);
    conversion.Utf8 = options.Has(Utf8Modifier);
    if (options.Has(OutputModifier)) {
        ReplacedFile output{std::string(options.Output)};
        FormTextToStream(input, output.Stream(), conversion);
        output.Commit();
        return;
    }
    ScratchFile scratch;
    FormTextToStream(input, scratch.Stream(), conversion);
    scratch.Stream().SetPosition(0);
    const std::unique_ptr<char[]> block(new char[IoBlockSize]);
    while (const std::size_t count = scratch.Stream().Read(block.get(), IoBlockSize))
        StandardOutput().WriteBytes({block.get(), count});
}

} // namespace

int RunCompile(const Options& options, std::span<const std::string_view> operands) {
    const std::string_view path = operands[0];
    if (!options.Has(OutputModifier) && StandardOutput().IsTerminal()) {
        ReportLine("a form stream is binary data: give --output FILE, or send standard output "
                   "to a file or a pipe");
        return ExitFailure;
    }
    InputFile file(path);
    if (!file.IsOpen())
        return ReportFailure(path, file.Error());
    BufferedInput input(file.Handle());
    try {
        Compile(input, options);
    } catch (const Exception& e) {
        return ReportFailure(path, e.Message());
    }
    return ExitSuccess;
}

} // namespace vorlith::dump
