// Throughput of the reverse conversion, form text into a form stream, beside the conversion of
// the same stream into that text, on the three shapes of large form, in MB/s of text both ways.
#include "BenchStreamShapes.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "formstream/FormTextToStream.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using vorlith::TMemoryStream;

std::vector<std::uint8_t> TextOf(const std::vector<std::uint8_t>& stream) {
    TMemoryStream input(stream), output;
    vorlith::FormStreamToText(input, output);
    return output.TakeBytes();
}

// Stream to text: the baseline.
void ToText(benchmark::State& state, std::vector<std::uint8_t> (*make)()) {
    TMemoryStream input(make());
    TMemoryStream output;
    vorlith::FormStreamToText(input, output); // the output's memory, made once
    for (auto _ : state) {
        input.SetPosition(0);
        output.SetSize(0);
        vorlith::FormStreamToText(input, output);
        benchmark::DoNotOptimize(output.Memory());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.Size()));
}

// Text to stream.
void ToStream(benchmark::State& state, std::vector<std::uint8_t> (*make)()) {
    const std::vector<std::uint8_t> text = TextOf(make());
    TMemoryStream input(text);
    TMemoryStream output;
    vorlith::FormTextToStream(input, output);
    for (auto _ : state) {
        input.SetPosition(0);
        output.SetSize(0);
        vorlith::FormTextToStream(input, output);
        benchmark::DoNotOptimize(output.Memory());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

using vorlith::bench::Binary;
using vorlith::bench::Properties;
using vorlith::bench::Strings;

BENCHMARK_CAPTURE(ToText, Properties, Properties)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ToStream, Properties, Properties)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ToText, Binary, Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ToStream, Binary, Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ToText, Strings, Strings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ToStream, Strings, Strings)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
