// Skill action export of a 10,000-node action graph (each node linked to the next two), as text
// and written to a file through a temporary file and a rename, beside the baseline of the same
// text made by one string join of its pieces (no quoting) and written straight to a file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "presentation/skill/skill_action_data.h"

namespace {

constexpr int kNodes = 10000;

// Indices up to 9,999 keep the number at six digits (100000 to 109999), so every id is 15
// characters long and holds nothing that needs quoting.
std::string Id(int i) { return "a1b2c3d4-" + std::to_string(100000 + i); }

// Built on the first call and then shared. Each benchmark takes its reference before its loop, so
// building the graph is never timed.
const vorne::SkillActionData& Graph() {
    static const vorne::SkillActionData data = [] {
        vorne::SkillActionData d;
        d.skillID = 4201;
        for (int i = 0; i < kNodes; ++i) {
            d.AddActionInfo(Id(i), i == 0 ? "{ kind = 'ActionStart', time = 0 }"
                                          : "{ kind = 'Damage', value = " + std::to_string(i) + ", delay = 0.25 }");
            // The bounds keep links inside the graph: node 9,998 gets one link and node 9,999
            // none, which makes 9,999 + 9,998 = 19,997 links.
            if (i + 1 < kNodes) d.AddMapInfo(Id(i), Id(i + 1));
            if (i + 2 < kNodes) d.AddMapInfo(Id(i), Id(i + 2));
        }
        return d;
    }();
    return data;
}

// The first call creates the directory and later calls return the stored path. The process id in
// the name keeps runs at the same time apart.
const std::filesystem::path& Folder() {
    static const std::filesystem::path p = [] {
        auto f = std::filesystem::temp_directory_path() / ("vorne-skill-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return p;
}

struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        std::filesystem::remove_all(Folder(), ec);
    }
} cleanup;

// The same text from its pieces, joined once.
std::string Joined(const vorne::SkillActionData& d) {
    std::vector<std::string> pieces;
    // An upper bound, so the vector never reallocates: five fixed pieces fit in 8, an action takes
    // 5, and a map entry takes 4 plus 3 per link, so 10 with two links.
    pieces.reserve(8 + d.actionInfo.size() * 5 + d.mapInfo.size() * 12);
    pieces.push_back("local SkillActionData = {\n\tskillID = " + std::to_string(d.skillID) + ",\n\tstartGuid = '");
    pieces.push_back(d.startGUID);
    pieces.push_back("',\n\tactionInfo = {\n");
    for (std::size_t i = 0; i < d.actionInfo.size(); ++i) {
        pieces.push_back("\t\t['");
        pieces.push_back(d.actionInfo[i].first);
        pieces.push_back("'] = ");
        pieces.push_back(d.actionInfo[i].second);
        pieces.push_back(i + 1 < d.actionInfo.size() ? ",\n" : "\n");
    }
    pieces.push_back("\t},\n\tmapInfo = {\n");
    for (std::size_t i = 0; i < d.mapInfo.size(); ++i) {
        pieces.push_back("\t\t['");
        pieces.push_back(d.mapInfo[i].first);
        pieces.push_back("'] = {\n");
        const auto& links = d.mapInfo[i].second;
        for (std::size_t j = 0; j < links.size(); ++j) {
            pieces.push_back("\t\t\t'");
            pieces.push_back(links[j]);
            // Each piece also closes the quote opened before the link; only the last link goes
            // without a comma.
            pieces.push_back(j + 1 < links.size() ? "',\n" : "'\n");
        }
        pieces.push_back(i + 1 < d.mapInfo.size() ? "\t\t},\n" : "\t\t}\n");
    }
    pieces.push_back("\t}\n}\nreturn SkillActionData\n");
    // Summing the sizes first lets the appends below fill a single allocation.
    std::size_t total = 0;
    for (const auto& p : pieces) total += p.size();
    std::string out;
    out.reserve(total);
    for (const auto& p : pieces) out += p;
    return out;
}

void BM_SkillExport_Text(benchmark::State& state) {
    const auto& d = Graph();
    for (auto _ : state) benchmark::DoNotOptimize(d.ToLua());
    // This extra export runs after the loop, so it only supplies the text's size and adds no
    // measured time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.ToLua().size()));
}
BENCHMARK(BM_SkillExport_Text)->Unit(benchmark::kMillisecond);

void BM_Baseline_JoinText(benchmark::State& state) {
    const auto& d = Graph();
    // Compared before timing: the two figures mean something only if both produce identical bytes.
    // On a mismatch the loop below runs no iterations.
    if (Joined(d) != d.ToLua()) state.SkipWithError("the baseline writes another text");
    for (auto _ : state) benchmark::DoNotOptimize(Joined(d));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Joined(d).size()));
}
BENCHMARK(BM_Baseline_JoinText)->Unit(benchmark::kMillisecond);

void BM_SkillExport_File(benchmark::State& state) {
    const auto& d = Graph();
    for (auto _ : state) d.WriteSkillActionData2Lua(Folder());
}
BENCHMARK(BM_SkillExport_File)->Unit(benchmark::kMillisecond);

void BM_Baseline_JoinAndWriteFile(benchmark::State& state) {
    const auto& d = Graph();
    for (auto _ : state) {
        std::string text = Joined(d);
        // The temporary stream is destroyed at the end of this statement, so flushing and closing
        // fall inside the timed iteration. Truncation makes every iteration rewrite the file
        // instead of growing it.
        std::ofstream(Folder() / "baseline.lua", std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
}
BENCHMARK(BM_Baseline_JoinAndWriteFile)->Unit(benchmark::kMillisecond);

}  // namespace
