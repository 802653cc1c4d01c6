#include "ui/Layout.h"

#include "base/Exceptions.h"
#include "formstream/FormReader.h"

#include <limits>
#include <memory>
#include <optional>

namespace vorlith {

namespace {

[[noreturn]] void InvalidValue() {
    throw EReadError(SInvalidPropertyValue);
}

// The component classes a stored layout may name.
std::unique_ptr<TComponent> CreateComponent(std::string_view className, TComponent* owner) {
    if (className == "TLabel")
        return std::make_unique<TLabel>(owner);
    if (className == "TListBox")
        return std::make_unique<TListBox>(owner);
    if (className == "TPanel")
        return std::make_unique<TPanel>(owner);
    if (className == "TRichEdit")
        return std::make_unique<TRichEdit>(owner);
    if (className == "TOpenDialog")
        return std::make_unique<TOpenDialog>(owner);
    if (className == "TMainMenu")
        return std::make_unique<TMainMenu>(owner);
    if (className == "TMenuItem")
        return std::make_unique<TMenuItem>(owner);
    throw EReadError("Class " + std::string(className) + " not found");
}

// The values a stored layout gives: numbers, truth values, identifiers, strings and sets.
TFormLimits LayoutLimits() {
    TFormLimits limits;
    limits.Tags = FormTag(TagInt8) | FormTag(TagInt16) | FormTag(TagInt32) | FormTag(TagFalse) |
                  FormTag(TagTrue) | FormTag(TagIdent) | FormTag(TagString) |
                  FormTag(TagLongString) | FormTag(TagSet);
    limits.MaxValues = std::numeric_limits<int>::max();
    return limits;
}

void ReadProperties(FormReader& reader, TFormValueReader& values, TComponent& component,
                    TLayoutContext& context) {
    while (!reader.AtListEnd()) {
        const std::string name = reader.TakeName();
        if (!component.SetProperty(name, values.Take(name), context))
            InvalidValue();
    }
    reader.TakeListEnd();
}

void ReadChildren(FormReader& reader, TFormValueReader& values, TComponent& parent,
                  TLayoutContext& context, int depth) {
    while (!reader.AtListEnd()) {
        if (depth >= MaxLayoutDepth)
            throw EReadError(SInvalidImage);
        reader.TakeObjectPrefix();
        const std::string className = reader.TakeName();
        TForm& form = context.Root();
        TComponent& child = form.InsertComponent(CreateComponent(className, &form));
        child.SetName(reader.TakeName());
        parent.InsertChild(child);
        ReadProperties(reader, values, child, context);
        ReadChildren(reader, values, child, context, depth + 1);
    }
    reader.TakeListEnd();
}

} // namespace

TNotifyEvent TLayoutContext::Handler(const TFormValue& value) const {
    const TNotifyEvent* handler = FRoot.FindHandler(value.AsIdent());
    if (!handler)
        InvalidValue();
    return *handler;
}

int IdentIndex(const TFormValue& value, TEnumNames names) {
    const std::optional<int> index = EnumValue(names, value.AsIdent());
    if (!index)
        InvalidValue();
    return *index;
}

void ReadFormLayout(TForm& form, TStream& stream) {
    FormReader reader(stream, 4096);
    reader.CheckSignature();
    reader.TakeObjectPrefix();
    reader.TakeName(); // the form's class, which the caller has already chosen
    form.SetName(reader.TakeName());
    const TFormLimits limits = LayoutLimits();
    TFormValueReader values(reader, limits);
    TLayoutContext context(form);
    ReadProperties(reader, values, form, context);
    ReadChildren(reader, values, form, context, 1);
    form.Loaded();
}

} // namespace vorlith
