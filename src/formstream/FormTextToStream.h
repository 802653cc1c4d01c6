// FormTextToStream: reads form text, as FormStreamToText writes it and as a person edits it, back
// into a binary form stream.
//
// The text read is the conversion's own: object, inherited and inline lines with their child
// positions, dotted property names, every value kind, strings of quoted pieces and "#" codes
// joined by "+" over lines, sets, lists, collections with their item indexes, binary values over
// lines. Besides it: any indentation, blank lines, CR LF or LF line ends or a mix of them, blanks
// around "=" and inside brackets, a last line with or without its line end, integers written in
// hexadecimal ("$1F"), and "''" for an apostrophe inside a quoted piece.
//
// Every value is written in one canonical encoding, the one that real programs' forms are stored
// in: an integer in the smallest of TagInt8, TagInt16 and TagInt32 that holds it; a float as a
// TagExtended, the nearest extended value to its decimal text, correctly rounded; a string as a
// TagString up to 255 bytes, else as a TagLongString; True, False and nil by their own tags, every
// other identifier (INF and NAN included) as a TagIdent; an item index as an integer. An object
// line gets a prefix byte only for what the prefix says: 0xF1 for "inherited", 0xF4 for "inline",
// bit 1 and the child position (smallest integer kind) for " [N]", and 0xF0 alone where a class
// name could not otherwise be read back (an empty one below the root, or one of 240 bytes or
// more). So the text of every stream stored this way converts back into that stream, byte for
// byte; and every text that FormStreamToText writes converts into a stream whose text it is.
//
// The conversion streams: it holds one value at a time (and the names of the objects open around
// it), never the text or the stream as a whole; where the output can seek and no hook asks for
// values, a long string or binary value goes out as it is read, its count filled in after it, so
// that not even it is held whole. Depth is bounded as every reading of a form is
// (MaxNestingDepth). A failure raises EFormTextError and leaves output holding whatever was
// written before it, so a caller that must write nothing on failure converts into a stream of its
// own first.
#pragma once

#include "base/Exceptions.h"
#include "base/Streams.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

// Text that is not form text. The message names the line, and the column where one place is to
// blame ("line 12, column 9: a value was expected after \"=\""); Line() and Column() give them
// (a column of 0 when the message names the line alone).
class EFormTextError : public Exception {
public:
    EFormTextError(std::string message, std::int64_t line, std::int64_t column)
        : Exception(std::move(message)), FLine(line), FColumn(column) {}
    std::int64_t Line() const noexcept { return FLine; }
    std::int64_t Column() const noexcept { return FColumn; }

private:
    std::int64_t FLine;
    std::int64_t FColumn;
};

// One step on the way from the root object to a value.
struct TFormPlaceStep {
    enum TKind : std::uint8_t {
        Object,   // an object block: Index among its parent's children (the root's is 0)
        Property, // a property of the object or collection item before it: Index among them
        Item,     // an item of the collection that the step before holds: Index among them
        Element,  // an element of the list that the step before holds: Index among them
    };
    TKind Kind = Object;
    std::int32_t Index = 0;
    std::string_view Name;      // Object: the object name; Property: the property name
    std::string_view ClassName; // Object: the class name
};

// A value where the conversion is about to write it.
struct TFormValuePlace {
    // From the root object down to the value. It ends with the value's own step: a Property for
    // the value of a property, an Element for an element of a list, an Item for the index of
    // a collection item ("item [3]").
    std::span<const TFormPlaceStep> Steps;
    // The value's text as it stands, with every blank and line end outside its quoted pieces
    // left out: so 'A' +, a line end and 'B' is "'A'+'B'", and a binary value over lines is
    // "{" and all its digits and "}". A value that FormStreamToText wrote, and that nobody
    // changed, has the same text here wherever it is indented.
    std::string_view Text;
    // The line of the text (from 1) on which the value starts.
    std::int64_t Line = 0;
};

// Asked, for every value that is no list and no collection (the elements of lists, the values
// of collection items' properties and items' indexes are asked one by one), for the bytes to
// store in place of the value's canonical encoding: one whole value as a form stream stores it,
// its tag included. They are written as given, unchecked. Nothing keeps the canonical encoding.
// The value's text has been read and checked before it is asked, so an error in it is raised
// whatever the hook would give. This is how an edited form keeps the stored bytes of what was
// not edited: a caller that has the stored stream and its text answers, for each place whose
// text is unchanged, with the bytes stored there.
using TStoredValueHook = std::function<std::optional<std::string>(const TFormValuePlace& place)>;

struct TFormStreamOptions {
    // The later value kinds' text comes back as those kinds: a float with "s", "c" or "d" as a
    // single, currency or date value (currency from the amount times 10,000, as its text is), an
    // integer beyond 32 bits (within 64) as a 64-bit integer, and a string that holds a "#"
    // code above 126 as a wide string (the conversion writes a byte from 127 on inside a quoted
    // piece, and a code from 127 on only for a wide string's unit). Without it such text is an
    // error, but for an integer beyond 32 bits, which is the extended float whose text it is (as
    // the conversion writes a float of up to 15 integer digits); so is one beyond 64 bits.
    bool LaterKinds = false;
    // The text is UTF-8 (as FormStreamToText's text re-encoded), and each character stands for
    // its Windows-1252 byte; malformed UTF-8 and a character that Windows-1252 cannot hold are
    // errors.
    bool Utf8 = false;
    // Empty: every value canonical.
    TStoredValueHook StoredValue;
};

// Reads form text from input's current position to its end and appends the form stream to
// output. Raises EFormTextError for text that is not form text, and what the streams raise.
void FormTextToStream(TStream& input, TStream& output, const TFormStreamOptions& options = {});

} // namespace vorlith
