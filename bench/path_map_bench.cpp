// Parsing a 50,000-line path map (AssetsPathMapping::Initialize) beside splitting the same text
// into lines and fields: with owned strings (what a map that keeps them has to do at least), and
// with views only (the split alone; the figure keeps views too, so the difference is its hashing
// and inserting).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "content/bundles/assets_path_mapping.h"

namespace {

const std::string& MapText() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; i < 50000; ++i) {
            const std::string bundle = "ui/panel" + std::to_string(i / 10) + "_panel.assetbundle";
            t += bundle + ",Ui/Panel" + std::to_string(i / 10) + "/Item" + std::to_string(i) + ".bytes\r\n";
        }
        return t;
    }();
    return text;
}

void BM_PathMapInitialize(benchmark::State& state) {
    const std::string& text = MapText();
    for (auto _ : state) {
        vorne::AssetBundles::AssetsPathMapping map;
        map.Initialize(text);
        benchmark::DoNotOptimize(map.pathLookup.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PathMapInitialize)->Unit(benchmark::kMillisecond);

// Baseline: lines and their two fields copied out, nothing looked up.
void BM_SplitLinesAndFields(benchmark::State& state) {
    const std::string& text = MapText();
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> rows;
        std::string_view rest = text;
        while (!rest.empty()) {
            std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const std::size_t comma = line.find(',');
            if (comma == std::string_view::npos) continue;
            rows.emplace_back(std::string(line.substr(0, comma)), std::string(line.substr(comma + 1)));
        }
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SplitLinesAndFields)->Unit(benchmark::kMillisecond);

// Baseline: the same split keeping views into the text, nothing copied or looked up.
void BM_SplitLinesAndFieldsViews(benchmark::State& state) {
    const std::string& text = MapText();
    for (auto _ : state) {
        std::vector<std::pair<std::string_view, std::string_view>> rows;
        std::string_view rest = text;
        while (!rest.empty()) {
            std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const std::size_t comma = line.find(',');
            if (comma == std::string_view::npos) continue;
            rows.emplace_back(line.substr(0, comma), line.substr(comma + 1));
        }
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SplitLinesAndFieldsViews)->Unit(benchmark::kMillisecond);

}  // namespace
