#include "ModuleVerbs.h"

#include "BufferedStreams.h"
#include "Dump.h"
#include "Progress.h"
#include "SystemText.h"
#include "Terminal.h"
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "resources/ErrorCodes.h"
#include "resources/FormsType.h"
#include "resources/ResourceModule.h"
#include "resources/ResourceStream.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorlith::dump {

namespace {

int ReportOpenFailure(std::string_view path, std::uint32_t code, const std::string& why) {
    return ReportFailure(path, OpenFailureText(code, why));
}

struct Listing {
    std::string_view End; // what ends each name
    bool Escape;          // names with control bytes escaped, for a terminal
    bool FormsOnly;       // only the names whose data is a form stream
};

void WriteName(const Listing& listing, const ResourceId& name) {
    BufferedOutput& out = StandardOutput();
    out.Write(listing.Escape ? TerminalName(ResourceIdToText(name)) : ResourceIdToText(name));
    out.WriteBytes(listing.End);
}

bool WriteName(const ResourceModule&, const ResourceId&, const ResourceId& name, void* context) {
    WriteName(*static_cast<const Listing*>(context), name);
    return true;
}

std::string_view NameEnd(const Options& options) {
    using namespace std::string_view_literals;
    return options.Has(NullModifier) ? "\0"sv : "\n"sv;
}

// Names are escaped where a person reads them, unless they are asked for with a zero byte after
// each, which is for programs.
bool EscapeNames(const Options& options) {
    return !options.Has(NullModifier) && StandardOutput().IsTerminal();
}

Listing ListingOf(const Options& options) {
    return {NameEnd(options), EscapeNames(options), options.Has(FormsModifier)};
}

// Every name in list order, written as they are reported, so that a huge directory costs no
// memory here.
int List(std::string_view path, const Listing& listing) {
    const std::optional<Forms> forms = OpenForms(path);
    if (!forms)
        return ExitFailure;
    if (!forms->Type) {
        ReportNoForms(path);
        return ExitSuccess;
    }
    Listing context = listing;
    // Only the names list without a read of each resource's data.
    if (listing.FormsOnly)
        ForEachEntry(*forms, [&](const ResourceEntry& entry) {
            if (IsFormEntry(*forms, entry))
                WriteName(listing, entry.Name);
        });
    else
        forms->Module->EnumNames(*forms->Type, WriteName, &context);
    if (const std::optional<std::string> cut = NamesCutShort(*forms))
        return ReportFailure(path, *cut);
    return ExitSuccess;
}

// Looks name up as the window does, or as the number it writes, and converts it.
int Show(std::string_view path, std::string_view shownName, const std::string& name) {
    const std::optional<Forms> forms = OpenForms(path);
    if (!forms)
        return ExitFailure;
    if (!forms->Type)
        return ReportFailure(path, SNoFormsFound);
    ResourceInfo info;
    if (!FindFormNamed(*forms->Module, *forms->Type, name, info))
        return ReportFailure(path,
                             NoFormNamed(ErrorsOnTerminal() ? TerminalName(std::string(shownName))
                                                            : std::string(shownName)));
    if (const std::optional<std::string> cut = DataCutShort(*forms, info))
        return ReportIncorrectFormat(path, shownName, *cut);
    if (const std::optional<std::string> reason = ConvertForm(*forms, info, StandardOutput()))
        return ReportIncorrectFormat(path, shownName, *reason);
    return ExitSuccess;
}

// Every form's text under a header line; what is not a form stream is skipped, and said so.
int All(std::string_view path, const Options& options, bool escape, Progress& progress) {
    const std::optional<Forms> forms = OpenForms(path);
    if (!forms)
        return ExitFailure;
    if (!forms->Type) {
        ReportNoForms(path);
        return ExitSuccess;
    }
    BufferedOutput& out = StandardOutput();
    int status = ExitSuccess;
    ForEachEntry(*forms, [&](const ResourceEntry& entry) {
        const std::string shownName = ShownName(entry.Name, out.Utf8());
        if (const std::optional<std::string> cut = DataCutShort(*forms, entry)) {
            status = ReportIncorrectFormat(path, shownName, *cut);
        } else if (!IsFormEntry(*forms, entry)) {
            if (!options.Has(FormsModifier))
                ReportSkipped(path, shownName);
        } else {
            out.WriteBytes("==> ");
            if (escape)
                out.WriteBytes(TerminalName(shownName));
            else
                out.WriteBytes(shownName);
            out.WriteBytes(" <==");
            out.WriteBytes(options.LineEnd());
            if (const std::optional<std::string> reason = ConvertForm(*forms, entry.Info, out))
                status = ReportIncorrectFormat(path, shownName, *reason);
        }
        progress.FormDone();
    });
    if (const std::optional<std::string> cut = NamesCutShort(*forms))
        status = ReportFailure(path, *cut);
    return status;
}

// Runs each on every file, each under its header line when there are several and headers are
// asked for, whatever the file gives: its output, or nothing when it fails, the reason going to
// standard error. A file that fails does not stop the others.
template <typename Each>
int ForEachFile(std::span<const std::string_view> paths, std::string_view lineEnd, bool headed,
                Each each) {
    int status = ExitSuccess;
    FileHeaders headers(headed ? paths.size() : 1, lineEnd);
    Progress progress(paths.size(), true);
    for (const std::string_view path : paths) {
        headers.Write(path);
        if (each(path, progress) != ExitSuccess)
            status = ExitFailure;
        progress.FileDone();
    }
    return status;
}

} // namespace

