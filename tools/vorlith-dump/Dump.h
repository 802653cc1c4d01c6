// The pieces that every verb of vorlith-dump shares.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vorlith::dump {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// A verb: the option that names it, its operands as the usage line shows them, how many it
// takes, what it does, and the help text's line about it.
struct Verb {
    std::string_view Option; // empty for the verb that takes its operands alone
    std::string_view Operands;
    std::size_t MinOperands;
    std::size_t MaxOperands;
    int (*Run)(std::span<const std::string_view> operands);
    std::string_view Help;
};

// Writes "vorlith-dump: FILE: MESSAGE" on standard error and returns ExitFailure.
int ReportFailure(std::string_view file, std::string_view message);

// An input file opened for reading, "-" being standard input; closed on release.
class InputFile {
public:
    explicit InputFile(std::string_view path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const noexcept { return FHandle >= 0; }
    int Handle() const noexcept { return FHandle; }
    // Why opening failed.
    const std::string& Error() const noexcept { return FError; }

private:
    int FHandle = -1;
    bool FOwned = false;
    std::string FError;
};

// --stream FILE: the form text of a standalone form stream.
int RunStream(std::span<const std::string_view> operands);

} // namespace vorlith::dump
