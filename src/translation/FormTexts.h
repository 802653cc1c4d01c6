// The texts of a form that its program's users read, each with the place it lives in, and a
// copy of a form stream with some of its values replaced and every other byte kept.
//
// The texts are the string values (8-bit strings of both lengths, and the later kinds' wide and
// UTF-8 strings), the strings of lists and of collection items' properties included, less
// those that are no text for people: empty values, values without a letter (a menu's "-", a
// date, a number), values holding control characters other than tabs and line breaks, 8-bit
// values that are no text of the code page, and the values of properties that name things
// rather than say them (IsTextForPeople).
#pragma once

#include "formstream/FormReader.h"
#include "translation/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

struct TFormText {
    // Where the text lives: the component and the property ("OkButton.Caption"), with "[N]"
    // after a list for its N-th string ("Memo1.Lines.Strings[2]") and after a collection for its
    // N-th item ("StatusBar1.Panels[0].Text"). The component is named by its name where that
    // name is its own in the form, else by the names of the components on the way to it from
    // the form ("Frame1.Label1"), an unnamed one as "#N" by its place among its siblings.
    std::string Place;
    std::string Text;                   // UTF-8; a line break stored as CR LF is LF here
    bool CrLf = false;                  // whether the stored text breaks its lines with CR LF
    std::int64_t Line = 0;              // the line of the form text on which the value starts
    std::string ClassName;              // the component's class
    std::optional<std::int64_t> Width;  // the component's stored Width, if it stores one
    std::optional<std::int64_t> Height; // and Height
    // Whether the sizes are the ClientWidth and ClientHeight of a component (a form) that
    // stores no Width and Height.
    bool ClientSize = false;
    std::size_t Value = 0; // the value's index among StoredValues of the stream
    std::uint8_t Tag = 0;  // the tag the value is stored with
};

struct TFormTexts {
    std::vector<TFormText> Texts; // in stream order
    bool LaterKinds = false;      // whether the form holds a value of a later kind
};

// The texts of the form stream; raises EReadError (and what the conversion raises) for a stream
// that is no readable form.
TFormTexts ReadFormTexts(std::span<const std::uint8_t> stream, const TCodePage& codePage);

// Whether a property holds text for people: false for those that name fonts, files, help,
// data fields, tables and indexes, or hold masks, formats, SQL and the like.
bool IsTextForPeople(std::string_view propertyName);

// One whole stored string value, tag included, for UTF-8 text: of the kind tag names
// (TagWideString, TagUtf8String) or, for the 8-bit kinds, in the code page, as a TagString up
// to 255 bytes and a TagLongString beyond; none when the code page cannot hold the text.
std::optional<std::string> StoredString(std::string_view text, std::uint8_t tag,
                                        const TCodePage& codePage);

// The text as a form stores it: LF as CR LF where the form broke the text's lines so.
std::string StoredLineBreaks(std::string_view text, bool crLf);

// A copy of stream with some of its values (by index among StoredValues) replaced by whole
// stored values; every other byte is kept. The replacements need not be in order.
struct TValueReplacement {
    std::size_t Value;
    std::string Bytes;
};
std::vector<std::uint8_t> ReplaceValues(std::span<const std::uint8_t> stream,
                                        std::vector<TValueReplacement> replacements);

} // namespace vorlith
