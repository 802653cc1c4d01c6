#include "formdiff/FormDiff.h"

#include "base/Exceptions.h"
#include "formstream/LaterKinds.h"
#include "formstream/NumberText.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace vorlith {

namespace {

// ---- Value texts ----------------------------------------------------------------------------

// A count with a comma between each group of three digits, as the messages write sizes.
std::string GroupedCount(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

// One character code of a string: quoted where printable, a "#" form otherwise.
void AppendCharacter(std::string& out, bool& quoted, unsigned code, bool printable) {
    if (printable) {
        if (!quoted)
            out += '\'';
        quoted = true;
        out += static_cast<char>(code);
        return;
    }
    if (quoted)
        out += '\'';
    quoted = false;
    out += '#';
    out += std::to_string(code);
}

// A string as quoted pieces and "#" forms; a string of the later kinds (UTF-8 here) as its
// UTF-16 code units, every one that is not printable ASCII as a "#" form.
void AppendStringText(std::string& out, const TFormValue& value, std::size_t maxCharacters,
                      std::size_t& characters) {
    bool quoted = false;
    const bool wide = value.Tag == TagWideString || value.Tag == TagUtf8String;
    std::u16string units;
    if (wide)
        units = Utf16FromUtf8(value.Text).value_or(std::u16string());
    characters = wide ? units.size() : value.Text.size();
    const std::size_t shown = std::min(characters, maxCharacters);
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned code = wide ? units[i] : static_cast<unsigned char>(value.Text[i]);
        const bool printable =
            wide ? code >= 32 && code < 127 && code != '\'' : code >= 32 && code != '\'';
        AppendCharacter(out, quoted, code, printable);
    }
    if (quoted)
        out += '\'';
    if (characters == 0)
        out += "''";
}

void AppendFloatText(std::string& out, const TFormValue& value) {
    try {
        out += ExtendedToText(value.Real, '.');
    } catch (const Exception&) {
        out += "(no number)";
    }
    if (value.Tag == TagSingle)
        out += 's';
    else if (value.Tag == TagCurrency)
        out += 'c';
    else if (value.Tag == TagDate)
        out += 'd';
}

void AppendValueText(std::string& out, const TFormValue& value, std::size_t room);

void AppendItemText(std::string& out, const TFormItem& item, std::size_t room) {
    out += "item";
    if (item.Index)
        out += " [" + std::to_string(*item.Index) + ']';
    for (const TFormProperty& property : item.Properties) {
        if (out.size() > room)
            return;
        out += ' ';
        out += property.Name;
        out += " = ";
        AppendValueText(out, property.Value, room);
    }
    out += " end";
}

// The value's text, appended until out holds about room characters (a caller cuts it).
void AppendValueText(std::string& out, const TFormValue& value, std::size_t room) {
    switch (value.Kind) {
    case TFormValue::Integer:
        out += std::to_string(value.Int);
        return;
    case TFormValue::Float:
        AppendFloatText(out, value);
        return;
    case TFormValue::String: {
        std::size_t characters = 0;
        AppendStringText(out, value, room, characters);
        return;
    }
    case TFormValue::Ident:
        out += value.Text;
        return;
    case TFormValue::Boolean:
        out += value.Int ? "True" : "False";
        return;
    case TFormValue::Nil:
        out += "nil";
        return;
    case TFormValue::Binary: {
        static constexpr char Hex[] = "0123456789ABCDEF";
        out += '{';
        for (std::size_t i = 0; i < value.Bytes.size() && out.size() <= room; ++i) {
            out += Hex[value.Bytes[i] >> 4];
            out += Hex[value.Bytes[i] & 15];
        }
        out += '}';
        return;
    }
    case TFormValue::Set:
        out += '[';
        for (std::size_t i = 0; i < value.Strings.size() && out.size() <= room; ++i)
            out += (i ? ", " : "") + value.Strings[i];
        out += ']';
        return;
    case TFormValue::List:
        out += '(';
        for (std::size_t i = 0; i < value.Elements.size() && out.size() <= room; ++i) {
            if (i)
                out += ' ';
            AppendValueText(out, value.Elements[i], room);
        }
        out += ')';
        return;
    case TFormValue::Collection:
        out += '<';
        for (std::size_t i = 0; i < value.Items.size() && out.size() <= room; ++i) {
            if (i)
                out += ' ';
            AppendItemText(out, value.Items[i], room);
        }
        out += '>';
        return;
    }
}

// ---- Equality -------------------------------------------------------------------------------

bool SameValue(const TFormValue& a, const TFormValue& b);

bool SameProperties(const TFormProperties& a, const TFormProperties& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TFormProperty& x, const TFormProperty& y) {
                          return x.Name == y.Name && SameValue(x.Value, y.Value);
                      });
}

