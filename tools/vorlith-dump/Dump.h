// The pieces that every verb of vorlith-dump shares.
#pragma once

#include "base/Streams.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::dump {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// The options that change how a verb writes: each verb takes some of them.
enum Modifier : unsigned {
    Utf8Modifier = 1,     // --utf8: names and text re-encoded from Windows-1252 into UTF-8
    NullModifier = 2,     // -z, --null: listed names ended by a zero byte, not a line break
    ForceModifier = 4,    // --force: files written over where they exist
    LineFeedModifier = 8, // --lf: lines of text ended by LF alone, not CR LF
    // --later-kinds: forms read with the value kinds of later class-library versions
    LaterKindsModifier = 16,
    OutputModifier = 32,    // --output FILE: the result written to FILE, whole or not at all
    InPlaceModifier = 64,   // --in-place: the changed copy replaces the file it was made from
    NoBackupModifier = 128, // --no-backup: --in-place keeps no FILE.orig
    LanguageModifier = 256, // --language N: the language of the resources a verb changes
    // --forms: only the type-10 resources whose data is a form stream
    FormsModifier = 1 << 10,
    // --diff: --json writes records, --stream reads two form streams, --ignore PROP leaves a
    // property out, --only-text compares the strings a user reads alone
    JsonModifier = 1 << 13,
    StreamModifier = 1 << 14,
    IgnoreModifier = 1 << 15,
    OnlyTextModifier = 1 << 16,
    CodePageModifier = 1 << 11, // --codepage N: the Windows code page of 8-bit strings
    CheckModifier = 1 << 12,    // --check: the changes told, nothing written
};

struct Options {
    unsigned Modifiers = 0;
    std::string_view Output;               // the FILE of --output
    std::uint16_t Language = 0;            // the N of --language
    std::vector<std::string_view> Ignored; // every PROP of --ignore
    int CodePage = 1252;                   // the N of --codepage
    bool Has(Modifier modifier) const noexcept { return (Modifiers & modifier) != 0; }
    // What ends a line of text that the program writes itself, as the form text's lines end.
    std::string_view LineEnd() const noexcept { return Has(LineFeedModifier) ? "\n" : "\r\n"; }
};

// A verb: the option that names it, its operands as the usage line shows them, how many it
// takes, the modifiers it accepts, what it does, and the help text's line about it.
inline constexpr std::size_t AnyNumber = static_cast<std::size_t>(-1);
struct Verb {
    std::string_view Option; // empty for the verb that takes its operands alone
    std::string_view Operands;
    std::size_t MinOperands;
    std::size_t MaxOperands;
    unsigned Modifiers;
    int (*Run)(const Options& options, std::span<const std::string_view> operands);
    std::string_view Help;
};

// Converts a form stream into form text as every verb does, with the value kinds of later
// class-library versions read once UseLaterKinds has asked for them.
void ConvertFormStream(TStream& input, TStream& output);
void UseLaterKinds(bool laterKinds);

// The verbs that take modifier, as a usage message names them: "FILE NAME, --all and --stream".
std::string VerbsTaking(Modifier modifier);

// Writes "vorlith-dump: PROBLEM" and the usage lines on standard error; returns ExitUsage.
int UsageError(const std::string& problem);

// Writes "vorlith-dump: FILE: MESSAGE" on standard error, after the text written before it, and
// returns ExitFailure.
int ReportFailure(std::string_view file, std::string_view message);
// Writes "vorlith-dump: MESSAGE" on standard error, after the text written before it.
void ReportLine(std::string_view message);

// The header lines that tell one file's output from the next when there are several, as head
// and tail write them: "==> FILE <==", after an empty line for every file but the first.
class FileHeaders {
public:
    FileHeaders(std::size_t files, std::string_view lineEnd)
        : FSeveral(files > 1), FLineEnd(lineEnd) {}
    // Before the output of a file, whether it opens or not.
    void Write(std::string_view path);

private:
    bool FSeveral;
    bool FFirst = true;
    std::string_view FLineEnd;
};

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

// --replace FILE NAME TEXT, --add FILE NAME TEXT, --import DIR FILE: forms written back into a
// changed copy of FILE (ChangeVerbs.cpp).
int RunReplace(const Options& options, std::span<const std::string_view> operands);
int RunAdd(const Options& options, std::span<const std::string_view> operands);
int RunImport(const Options& options, std::span<const std::string_view> operands);

// --stream FILE: the form text of a standalone form stream.
int RunStream(const Options& options, std::span<const std::string_view> operands);
// --json FILE...: one JSON document for each file, describing its type-10 resources.
int RunJson(const Options& options, std::span<const std::string_view> operands);
// --extract DIR FILE...: every form's text in a file of its own inside DIR.
int RunExtract(const Options& options, std::span<const std::string_view> operands);
// --diff OLD NEW [NAME...]: the changes between the forms of two files or form streams.
int RunDiff(const Options& options, std::span<const std::string_view> operands);
// --po FILE [NAME...], --apply-po PO FILE and --pseudo FILE, where the PO library is there.
int RunPoTemplate(const Options& options, std::span<const std::string_view> operands);
int RunApplyPo(const Options& options, std::span<const std::string_view> operands);
int RunPseudo(const Options& options, std::span<const std::string_view> operands);
// --compile TEXT: the form stream of form text.
int RunCompile(const Options& options, std::span<const std::string_view> operands);

} // namespace vorlith::dump
