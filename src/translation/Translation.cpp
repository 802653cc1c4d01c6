#include "translation/Translation.h"

#include "formstream/LaterKinds.h"

#include <optional>

namespace vorlith {

namespace {

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text).append(1, '"');
    return quoted;
}

} // namespace

std::string EntryName(const TPoEntry& entry) {
    return Quoted(entry.Context.empty() ? entry.Id : entry.Context);
}

TEntryOutcome TranslateText(const TPoEntry& entry, const TFormText& text, const TCodePage& codePage,
                            bool laterKinds) {
    if (entry.Fuzzy)
        return {TEntryOutcome::LeftOut, "the translation is fuzzy; left out", {}};
    if (entry.Id != text.Text)
        return {TEntryOutcome::LeftOut,
                "the form's text is no longer the entry's msgid, it is " + Quoted(text.Text) +
                    "; left out",
                {}};
    const std::string translation = StoredLineBreaks(entry.Translation, text.CrLf);
    std::optional<std::string> stored = StoredString(translation, text.Tag, codePage);
    if (!stored && laterKinds)
        stored = StoredString(translation, TagWideString, codePage);
    if (!stored)
        return {TEntryOutcome::Refused,
                "code page " + std::to_string(codePage.Number()) +
                    " cannot hold the translation, and the program's forms use no wide strings "
                    "(give --codepage N)",
                {}};
    return {TEntryOutcome::Applied, {}, std::move(*stored)};
}

TFormTranslation TranslateForm(std::span<const std::uint8_t> stream, std::string_view formName,
                               const std::vector<TPoEntry>& entries, const TCodePage& codePage) {
    const TFormTexts texts = ReadFormTexts(stream, codePage);
    TFormTranslation result;
    std::vector<TValueReplacement> replacements;
    const std::string prefix = std::string(formName) + "|";
    for (const TPoEntry& entry : entries) {
        if (entry.Translation.empty() || !entry.Context.starts_with(prefix))
            continue;
        const std::string_view place = std::string_view(entry.Context).substr(prefix.size());
        const TFormText* text = nullptr;
        for (const TFormText& candidate : texts.Texts)
            if (candidate.Place == place) {
                text = &candidate;
                break;
            }
        if (!text) {
            result.Notes.push_back(EntryName(entry) + ": names no text of the form; left out");
            continue;
        }
        TEntryOutcome outcome = TranslateText(entry, *text, codePage, texts.LaterKinds);
        if (outcome.Kind != TEntryOutcome::Applied) {
            result.Notes.push_back(EntryName(entry) + ": " + outcome.Why);
            result.Refused = result.Refused || outcome.Kind == TEntryOutcome::Refused;
            continue;
        }
        replacements.push_back({text->Value, std::move(outcome.Stored)});
        ++result.Applied;
    }
    result.Stream = result.Refused ? std::vector<std::uint8_t>(stream.begin(), stream.end())
                                   : ReplaceValues(stream, std::move(replacements));
    if (result.Refused)
        result.Applied = 0;
    return result;
}

} // namespace vorlith