void ReportNoForms(std::string_view path) {
    ReportFailure(path, SNoFormsFound);
}

void ReportSkipped(std::string_view path, std::string_view shownName) {
    ReportFailure(path, MessageName(shownName) + ": skipped, not a form stream");
}

std::string MessageName(std::string_view name) {
    return QuotedName(ErrorsOnTerminal() ? TerminalName(std::string(name)) : std::string(name));
}

bool ErrorsOnTerminal() {
    static const bool terminal = IsTerminal(STDERR_FILENO);
    return terminal;
}

std::string TerminalName(const std::string& name) {
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    return control ? EscapedName(name) : name;
}

std::optional<Forms> OpenForms(std::string_view path) {
    std::uint32_t code = 0;
    Forms forms;
    std::string why;
    forms.Module = ResourceModule::Load(std::string(path), code, &why);
    if (!forms.Module) {
        ReportOpenFailure(path, code, why);
        return std::nullopt;
    }
    forms.Type = FindFormsType(*forms.Module);
    if (const std::optional<std::string> cut = DirectoryCutShort(forms)) {
        ReportFailure(path, *cut);
        return std::nullopt;
    }
    return forms;
}

std::optional<std::string> DirectoryCutShort(const Forms& forms) {
    const std::optional<CutShortPart> cut = forms.Module->DirectoryCutShort(forms.Type);
    return cut ? std::optional(CutShortText(*cut)) : std::nullopt;
}

std::optional<std::string> NamesCutShort(const Forms& forms) {
    const std::optional<CutShortPart> cut = forms.Module->NameCutShort();
    return cut ? std::optional(CutShortText(*cut)) : std::nullopt;
}

std::optional<std::string> DataCutShort(const Forms& forms, const ResourceInfo& info) {
    if (!forms.Module->IsCutShort(info))
        return std::nullopt;
    return CutShortText({"the data", info.Offset, info.Size, forms.Module->FileSize()});
}

std::optional<std::string> DataCutShort(const Forms& forms, const ResourceEntry& entry) {
    if (!entry.CutShort)
        return std::nullopt;
    if (entry.HasData)
        return DataCutShort(forms, entry.Info);
    return "its directory entry lies beyond the end of the file (" +
           GroupedNumber(forms.Module->FileSize()) + " bytes): the file is cut short";
}

