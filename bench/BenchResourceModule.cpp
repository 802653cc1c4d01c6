// Going through every form of a large forms directory as the companion's --all does: each
// entry with its first language's data, and that data read. Each case reports the time per
// form, for 10,000 and 131,070 forms (65,535 named and 65,535 numbered, the most a type can
// hold), beside a baseline in the same run that reads the same file from start to end in
// 1 MiB reads (what the forms' bytes cost to bring in at all), and beside the window's way of
// finding each form again by its name.
#include "resources/ResourceModule.h"
#include "writers/FormStreamWriter.h"
#include "writers/PeWriter.h"
#include "writers/SaveBytes.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using namespace vorlith;

const ResourceId Forms = ResourceId::FromNumber(10);

std::vector<std::uint8_t> SmallForm(int i) {
    test::FormStreamWriter form;
    form.Signature().Object("TForm", "Form" + std::to_string(i));
    form.Property("Tag").Int(i).EndList().EndList();
    return form.Bytes();
}

// The process's own temporary folder, removed at exit.
struct Folder {
    std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                 ("vorlith-bench-resources-" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(Path); }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
};

// The file of count forms, written once per process.
const std::string& FileOf(int count) {
    static Folder folder;
    static std::map<int, std::string> files;
    std::string& path = files[count];
    if (!path.empty())
        return path;
    test::PeWriter writer;
    writer.Pe32Plus();
    for (int i = 0; i < count; ++i) {
        if (i < 65535)
            writer.Add(10, ("TFORM" + std::to_string(i)).c_str(), 0, SmallForm(i));
        else
            writer.Add(10, i - 65535 + 1, 0, SmallForm(i));
    }
    path = (folder.Path / (std::to_string(count) + ".dll")).string();
    if (!test::SaveBytes(path, writer.Build().Bytes))
        throw std::runtime_error("cannot write " + path);
    return path;
}

// The time per form, as the file of state.range(0) forms gives it; bytes is what the work read.
void ReportPerForm(benchmark::State& state, std::uint64_t bytes) {
    benchmark::DoNotOptimize(bytes);
    state.counters["per_form"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

std::unique_ptr<ResourceModule> Open(const std::string& path) {
    std::uint32_t code = 0;
    auto module = ResourceModule::Load(path, code);
    if (!module)
        throw std::runtime_error("cannot open " + path);
    return module;
}

void EveryEntryWithItsData(benchmark::State& state) {
    const std::string& path = FileOf(static_cast<int>(state.range(0)));
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        const auto module = Open(path);
        module->EnumEntries(
            Forms,
            [](const ResourceModule& m, const ResourceId&, const ResourceEntry& entry,
               void* context) {
                *static_cast<std::uint64_t*>(context) += m.ReadResource(entry.Info).size();
                return true;
            },
            &bytes);
    }
    ReportPerForm(state, bytes);
}

// The same forms found as the window finds one: every name listed, then looked up again by
// its text ("#n" for a number) and its data read.
void EveryNameLookedUpAgain(benchmark::State& state) {
    const std::string& path = FileOf(static_cast<int>(state.range(0)));
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        const auto module = Open(path);
        std::vector<std::string> names;
        module->EnumNames(
            Forms,
            [](const ResourceModule&, const ResourceId&, const ResourceId& name, void* context) {
                std::string text = name.IsNumber() ? "#" : "";
                text += ResourceIdToText(name);
                static_cast<std::vector<std::string>*>(context)->push_back(std::move(text));
                return true;
            },
            &names);
        for (const std::string& name : names) {
            ResourceInfo info;
            if (module->FindResource(Forms, name, 0, info))
                bytes += module->ReadResource(info).size();
        }
    }
    ReportPerForm(state, bytes);
}

void WholeFileInLargeReads(benchmark::State& state) {
    const std::string& path = FileOf(static_cast<int>(state.range(0)));
    std::vector<char> buffer(1 << 20);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            throw std::runtime_error("cannot open " + path);
        std::setvbuf(file, nullptr, _IONBF, 0);
        while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file))
            bytes += got;
        std::fclose(file);
    }
    ReportPerForm(state, bytes);
}

BENCHMARK(EveryEntryWithItsData)->Arg(10000)->Arg(131070)->Unit(benchmark::kMillisecond);
BENCHMARK(EveryNameLookedUpAgain)->Arg(10000)->Arg(131070)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeFileInLargeReads)->Arg(10000)->Arg(131070)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
