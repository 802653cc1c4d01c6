// The comparison of two forms that differ in one property, of 1,000, 10,000 and 100,000
// objects, beside the conversion of both forms into form text in the same run: reading both
// and comparing them should cost about what writing both out as text costs, and grow as they
// grow, in proportion.
#include "base/Streams.h"
#include "formdiff/FormDiff.h"
#include "formstream/FormStreamToText.h"
#include "writers/FormStreamWriter.h"

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace {

using vorlith::TMemoryStream;
using vorlith::test::FormStreamWriter;

// Panels of labels and edits, a panel and 99 controls a hundred objects, one Width in the
// middle that the changed form sets to 999.
std::vector<std::uint8_t> LargeForm(int objects, bool changed) {
    FormStreamWriter w;
    w.Signature().Object("TMainForm", "MainForm").Property("Caption").Str("Large").EndList();
    int object = 0;
    for (int panel = 0; panel < objects / 100; ++panel, ++object) {
        w.Object("TPanel", "Panel" + std::to_string(panel)).Property("Align").Identifier("alTop");
        w.EndList();
        for (int i = 0; i < 99; ++i, ++object) {
            w.Object(i % 2 ? "TEdit" : "TLabel", "Control" + std::to_string(object));
            w.Property("Left").Int(8 + i % 30).Property("Top").Int(16 * (i % 40));
            w.Property("Width").Int(changed && object == objects / 2 ? 999 : 100 + i);
            w.Property("Caption").Str("Caption " + std::to_string(object));
            w.Property("Font.Style").SetValue({"fsBold"});
            w.EndList().EndList();
        }
        w.EndList();
    }
    return w.EndList().Bytes();
}

struct FormPair {
    std::vector<std::uint8_t> Old;
    std::vector<std::uint8_t> New;
    std::int64_t Bytes() const { return static_cast<std::int64_t>(Old.size() + New.size()); }
};

// The two forms of a size, made once, before a benchmark's timing starts.
const FormPair& Forms(std::int64_t objects) {
    static std::map<std::int64_t, FormPair> made;
    auto [at, added] = made.try_emplace(objects);
    if (added)
        at->second = {LargeForm(static_cast<int>(objects), false),
                      LargeForm(static_cast<int>(objects), true)};
    return at->second;
}

vorlith::TFormLimits Unbounded() {
    vorlith::TFormLimits limits;
    limits.MaxObjects = 2'000'000;
    limits.MaxValues = 20'000'000;
    return limits;
}

// Each size's time per object (and the fitted order of growth, which should be N).
void Sized(benchmark::State& state, const FormPair& forms) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * forms.Bytes());
    state.SetComplexityN(state.range(0));
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DiffLargeForms(benchmark::State& state) {
    const FormPair& forms = Forms(state.range(0));
    for (auto _ : state) {
        const vorlith::TFormDocument before = vorlith::ReadFormDocument(forms.Old, Unbounded());
        const vorlith::TFormDocument after = vorlith::ReadFormDocument(forms.New, Unbounded());
        const std::vector<vorlith::TFormChange> changes =
            vorlith::DiffForms(before, after, "TMAINFORM");
        if (changes.size() != 1)
            state.SkipWithError("not the one change");
        TMemoryStream out;
        vorlith::WriteDiffText(changes, out, "\n");
        benchmark::DoNotOptimize(out.Size());
    }
    Sized(state, forms);
}

// Both forms read as form documents: the part of the comparison that is no comparison.
void BM_ReadBothForms(benchmark::State& state) {
    const FormPair& forms = Forms(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorlith::ReadFormDocument(forms.Old, Unbounded()));
        benchmark::DoNotOptimize(vorlith::ReadFormDocument(forms.New, Unbounded()));
    }
    Sized(state, forms);
}

// The comparison alone, of the documents read before the timing.
void BM_CompareReadForms(benchmark::State& state) {
    const FormPair& forms = Forms(state.range(0));
    const vorlith::TFormDocument before = vorlith::ReadFormDocument(forms.Old, Unbounded());
    const vorlith::TFormDocument after = vorlith::ReadFormDocument(forms.New, Unbounded());
    for (auto _ : state)
        benchmark::DoNotOptimize(vorlith::DiffForms(before, after, "TMAINFORM"));
    Sized(state, forms);
}

// The baseline: both forms converted into form text.
void BM_ConvertBothForms(benchmark::State& state) {
    const FormPair& forms = Forms(state.range(0));
    // The inputs and the output's memory are made once, so that only the conversions are timed.
    TMemoryStream inputs[] = {TMemoryStream(forms.Old), TMemoryStream(forms.New)};
    TMemoryStream output;
    for (TMemoryStream& input : inputs)
        vorlith::FormStreamToText(input, output);
    for (auto _ : state) {
        for (TMemoryStream& input : inputs) {
            input.SetPosition(0);
            output.SetSize(0);
            vorlith::FormStreamToText(input, output);
            benchmark::DoNotOptimize(output.Memory());
        }
    }
    Sized(state, forms);
}

// 1,000, 10,000 and 100,000 objects, each after a warm-up: the first reading of a size touches
// memory that the process has not had before, whose first use can cost more than the reading
// (whole-process timing shows that part).
void Sizes(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond);
    b->MinWarmUpTime(0.5)->Complexity(benchmark::oN);
}

BENCHMARK(BM_DiffLargeForms)->Apply(Sizes);
BENCHMARK(BM_ReadBothForms)->Apply(Sizes);
BENCHMARK(BM_CompareReadForms)->Apply(Sizes);
BENCHMARK(BM_ConvertBothForms)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
