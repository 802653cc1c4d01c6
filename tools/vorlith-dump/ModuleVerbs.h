// The verbs of vorlith-dump that read the forms of executables and libraries, and what the
// verbs over such files share: the file opened with the type its forms are under, and each
// form's text converted from its own directory entry.
#pragma once

#include "Dump.h"
#include "SafeFileNames.h"
#include "base/Streams.h"
#include "resources/ResourceModule.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlith::dump {

// FILE: the form names, one per line in list order. FILE NAME: that form's text, found as the
// window finds it.
int RunModule(const Options& options, std::span<const std::string_view> operands);
// --list FILE...: the form names of every file.
int RunList(const Options& options, std::span<const std::string_view> operands);
// --all FILE...: every form's text, each under a header line.
int RunAll(const Options& options, std::span<const std::string_view> operands);

// The open file and the type its forms were found under, if any.
struct Forms {
    std::unique_ptr<ResourceModule> Module;
    std::optional<ResourceId> Type;
};

// Opens path; tells why on standard error when it cannot be opened or when the part of its
// resource directory that lists the forms lies beyond its end.
std::optional<Forms> OpenForms(std::string_view path);
// Why the forms of a file that opened cannot be listed: where the part of its resource
// directory that lists them lies beyond the end of the file.
std::optional<std::string> DirectoryCutShort(const Forms& forms);
// Why a listing of forms left names out: where the first of them lies beyond the end of the
// file.
std::optional<std::string> NamesCutShort(const Forms& forms);
// Why an entry's data cannot be read: where it lies beyond the end of the file, if it does.
std::optional<std::string> DataCutShort(const Forms& forms, const ResourceEntry& entry);
std::optional<std::string> DataCutShort(const Forms& forms, const ResourceInfo& info);

// Calls visit(entry) for every name under the forms type, in stored order, each with its first
// language that holds data.
template <typename Visit> void ForEachEntry(const Forms& forms, Visit&& visit) {
    using VisitType = std::remove_reference_t<Visit>;
    forms.Module->EnumEntries(
        *forms.Type,
        [](const ResourceModule&, const ResourceId&, const ResourceEntry& entry, void* context) {
            (*static_cast<VisitType*>(context))(entry);
            return true;
        },
        &visit);
}

// The entry's bytes when they begin with the form signature; empty when they do not (or are not
// there), for the verbs that need a form whole. A large resource is read whole only once its
// first bytes show a form stream.
std::vector<std::uint8_t> ReadFormStream(const Forms& forms, const ResourceEntry& entry);

// Converts the form stream that info locates into output, read from the file a piece at a time
// so that a form of any size costs the same memory; returns the failure's reason, if any, after
// the text converted so far has been written. A failure of output itself passes out as it is.
std::optional<std::string> ConvertForm(const Forms& forms, const ResourceInfo& info,
                                       TStream& output);

// A name as the listing writes it: its 8-bit text, in UTF-8 when asked.
std::string ShownName(const ResourceId& name, bool utf8);

// Whether data, or the first bytes of it, begin with the form signature "TPF0".
bool BeginsWithSignature(std::span<const std::uint8_t> data);

// Whether the entry's data begins with the form signature: what --forms lists.
bool IsFormEntry(const Forms& forms, const ResourceEntry& entry);

// The first count bytes of the entry's data, fewer where it holds fewer or is not there.
std::vector<std::uint8_t> ReadHead(const Forms& forms, const ResourceEntry& entry,
                                   std::size_t count);

// Writes "vorlith-dump: FILE: No forms found in this file" on standard error.
void ReportNoForms(std::string_view path);
// Writes "vorlith-dump: FILE: 'NAME': skipped, not a form stream" on standard error.
void ReportSkipped(std::string_view path, std::string_view shownName);

// A name as a terminal shows it: escaped when it holds a control byte, as it is otherwise.
std::string TerminalName(const std::string& name);
// Whether standard error is a terminal, where names and paths in messages are shown so.
bool ErrorsOnTerminal();
// A name as a message quotes it ('NAME'), as a terminal shows it where messages go to one.
std::string MessageName(std::string_view name);

// Writes "vorlith-dump: FILE: 'NAME': Incorrect format (REASON)" on standard error and returns
// ExitFailure.
int ReportIncorrectFormat(std::string_view path, std::string_view shownName,
                          std::string_view reason);

} // namespace vorlith::dump
