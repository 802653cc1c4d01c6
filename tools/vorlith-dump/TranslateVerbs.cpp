// --po FILE [NAME...], --apply-po PO FILE and --pseudo FILE: a PO template of a program's
// forms, a copy of the program with a PO file's translations, and a pseudo-translated copy.
// The copies change only the string values translated, every other byte of each form kept.
#include "BufferedStreams.h"
#include "Dump.h"
#include "ModuleVerbs.h"
#include "OutputFolder.h"
#include "changedcopy/ChangedCopy.h"
#include "changedcopy/ReplacedFile.h"
#include "formstream/LaterKinds.h"
#include "resources/FormsType.h"
#include "translation/FormTexts.h"
#include "translation/PoFile.h"
#include "translation/Pseudo.h"
#include "translation/Translation.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

namespace vorlith::dump {

namespace {

// Ends a translation that cannot be written: its reasons have been reported.
struct TranslationRefused {};
// The file holds no forms type.
struct NoForms {};

// Tells the translator the class and the room a text has: "TLabel" with width 65 and height 13
// gives "TLabel, width 65, height 13"; with ClientSize set, the sizes read "client width" and
// "client height". A size without a value is left out.
std::string RoomComment(const TFormText& text) {
    std::string comment = text.ClassName;
    const char* client = text.ClientSize ? "client " : "";
    if (text.Width)
        comment.append(", ").append(client).append("width ").append(std::to_string(*text.Width));
    if (text.Height)
        comment.append(", ").append(client).append("height ").append(std::to_string(*text.Height));
    return comment;
}

// A form of the program, with its texts.
struct ProgramForm {
    // Name and Language together say which resource ReplaceForms overwrites, so both must be those
    // Stream was read with.
    ResourceId Name;
    std::uint16_t Language = 0;
    std::string ShownName; // UTF-8, as the template's contexts name it
    std::vector<std::uint8_t> Stream;
    TFormTexts Texts;
};

// The forms under type that read, in the directory's order; those that do not are reported.
std::vector<ProgramForm> ReadProgramForms(const ResourceWriter& writer, const ResourceId& type,
                                          std::string_view path, const TCodePage& codePage) {
    std::vector<ProgramForm> forms;
    for (const ResourceId& name : writer.Names(type)) {
        const std::vector<std::uint16_t> languages = writer.Languages(type, name);
        if (languages.empty())
            continue;
        ProgramForm form;
        form.Name = name;
        // Only the first language of a name is read, and only that one is replaced later.
        form.Language = languages.front();
        form.ShownName = ShownName(name, true);
        form.Stream = writer.Read(type, name, form.Language);
        // Data under the type that is no form stream is passed over without a report, unlike a
        // stream that fails to read.
        if (!BeginsWithSignature(form.Stream))
            continue;
        try {
            form.Texts = ReadFormTexts(form.Stream, codePage);
        } catch (const Exception& e) {
            ReportIncorrectFormat(path, form.ShownName, e.Message());
            continue;
        }
        forms.push_back(std::move(form));
    }
    return forms;
}

// Hands every form's replacements to the writer; a form without any stays as it is.
void ReplaceForms(ResourceWriter& writer, const ResourceId& type,
                  const std::vector<ProgramForm>& forms,
                  std::vector<std::vector<TValueReplacement>>& replacements) {
    // replacements runs parallel to forms, one list for each index. The lists are moved out here,
    // so the caller must not use them afterwards.
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (!replacements[i].empty())
            writer.Replace(type, forms[i].Name, forms[i].Language,
                           ReplaceValues(forms[i].Stream, std::move(replacements[i])));
}

// What --apply-po did: entries applied and left out.
struct ApplyCount {
    std::size_t Applied = 0;
    std::size_t LeftOut = 0;
};

// Works in three passes: index the texts by context, turn each entry into a replacement for its
// form, then hand the replacements over. The writer is changed only in the last, so a refusal
// comes before any change. A form that could not be read has no texts in the index, and translated
// entries for it are left out.
ApplyCount ApplyTranslations(ResourceWriter& writer, const ResourceId& type,
                             std::string_view poPath, std::string_view path,
                             const std::vector<TPoEntry>& entries, const TCodePage& codePage) {
    const std::vector<ProgramForm> forms = ReadProgramForms(writer, type, path, codePage);
    bool laterKinds = false;
    // From context to the positions of form and text. The first text under a context keeps it,
    // since try_emplace does not overwrite; RunPoTemplate settles repeats the same way.
    std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> places;
    for (std::size_t f = 0; f < forms.size(); ++f) {
        // One form with LaterKinds sets the flag for all, so it must be final before the first
        // TranslateText below.
        laterKinds = laterKinds || forms[f].Texts.LaterKinds;
        for (std::size_t t = 0; t < forms[f].Texts.Texts.size(); ++t)
            places.try_emplace(forms[f].ShownName + "|" + forms[f].Texts.Texts[t].Place, f, t);
    }
    std::vector<std::vector<TValueReplacement>> replacements(forms.size());
    ApplyCount count;
    bool refused = false;
    const auto report = [&](const TPoEntry& entry, const std::string& what) {
        ReportFailure(poPath, EntryName(entry) + ": " + what);
    };
    for (const TPoEntry& entry : entries) {
        // An entry not yet translated is neither reported nor counted as left out.
        if (entry.Translation.empty())
            continue;
        const auto found = places.find(entry.Context);
        if (entry.Context.empty() || found == places.end()) {
            report(entry, "names no text of the forms; left out");
            ++count.LeftOut;
            continue;
        }
        const auto [f, t] = found->second;
        TEntryOutcome outcome = TranslateText(entry, forms[f].Texts.Texts[t], codePage, laterKinds);
        if (outcome.Kind != TEntryOutcome::Applied) {
            report(entry, outcome.Why);
            // A refusal stops the whole copy; any other failure costs only this entry, whose text
            // stays as it was.
            if (outcome.Kind == TEntryOutcome::Refused)
                refused = true;
            else
                ++count.LeftOut;
            continue;
        }
        replacements[f].push_back({forms[f].Texts.Texts[t].Value, std::move(outcome.Stored)});
        ++count.Applied;
    }
    // Thrown only after the loop, so that one run reports every entry at fault.
    if (refused)
        throw TranslationRefused{};
    ReplaceForms(writer, type, forms, replacements);
    return count;
}

// Collects replacements form by form as ApplyTranslations does, but makes each new text from the
// old one instead of a PO entry.
void PseudoTranslate(ResourceWriter& writer, const ResourceId& type, std::string_view path,
                     const TCodePage& codePage) {
    const std::vector<ProgramForm> forms = ReadProgramForms(writer, type, path, codePage);
    std::vector<std::vector<TValueReplacement>> replacements(forms.size());
    for (std::size_t f = 0; f < forms.size(); ++f)
        for (const TFormText& text : forms[f].Texts.Texts) {
            const bool eightBit = text.Tag == TagString || text.Tag == TagLongString;
            const std::string pseudo = StoredLineBreaks(
                PseudoTranslation(text.Text, eightBit ? &codePage : nullptr), text.CrLf);
            // A text that StoredString gives nothing for is passed over without a report and keeps
            // its old value.
            if (std::optional<std::string> stored = StoredString(pseudo, text.Tag, codePage))
                replacements[f].push_back({text.Value, std::move(*stored)});
        }
    ReplaceForms(writer, type, forms, replacements);
}

// An empty result comes with the exit status of the usage error in status; on success status is
// not touched.
std::optional<TCodePage> CodePageOf(const Options& options, int& status) {
    try {
        return std::optional<TCodePage>(std::in_place, options.CodePage);
    } catch (const ECodePageError& e) {
        status = UsageError(e.Message());
        return std::nullopt;
    }
}

// A usage error where the command line says nowhere to write the copy, or names FILE itself.
std::optional<int> TargetError(const Options& options, std::string_view verb,
                               std::string_view path) {
    // --check writes nothing, so it needs no target, and one given with it is not looked at.
    if (options.Has(CheckModifier))
        return std::nullopt;
    if (!options.Has(OutputModifier))
        return UsageError(std::string(verb) + " needs --output NEW" +
                          (verb == "--apply-po" ? ", or --check" : ""));
    if (SameFile(std::string(path), std::string(options.Output)))
        return UsageError("--output names FILE itself; give another file");
    return std::nullopt;
}

// Runs change over a writer of path: into the copy --output names, or for --check nowhere.
int ChangeCopy(const Options& options, std::string_view path,
               const std::function<void(ResourceWriter&, const ResourceId&)>& change) {
    const bool check = options.Has(CheckModifier);
    // The writer tells where the forms are: a file without them is told so, nothing written.
    const auto changeForms = [&](ResourceWriter& writer) {
        const std::optional<ResourceId> type = FindFormsType(writer);
        if (!type)
            throw NoForms{};
        change(writer, *type);
    };
    // NoForms and TranslationRefused are plain structs without a base class, so the handler for
    // Exception would let them pass; each needs its own.
    try {
        if (check) {
            std::uint32_t code = 0;
            std::string reason;
            const std::unique_ptr<ByteSource> source =
                OpenFileBytes(std::string(path), code, &reason);
            if (!source)
                return ReportFailure(path, reason);
            // source is declared before writer and so outlives it. The changes are made as for a
            // real copy, which brings out the same reports about entries, and are then dropped
            // with the writer.
            ResourceWriter writer(*source);
            changeForms(writer);
        } else {
            WriteChangedCopy({std::string(path), std::string(options.Output)}, changeForms);
        }
    } catch (const NoForms&) {
        return ReportFailure(path, SNoFormsFound);
    } catch (const TranslationRefused&) {
        if (!check)
            ReportFailure(options.Output, "not written");
        return ExitFailure;
    } catch (const EFileError& e) {
        ReportLine(e.Message());
        return ExitFailure;
    } catch (const Exception& e) {
        return ReportFailure(path, e.Message());
    }
    return ExitSuccess;
}

} // namespace

// Chooses the entries, reads the texts of each into PO entries, and writes those out. A form that
// is missing or unreadable sets status and is passed over, so a template of the rest is still
// written while the exit status tells of the failure.
int RunPoTemplate(const Options& options, std::span<const std::string_view> operands) {
    int status = ExitSuccess;
    const std::optional<TCodePage> codePage = CodePageOf(options, status);
    if (!codePage)
        return status;
    const std::string_view path = operands[0];
    const std::optional<Forms> forms = OpenForms(path);
    if (!forms)
        return ExitFailure;
    if (!forms->Type)
        return ReportFailure(path, SNoFormsFound);

    // The forms named, in the order named; every form without a name.
    std::vector<ResourceEntry> chosen;
    // Gathered even when names are given: FindFormNamed fills in only a ResourceInfo, and the
    // entry itself has to be looked up here.
    std::vector<ResourceEntry> all;
    ForEachEntry(*forms, [&](const ResourceEntry& entry) { all.push_back(entry); });
    if (operands.size() == 1) {
        chosen = all;
    } else {
        for (const std::string_view name : operands.subspan(1)) {
            ResourceInfo info;
            // Recognises the entry by where its data lies. info is held by reference and filled by
            // FindFormNamed before find_if runs; if two entries share the same data, the first is
            // taken.
            const auto same = [&](const ResourceEntry& entry) {
                return entry.HasData && entry.Info.Offset == info.Offset &&
                       entry.Info.Size == info.Size;
            };
            const auto found = FindFormNamed(*forms->Module, *forms->Type, std::string(name), info)
                                   ? std::find_if(all.begin(), all.end(), same)
                                   : all.end();
            if (found == all.end()) {
                status = ReportFailure(path, NoFormNamed(std::string(name)));
                continue;
            }
            chosen.push_back(*found);
        }
    }

    std::vector<TPoEntry> entries;
    std::map<std::string, bool, std::less<>> contexts;
    for (const ResourceEntry& entry : chosen) {
        const std::string shown = ShownName(entry.Name, true);
        const std::vector<std::uint8_t> stream = ReadFormStream(*forms, entry);
        if (stream.empty()) {
            // Without names, resources that are no form streams are skipped quietly; one asked for
            // by name is an error.
            if (operands.size() > 1)
                status = ReportIncorrectFormat(path, shown, "not a form stream");
            continue;
        }
        TFormTexts texts;
        try {
            texts = ReadFormTexts(stream, *codePage);
        } catch (const Exception& e) {
            status = ReportIncorrectFormat(path, shown, e.Message());
            continue;
        }
        for (const TFormText& text : texts.Texts) {
            TPoEntry po;
            // Must be spelled like the keys in ApplyTranslations, form name in UTF-8, "|" and
            // place, or the entries would match no text when applied.
            po.Context = shown + "|" + text.Place;
            // A form named twice on the command line adds its texts only once.
            if (!contexts.try_emplace(po.Context, true).second)
                continue;
            po.Id = text.Text;
            po.Comment = RoomComment(text);
            po.ReferenceFile = shown;
            po.ReferenceLine = static_cast<std::size_t>(text.Line);
            entries.push_back(std::move(po));
        }
    }

    const std::string project = std::filesystem::path(std::string(path)).filename().string();
    try {
        if (options.Has(OutputModifier)) {
            ReplacedFile output{std::string(options.Output)};
            // WritePoTemplate takes a path, so the open file is passed as the /dev/fd name of its
            // descriptor. An exception from it skips the Commit.
            WritePoTemplate("/dev/fd/" + std::to_string(output.Handle()), project, entries);
            output.Commit();
        } else {
            // Standard output gets the template only once it is whole in the scratch file, so a
            // failure while it is being made puts none of it out.
            ScratchFile scratch;
            WritePoTemplate("/dev/fd/" + std::to_string(scratch.Handle()), project, entries);
            // Back to the start, wherever writing left the position, or the loop could find
            // nothing to read.
            scratch.Stream().SetPosition(0);
            const std::unique_ptr<char[]> block(new char[IoBlockSize]);
            while (const std::size_t count = scratch.Stream().Read(block.get(), IoBlockSize))
                StandardOutput().WriteBytes({block.get(), count});
        }
    } catch (const EFileError& e) {
        ReportLine(e.Message());
        return ExitFailure;
    } catch (const EPoError& e) {
        return ReportFailure(options.Has(OutputModifier) ? options.Output : "-", e.Message());
    }
    return status;
}

// Settles the code page, the target and the PO file before ChangeCopy starts, so a mistake in one
// of them ends the run before any copy is begun.
int RunApplyPo(const Options& options, std::span<const std::string_view> operands) {
    int status = ExitSuccess;
    const std::optional<TCodePage> codePage = CodePageOf(options, status);
    if (!codePage)
        return status;
    const std::string_view poPath = operands[0], path = operands[1];
    if (const std::optional<int> error = TargetError(options, "--apply-po", path))
        return *error;
    std::vector<TPoEntry> entries;
    try {
        entries = ReadPoFile(std::string(poPath));
    } catch (const EPoError& e) {
        ReportLine(e.Message());
        return ExitFailure;
    }
    ApplyCount count;
    status = ChangeCopy(options, path, [&](ResourceWriter& writer, const ResourceId& type) {
        count = ApplyTranslations(writer, type, poPath, path, entries, *codePage);
    });
    // Entries left out make the run fail although the copy, unless --check was given, has been
    // written with the others.
    return status == ExitSuccess && count.LeftOut > 0 ? ExitFailure : status;
}

int RunPseudo(const Options& options, std::span<const std::string_view> operands) {
    int status = ExitSuccess;
    const std::optional<TCodePage> codePage = CodePageOf(options, status);
    if (!codePage)
        return status;
    const std::string_view path = operands[0];
    if (const std::optional<int> error = TargetError(options, "--pseudo", path))
        return *error;
    // With no PO file there are no entries to leave out, so ChangeCopy's status is the result as
    // it stands.
    return ChangeCopy(options, path, [&](ResourceWriter& writer, const ResourceId& type) {
        PseudoTranslate(writer, type, path, *codePage);
    });
}

} // namespace vorlith::dump
