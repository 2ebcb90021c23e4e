// UserData: 100,000 key writes, then Init of the file they leave (read, parse, compacted
// rewrite), beside the baseline of reading that file and splitting it into lines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/read_file.h"
#include "core/settings/define.h"
#include "core/store/user_data.h"

namespace {

constexpr int kKeys = 100000;

// The directory is named by process id, so two runs at once do not share a file. It is wiped and
// created on the first call alone; later calls return the stored string, which ends in a slash.
std::string Folder() {
    static const std::string f = [] {
        auto p = std::filesystem::temp_directory_path() / ("vorne-userdata-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p);
        return p.string() + "/";
    }();
    return f;
}

void UseFolder() {
    // Initialization comes first, so the assignment after it has the last word on the path.
    vorne::Define::EnsureInitialized();
    vorne::Define::persistentAssetsPath = Folder();
}

// Clearing both the dictionary and the file makes each SetString add a new key instead of
// replacing one. The values carry quotes: i = 3 stores "value", a space and 21 in double quotes.
void WriteKeys() {
    vorne::UserData::dataDict.clear();
    std::filesystem::remove(vorne::UserData::FilePath());
    for (int i = 0; i < kKeys; ++i) {
        vorne::UserData::SetString("key" + std::to_string(i), "value \"" + std::to_string(i * 7) + "\"");
    }
}

void BM_UserDataSet100k(benchmark::State& state) {
    UseFolder();
    // Emptying the store is timed too. With Iterations(1) the reported time covers the whole batch
    // of writes, not one key.
    for (auto _ : state) WriteKeys();
    state.counters["keys"] = kKeys;
}
BENCHMARK(BM_UserDataSet100k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UserDataInit100k(benchmark::State& state) {
    UseFolder();
    WriteKeys();
    // Nothing rewrites the file between iterations, so from the second on Init reads what the
    // previous Init left.
    for (auto _ : state) {
        vorne::UserData::Init();
        benchmark::DoNotOptimize(vorne::UserData::dataDict.size());
    }
}
BENCHMARK(BM_UserDataInit100k)->Unit(benchmark::kMillisecond);

// Baseline: read the same file and split it into lines.
void BM_Baseline_ReadAndSplitLines(benchmark::State& state) {
    UseFolder();
    WriteKeys();
    const std::string path = vorne::UserData::FilePath();
    for (auto _ : state) {
        std::string text;
        if (!vorne_bench::ReadWholeFile(path, text)) state.SkipWithError("read failed");
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The newline itself is left out, and only text ended by one becomes a line. For
            // "a\nbc\n" the cuts are (0, 1) and (2, 2), giving "a" and "bc".
            if (text[i] == '\n') {
                lines.emplace_back(text, start, i - start);
                start = i + 1;
            }
        }
        benchmark::DoNotOptimize(lines.size());
    }
    std::filesystem::remove_all(Folder());
}
BENCHMARK(BM_Baseline_ReadAndSplitLines)->Unit(benchmark::kMillisecond);

}  // namespace
