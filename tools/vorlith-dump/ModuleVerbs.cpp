#include "ModuleVerbs.h"

#include "BufferedStreams.h"
#include "Dump.h"
#include "Progress.h"
#include "SystemText.h"
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "resources/ErrorCodes.h"
#include "resources/FormsType.h"
#include "resources/ResourceModule.h"
#include "resources/Utf8.h"
#include "resources/Windows1252.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlith::dump {

namespace {

constexpr const char* NoFormsFound = "No forms found in this file";

// The message the window raises when a file cannot be opened, with a line feed alone where its
// error box breaks the line: the reason and the path, then "Error " and the code on a line of
// its own, with the box's closing period. Then, when the reader said why the file is not a PE
// image, a line that says so.
int ReportOpenFailure(std::string_view path, std::uint32_t code, const std::string& why) {
    const std::string file(path);
    ReportLine(OpenFailureReason(code) + file + "\nError " + std::to_string(code) + ".");
    if (!why.empty())
        ReportFailure(file, why);
    return ExitFailure;
}

struct Listing {
    std::string_view End; // what ends each name
};

bool WriteName(const ResourceModule&, const ResourceId&, const ResourceId& name, void* listing) {
    BufferedOutput& out = StandardOutput();
    out.Write(ResourceIdToText(name));
    out.WriteBytes(static_cast<const Listing*>(listing)->End);
    return true;
}

std::string_view NameEnd(const Options& options) {
    using namespace std::string_view_literals;
    return options.Has(NullModifier) ? "\0"sv : "\n"sv;
}

// Every name in list order, written as they are reported, so that a huge directory costs no
// memory here.
int List(std::string_view path, std::string_view end, FileHeaders& headers) {
    const std::optional<Forms> forms = OpenForms(path);
    if (!forms)
        return ExitFailure;
    headers.Write(path);
    if (!forms->Type) {
        StandardOutput().WriteBytes(NoFormsFound);
        StandardOutput().WriteBytes(end);
        return ExitSuccess;
    }
    Listing listing{end};
    forms->Module->EnumNames(*forms->Type, WriteName, &listing);
    return ExitSuccess;
}

// Looks name up and converts it as the show-form command does: a name that is not found
// gives no bytes, which the conversion rejects.
int Show(std::string_view path, std::string_view shownName, const std::string& name) {
    const std::optional<Forms> forms = OpenForms(path);
    if (!forms)
        return ExitFailure;
    if (!forms->Type)
        return ReportFailure(path, NoFormsFound);
    ResourceInfo info;
    std::vector<std::uint8_t> bytes;
    if (forms->Module->FindResource(*forms->Type, name, 0, info))
        bytes = forms->Module->ReadResource(info);
    TMemoryStream input(std::move(bytes));
    try {
        FormStreamToText(input, StandardOutput());
    } catch (const Exception& e) {
        return ReportIncorrectFormat(path, shownName, e.Message());
    }
    return ExitSuccess;
}

int All(std::string_view path, FileHeaders& headers, Progress& progress) {
    const std::optional<Forms> forms = OpenForms(path);
    if (!forms)
        return ExitFailure;
    headers.Write(path);
    BufferedOutput& out = StandardOutput();
    if (!forms->Type) {
        out.WriteBytes(NoFormsFound);
        out.WriteBytes("\n");
        return ExitSuccess;
    }
    int status = ExitSuccess;
    ForEachEntry(*forms, [&](const ResourceEntry& entry) {
        const std::string shownName = ShownName(entry.Name, out.Utf8());
        out.WriteBytes("==> ");
        out.WriteBytes(shownName);
        out.WriteBytes(" <==\r\n");
        if (const std::optional<std::string> reason = ConvertEntry(*forms, entry, out))
            status = ReportIncorrectFormat(path, shownName, *reason);
        progress.FormDone();
    });
    return status;
}

// Runs each on every file, which writes the file's header line once it has opened; a file that
// fails does not stop the others.
template <typename Each>
int ForEachFile(std::span<const std::string_view> paths, std::string_view lineEnd, Each each) {
    int status = ExitSuccess;
    FileHeaders headers(paths.size(), lineEnd);
    Progress progress(paths.size(), true);
    for (const std::string_view path : paths) {
        if (each(path, headers, progress) != ExitSuccess)
            status = ExitFailure;
        progress.FileDone();
    }
    return status;
}

} // namespace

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
    return forms;
}

std::string ShownName(const ResourceId& name, bool utf8) {
    const std::string text = ResourceIdToText(name);
    return utf8 ? detail::Utf8FromWindows1252(text) : text;
}

bool BeginsWithSignature(std::span<const std::uint8_t> data) {
    return data.size() >= 4 && data[0] == 'T' && data[1] == 'P' && data[2] == 'F' && data[3] == '0';
}

std::vector<std::uint8_t> ReadHead(const Forms& forms, const ResourceEntry& entry,
                                   std::size_t count) {
    if (!entry.HasData)
        return {};
    ResourceInfo head = entry.Info;
    head.Size = static_cast<std::uint32_t>(std::min<std::uint64_t>(head.Size, count));
    return forms.Module->ReadResource(head);
}

std::optional<std::string> ConvertEntry(const Forms& forms, const ResourceEntry& entry,
                                        TStream& output) {
    TMemoryStream input(entry.HasData ? forms.Module->ReadResource(entry.Info)
                                      : std::vector<std::uint8_t>());
    try {
        FormStreamToText(input, output);
    } catch (const Exception& e) {
        return e.Message();
    }
    return std::nullopt;
}

int ReportIncorrectFormat(std::string_view path, std::string_view shownName,
                          std::string_view reason) {
    return ReportFailure(path, std::string(shownName) + ": Incorrect format (" +
                                   std::string(reason) + ")");
}

int RunModule(const Options& options, std::span<const std::string_view> operands) {
    const std::string_view path = operands[0];
    if (operands.size() == 1) {
        FileHeaders headers(1, "");
        return List(path, NameEnd(options), headers);
    }
    if (options.Has(NullModifier))
        return UsageError("-z lists names: it takes FILE alone");
    const std::string_view shownName = operands[1];
    if (!options.Has(Utf8Modifier) && !ArgumentsAreUtf8)
        return Show(path, shownName, std::string(shownName));
    // A name typed in UTF-8 stands for the 8-bit text of its characters; what the code page
    // cannot hold becomes "?", as in a listed name.
    const std::optional<std::u16string> units = detail::Utf16FromUtf8(shownName);
    if (!units)
        return UsageError("NAME is not UTF-8: '" + std::string(shownName) + "'");
    return Show(path, shownName, detail::Windows1252FromUtf16(*units));
}

int RunList(const Options& options, std::span<const std::string_view> operands) {
    const std::string_view end = NameEnd(options);
    return ForEachFile(operands, end,
                       [end](std::string_view path, FileHeaders& headers, Progress&) {
                           return List(path, end, headers);
                       });
}

int RunAll(const Options&, std::span<const std::string_view> operands) {
    return ForEachFile(operands, "\r\n", All);
}

} // namespace vorlith::dump