bool SameValue(const TFormValue& a, const TFormValue& b) {
    if (a.Kind != b.Kind)
        return false;
    switch (a.Kind) {
    case TFormValue::Integer:
    case TFormValue::Boolean:
        return a.Int == b.Int;
    case TFormValue::Float: {
        // Floats as the form text keeps them: 15 digits, so that a text compiled back, whose
        // value differs beyond them, is the same form.
        if (a.Tag != b.Tag)
            return false;
        if (a.Real.Significand == b.Real.Significand && a.Real.SignExponent == b.Real.SignExponent)
            return true;
        std::string aText, bText;
        AppendFloatText(aText, a);
        AppendFloatText(bText, b);
        return aText == bText;
    }
    case TFormValue::String:
        return a.Text == b.Text && (a.Tag == TagWideString || a.Tag == TagUtf8String) ==
                                       (b.Tag == TagWideString || b.Tag == TagUtf8String);
    case TFormValue::Ident:
        return a.Text == b.Text;
    case TFormValue::Nil:
        return true;
    case TFormValue::Binary:
        return a.Bytes == b.Bytes;
    case TFormValue::Set:
        return a.Strings == b.Strings;
    case TFormValue::List:
        return std::equal(a.Elements.begin(), a.Elements.end(), b.Elements.begin(),
                          b.Elements.end(), SameValue);
    case TFormValue::Collection:
        return std::equal(a.Items.begin(), a.Items.end(), b.Items.begin(), b.Items.end(),
                          [](const TFormItem& x, const TFormItem& y) {
                              return x.Index == y.Index &&
                                     SameProperties(x.Properties, y.Properties);
                          });
    }
    return false;
}

// ---- Names ----------------------------------------------------------------------------------

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

std::string_view LastPart(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

bool IsTextProperty(std::string_view name) {
    static constexpr std::string_view TextNames[] = {"Caption", "Text",         "Hint",
                                                     "Title",   "DisplayLabel", "Filter"};
    const std::string_view last = LastPart(name);
    return std::any_of(std::begin(TextNames), std::end(TextNames),
                       [&](std::string_view text) { return SameName(text, last); });
}

bool IsStringsList(std::string_view name) {
    return name.size() >= 7 && SameName(name.substr(name.size() - 7), "Strings");
}

// ---- The objects of a form, flattened -------------------------------------------------------

struct Node {
    const TFormObject* Object;
    int Parent;      // -1 for the root
    int Place;       // among the parent's children
    std::string Key; // the upper-case name, empty for an unnamed object
    std::string Path;
    std::vector<int> Children;
    int Match = -1;
};

std::string PathPart(const TFormObject& object, int ordinal) {
    if (!object.Name.empty())
        return object.Name;
    return '<' + object.ClassName + ' ' + std::to_string(ordinal) + '>';
}

std::size_t CountObjects(const TFormObject& root) {
    std::size_t count = 0;
    std::vector<const TFormObject*> pending{&root};
    while (!pending.empty()) {
        const TFormObject* object = pending.back();
        pending.pop_back();
        ++count;
        for (const TFormObject& child : object->Children)
            pending.push_back(&child);
    }
    return count;
}

std::vector<Node> Flatten(const TFormObject& root) {
    std::vector<Node> nodes;
    nodes.reserve(CountObjects(root));
    nodes.push_back({&root, -1, 0, UpperCase(root.Name), PathPart(root, 1), {}, -1});
    // Breadth first over an explicit queue: no recursion however deep the form nests.
    for (std::size_t at = 0; at < nodes.size(); ++at) {
        const TFormObject& object = *nodes[at].Object;
        std::unordered_map<std::string_view, int> unnamedOrdinals;
        for (std::size_t i = 0; i < object.Children.size(); ++i) {
            const TFormObject& child = object.Children[i];
            const int ordinal = child.Name.empty() ? ++unnamedOrdinals[child.ClassName] : 1;
            Node node{&child,
                      static_cast<int>(at),
                      static_cast<int>(i),
                      UpperCase(child.Name),
                      nodes[at].Path + '.' + PathPart(child, ordinal),
                      {},
                      -1};
            nodes[at].Children.push_back(static_cast<int>(nodes.size()));
            nodes.push_back(std::move(node));
        }
    }
    return nodes;
}

// The objects in the order of the form text: each before its children.
std::vector<int> TextOrder(const std::vector<Node>& nodes) {
    std::vector<int> order;
    order.reserve(nodes.size());
    std::vector<int> pending{0};
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        order.push_back(at);
        const std::vector<int>& children = nodes[static_cast<std::size_t>(at)].Children;
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return order;
}

// The names that stand once in the form, each with its object.
std::unordered_map<std::string, int> UniqueNames(const std::vector<Node>& nodes) {
    std::unordered_map<std::string, int> names;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i].Key.empty())
            continue;
        const auto [it, added] = names.emplace(nodes[i].Key, static_cast<int>(i));
        if (!added)
            it->second = -1;
    }
    return names;
}

