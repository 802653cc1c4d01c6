// Building a form's components from its stored layout: a form stream read with FormReader.
// Each child object is created by its class name and owned by the form; its properties are set
// by name; event properties name handlers that the form class has defined.
#pragma once

#include "base/Streams.h"
#include "ui/Components.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

// One property value as the stored layout holds it.
struct TPropertyValue {
    enum TKind { Integer, Boolean, Ident, String, Set };
    TKind Kind = Integer;
    std::int32_t Int = 0;             // Integer; Boolean as 0 or 1
    std::string Text;                 // Ident, String
    std::vector<std::string> Members; // Set

    // The value as the given kind; EReadError "Invalid property value" when it is another.
    std::int32_t AsInteger() const;
    bool AsBoolean() const;
    const std::string& AsIdent() const;
    const std::string& AsString() const;
    const std::vector<std::string>& AsSet() const;
};

// What setting a property may need beyond its value.
class TLayoutContext {
public:
    explicit TLayoutContext(TForm& root) : FRoot(root) {}
    TForm& Root() const noexcept { return FRoot; }
    // The handler an event property names; EReadError when the form defines none by that name.
    TNotifyEvent Handler(const TPropertyValue& value) const;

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

// The index of an identifier in names; EReadError when it is none of them.
int IdentIndex(std::string_view ident, std::initializer_list<std::string_view> names);
// The same for an enumeration value, which must be an identifier.
int IdentIndex(const TPropertyValue& value, std::initializer_list<std::string_view> names);

} // namespace vorlith