std::string ShownName(const ResourceId& name, bool utf8) {
    const std::string text = ResourceIdToText(name);
    return utf8 ? Utf8FromWindows1252(text) : text;
}

bool BeginsWithSignature(std::span<const std::uint8_t> data) {
    return data.size() >= 4 && data[0] == 'T' && data[1] == 'P' && data[2] == 'F' && data[3] == '0';
}

bool IsFormEntry(const Forms& forms, const ResourceEntry& entry) {
    return BeginsWithSignature(ReadHead(forms, entry, 4));
}

std::vector<std::uint8_t> ReadHead(const Forms& forms, const ResourceEntry& entry,
                                   std::size_t count) {
    if (!entry.HasData)
        return {};
    ResourceInfo head = entry.Info;
    head.Size = static_cast<std::uint32_t>(std::min<std::uint64_t>(head.Size, count));
    return forms.Module->ReadResource(head);
}

std::vector<std::uint8_t> ReadFormStream(const Forms& forms, const ResourceEntry& entry) {
    // Most resources are small: one read tells and gives the bytes.
    constexpr std::uint32_t SmallResource = std::uint32_t{1} << 20;
    std::vector<std::uint8_t> bytes;
    if (entry.HasData &&
        (entry.Info.Size <= SmallResource || BeginsWithSignature(ReadHead(forms, entry, 4))))
        bytes = forms.Module->ReadResource(entry.Info);
    if (!BeginsWithSignature(bytes))
        bytes.clear();
    return bytes;
}

std::optional<std::string> ConvertForm(const Forms& forms, const ResourceInfo& info,
                                       TStream& output) {
    ResourceStream input(*forms.Module, info);
    try {
        ConvertFormStream(input, output);
    } catch (const Exception& e) {
        return e.Message();
    }
    return std::nullopt;
}

int ReportIncorrectFormat(std::string_view path, std::string_view shownName,
                          std::string_view reason) {
    return ReportFailure(path, MessageName(shownName) + ": Incorrect format (" +
                                   std::string(reason) + ")");
}

int RunModule(const Options& options, std::span<const std::string_view> operands) {
    const std::string_view path = operands[0];
    if (operands.size() == 1) {
        if (options.Has(LaterKindsModifier))
            return UsageError("--later-kinds reads forms: it goes with " +
                              VerbsTaking(LaterKindsModifier));
        return List(path, ListingOf(options));
    }
    if (options.Has(NullModifier))
        return UsageError("-z lists names: it takes FILE alone");
    if (options.Has(FormsModifier))
        return UsageError("--forms lists names: it takes FILE alone");
    const std::string_view shownName = operands[1];
    if (!options.Has(Utf8Modifier) && !ArgumentsAreUtf8)
        return Show(path, shownName, std::string(shownName));
    // A name typed in UTF-8 stands for the 8-bit text of its characters; what the code page
    // cannot hold becomes "?", as in a listed name.
    const std::optional<std::u16string> units = Utf16FromUtf8(shownName);
    if (!units)
        return UsageError("NAME is not UTF-8: '" + std::string(shownName) + "'");
    return Show(path, shownName, Windows1252FromUtf16(*units));
}

int RunList(const Options& options, std::span<const std::string_view> operands) {
    const Listing listing = ListingOf(options);
    // Names ended by zero bytes are for programs, which could not tell a header from a name:
    // --json keeps the files apart for them.
    return ForEachFile(
        operands, listing.End, !options.Has(NullModifier),
        [&listing](std::string_view path, Progress&) { return List(path, listing); });
}

int RunAll(const Options& options, std::span<const std::string_view> operands) {
    const bool escape = EscapeNames(options);
    return ForEachFile(operands, options.LineEnd(), true,
                       [&](std::string_view path, Progress& progress) {
                           return All(path, options, escape, progress);
                       });
}

} // namespace vorlith::dump
