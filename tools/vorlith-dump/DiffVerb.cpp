// --diff OLD NEW [NAME...]: what was added, removed and changed between the forms of two files,
// or of two form streams with --stream; status 0 when they are the same, 1 when they differ and
// 2 on trouble, as diff has it.
#include "BufferedStreams.h"
#include "Dump.h"
#include "ModuleVerbs.h"
#include "base/Exceptions.h"
#include "formdiff/FormDiff.h"
#ifdef VORLITH_TRANSLATION
#include "translation/FormTexts.h"
#endif

#include <algorithm>
#include <limits>
#include <map>

namespace vorlith::dump {

namespace {

constexpr int ExitTrouble = 2;

// Every object and value is kept, within what a machine holds (some hundred bytes a value): a
// form with more is trouble, never a comparison of part of it.
constexpr int MaxDiffValues = 5'000'000;

TFormLimits DiffLimits(bool laterKinds) {
    TFormLimits limits;
    limits.MaxObjects = 1'000'000;
    limits.MaxValues = MaxDiffValues;
    if (laterKinds)
        limits.Tags |= LaterFormTags;
    return limits;
}

// The values a document kept, up to limit; the nesting of lists is the reader's, bounded.
std::size_t CountValues(const TFormValue& value) {
    std::size_t count = 1 + value.Strings.size();
    for (const TFormValue& element : value.Elements)
        count += CountValues(element);
    for (const TFormItem& item : value.Items)
        for (const TFormProperty& property : item.Properties)
            count += 1 + CountValues(property.Value);
    return count;
}

std::size_t CountValues(const TFormObject& root) {
    std::size_t count = 0;
    std::vector<const TFormObject*> pending{&root};
    while (!pending.empty()) {
        const TFormObject* object = pending.back();
        pending.pop_back();
        for (const TFormProperty& property : object->Properties)
            count += CountValues(property.Value);
        for (const TFormObject& child : object->Children)
            pending.push_back(&child);
    }
    return count;
}

class Comparison {
public:
    explicit Comparison(const Options& options)
        : FOptions(options), FLimits(DiffLimits(options.Has(LaterKindsModifier))) {
        for (const std::string_view ignored : options.Ignored)
            FDiffOptions.Ignored.emplace_back(ignored);
        FDiffOptions.OnlyText = options.Has(OnlyTextModifier);
#ifdef VORLITH_TRANSLATION
        // The texts that a PO template takes.
        FDiffOptions.IsText = IsTextForPeople;
#endif
    }

    // Reads one form; tells why it does not read, and returns nothing then.
    std::optional<TFormDocument> Read(TStream& input, std::string_view path,
                                      std::string_view shownName) {
        try {
            TFormDocument document = ReadFormDocument(input, FLimits);
            if (document.ObjectsLeftOut == 0 &&
                CountValues(document.Root) < static_cast<std::size_t>(MaxDiffValues))
                return document;
            Trouble(path, shownName, "more objects or values than a comparison holds");
        } catch (const Exception& e) {
            Trouble(path, shownName, e.Message());
        }
        return std::nullopt;
    }

    void Trouble(std::string_view path, std::string_view shownName, std::string_view reason) {
        if (shownName.empty())
            ReportFailure(path, reason);
        else
            ReportIncorrectFormat(path, shownName, reason);
        FTrouble = true;
    }
    void Trouble() {
        FTrouble = true;
    }

    void Write(const std::vector<TFormChange>& changes) {
        if (changes.empty())
            return;
        FDiffer = true;
        if (FOptions.Has(JsonModifier))
            WriteDiffJson(changes, StandardOutput());
        else
            WriteDiffText(changes, StandardOutput(), FOptions.LineEnd());
    }
    void Compare(const TFormDocument& oldForm, const TFormDocument& newForm,
                 std::string_view name) {
        Write(DiffForms(oldForm, newForm, name, FDiffOptions));
    }
    void FormOnlyIn(bool newFile, std::string_view name) {
        if (FDiffOptions.OnlyText)
            return;
        TFormChange change;
        change.Kind = newFile ? TFormChange::FormAdded : TFormChange::FormRemoved;
        change.Form = name;
        Write({change});
    }

