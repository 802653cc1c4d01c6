// Throughput of the form text conversion in MB/s of text written, for five shapes of form
// (strings dense in "#" codes and the later value kinds among them), each beside a memcpy of the
// same size of text in the same run.
#include "BenchStreamShapes.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "writers/FormStreamWriter.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vorlith::TMemoryStream;
using vorlith::test::FormStreamWriter;

// Thousands of small objects, each with a handful of short properties.
std::vector<std::uint8_t> PropertyHeavy() {
    FormStreamWriter w;
    w.Signature().Object("TMainForm", "MainForm").Property("Caption").Str("Many").EndList();
    for (int i = 0; i < 5000; ++i) {
        w.Object("TLabel", "Label" + std::to_string(i));
        w.Property("Left").Int(8 + i % 300).Property("Top").Int(16 * (i % 40));
        w.Property("Width").Int(1000 + i).Property("Height").Int(13);
        w.Property("Caption").Str("Caption " + std::to_string(i));
        w.Property("Font.Color").Identifier("clWindowText");
        w.Property("Font.Style").SetValue({"fsBold", "fsItalic"});
        w.Property("Visible").Bool(i % 2 == 0);
        w.Property("Tag").Int(-i * 1000);
        w.EndList().EndList();
    }
    return w.EndList().Bytes();
}

// A few megabytes of picture data.
std::vector<std::uint8_t> BinaryHeavy() {
    std::vector<std::uint8_t> picture(4 * 1024 * 1024);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>(i * 2654435761u >> 11);
    FormStreamWriter w;
    w.Signature().Object("TImage", "Image1").Property("Picture.Data").BinaryValue(picture);
    w.EndList().EndList();
    return w.Bytes();
}

// Long strings with line breaks, tabs and apostrophes, as memos and hints hold them.
std::vector<std::uint8_t> StringHeavy() {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += i % 9 == 0   ? "Don't stop here.\r\n"
                : i % 5 == 0 ? "\tindented line of text\r\n"
                             : "Some plain words of text ";
    FormStreamWriter w;
    w.Signature().Object("TMemo", "Memo1").Property("Lines.Strings").BeginList();
    for (int i = 0; i < 40; ++i)
        w.LongStr(text.substr(i * 100));
    w.EndList().EndList().EndList();
    return w.Bytes();
}

// The conversion with the later value kinds read where the stream needs them.
vorlith::TFormTextOptions OptionsFor(std::vector<std::uint8_t> (*make)()) {
    vorlith::TFormTextOptions options;
    options.LaterKinds = make == vorlith::bench::LaterKindsRich;
    return options;
}

std::size_t TextSize(std::vector<std::uint8_t> (*make)()) {
    TMemoryStream input(make()), output;
    vorlith::FormStreamToText(input, output, OptionsFor(make));
    return output.Size();
}

void Convert(benchmark::State& state, std::vector<std::uint8_t> (*make)()) {
    const vorlith::TFormTextOptions options = OptionsFor(make);
    TMemoryStream input(make());
    TMemoryStream output;
    // One conversion before the timing makes the output's memory, so that the timed ones
    // write into memory already held, as memcpy's target is, and no run pays for its growth.
    vorlith::FormStreamToText(input, output, options);
    std::size_t size = 0;
    for (auto _ : state) {
        input.SetPosition(0);
        output.SetSize(0); // keeps its memory, as memcpy's target is kept
        vorlith::FormStreamToText(input, output, options);
        size = static_cast<std::size_t>(output.Position());
        benchmark::DoNotOptimize(output.Memory());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void Memcpy(benchmark::State& state, std::vector<std::uint8_t> (*make)()) {
    const std::size_t size = TextSize(make);
    std::vector<char> from(size, 'x'), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK_CAPTURE(Convert, PropertyHeavy, PropertyHeavy);
BENCHMARK_CAPTURE(Memcpy, PropertyHeavy, PropertyHeavy);
BENCHMARK_CAPTURE(Convert, BinaryHeavy, BinaryHeavy);
BENCHMARK_CAPTURE(Memcpy, BinaryHeavy, BinaryHeavy);
BENCHMARK_CAPTURE(Convert, StringHeavy, StringHeavy);
BENCHMARK_CAPTURE(Memcpy, StringHeavy, StringHeavy);
BENCHMARK_CAPTURE(Convert, EscapeDense, vorlith::bench::EscapeDense);
BENCHMARK_CAPTURE(Memcpy, EscapeDense, vorlith::bench::EscapeDense);
BENCHMARK_CAPTURE(Convert, LaterKindsRich, vorlith::bench::LaterKindsRich);
BENCHMARK_CAPTURE(Memcpy, LaterKindsRich, vorlith::bench::LaterKindsRich);

} // namespace

BENCHMARK_MAIN();
