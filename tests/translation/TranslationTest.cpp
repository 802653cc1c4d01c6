// A PO file's entries put into one form: what each becomes, and a stream in which only the
// translated values changed.
#include "translation/Translation.h"

#include "formstream/LaterKinds.h"
#include "writers/FormStreamWriter.h"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

// The texts are given as code page bytes, and the tests build the expected streams with this
// function too, so they can compare every byte. Tag is an Int32 although 1 would fit a smaller
// kind: a copy that encoded its values anew would differ there.
std::vector<std::uint8_t> Form(std::string_view caption, std::string_view button) {
    test::FormStreamWriter w;
    w.Signature().Object("TForm1", "Form1").Property("Caption").Str(caption);
    w.Property("Tag").Int32Value(1).EndList();
    w.Object("TButton", "OkButton").Property("Caption").Str(button).EndList().EndList();
    w.EndList();
    return w.Bytes();
}

TPoEntry Entry(std::string context, std::string id, std::string translation, bool fuzzy = false) {
    TPoEntry entry;
    entry.Context = std::move(context);
    entry.Id = std::move(id);
    entry.Translation = std::move(translation);
    entry.Fuzzy = fuzzy;
    return entry;
}

TEST(TranslateForm, AppliesTheEntriesThatNameTheFormAndTellsTheRest) {
    const TCodePage codePage(1252);
    // Two entries are passed over without a note: the one for TOTHER and the one whose translation
    // is empty. The others that are not applied leave a note each, in the order of the entries.
    const std::vector<TPoEntry> entries{
        Entry("TFORM1|Form1.Caption", "Settings", "Einstellungen f\xC3\xBCr alle"),
        Entry("TFORM1|OkButton.Caption", "OK", "Gut", true),
        Entry("TFORM1|Gone.Caption", "Gone", "Weg"),
        Entry("TOTHER|Form1.Caption", "Settings", "Autre"),
        Entry("TFORM1|Form1.Caption", "Old text", "Alt"),
        Entry("TFORM1|OkButton.Caption", "OK", ""),
    };
    const TFormTranslation translation =
        TranslateForm(Form("Settings", "OK"), "TFORM1", entries, codePage);
    EXPECT_FALSE(translation.Refused);
    EXPECT_EQ(translation.Applied, 1u);
    // Every other byte as stored: the wide Tag stays wide.
    EXPECT_EQ(translation.Stream, Form("Einstellungen f\xFCr alle", "OK"));
    // The entry with "Old text" is held against the text the form came with, "Settings", although
    // an earlier entry has already translated that caption.
    EXPECT_EQ(translation.Notes,
              (std::vector<std::string>{
                  "\"TFORM1|OkButton.Caption\": the translation is fuzzy; left out",
                  "\"TFORM1|Gone.Caption\": names no text of the form; left out",
                  "\"TFORM1|Form1.Caption\": the form's text is no longer the entry's msgid, it "
                  "is \"Settings\"; left out"}));

    // A translation that the code page cannot hold, in a form of no later kinds, changes nothing.
    const TFormTranslation refused =
        TranslateForm(Form("Settings", "OK"), "TFORM1",
                      {Entry("TFORM1|OkButton.Caption", "OK", "\xE5\xA5\xBD"),
                       Entry("TFORM1|Form1.Caption", "Settings", "Einstellungen")},
                      codePage);
    // One text that cannot be stored holds back the whole form: the caption's entry, good in
    // itself, is not applied either, and the stream comes back as it went in.
    EXPECT_TRUE(refused.Refused);
    EXPECT_EQ(refused.Applied, 0u);
    EXPECT_EQ(refused.Stream, Form("Settings", "OK"));
    ASSERT_EQ(refused.Notes.size(), 1u);
    EXPECT_TRUE(refused.Notes[0].starts_with("\"TFORM1|OkButton.Caption\": code page 1252 cannot "
                                             "hold the translation"));
}

} // namespace
} // namespace vorlith
