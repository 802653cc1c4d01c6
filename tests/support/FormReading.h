// What the tests of the readers of form streams share: the message of a failed reading, and a
// stream nested as deep as asked.
#pragma once

#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "writers/FormStreamWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorlith::test {

inline constexpr const char* NoFailure = "no failure";

// The message of the EReadError that read raises; NoFailure where it raises none.
template <typename TRead> std::string ReadFailureOf(TRead&& read) {
    try {
        read();
    } catch (const EReadError& error) {
        return error.Message();
    }
    return NoFailure;
}

// The same for the conversion of a stream to form text.
inline std::string ConversionFailureOf(const std::vector<std::uint8_t>& bytes) {
    return ReadFailureOf([&bytes] {
        TMemoryStream input(bytes);
        TMemoryStream output;
        FormStreamToText(input, output);
    });
}

// A form of objects nested inside each other, the innermost with a property of lists nested
// inside each other.
inline std::vector<std::uint8_t> NestedForm(int objects, int lists) {
    FormStreamWriter w;
    w.Signature();
    for (int i = 0; i < objects; ++i)
        w.Object("TPanel", "P").EndList();
    w.Object("TPanel", "Last").Property("Items");
    for (int i = 0; i < lists; ++i)
        w.BeginList();
    for (int i = 0; i < lists; ++i)
        w.EndList();
    w.EndList().EndList();
    for (int i = 0; i < objects; ++i)
        w.EndList();
    return w.Bytes();
}

} // namespace vorlith::test
