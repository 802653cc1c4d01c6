// The texts are found on the way back from the form's own text to its stream: the conversion
// asks for every value in the order the stream stores them, with the place and the line of
// each, so the n-th question belongs to the n-th stored value, whose bytes tell its kind.
#include "translation/FormTexts.h"

#include "base/LittleEndian.h"
#include "formstream/FormStreamToText.h"
#include "formstream/FormTextToStream.h"
#include "formstream/LaterKinds.h"
#include "formstream/StoredValues.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <unordered_map>

namespace vorlith {

namespace {

// The last parts of property names that hold no text for people, compared without case.
constexpr std::array NotForPeople{
    "FileName",
    "HelpFile",
    "HelpKeyword",
    "InitialDir",
    "DefaultExt",
    "DataField",
    "KeyField",
    "ListField",
    "KeyFields",
    "LookupKeyFields",
    "LookupResultField",
    "FieldName",
    "IndexName",
    "IndexFieldNames",
    "MasterFields",
    "DatabaseName",
    "TableName",
    "SessionName",
    "DriverName",
    "AliasName",
    "StoredProcName",
    "ProviderName",
    "ConnectionString",
    "EditMask",
    "DisplayFormat",
    "EditFormat",
    "PasswordChar",
    "ImeName",
    "SQL",
    "Params",
};

// Folds only the ASCII capitals, so the result does not depend on the locale.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
               return lower(x) == lower(y);
           });
}

bool IsStringTag(std::uint8_t tag) {
    return tag == TagString || tag == TagLongString || tag == TagWideString || tag == TagUtf8String;
}

// The characters of a stored string value in UTF-8; none where its bytes are no text.
std::optional<std::string> StringOf(std::span<const std::uint8_t> value,
                                    const TCodePage& codePage) {
    const std::uint8_t tag = value[0];
    // A TagString has one length byte after its tag, the other string kinds a length of four
    // bytes, so the characters start at 2 or 5.
    const std::size_t start = tag == TagString ? 2 : 5;
    if (value.size() < start)
        return std::nullopt;
    const auto* data = reinterpret_cast<const char*>(value.data() + start);
    const std::size_t size = value.size() - start;
    if (tag == TagUtf8String)
        return std::string(data, size);
    if (tag == TagWideString) {
        std::u16string units(size / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(value[start + 2 * i] | value[start + 2 * i + 1] << 8);
        return Utf8FromUtf16(units);
    }
    return codePage.ToUtf8(std::string_view(data, size));
}

// The text as a template holds it: CR LF as LF; none where it is no text for people.
std::optional<std::string> PeoplesText(const std::string& text, bool& crLf) {
    std::string shown;
    bool letter = false, loneLf = false;
    crLf = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            // A CR is dropped only before its LF, which the next round adds: "a\r\nb" becomes
            // "a\nb" with crLf set. A CR on its own could not be brought back from the template,
            // so the text is refused.
            if (i + 1 == text.size() || text[i + 1] != '\n')
                return std::nullopt;
            crLf = true;
            continue;
        }
        if (c == '\n' && (i == 0 || text[i - 1] != '\r'))
            loneLf = true;
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
            return std::nullopt;
        // A byte of 0x80 or more belongs to a character beyond ASCII and counts as a letter.
        // Setting bit 0x20 folds the capitals, so 'A' gives 0 and passes, while '-' falls below
        // 'a' and wraps to a huge unsigned number.
        letter = letter || c >= 0x80 || static_cast<unsigned>((c | 0x20) - 'a') < 26u;
        shown += static_cast<char>(c);
    }
    // Both kinds of line break in one text could not come back as they were.
    if (!letter || (crLf && loneLf))
        return std::nullopt;
    return shown;
}

std::optional<std::int64_t> IntegerOf(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12" gives 12, "12.5" gives none.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// What is known of one component so far; filled in as its values are asked for, and complete only
// when the conversion is over.
struct Component {
    std::vector<std::string> Path; // the names from the root down ("#N" for none)
    std::string ClassName;
    std::optional<std::int64_t> Width, Height, ClientWidth, ClientHeight;
};

// A text waiting for its component's name and sizes, which are settled after the last value has
// been seen; until then its Place holds only the part after the component.
struct Found {
    std::string Key; // the component's
    TFormText Text;
};

void AppendLittleEndian32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

} // namespace

// Decides by the last part of a dotted name. "Lines.Strings" is judged as "Lines" and passes,
// "SQL.Strings" as "SQL" and fails. "Name" is refused only after a dot, so a property that is
// plainly "Name" passes.
bool IsTextForPeople(std::string_view propertyName) {
    const std::size_t dot = propertyName.rfind('.');
    std::string_view last =
        dot == std::string_view::npos ? propertyName : propertyName.substr(dot + 1);
    // A list's strings are its property's: "SQL.Strings" is SQL.
    if (SameWord(last, "Strings") && dot != std::string_view::npos)
        return IsTextForPeople(propertyName.substr(0, dot));
    if (dot != std::string_view::npos && SameWord(last, "Name")) // Font.Name
        return false;
    return std::none_of(NotForPeople.begin(), NotForPeople.end(),
                        [&](const char* word) { return SameWord(last, word); });
}

