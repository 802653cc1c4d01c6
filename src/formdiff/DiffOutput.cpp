#include "base/JsonWriter.h"
#include "formdiff/FormDiff.h"
#include "text/Utf8.h"

namespace vorlith {

namespace {

const char* ChangeWord(TFormChange::TKind kind) {
    switch (kind) {
    case TFormChange::FormAdded:
    case TFormChange::ObjectAdded:
    case TFormChange::PropertyAdded:
        return "added";
    case TFormChange::FormRemoved:
    case TFormChange::ObjectRemoved:
    case TFormChange::PropertyRemoved:
        return "removed";
    case TFormChange::ObjectMoved:
        return "moved";
    case TFormChange::ObjectRenamed:
        return "renamed";
    case TFormChange::ClassChanged:
        return "class";
    case TFormChange::PropertyChanged:
        return "changed";
    }
    return "changed";
}

char Mark(TFormChange::TKind kind) {
    const std::string_view word = ChangeWord(kind);
    return word == "added" ? '+' : word == "removed" ? '-' : '~';
}

void Put(TStream& output, std::string_view text) {
    output.Write(text.data(), text.size());
}

} // namespace

void WriteDiffText(const std::vector<TFormChange>& changes, TStream& output,
                   std::string_view lineEnd) {
    const std::string* form = nullptr;
    const std::string* object = nullptr;
    std::string line;
    for (const TFormChange& change : changes) {
        line.clear();
        if (change.Kind == TFormChange::FormAdded || change.Kind == TFormChange::FormRemoved) {
            line.append(1, Mark(change.Kind)).append(" form ").append(change.Form);
            form = nullptr;
            object = nullptr;
            Put(output, line.append(lineEnd));
            continue;
        }
        if (!form || *form != change.Form) {
            line.append("~ form ").append(change.Form).append(lineEnd);
            form = &change.Form;
            object = nullptr;
        }
        if (change.Kind == TFormChange::ObjectAdded || change.Kind == TFormChange::ObjectRemoved) {
            line.append("  ").append(1, Mark(change.Kind)).append(" object ").append(change.Path);
            line.append(": ").append(change.ClassName).append(lineEnd);
            object = nullptr;
            Put(output, line);
            continue;
        }
        if (!object || *object != change.Path) {
            line.append("  ~ object ").append(change.Path).append(": ").append(change.ClassName);
            line.append(lineEnd);
            object = &change.Path;
        }
        line.append("    ").append(1, Mark(change.Kind)).append(" ");
        if (change.IsObjectChange())
            line.append(ChangeWord(change.Kind));
        else
            line.append(change.Property);
        line.append(": ");
        if (change.Kind != TFormChange::PropertyAdded)
            line.append(change.OldText);
        if (change.Kind == TFormChange::PropertyChanged || change.IsObjectChange())
            line.append(" -> ");
        if (change.Kind != TFormChange::PropertyRemoved)
            line.append(change.NewText);
        Put(output, line.append(lineEnd));
    }
}

void WriteDiffJson(const std::vector<TFormChange>& changes, TStream& output) {
    JsonWriter json;
    const auto text = [&](bool present, const std::string& value) {
        if (present)
            json.String(Utf8FromWindows1252(value));
        else
            json.Null();
    };
    for (const TFormChange& change : changes) {
        const bool formChange =
            change.Kind == TFormChange::FormAdded || change.Kind == TFormChange::FormRemoved;
        const bool property = !formChange && !change.IsObjectChange();
        const bool values = change.Kind >= TFormChange::ObjectMoved;
        json.BeginObject();
        json.Key("form").String(Utf8FromWindows1252(change.Form));
        json.Key("change").String(ChangeWord(change.Kind));
        json.Key("object");
        text(!formChange, change.Path);
        json.Key("class");
        text(!formChange, change.ClassName);
        json.Key("property");
        text(property, change.Property);
        json.Key("old");
        text(values && change.Kind != TFormChange::PropertyAdded, change.OldText);
        json.Key("new");
        text(values && change.Kind != TFormChange::PropertyRemoved, change.NewText);
        json.EndObject();
        std::string line = json.TakeText();
        line += '\n';
        Put(output, line);
    }
}

} // namespace vorlith
