// The stored stream's own text is converted back once with a hook that only listens: it asks
// for the values in the order the stream stores them, so the n-th question's place and text
// belong to the n-th stored value. The edited text is then converted with a hook that answers
// from those.
#include "formstream/EditedForm.h"

#include "formstream/FormStreamToText.h"
#include "formstream/StoredValues.h"
#include "text/Utf8.h"

#include <string>
#include <unordered_map>

namespace vorlith {

namespace {

// A place as a key: each step's kind and what tells it from its neighbours. An object is told
// by its name (its index among its siblings where it has none), a property by its name.
std::string PlaceKey(const TFormValuePlace& place) {
    std::string key;
    for (const TFormPlaceStep& step : place.Steps) {
        key += static_cast<char>('0' + step.Kind);
        if (step.Kind == TFormPlaceStep::Object) {
            key.append(step.ClassName).append(1, ':').append(step.Name);
            if (step.Name.empty())
                key.append(1, '#').append(std::to_string(step.Index));
        } else if (step.Kind == TFormPlaceStep::Property) {
            key.append(step.Name);
        } else {
            key.append(std::to_string(step.Index));
        }
        key += '\0';
    }
    return key;
}

struct StoredValue {
    std::string Text;
    std::string Bytes;
    bool Ambiguous = false;
};

std::unordered_map<std::string, StoredValue>
StoredValuesByPlace(std::span<const std::uint8_t> stored, const TFormStreamOptions& options) {
    std::unordered_map<std::string, StoredValue> byPlace;
    try {
        const std::vector<std::span<const std::uint8_t>> values = StoredValues(stored);
        TMemoryStream input(std::vector<std::uint8_t>(stored.begin(), stored.end()));
        TMemoryStream text;
        TFormTextOptions textOptions;
        textOptions.LaterKinds = options.LaterKinds;
        FormStreamToText(input, text, textOptions);
        std::vector<std::uint8_t> bytes(text.Bytes().begin(), text.Bytes().end());
        if (options.Utf8) {
            const std::string utf8 = Utf8FromWindows1252(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            bytes.assign(utf8.begin(), utf8.end());
        }
        TMemoryStream storedText(std::move(bytes));
        TMemoryStream ignored;
        TFormStreamOptions listening = options;
        std::size_t asked = 0;
        bool matches = true;
        listening.StoredValue = [&](const TFormValuePlace& place) -> std::optional<std::string> {
            if (asked >= values.size()) {
                matches = false;
                return std::nullopt;
            }
            const std::span<const std::uint8_t> value = values[asked++];
            auto [at, added] = byPlace.try_emplace(PlaceKey(place));
            if (!added)
                at->second.Ambiguous = true;
            at->second.Text = place.Text;
            at->second.Bytes.assign(value.begin(), value.end());
            return std::nullopt;
        };
        FormTextToStream(storedText, ignored, listening);
        if (!matches || asked != values.size())
            byPlace.clear();
    } catch (const Exception&) {
        byPlace.clear();
    }
    return byPlace;
}

} // namespace

std::vector<std::uint8_t> EditedFormStream(TStream& text, std::span<const std::uint8_t> stored,
                                           const TFormStreamOptions& options) {
    const std::unordered_map<std::string, StoredValue> byPlace =
        StoredValuesByPlace(stored, options);
    TFormStreamOptions answering = options;
    answering.StoredValue = [&](const TFormValuePlace& place) -> std::optional<std::string> {
        const auto found = byPlace.find(PlaceKey(place));
        if (found == byPlace.end() || found->second.Ambiguous || found->second.Text != place.Text)
            return std::nullopt;
        return found->second.Bytes;
    };
    TMemoryStream output;
    FormTextToStream(text, output, answering);
    return output.TakeBytes();
}

} // namespace vorlith