// Which of the values are in a longest increasing run: the siblings that kept their order.
std::vector<bool> LongestIncreasing(const std::vector<int>& values) {
    std::vector<int> tails; // the index of the smallest last value of a run of each length
    std::vector<int> before(values.size(), -1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto at =
            std::lower_bound(tails.begin(), tails.end(), values[i], [&](int index, int value) {
                return values[static_cast<std::size_t>(index)] < value;
            });
        if (at != tails.begin())
            before[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(static_cast<int>(i));
        else
            *at = static_cast<int>(i);
    }
    std::vector<bool> kept(values.size(), false);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[static_cast<std::size_t>(i)])
        kept[static_cast<std::size_t>(i)] = true;
    return kept;
}

class FormComparison {
public:
    FormComparison(const TFormDocument& oldForm, const TFormDocument& newForm,
                   std::string_view formName, const TFormDiffOptions& options)
        : FOld(Flatten(oldForm.Root)), FNew(Flatten(newForm.Root)), FForm(formName),
          FOptions(options) {}

    std::vector<TFormChange> Run() {
        Match();
        FindMoves();
        for (const int at : TextOrder(FNew)) {
            const Node& node = FNew[static_cast<std::size_t>(at)];
            if (node.Match < 0) {
                if (FNew[static_cast<std::size_t>(node.Parent)].Match >= 0)
                    AddObjectChange(TFormChange::ObjectAdded, node, {}, {});
                continue;
            }
            CompareObject(FOld[static_cast<std::size_t>(node.Match)], node);
        }
        for (const int at : TextOrder(FOld)) {
            const Node& node = FOld[static_cast<std::size_t>(at)];
            if (node.Match < 0 && FOld[static_cast<std::size_t>(node.Parent)].Match >= 0)
                AddObjectChange(TFormChange::ObjectRemoved, node, {}, {});
        }
        return std::move(FChanges);
    }

private:
    void Pair(int oldAt, int newAt) {
        FOld[static_cast<std::size_t>(oldAt)].Match = newAt;
        FNew[static_cast<std::size_t>(newAt)].Match = oldAt;
    }

    void Match() {
        Pair(0, 0);
        const auto oldNames = UniqueNames(FOld);
        const auto newNames = UniqueNames(FNew);
        for (const auto& [name, oldAt] : oldNames) {
            const auto found = newNames.find(name);
            if (oldAt >= 0 && found != newNames.end() && found->second >= 0)
                Pair(oldAt, found->second);
        }
        // The rest among the children of matched parents, parents first.
        for (const int oldAt : TextOrder(FOld)) {
            const int newAt = FOld[static_cast<std::size_t>(oldAt)].Match;
            if (newAt >= 0)
                MatchChildren(FOld[static_cast<std::size_t>(oldAt)],
                              FNew[static_cast<std::size_t>(newAt)]);
        }
    }

    // Objects of one class and name (none, or one that stands more than once) in turn; then
    // an object left over of the same class at the same place under another name.
    void MatchChildren(const Node& oldParent, const Node& newParent) {
        std::unordered_map<std::string, std::vector<int>> waiting;
        for (auto it = newParent.Children.rbegin(); it != newParent.Children.rend(); ++it) {
            const Node& child = FNew[static_cast<std::size_t>(*it)];
            if (child.Match < 0)
                waiting[child.Object->ClassName + '\0' + child.Key].push_back(*it);
        }
        for (const int oldAt : oldParent.Children) {
            const Node& child = FOld[static_cast<std::size_t>(oldAt)];
            if (child.Match >= 0)
                continue;
            const auto found = waiting.find(child.Object->ClassName + '\0' + child.Key);
            if (found != waiting.end() && !found->second.empty()) {
                Pair(oldAt, found->second.back());
                found->second.pop_back();
            }
        }
        // Renamed: the named objects left over on each side, taken in turn, where the classes
        // agree.
        const auto leftOver = [](const std::vector<Node>& nodes, const Node& parent) {
            std::vector<int> named;
            for (const int at : parent.Children)
                if (nodes[static_cast<std::size_t>(at)].Match < 0 &&
                    !nodes[static_cast<std::size_t>(at)].Key.empty())
                    named.push_back(at);
            return named;
        };
        const std::vector<int> oldNamed = leftOver(FOld, oldParent);
        const std::vector<int> newNamed = leftOver(FNew, newParent);
        for (std::size_t i = 0; i < oldNamed.size() && i < newNamed.size(); ++i)
            if (FOld[static_cast<std::size_t>(oldNamed[i])].Object->ClassName ==
                FNew[static_cast<std::size_t>(newNamed[i])].Object->ClassName)
                Pair(oldNamed[i], newNamed[i]);
    }

