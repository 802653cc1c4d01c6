/*
 * Appends JSON text to one string while two stacks, pushed and popped together, record for each
 * open bracket whether it has members and whether they begin lines. Keys and values alike pass
 * through BeforeValue, which places the separators. Callers must pair each Close with an Open and
 * follow each key with a value.
 */
#include "base/JsonWriter.h"

namespace vorlith {

void JsonWriter::BeforeValue() {
    // The key already placed the comma, so its value takes none: in {"a":1,"b":2} the comma comes
    // from the second Key call.
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    if (!FHasMembers.empty()) {
        if (FHasMembers.back())
            FText.push_back(',');
        FHasMembers.back() = true;
        if (FLines.back())
            FText.push_back('\n');
    }
}

JsonWriter& JsonWriter::Open(char bracket) {
    // Must precede the pushes, so that the comma and member flag go to the enclosing bracket.
    BeforeValue();
    FText.push_back(bracket);
    FHasMembers.push_back(false);
    FLines.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::BeginArrayOfLines() {
    Open('[');
    FLines.back() = true;
    return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
    // An empty array of lines stays [] with no break inside.
    if (FLines.back() && FHasMembers.back())
        FText.push_back('\n');
    FText.push_back(bracket);
    FHasMembers.pop_back();
    FLines.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view utf8) {
    BeforeValue();
    Quoted(utf8);
    FText.push_back(':');
    FAfterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    Quoted(utf8);
    return *this;
}

JsonWriter& JsonWriter::Number(std::uint64_t value) {
    BeforeValue();
    FText += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Integer(std::int64_t value) {
    BeforeValue();
    FText += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    FText += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    FText += "null";
    return *this;
}

void JsonWriter::Quoted(std::string_view utf8) {
    static constexpr char Hex[] = "0123456789abcdef";
    FText.push_back('"');
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            FText.push_back('\\');
            FText.push_back(c);
        } else if (c == '\n') {
            FText += "\\n";
        } else if (c == '\r') {
            FText += "\\r";
        } else if (c == '\t') {
            FText += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            FText += "\\u00";
            FText.push_back(Hex[b >> 4]);
            FText.push_back(Hex[b & 15]);
        } else {
            FText.push_back(c);
        }
    }
    FText.push_back('"');
}

} // namespace vorlith
