// --replace FILE NAME TEXT, --add FILE NAME TEXT and --import DIR FILE: forms written back into
// a changed copy of a program. Every text is converted before anything is written, so a text
// that does not convert leaves no copy at all.
#include "BufferedStreams.h"
#include "Dump.h"
#include "ModuleVerbs.h"
#include "OutputFolder.h"
#include "changedcopy/ChangedCopy.h"
#include "formstream/EditedForm.h"
#include "formstream/FormStreamToText.h"
#include "resources/FormsType.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <charconv>
#include <fstream>
#include <optional>

namespace vorlith::dump {

namespace {

// A failure of one of the inputs, with the file it names.
struct InputFailure {
    std::string File;
    std::string Message;
};

// Where the copy goes, from --output or --in-place; an exit status when the command line does
// not say or names the input itself.
std::optional<int> TargetOf(const Options& options, std::string_view verb, std::string_view file,
                            CopyPaths& paths) {
    paths.Input = file;
    if (options.Has(InPlaceModifier)) {
        if (options.Has(OutputModifier) &&
            !SameFile(std::string(file), std::string(options.Output)))
            return UsageError(std::string(verb) +
                              " --in-place writes FILE itself: give no --output");
        paths.Output = file;
        paths.InPlace = true;
        paths.Backup = !options.Has(NoBackupModifier);
        return std::nullopt;
    }
    if (options.Has(NoBackupModifier))
        return UsageError("--no-backup goes with --in-place alone");
    if (!options.Has(OutputModifier))
        return UsageError(std::string(verb) + " needs --output NEW, or --in-place");
    paths.Output = options.Output;
    if (SameFile(paths.Input, paths.Output))
        return UsageError("--output names FILE itself; give --in-place to change FILE");
    return std::nullopt;
}

// The whole of a text file, or of standard input for "-".
std::vector<std::uint8_t> ReadText(std::string_view path) {
    InputFile file(path);
    if (!file.IsOpen())
        throw InputFailure{std::string(path), file.Error()};
    BufferedInput input(file.Handle());
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    while (const std::size_t count = input.Read(block, sizeof block))
        bytes.insert(bytes.end(), block, block + count);
    return bytes;
}

TFormStreamOptions StreamOptions(const Options& options) {
    TFormStreamOptions conversion;
    conversion.LaterKinds = options.Has(LaterKindsModifier);
    conversion.Utf8 = options.Has(Utf8Modifier);
    return conversion;
}

// The stream of text, keeping what stored holds where the text is the same.
std::vector<std::uint8_t> StreamOf(const std::vector<std::uint8_t>& text, std::string_view path,
                                   std::span<const std::uint8_t> stored, const Options& options) {
    TMemoryStream input(text);
    try {
        return EditedFormStream(input, stored, StreamOptions(options));
    } catch (const EFormTextError& error) {
        throw InputFailure{std::string(path), error.Message()};
    }
}

// The type the writer's forms are under; type 10 for a file that has none.
ResourceId FormsTypeOf(const ResourceWriter& writer) {
    return FindFormsType(writer).value_or(ResourceId::FromNumber(FormsTypeNumber));
}

// A name for a new form, upper-cased as resource compilers store names.
ResourceId NewFormId(std::string_view name) {
    if (name.size() > 1 && name[0] == '#')
        if (const std::optional<std::uint16_t> number = NumberAfterHash(name.substr(1)))
            return ResourceId::FromNumber(*number);
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return ResourceId::FromName(upper);
}

// Writes the copy with change and says what became of a certificate table.
int WriteCopy(const CopyPaths& paths, const std::function<void(ResourceWriter&)>& change) {
    try {
        const ResourceWriteResult result = WriteChangedCopy(paths, change);
        if (result.CertificateRemoved)
            ReportLine(paths.Output + ": the certificate table was removed, as the change makes "
                                      "it invalid; sign the copy again");
        return ExitSuccess;
    } catch (const InputFailure& failure) {
        return ReportFailure(failure.File, failure.Message);
    } catch (const EResourceWriteError& error) {
        return ReportFailure(paths.Input, error.Message());
    } catch (const EFileError& error) {
        ReportLine(error.Message());
        return ExitFailure;
    }
}

// "\t", "\n", "\r", "\\" and "\xHH" of a name in names.tsv, back to the bytes they stand for.
std::string UnescapedName(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            name += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 't')
            name += '\t';
        else if (c == 'n')
            name += '\n';
        else if (c == 'r')
            name += '\r';
        else if (c == 'x' && i + 2 < text.size()) {
            unsigned value = 0;
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            name += static_cast<char>(value);
            i += 2;
        } else
            name += c;
    }
    return name;
}

// The text --extract wrote for stored: its line ends and its encoding as the options say.
std::vector<std::uint8_t> ExtractedText(std::span<const std::uint8_t> stored,
                                        const Options& options) {
    TMemoryStream input(std::vector<std::uint8_t>(stored.begin(), stored.end()));
    TMemoryStream output;
    try {
        ConvertFormStream(input, output);
    } catch (const Exception&) {
        return {};
    }
    std::string text(output.Bytes().begin(), output.Bytes().end());
    if (options.Has(LineFeedModifier)) {
        std::string lf;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                lf += text[i];
        text.swap(lf);
    }
    if (options.Has(Utf8Modifier))
        text = Utf8FromWindows1252(text);
    return {text.begin(), text.end()};
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return path.append(name);
}

} // namespace