// Turns the stream into form text and that text back into a stream that is thrown away; the second
// step is run only for its questions, which bring the place and line of each value. Texts are
// collected there and named in a last pass, once every component is known. codePage serves only to
// read 8-bit strings.
TFormTexts ReadFormTexts(std::span<const std::uint8_t> stream, const TCodePage& codePage) {
    TFormTexts result;
    const std::vector<std::span<const std::uint8_t>> values = StoredValues(stream);
    {
        // The test gets a stream of its own, so the position it leaves behind does not matter to
        // the conversion below.
        TMemoryStream input(std::vector<std::uint8_t>(stream.begin(), stream.end()));
        result.LaterKinds = FormStreamUsesLaterKinds(input);
    }
    TMemoryStream input(std::vector<std::uint8_t>(stream.begin(), stream.end()));
    TMemoryStream text;
    TFormTextOptions textOptions;
    textOptions.LaterKinds = result.LaterKinds;
    FormStreamToText(input, text, textOptions);
    text.SetPosition(0);

    std::map<std::string, Component> components;
    std::vector<Found> found;
    std::size_t asked = 0;
    TFormStreamOptions options;
    options.LaterKinds = result.LaterKinds;
    options.StoredValue = [&](const TFormValuePlace& place) -> std::optional<std::string> {
        // Counted before any return, for values that are no strings too; skipping one would pair
        // all later places with the wrong stored value.
        const std::size_t index = asked++;
        if (index >= values.size())
            throw EReadError(SInvalidPropertyValue);
        // The last Object step is the component that holds the value; the steps up to it name the
        // component, those after it lead to the value inside it.
        std::size_t object = 0;
        for (std::size_t i = 0; i < place.Steps.size(); ++i)
            if (place.Steps[i].Kind == TFormPlaceStep::Object)
                object = i;
        // Indexes rather than names make the key, since names may be empty or occur twice: steps
        // with the indexes 0, 2 and 1 give "0/2/1/".
        std::string key;
        for (std::size_t i = 0; i <= object; ++i)
            key.append(std::to_string(place.Steps[i].Index)).append(1, '/');
        Component& component = components[key];
        if (component.Path.empty()) {
            for (std::size_t i = 0; i <= object; ++i) {
                std::string name(place.Steps[i].Name);
                if (name.empty())
                    name.append(1, '#').append(std::to_string(place.Steps[i].Index));
                component.Path.push_back(std::move(name));
            }
            component.ClassName = place.Steps[object].ClassName;
        }
        const std::span<const TFormPlaceStep> rest = place.Steps.subspan(object + 1);
        // Only a property set directly on the component counts, so the Width of a collection's
        // item, which has more steps, is not taken for the component's.
        if (rest.size() == 1 && rest[0].Kind == TFormPlaceStep::Property) {
            if (rest[0].Name == "Width")
                component.Width = IntegerOf(place.Text);
            else if (rest[0].Name == "Height")
                component.Height = IntegerOf(place.Text);
            else if (rest[0].Name == "ClientWidth")
                component.ClientWidth = IntegerOf(place.Text);
            else if (rest[0].Name == "ClientHeight")
                component.ClientHeight = IntegerOf(place.Text);
        }
        // The string test comes after the sizes because those are numbers and would be turned away
        // here.
        const std::span<const std::uint8_t> value = values[index];
        if (value.empty() || !IsStringTag(value[0]))
            return std::nullopt;
        std::string where;
        for (const TFormPlaceStep& step : rest) {
            if (step.Kind == TFormPlaceStep::Property) {
                // One refused property on the way is enough: whatever lies below a "Params" is
                // left out.
                if (!IsTextForPeople(step.Name))
                    return std::nullopt;
                where.append(1, '.').append(step.Name);
            } else {
                where.append(1, '[').append(std::to_string(step.Index)).append(1, ']');
            }
        }
        const std::optional<std::string> characters = StringOf(value, codePage);
        if (!characters)
            return std::nullopt;
        TFormText entry;
        const std::optional<std::string> shown = PeoplesText(*characters, entry.CrLf);
        if (!shown)
            return std::nullopt;
        entry.Place = std::move(where);
        entry.Text = *shown;
        entry.Line = place.Line;
        entry.Value = index;
        entry.Tag = value[0];
        found.push_back({key, std::move(entry)});
        return std::nullopt;
    };
    TMemoryStream ignored;
    FormTextToStream(text, ignored, options);

    // A component goes by its own name where no other component of the form has it.
    std::unordered_map<std::string, int> uses;
    for (const auto& [key, component] : components)
        ++uses[component.Path.back()];
    for (Found& each : found) {
        const Component& component = components[each.Key];
        std::string name = component.Path.back();
        // A shared or made-up name is replaced by the path without the form's own name: Form1,
        // Frame1, Label1 becomes "Frame1.Label1". The root has only itself, so its path starts at
        // 0.
        if (uses[name] > 1 || name[0] == '#') {
            name.clear();
            for (std::size_t i = component.Path.size() > 1 ? 1 : 0; i < component.Path.size(); ++i)
                name.append(name.empty() ? "" : ".").append(component.Path[i]);
        }
        each.Text.Place = name + each.Text.Place;
        each.Text.ClassName = component.ClassName;
        // One stored Width or Height is enough to rule the client sizes out, so the two kinds are
        // never mixed in one text.
        each.Text.ClientSize = !component.Width && !component.Height &&
                               (component.ClientWidth || component.ClientHeight);
        each.Text.Width = each.Text.ClientSize ? component.ClientWidth : component.Width;
        each.Text.Height = each.Text.ClientSize ? component.ClientHeight : component.Height;
        result.Texts.push_back(std::move(each.Text));
    }
    return result;
}

