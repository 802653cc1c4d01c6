// Any bytes as form text: the reverse conversion either writes a form stream or fails with
// EFormTextError; it never crashes, hangs or runs out of memory or stack. Text read from memory
// and a byte at a time gives the same stream and failure, and so do the same text in UTF-8 with
// --utf8's reading and every value read as a hook asks for it. A stream it writes converts into
// form text, and that text (which the conversion wrote) converts back into a stream whose text
// it is again.
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "formstream/FormTextToStream.h"
#include "text/Utf8.h"
#include "writers/TrickleStream.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vorlith;
using Bytes = std::vector<std::uint8_t>;

struct Outcome {
    Bytes Stream;
    std::string Failure; // empty on success
};

Outcome Compile(TStream& input, const TFormStreamOptions& options) {
    TMemoryStream output;
    Outcome outcome;
    try {
        FormTextToStream(input, output, options);
    } catch (const EFormTextError& e) {
        outcome.Failure = e.Message();
        if (outcome.Failure.empty())
            __builtin_trap();
        return outcome;
    }
    outcome.Stream.assign(output.Bytes().begin(), output.Bytes().end());
    return outcome;
}

Outcome Compile(const Bytes& text, const TFormStreamOptions& options) {
    TMemoryStream input(text);
    return Compile(input, options);
}

std::string TextOf(const Bytes& stream, bool laterKinds) {
    TMemoryStream input(stream), output;
    FormStreamToText(input, output, TFormTextOptions{.LaterKinds = laterKinds});
    return {output.Bytes().begin(), output.Bytes().end()};
}

void Check(const Bytes& text, bool laterKinds) {
    TFormStreamOptions options;
    options.LaterKinds = laterKinds;
    const Outcome outcome = Compile(text, options);
    if (text.size() <= 4096) {
        test::TrickleStream trickle(text);
        const Outcome trickled = Compile(trickle, options);
        if (trickled.Failure != outcome.Failure || trickled.Stream != outcome.Stream)
            __builtin_trap();
    }
    // Asked for every value, which has each value read character by character, and given
    // nothing: the same stream, the same failure.
    TFormStreamOptions asking = options;
    asking.StoredValue = [](const TFormValuePlace&) -> std::optional<std::string> {
        return std::nullopt;
    };
    const Outcome asked = Compile(text, asking);
    if (asked.Failure != outcome.Failure || asked.Stream != outcome.Stream)
        __builtin_trap();
    // The same characters in UTF-8, read with Utf8: the same stream, the same failure at the
    // same column (one column per character).
    const std::string utf8 =
        Utf8FromWindows1252({reinterpret_cast<const char*>(text.data()), text.size()});
    TFormStreamOptions utf8Options = options;
    utf8Options.Utf8 = true;
    const Outcome fromUtf8 = Compile(Bytes(utf8.begin(), utf8.end()), utf8Options);
    if (fromUtf8.Failure != outcome.Failure || fromUtf8.Stream != outcome.Stream)
        __builtin_trap();
    if (!outcome.Failure.empty())
        return;
    // What it writes is a form stream, whose text comes back as that text.
    const std::string written = TextOf(outcome.Stream, laterKinds);
    const Outcome again = Compile(Bytes(written.begin(), written.end()), options);
    if (!again.Failure.empty() || TextOf(again.Stream, laterKinds) != written)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes text(data, data + size);
    Check(text, false);
    Check(text, true);
    return 0;
}
