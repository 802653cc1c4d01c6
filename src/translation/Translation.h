// A PO file's translations put into forms: what becomes of each entry on the text it names, and
// a form stream with every entry for it that applies, every other byte kept.
#pragma once

#include "translation/CodePage.h"
#include "translation/FormTexts.h"
#include "translation/PoFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

// What becomes of an entry with a translation on the text that its context names.
struct TEntryOutcome {
    enum TKind : std::uint8_t {
        Applied, // Stored holds the whole value to store
        LeftOut, // fuzzy, or its msgid is no longer the form's text: Why says which
        Refused, // the code page cannot hold the translation: Why says so; nothing may be written
    };
    TKind Kind = Applied;
    std::string Why;
    std::string Stored;
};
// The outcome of entry on text, its value stored in codePage, or as a wide string where the
// code page cannot hold it and laterKinds (the program's forms use the later kinds).
TEntryOutcome TranslateText(const TPoEntry& entry, const TFormText& text, const TCodePage& codePage,
                            bool laterKinds);

// How a report names an entry: its context in quotes, else its msgid.
std::string EntryName(const TPoEntry& entry);

// A form with the translations of a PO file's entries that name it ("FORM|Place", FORM as the
// template names it) applied to its stream.
struct TFormTranslation {
    std::vector<std::uint8_t> Stream;
    std::size_t Applied = 0;
    // One line per entry for the form left out or refused: "\"CONTEXT\": why".
    std::vector<std::string> Notes;
    bool Refused = false; // an entry was refused: Stream is the form's own
};
// Raises what ReadFormTexts raises for a stream that is no readable form.
TFormTranslation TranslateForm(std::span<const std::uint8_t> stream, std::string_view formName,
                               const std::vector<TPoEntry>& entries, const TCodePage& codePage);

} // namespace vorlith
