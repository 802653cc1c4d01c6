// Building a form's components from its stored layout: a form stream read with FormReader, its
// values read as the form document reads them.
// Each child object is created by its class name and owned by the form; its properties are set
// by name; event properties name handlers that the form class has defined.
#pragma once

#include "base/Streams.h"
#include "formdocument/FormDocument.h"
#include "formdocument/FormEnums.h"
#include "ui/Components.h"

#include <string_view>

namespace vorlith {

// What setting a property may need beyond its value.
class TLayoutContext {
public:
    explicit TLayoutContext(TForm& root) : FRoot(root) {}
    TForm& Root() const noexcept { return FRoot; }
    // The handler an event property names; EReadError when the form defines none by that name.
    TNotifyEvent Handler(const TFormValue& value) const;

private:
    TForm& FRoot;
};

// Objects nested inside each other in a stored layout. Layouts are shallow; the bound keeps a
// damaged one from exhausting the stack.
inline constexpr int MaxLayoutDepth = 32;

// Reads the form stream at stream's position into form: its own properties, then every child
// object, created by class name and owned by form. Raises EReadError for a malformed stream, an
// unknown class or property, or a value that does not suit its property.
void ReadFormLayout(TForm& form, TStream& stream);

// The value that an enumeration value, which must be an identifier, names among names;
// EReadError when it names none of them.
int IdentIndex(const TFormValue& value, TEnumNames names);

} // namespace vorlith