    int Status() const {
        return FTrouble ? ExitTrouble : FDiffer ? ExitFailure : ExitSuccess;
    }

private:
    const Options& FOptions;
    TFormLimits FLimits;
    TFormDiffOptions FDiffOptions;
    bool FTrouble = false;
    bool FDiffer = false;
};

int DiffStreams(Comparison& comparison, std::string_view oldPath, std::string_view newPath) {
    std::optional<TFormDocument> documents[2];
    const std::string_view paths[2] = {oldPath, newPath};
    for (int i = 0; i < 2; ++i) {
        InputFile file(paths[i]);
        if (!file.IsOpen()) {
            comparison.Trouble(paths[i], {}, file.Error());
            continue;
        }
        BufferedInput input(file.Handle());
        documents[i] = comparison.Read(input, paths[i], {});
    }
    if (documents[0] && documents[1])
        comparison.Compare(*documents[0], *documents[1], documents[1]->Root.ClassName);
    return comparison.Status();
}

// The form entries of a file by their names, in stored order.
struct FormEntries {
    std::vector<std::pair<std::string, ResourceEntry>> Entries;
    const ResourceEntry* Find(std::string_view name) const {
        for (const auto& [shown, entry] : Entries)
            if (shown == name)
                return &entry;
        return nullptr;
    }
};

std::optional<FormEntries> ListForms(Comparison& comparison, const std::optional<Forms>& forms,
                                     std::string_view path) {
    if (!forms) {
        comparison.Trouble();
        return std::nullopt;
    }
    FormEntries list;
    if (!forms->Type)
        return list;
    if (const std::optional<std::string> cut = DirectoryCutShort(*forms)) {
        comparison.Trouble(path, {}, *cut);
        return std::nullopt;
    }
    ForEachEntry(*forms, [&](const ResourceEntry& entry) {
        if (IsFormEntry(*forms, entry))
            list.Entries.emplace_back(ShownName(entry.Name, false), entry);
    });
    if (const std::optional<std::string> cut = NamesCutShort(*forms))
        comparison.Trouble(path, {}, *cut);
    return list;
}

// The stream of an entry, or nothing where its data lies beyond the end of the file.
std::optional<std::vector<std::uint8_t>> ReadEntry(Comparison& comparison, const Forms& forms,
                                                   std::string_view path, const std::string& name,
                                                   const ResourceEntry& entry) {
    if (const std::optional<std::string> cut = DataCutShort(forms, entry)) {
        comparison.Trouble(path, name, *cut);
        return std::nullopt;
    }
    return ReadFormStream(forms, entry);
}

int DiffFiles(Comparison& comparison, std::string_view oldPath, std::string_view newPath,
              std::span<const std::string_view> names) {
    const std::optional<Forms> oldForms = OpenForms(oldPath);
    const std::optional<Forms> newForms = OpenForms(newPath);
    const std::optional<FormEntries> oldList = ListForms(comparison, oldForms, oldPath);
    const std::optional<FormEntries> newList = ListForms(comparison, newForms, newPath);
    if (!oldList || !newList)
        return comparison.Status();
    const auto wanted = [&](const std::string& name) {
        return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const std::string_view name : names)
        if (!oldList->Find(name) && !newList->Find(name))
            comparison.Trouble(newPath, {},
                               "no form named " + MessageName(name) + " in either file");
    for (const auto& [name, oldEntry] : oldList->Entries) {
        if (!wanted(name))
            continue;
        const ResourceEntry* newEntry = newList->Find(name);
        if (!newEntry) {
            comparison.FormOnlyIn(false, name);
            continue;
        }
        std::optional<std::vector<std::uint8_t>> oldStream =
            ReadEntry(comparison, *oldForms, oldPath, name, oldEntry);
        std::optional<std::vector<std::uint8_t>> newStream =
            ReadEntry(comparison, *newForms, newPath, name, *newEntry);
        // The same bytes are the same form, whether they read or not.
        if (!oldStream || !newStream || *oldStream == *newStream)
            continue;
        TMemoryStream oldInput(std::move(*oldStream));
        const std::optional<TFormDocument> oldForm = comparison.Read(oldInput, oldPath, name);
        TMemoryStream newInput(std::move(*newStream));
        const std::optional<TFormDocument> newForm = comparison.Read(newInput, newPath, name);
        if (oldForm && newForm)
            comparison.Compare(*oldForm, *newForm, name);
    }
    for (const auto& [name, newEntry] : newList->Entries)
        if (wanted(name) && !oldList->Find(name))
            comparison.FormOnlyIn(true, name);
    return comparison.Status();
}

} // namespace

int RunDiff(const Options& options, std::span<const std::string_view> operands) {
    if (options.Has(StreamModifier) && operands.size() > 2)
        return UsageError("--diff --stream takes two form streams and no names");
    if (options.Has(JsonModifier))
        StandardOutput().SetUtf8(false);
    Comparison comparison(options);
    if (options.Has(StreamModifier))
        return DiffStreams(comparison, operands[0], operands[1]);
    return DiffFiles(comparison, operands[0], operands[1], operands.subspan(2));
}

} // namespace vorlith::dump