    // A matched object moved where its parent is another, or where it left the order that
    // most of its siblings kept.
    void FindMoves() {
        FMoved.assign(FNew.size(), false);
        for (std::size_t at = 0; at < FNew.size(); ++at) {
            const Node& parent = FNew[at];
            if (parent.Match < 0)
                continue;
            std::vector<int> stayed; // children whose old parent is this one's match
            std::vector<int> oldPlaces;
            for (const int child : parent.Children) {
                const Node& node = FNew[static_cast<std::size_t>(child)];
                if (node.Match < 0)
                    continue;
                const Node& old = FOld[static_cast<std::size_t>(node.Match)];
                if (old.Parent != parent.Match) {
                    FMoved[static_cast<std::size_t>(child)] = true;
                    continue;
                }
                stayed.push_back(child);
                oldPlaces.push_back(old.Place);
            }
            const std::vector<bool> kept = LongestIncreasing(oldPlaces);
            for (std::size_t i = 0; i < stayed.size(); ++i)
                if (!kept[i])
                    FMoved[static_cast<std::size_t>(stayed[i])] = true;
        }
    }

    void AddObjectChange(TFormChange::TKind kind, const Node& node, std::string oldText,
                         std::string newText) {
        if (FOptions.OnlyText)
            return;
        FChanges.push_back({kind,
                            FForm,
                            node.Path,
                            node.Object->ClassName,
                            {},
                            std::move(oldText),
                            std::move(newText)});
    }

    std::string PlaceText(const std::vector<Node>& nodes, const Node& node) {
        return nodes[static_cast<std::size_t>(node.Parent)].Path + ", place " +
               std::to_string(node.Place);
    }

    void CompareObject(const Node& old, const Node& now) {
        if (now.Parent >= 0 && FMoved[static_cast<std::size_t>(&now - FNew.data())])
            AddObjectChange(TFormChange::ObjectMoved, now, PlaceText(FOld, old),
                            PlaceText(FNew, now));
        if (old.Object->Name != now.Object->Name)
            AddObjectChange(TFormChange::ObjectRenamed, now, old.Object->Name, now.Object->Name);
        if (old.Object->ClassName != now.Object->ClassName)
            AddObjectChange(TFormChange::ClassChanged, now, old.Object->ClassName,
                            now.Object->ClassName);
        FObject = &now;
        CompareProperties(old.Object->Properties, now.Object->Properties, {});
    }

    bool IsText(std::string_view name) const {
        if (FOptions.IsText)
            return FOptions.IsText(name);
        return IsTextProperty(name) || IsStringsList(name);
    }

    bool Ignored(std::string_view name) const {
        for (const std::string& ignored : FOptions.Ignored) {
            if (SameName(name, ignored))
                return true;
            if (name.size() > ignored.size() && name[ignored.size()] == '.' &&
                SameName(name.substr(0, ignored.size()), ignored))
                return true;
        }
        return false;
    }

    // Whether a change of the property belongs in the comparison; text is whether the
    // property is a text property or a list of strings, and value a value on either side.
    bool Wanted(std::string_view name, bool text, const TFormValue* oldValue,
                const TFormValue* newValue) const {
        if (!FOptions.OnlyText)
            return true;
        const auto isString = [](const TFormValue* v) {
            return v && v->Kind == TFormValue::String;
        };
        return text && (isString(oldValue) || isString(newValue)) && !name.empty();
    }