// Undoes what ReadFormTexts did to line breaks: with crLf, "a\nb" becomes "a\r\nb". The text must
// not hold CR LF already, or the CR would be doubled.
std::string StoredLineBreaks(std::string_view text, bool crLf) {
    std::string stored;
    for (const char c : text) {
        if (c == '\n' && crLf)
            stored += '\r';
        stored += c;
    }
    return stored;
}

std::optional<std::string> StoredString(std::string_view text, std::uint8_t tag,
                                        const TCodePage& codePage) {
    std::string stored;
    if (tag == TagUtf8String) {
        stored += static_cast<char>(TagUtf8String);
        AppendLittleEndian32(stored, static_cast<std::uint32_t>(text.size()));
        stored.append(text);
        return stored;
    }
    if (tag == TagWideString) {
        const std::optional<std::u16string> units = Utf16FromUtf8(text);
        if (!units)
            return std::nullopt;
        stored += static_cast<char>(TagWideString);
        // The count is of UTF-16 units, not of bytes: "ab" stores 2 and then four bytes, low byte
        // first.
        AppendLittleEndian32(stored, static_cast<std::uint32_t>(units->size()));
        for (const char16_t unit : *units) {
            stored += static_cast<char>(unit & 0xFF);
            stored += static_cast<char>(unit >> 8);
        }
        return stored;
    }
    const std::optional<std::string> bytes = codePage.FromUtf8(text);
    if (!bytes)
        return std::nullopt;
    // The size alone chooses between the two 8-bit kinds, whichever of them tag names, because one
    // length byte reaches no further than 255; a short text that grows in translation may change
    // its kind.
    if (bytes->size() <= 255) {
        stored += static_cast<char>(TagString);
        stored += static_cast<char>(bytes->size());
    } else {
        stored += static_cast<char>(TagLongString);
        AppendLittleEndian32(stored, static_cast<std::uint32_t>(bytes->size()));
    }
    stored.append(*bytes);
    return stored;
}

std::vector<std::uint8_t> ReplaceValues(std::span<const std::uint8_t> stream,
                                        std::vector<TValueReplacement> replacements) {
    // The spans point into stream itself, which lets the position of a value be taken as the
    // difference of two pointers below.
    const std::vector<std::span<const std::uint8_t>> values = StoredValues(stream);
    std::sort(
        replacements.begin(), replacements.end(),
        [](const TValueReplacement& a, const TValueReplacement& b) { return a.Value < b.Value; });
    std::vector<std::uint8_t> copy;
    copy.reserve(stream.size());
    // The offset up to which stream is dealt with. For a value of 4 bytes at offset 8, bytes 0 to
    // 7 are copied, the replacement is added and kept becomes 12.
    std::size_t kept = 0;
    for (const TValueReplacement& replacement : replacements) {
        if (replacement.Value >= values.size())
            throw EReadError(SInvalidPropertyValue);
        const std::span<const std::uint8_t> value = values[replacement.Value];
        const auto start = static_cast<std::size_t>(value.data() - stream.data());
        if (start < kept)
            throw EReadError(SInvalidPropertyValue); // the same value twice
        copy.insert(copy.end(), stream.begin() + static_cast<std::ptrdiff_t>(kept),
                    stream.begin() + static_cast<std::ptrdiff_t>(start));
        copy.insert(copy.end(), replacement.Bytes.begin(), replacement.Bytes.end());
        kept = start + value.size();
    }
    // With no replacements kept is still 0 and this copies the whole stream.
    copy.insert(copy.end(), stream.begin() + static_cast<std::ptrdiff_t>(kept), stream.end());
    return copy;
}

} // namespace vorlith
