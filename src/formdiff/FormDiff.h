// The comparison of two forms read as form documents: the objects added, removed, moved and
// renamed, and the properties added, removed and changed of the objects in both, each change
// with the old and the new value as the form text writes them. Plain C++, no toolkit, so that
// the command line and the window share it.
#pragma once

#include "base/Streams.h"
#include "formdocument/FormDocument.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

struct TFormChange {
    enum TKind : std::uint8_t {
        FormAdded,       // a form only in the new file
        FormRemoved,     // a form only in the old file
        ObjectAdded,     // an object (with all it holds) only in the new form
        ObjectRemoved,   // an object (with all it holds) only in the old form
        ObjectMoved,     // another parent or another place among its siblings: "PARENT, place N"
        ObjectRenamed,   // the same class at the same place under another name
        ClassChanged,    // an object of the same name of another class
        PropertyAdded,   // NewText only
        PropertyRemoved, // OldText only
        PropertyChanged, // both
    };
    TKind Kind = PropertyChanged;
    std::string Form;      // the form's resource name, as the caller gives it
    std::string Path;      // the object's names from the root, "." between them; the new one's
    std::string ClassName; // the object's class (the new one where it changed)
    std::string Property;  // the property's name; a list element or a collection item indexed
    std::string OldText;   // the old value's text, shortened where it is long
    std::string NewText;   // the new value's text, shortened where it is long

    bool IsObjectChange() const noexcept { return Kind >= ObjectAdded && Kind <= ClassChanged; }
};

struct TFormDiffOptions {
    // Properties left out of the comparison: a name, as stored or in another case, also leaves
    // out the properties it starts followed by "." ("Font" leaves out "Font.Name").
    std::vector<std::string> Ignored;
    // Only the strings a user reads: string values of the properties that IsText takes for
    // text, in objects and collection items, and the string elements of the lists it takes so
    // ("Items.Strings"). Objects and forms that were added, removed, moved or renamed are left
    // out.
    bool OnlyText = false;
    // Whether a property (its whole dotted name, a list's with ".Strings") holds text for
    // people; null for the properties named Caption, Text, Hint, Title, DisplayLabel or Filter
    // (also as the last part of a dotted name: "EditLabel.Caption") and the lists whose name
    // ends in "Strings".
    bool (*IsText)(std::string_view propertyName) = nullptr;
};

// The changes from oldForm to newForm (values compared as the form text writes them where it
// keeps less than is stored: floats to 15 digits), each with Form set to formName: object changes
// in the order of the new form's objects (the removed ones after them, in the old form's order),
// each matched object's own changes after its object changes. Objects are matched by name (case not
// told apart) where the name is unique in each form, the others by class and place among their
// siblings; the named objects left without a match under a matched parent, taken in turn, are
// the same objects renamed where their classes agree.
std::vector<TFormChange> DiffForms(const TFormDocument& oldForm, const TFormDocument& newForm,
                                   std::string_view formName, const TFormDiffOptions& options = {});

// A value as the form text writes it, on one line: a string as quoted pieces and "#" forms, a
// list in parentheses, a collection as its items. A text longer than MaxShownValue characters
// is cut and followed by its length: "'abc...' (1,234 characters)", "{0A0B...} (4,096 bytes)".
inline constexpr std::size_t MaxShownValue = 80;
std::string FormValueText(const TFormValue& value);

// The changes as a review: one line a change, "+", "-" and "~" marks, each object's changes
// indented under it and each form's under it ("~ form NAME"). Lines end with lineEnd.
void WriteDiffText(const std::vector<TFormChange>& changes, TStream& output,
                   std::string_view lineEnd);
// The changes as JSON, one record a line: {"form", "change", "object", "class", "property",
// "old", "new"}, the texts re-encoded from Windows-1252, null where a change has none.
void WriteDiffJson(const std::vector<TFormChange>& changes, TStream& output);

} // namespace vorlith
