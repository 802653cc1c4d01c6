// The comparison of two forms of 10,000 objects that differ in one property, beside the
// conversion of both forms into form text in the same run: reading both and comparing them
// should cost about what writing both out as text costs.
#include "base/Streams.h"
#include "formdiff/FormDiff.h"
#include "formstream/FormStreamToText.h"
#include "writers/FormStreamWriter.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using vorlith::TMemoryStream;
using vorlith::test::FormStreamWriter;

// Panels of labels and edits, 10,000 objects, one Width that the changed form sets to 999.
std::vector<std::uint8_t> LargeForm(bool changed) {
    FormStreamWriter w;
    w.Signature().Object("TMainForm", "MainForm").Property("Caption").Str("Large").EndList();
    int object = 0;
    for (int panel = 0; panel < 100; ++panel, ++object) {
        w.Object("TPanel", "Panel" + std::to_string(panel)).Property("Align").Identifier("alTop");
        w.EndList();
        for (int i = 0; i < 99; ++i, ++object) {
            w.Object(i % 2 ? "TEdit" : "TLabel", "Control" + std::to_string(object));
            w.Property("Left").Int(8 + i % 30).Property("Top").Int(16 * (i % 40));
            w.Property("Width").Int(changed && object == 5000 ? 999 : 100 + i);
            w.Property("Caption").Str("Caption " + std::to_string(object));
            w.Property("Font.Style").SetValue({"fsBold"});
            w.EndList().EndList();
        }
        w.EndList();
    }
    return w.EndList().Bytes();
}

const std::vector<std::uint8_t>& OldForm() {
    static const std::vector<std::uint8_t> form = LargeForm(false);
    return form;
}
const std::vector<std::uint8_t>& NewForm() {
    static const std::vector<std::uint8_t> form = LargeForm(true);
    return form;
}

// The forms are made before a benchmark's timing starts.
void Warm() {
    benchmark::DoNotOptimize(OldForm().size() + NewForm().size());
}

vorlith::TFormLimits Unbounded() {
    vorlith::TFormLimits limits;
    limits.MaxObjects = 2'000'000;
    limits.MaxValues = 20'000'000;
    return limits;
}

void BM_DiffLargeForms(benchmark::State& state) {
    Warm();
    for (auto _ : state) {
        const vorlith::TFormDocument before = vorlith::ReadFormDocument(OldForm(), Unbounded());
        const vorlith::TFormDocument after = vorlith::ReadFormDocument(NewForm(), Unbounded());
        const std::vector<vorlith::TFormChange> changes =
            vorlith::DiffForms(before, after, "TMAINFORM");
        if (changes.size() != 1)
            state.SkipWithError("not the one change");
        TMemoryStream out;
        vorlith::WriteDiffText(changes, out, "\n");
        benchmark::DoNotOptimize(out.Size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(OldForm().size() + NewForm().size()));
}
BENCHMARK(BM_DiffLargeForms)->Unit(benchmark::kMillisecond);

// Both forms read as form documents: the part of the comparison that is no comparison.
void BM_ReadBothForms(benchmark::State& state) {
    Warm();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorlith::ReadFormDocument(OldForm(), Unbounded()));
        benchmark::DoNotOptimize(vorlith::ReadFormDocument(NewForm(), Unbounded()));
    }
}
BENCHMARK(BM_ReadBothForms)->Unit(benchmark::kMillisecond);

// The baseline: both forms converted into form text.
void BM_ConvertBothForms(benchmark::State& state) {
    Warm();
    // The inputs and the output's memory are made once, so that only the conversions are timed.
    TMemoryStream inputs[] = {TMemoryStream(OldForm()), TMemoryStream(NewForm())};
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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(OldForm().size() + NewForm().size()));
}
BENCHMARK(BM_ConvertBothForms)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
