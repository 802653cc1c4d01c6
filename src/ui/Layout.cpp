#include "ui/Layout.h"

#include "base/Exceptions.h"
#include "formstream/FormReader.h"

#include <memory>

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

TPropertyValue ReadValue(FormReader& reader) {
    TPropertyValue value;
    switch (reader.PeekTag()) {
    case TagInt8:
    case TagInt16:
    case TagInt32:
        value.Kind = TPropertyValue::Integer;
        value.Int = reader.TakeInteger();
        break;
    case TagFalse:
    case TagTrue:
        value.Kind = TPropertyValue::Boolean;
        value.Int = reader.TakeTag() == TagTrue;
        break;
    case TagIdent:
        value.Kind = TPropertyValue::Ident;
        value.Text = reader.TakeIdent();
        break;
    case TagString:
    case TagLongString:
        value.Kind = TPropertyValue::String;
        value.Text = reader.TakeString();
        break;
    case TagSet:
        value.Kind = TPropertyValue::Set;
        reader.TakeTag();
        for (std::string member = reader.TakeName(); !member.empty(); member = reader.TakeName())
            value.Members.push_back(std::move(member));
        break;
    default:
        InvalidValue();
    }
    return value;
}

void ReadProperties(FormReader& reader, TComponent& component, TLayoutContext& context) {
    while (!reader.AtListEnd()) {
        const std::string name = reader.TakeName();
        if (!component.SetProperty(name, ReadValue(reader), context))
            InvalidValue();
    }
    reader.TakeListEnd();
}

void ReadChildren(FormReader& reader, TComponent& parent, TLayoutContext& context, int depth) {
    while (!reader.AtListEnd()) {
        if (depth >= MaxLayoutDepth)
            throw EReadError(SInvalidImage);
        reader.TakeObjectPrefix();
        const std::string className = reader.TakeName();
        TForm& form = context.Root();
        TComponent& child = form.InsertComponent(CreateComponent(className, &form));
        child.SetName(reader.TakeName());
        parent.InsertChild(child);
        ReadProperties(reader, child, context);
        ReadChildren(reader, child, context, depth + 1);
    }
    reader.TakeListEnd();
}

} // namespace

std::int32_t TPropertyValue::AsInteger() const {
    if (Kind != Integer)
        InvalidValue();
    return Int;
}

bool TPropertyValue::AsBoolean() const {
    if (Kind != Boolean)
        InvalidValue();
    return Int != 0;
}

const std::string& TPropertyValue::AsIdent() const {
    if (Kind != Ident)
        InvalidValue();
    return Text;
}

const std::string& TPropertyValue::AsString() const {
    if (Kind != String)
        InvalidValue();
    return Text;
}

const std::vector<std::string>& TPropertyValue::AsSet() const {
    if (Kind != Set)
        InvalidValue();
    return Members;
}

TNotifyEvent TLayoutContext::Handler(const TPropertyValue& value) const {
    const TNotifyEvent* handler = FRoot.FindHandler(value.AsIdent());
    if (!handler)
        InvalidValue();
    return *handler;
}

int IdentIndex(std::string_view ident, std::initializer_list<std::string_view> names) {
    int index = 0;
    for (std::string_view name : names) {
        if (ident == name)
            return index;
        ++index;
    }
    InvalidValue();
}

int IdentIndex(const TPropertyValue& value, std::initializer_list<std::string_view> names) {
    return IdentIndex(std::string_view(value.AsIdent()), names);
}

void ReadFormLayout(TForm& form, TStream& stream) {
    FormReader reader(stream, 4096);
    reader.CheckSignature();
    reader.TakeObjectPrefix();
    reader.TakeName(); // the form's class, which the caller has already chosen
    form.SetName(reader.TakeName());
    TLayoutContext context(form);
    ReadProperties(reader, form, context);
    ReadChildren(reader, form, context, 1);
    form.Loaded();
}

} // namespace vorlith
