// Number text throughput beside the C library's formatting of the same numbers in the same run.
#include "formstream/NumberText.h"

#include <benchmark/benchmark.h>
#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr std::size_t SampleCount = 4096;

// Doubles of the magnitudes form properties hold, from 1e-12 to 1e12, a quarter of them whole.
std::vector<double> SampleDoubles() {
    // The fixed seed gives each call the same numbers, so both double benchmarks format the same
    // sequence.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-12.0, 12.0);
    std::vector<double> values;
    for (std::size_t i = 0; i < SampleCount; ++i) {
        // Drawing the exponent evenly spreads the samples over the decades; a uniform draw of the
        // value itself would give almost only large numbers.
        double value = std::pow(10.0, exponent(random));
        // Rounding turns magnitudes below 0.5 into zero, so zeros, some of them negative, are
        // among the samples.
        if (i % 4 == 0)
            value = std::round(value);
        values.push_back(i % 3 == 0 ? -value : value);
    }
    return values;
}

// The double's value exactly, in the extended format.
vorlith::Extended Widen(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
    auto field = static_cast<int>((bits >> 52) & 0x7FF);
    // A zero has no leading 1 bit to set, so it leaves here with only its sign.
    if (field == 0)
        return {0, sign};
    // The extended format stores the leading 1 that a double implies: it goes to bit 63, and the
    // 52 fraction bits move up 11 to lie right below it. The exponent changes bias from 1023 to
    // 16383, so -2.0, with field 1024, gives significand 1 << 63 and 0x8000 | 16384 = 0xC000.
    std::uint64_t significand = (std::uint64_t{1} << 63) | ((bits & ((1ULL << 52) - 1)) << 11);
    return {significand, static_cast<std::uint16_t>(sign | (field - 1023 + 16383))};
}

std::vector<std::int32_t> SampleIntegers() {
    std::mt19937 random(11);
    std::vector<std::int32_t> values;
    // The signed shift by 0 to 31 varies the number of digits and keeps the sign; a shift by 31
    // leaves 0 or -1.
    for (std::size_t i = 0; i < SampleCount; ++i)
        values.push_back(static_cast<std::int32_t>(random()) >> (random() % 32));
    return values;
}

// Formats the samples in turn, one per iteration.
template <typename Value, typename Format>
void FormatEach(benchmark::State& state, const std::vector<Value>& values, Format format) {
    char text[32];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(values[i], text));
        benchmark::ClobberMemory();
        // Wraps round to the first sample; values must not be empty, or this divides by zero.
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void ExtendedToText(benchmark::State& state) {
    // Widened before the timed loop, so that only the formatting is measured.
    std::vector<vorlith::Extended> values;
    for (double d : SampleDoubles())
        values.push_back(Widen(d));
    FormatEach(state, values, [](const vorlith::Extended& value, char* text) {
        return vorlith::ExtendedToText(value, '.', text);
    });
}
BENCHMARK(ExtendedToText);

void SnprintfDouble(benchmark::State& state) {
    FormatEach(state, SampleDoubles(),
               [](double value, char* text) { return std::snprintf(text, 32, "%.15g", value); });
}
BENCHMARK(SnprintfDouble);

void IntegerToText(benchmark::State& state) {
    FormatEach(state, SampleIntegers(),
               [](std::int32_t value, char* text) { return vorlith::IntegerToText(value, text); });
}
BENCHMARK(IntegerToText);

void SnprintfInteger(benchmark::State& state) {
    FormatEach(state, SampleIntegers(),
               [](std::int32_t value, char* text) { return std::snprintf(text, 32, "%d", value); });
}
BENCHMARK(SnprintfInteger);

} // namespace

BENCHMARK_MAIN();
