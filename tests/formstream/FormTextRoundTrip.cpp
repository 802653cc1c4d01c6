// Random streams that the fuzzers' writer makes, through their text and back: the text comes back
// byte for byte, and the stream that the text gives is the canonical one, which its own text
// gives back byte for byte.
#include "FormStreamMutator.h"
#include "base/Exceptions.h"
#include "formstream/FormStreamToText.h"
#include "formstream/FormTextToStream.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The tree's changes leave a few byte-level changes to libFuzzer; outside it, none.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t*, std::size_t size, std::size_t) {
    return size;
}

namespace vorlith {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool TryTextOf(const Bytes& stream, std::string& text) {
    TMemoryStream input(stream), output;
    try {
        FormStreamToText(input, output, TFormTextOptions{.LaterKinds = true});
    } catch (const Exception&) {
        return false;
    }
    text.assign(output.Bytes().begin(), output.Bytes().end());
    return true;
}

Bytes StreamOf(const std::string& text) {
    TMemoryStream input(Bytes(text.begin(), text.end())), output;
    TFormStreamOptions options;
    options.LaterKinds = true;
    FormTextToStream(input, output, options);
    return output.TakeBytes();
}

// Names as real forms hold them: no blank, no mark of the text's own and no empty identifier,
// each of which no text can give back. The writer's names are anything.
std::string Readable(std::string name, bool identifier) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) <= ' ' ||
            std::string_view("=:,'#+()[]{}<>").find(c) != std::string_view::npos)
            c = 'x';
    if (identifier &&
        (name.empty() || std::string_view("0123456789-+$").find(name[0]) != std::string_view::npos))
        name.insert(0, "x");
    return name;
}

// And values that a text can hold: no end marker where a value should be, no length that lies.
void MakeReadable(fuzz::Value& value) {
    if (value.Tag == TagEnd)
        value.Tag = TagNil;
    value.LengthDelta = 0;
    if (value.Tag == TagIdent)
        value.Text = Readable(value.Text, true);
    for (std::string& member : value.Members)
        member = Readable(member, false);
    for (fuzz::Value& element : value.List)
        MakeReadable(element);
    for (fuzz::Item& item : value.Items)
        for (fuzz::Property& property : item.Properties) {
            property.Name = Readable(property.Name, false);
            MakeReadable(property.Content);
        }
}

void MakeReadable(fuzz::Object& object) {
    object.ClassName = Readable(object.ClassName, false);
    object.Name = Readable(object.Name, false);
    for (fuzz::Property& property : object.Properties) {
        property.Name = Readable(property.Name, false);
        MakeReadable(property.Content);
    }
    for (fuzz::Object& child : object.Children)
        MakeReadable(child);
}

TEST(FormTextRoundTrip, RandomStreamsComeBackThroughTheirText) {
    int converted = 0, same = 0;
    for (unsigned seed = 1; seed <= 1500; ++seed) {
        fuzz::Random random(seed);
        fuzz::StreamMutator mutator(random, 1 << 16);
        fuzz::Stream tree = fuzz::NewStream(mutator, random);
        for (int i = 0; i < 8; ++i)
            mutator.Mutate(tree);
        // The tree of what the bytes hold, which a length that lies can make other than the
        // tree written.
        const Bytes written = fuzz::WriteStream(tree);
        std::optional<fuzz::Stream> held = fuzz::ReadStream(written.data(), written.size());
        if (!held)
            continue;
        MakeReadable(held->Root);
        const Bytes stream = fuzz::WriteStream(*held);
        std::string text;
        if (!TryTextOf(stream, text))
            continue; // no form stream: nothing to come back
        ++converted;
        SCOPED_TRACE("seed " + std::to_string(seed));
        Bytes back;
        ASSERT_NO_THROW(back = StreamOf(text)) << text;
        std::string backText;
        ASSERT_TRUE(TryTextOf(back, backText));
        ASSERT_EQ(backText, text);
        // The canonical stream is a fixed point.
        ASSERT_EQ(StreamOf(backText), back);
        same += back == stream;
    }
    // Most random streams convert, and many of them are canonical as they were written.
    EXPECT_GT(converted, 1000);
    EXPECT_GT(same, 100);
}

} // namespace
} // namespace vorlith