    void AddValueChange(const std::string& name, bool text, const TFormValue* oldValue,
                        const TFormValue* newValue) {
        if (!Wanted(name, text, oldValue, newValue))
            return;
        const TFormChange::TKind kind = !oldValue   ? TFormChange::PropertyAdded
                                        : !newValue ? TFormChange::PropertyRemoved
                                                    : TFormChange::PropertyChanged;
        FChanges.push_back({kind, FForm, FObject->Path, FObject->Object->ClassName, name,
                            oldValue ? FormValueText(*oldValue) : std::string(),
                            newValue ? FormValueText(*newValue) : std::string()});
    }

    // Two values of one property: lists element by element and collections item by item.
    void CompareValues(const std::string& name, bool text, const TFormValue* oldValue,
                       const TFormValue* newValue) {
        if (oldValue && newValue && SameValue(*oldValue, *newValue))
            return;
        if (oldValue && newValue && oldValue->Kind == newValue->Kind &&
            oldValue->Kind == TFormValue::List) {
            const bool strings = IsText(name);
            const std::size_t count =
                std::max(oldValue->Elements.size(), newValue->Elements.size());
            for (std::size_t i = 0; i < count; ++i)
                CompareValues(name + '[' + std::to_string(i) + ']', strings,
                              i < oldValue->Elements.size() ? &oldValue->Elements[i] : nullptr,
                              i < newValue->Elements.size() ? &newValue->Elements[i] : nullptr);
            return;
        }
        if (oldValue && newValue && oldValue->Kind == newValue->Kind &&
            oldValue->Kind == TFormValue::Collection) {
            const std::size_t count = std::max(oldValue->Items.size(), newValue->Items.size());
            for (std::size_t i = 0; i < count; ++i) {
                const std::string itemName = name + '[' + std::to_string(i) + ']';
                const bool inOld = i < oldValue->Items.size();
                const bool inNew = i < newValue->Items.size();
                if (inOld && inNew) {
                    CompareProperties(oldValue->Items[i].Properties, newValue->Items[i].Properties,
                                      itemName + '.');
                    continue;
                }
                if (FOptions.OnlyText)
                    continue;
                TFormValue item;
                item.Kind = TFormValue::Collection;
                item.Items.push_back(inOld ? oldValue->Items[i] : newValue->Items[i]);
                AddValueChange(itemName, false, inOld ? &item : nullptr, inNew ? &item : nullptr);
            }
            return;
        }
        AddValueChange(name, text, oldValue, newValue);
    }

    void CompareProperties(const TFormProperties& oldProperties,
                           const TFormProperties& newProperties, const std::string& prefix) {
        for (const TFormProperty& property : newProperties) {
            if (FindProperty(newProperties, property.Name) != &property.Value ||
                Ignored(property.Name))
                continue;
            CompareValues(prefix + property.Name, IsText(property.Name),
                          FindProperty(oldProperties, property.Name), &property.Value);
        }
        for (const TFormProperty& property : oldProperties) {
            if (FindProperty(oldProperties, property.Name) != &property.Value ||
                Ignored(property.Name) || FindProperty(newProperties, property.Name))
                continue;
            CompareValues(prefix + property.Name, IsText(property.Name), &property.Value, nullptr);
        }
    }

    std::vector<Node> FOld;
    std::vector<Node> FNew;
    std::vector<bool> FMoved; // for every object of the new form
    std::string FForm;
    const TFormDiffOptions& FOptions;
    const Node* FObject = nullptr; // the object whose properties are compared
    std::vector<TFormChange> FChanges;
};

} // namespace

std::string FormValueText(const TFormValue& value) {
    std::string text;
    AppendValueText(text, value, MaxShownValue);
    if (text.size() <= MaxShownValue)
        return text;
    // Cut, with the length of what was cut.
    text.resize(MaxShownValue - 20);
    text += "...";
    switch (value.Kind) {
    case TFormValue::String: {
        text.clear();
        std::size_t characters = 0;
        AppendStringText(text, value, MaxShownValue - 30, characters);
        return text + "... (" + GroupedCount(characters) + " characters)";
    }
    case TFormValue::Binary:
        return text + " (" + GroupedCount(value.Bytes.size()) + " bytes)";
    case TFormValue::List:
        return text + " (" + GroupedCount(value.Elements.size()) + " elements)";
    case TFormValue::Collection:
        return text + " (" + GroupedCount(value.Items.size()) + " items)";
    case TFormValue::Set:
        return text + " (" + GroupedCount(value.Strings.size()) + " members)";
    default:
        return text;
    }
}

std::vector<TFormChange> DiffForms(const TFormDocument& oldForm, const TFormDocument& newForm,
                                   std::string_view formName, const TFormDiffOptions& options) {
    return FormComparison(oldForm, newForm, formName, options).Run();
}

} // namespace vorlith