int RunReplace(const Options& options, std::span<const std::string_view> operands) {
    const std::string_view file = operands[0];
    const std::string name(operands[1]);
    const std::string_view textPath = operands[2];
    CopyPaths paths;
    if (const std::optional<int> status = TargetOf(options, "--replace", file, paths))
        return *status;
    return WriteCopy(paths, [&](ResourceWriter& writer) {
        const ResourceId type = FormsTypeOf(writer);
        const ResourceId id =
            FindFormNamed(writer, type, name).value_or(ResourceId::FromName(name));
        const std::vector<std::uint16_t> languages = FormLanguages(
            writer, type, id,
            options.Has(LanguageModifier) ? std::optional(options.Language) : std::nullopt);
        if (languages.empty())
            throw InputFailure{std::string(file), options.Has(LanguageModifier)
                                                      ? NoFormNamed(name) + " in language " +
                                                            std::to_string(options.Language)
                                                      : NoFormNamed(name)};
        const std::vector<std::uint8_t> text = ReadText(textPath);
        try {
            ReplaceFormText(writer, type, id, languages, text, StreamOptions(options));
        } catch (const EFormTextError& error) {
            throw InputFailure{std::string(textPath), error.Message()};
        }
    });
}

int RunAdd(const Options& options, std::span<const std::string_view> operands) {
    const std::string_view file = operands[0];
    const std::string name(operands[1]);
    const std::string_view textPath = operands[2];
    CopyPaths paths;
    if (const std::optional<int> status = TargetOf(options, "--add", file, paths))
        return *status;
    return WriteCopy(paths, [&](ResourceWriter& writer) {
        const ResourceId type = FormsTypeOf(writer);
        const ResourceId id = NewFormId(name);
        if (!writer.Languages(type, id).empty())
            throw InputFailure{std::string(file), "a type-10 resource named \"" + name +
                                                      "\" is there already; --replace changes it"};
        const std::vector<std::uint8_t> text = ReadText(textPath);
        writer.Add(type, id, options.Has(LanguageModifier) ? options.Language : 0,
                   StreamOf(text, textPath, {}, options));
    });
}

// DIR is the folder --extract made for FILE (or the folder it made them in): its names.tsv says
// which text is which form's.
int RunImport(const Options& options, std::span<const std::string_view> operands) {
    std::string folder(operands[0]);
    const std::string_view file = operands[1];
    CopyPaths paths;
    if (const std::optional<int> status = TargetOf(options, "--import", file, paths))
        return *status;
    if (!std::ifstream(JoinPath(folder, "names.tsv"))) {
        std::string_view base = file.substr(file.find_last_of("/\\") + 1);
        if (std::ifstream(JoinPath(JoinPath(folder, base), "names.tsv")))
            folder = JoinPath(folder, base);
    }
    const std::string namesPath = JoinPath(folder, "names.tsv");
    return WriteCopy(paths, [&](ResourceWriter& writer) {
        const ResourceId type = FormsTypeOf(writer);
        const std::vector<std::uint8_t> table = ReadText(namesPath);
        std::string_view rows(reinterpret_cast<const char*>(table.data()), table.size());
        bool header = true;
        while (!rows.empty()) {
            const std::size_t end = rows.find('\n');
            std::string_view row = rows.substr(0, end);
            rows.remove_prefix(end == std::string_view::npos ? rows.size() : end + 1);
            if (!row.empty() && row.back() == '\r')
                row.remove_suffix(1);
            if (std::exchange(header, false) || row.empty())
                continue;
            const std::size_t tab = row.find('\t');
            if (tab == std::string_view::npos)
                throw InputFailure{namesPath, "a line without a tab: " + std::string(row)};
            const std::string textPath = JoinPath(folder, row.substr(0, tab));
            // FILE, NAME and (since the table names the input too) the input file.
            const std::string_view field = row.substr(tab + 1);
            std::string name = UnescapedName(field.substr(0, field.find('\t')));
            if (options.Has(Utf8Modifier))
                if (const std::optional<std::u16string> units = Utf16FromUtf8(name))
                    name = Windows1252FromUtf16(*units);
            const std::optional<ResourceId> id = FindFormNamed(writer, type, name);
            if (!id)
                throw InputFailure{std::string(file), NoFormNamed(name)};
            const std::vector<std::uint16_t> languages = writer.Languages(type, *id);
            const std::vector<std::uint8_t> stored = writer.Read(type, *id, languages.front());
            const std::vector<std::uint8_t> text = ReadText(textPath);
            if (text == ExtractedText(stored, options))
                continue; // unchanged: the stored bytes stay as they are
            writer.Replace(type, *id, languages.front(), StreamOf(text, textPath, stored, options));
        }
    });
}

} // namespace vorlith::dump
