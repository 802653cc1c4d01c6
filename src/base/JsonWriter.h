// A JSON document written into a string: objects, arrays, strings, numbers, booleans and null,
// with the commas placed by the writer. Strings go in as UTF-8 and come out with what JSON must
// escape escaped; the writer never sees text that is not UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlith {

class JsonWriter {
public:
    JsonWriter& BeginObject() { return Open('{'); }
    JsonWriter& EndObject() { return Close('}'); }
    JsonWriter& BeginArray() { return Open('['); }
    // An array whose elements each begin a line of their own, for documents read in diffs.
    JsonWriter& BeginArrayOfLines();
    JsonWriter& EndArray() { return Close(']'); }
    // The key of the next member of the object open last.
    JsonWriter& Key(std::string_view utf8);
    JsonWriter& String(std::string_view utf8);
    JsonWriter& Number(std::uint64_t value);
    JsonWriter& Integer(std::int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // The text written since the last call, which may end inside an object or array: a long
    // document can go out in pieces as it is written.
    std::string TakeText() { return std::exchange(FText, std::string()); }

private:
    JsonWriter& Open(char bracket);
    JsonWriter& Close(char bracket);
    void BeforeValue();
    void Quoted(std::string_view utf8);

    std::string FText;
    std::vector<bool> FHasMembers; // for every open object or array
    std::vector<bool> FLines;      // for every open one: whether its elements begin lines
    bool FAfterKey = false;
};

} // namespace vorlith
