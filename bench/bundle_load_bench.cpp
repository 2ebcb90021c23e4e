// Loading 1,000 assets spread over 200 bundles (chains of five: dependency depth 4) from the
// writable data folder through the bundle manager, from the first request to the last loader
// done, beside reading the same 200 files whole. Frames are stepped back to back; the file reads
// of the web stand-in run on its transport threads, so run it on two cores (taskset -c a,b): on
// one, the frames and the transport take turns and the figure measures the scheduler.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/read_file.h"
#include "content/bundles/asset_bundle_manager.h"
#include "core/settings/define.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/bundle_format.h"
#include "engine/device/application.h"
#include "engine/runtime/player.h"

namespace {

namespace fs = std::filesystem;
using namespace vorne::AssetBundles;

// Times asset loading through the bundle manager against plain reads of the same files. A content
// folder is generated once per process and shared by both benchmarks: the bundle files lie on
// disk, while the manifest bundle and the path mapping stay in memory. The manager gets its
// manifest and mapping before the first request. Each iteration then requests every asset, steps
// frames until all loaders report done, and empties the caches with the clock paused.
constexpr int kBundles = 200;
constexpr int kAssetsPerBundle = 5;
constexpr int kChain = 5;

class Content {
public:
    Content() {
        root_ = fs::temp_directory_path() / ("vorne-bundle-bench-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "AssetBundles");
        std::vector<engine::ManifestBundleInfo> infos;
        for (int b = 0; b < kBundles; ++b) {
            const std::string name = "b" + std::to_string(b) + ".assetbundle";
            std::vector<engine::BundleEntry> entries;
            for (int a = 0; a < kAssetsPerBundle; ++a) {
                const std::string asset = "B" + std::to_string(b) + "/a" + std::to_string(a) + ".bytes";
                // The entry carries the full project path, while the mapping line and the later
                // request use only the part after "Assets/GameRes/", such as "B0/a0.bytes". The
                // two spellings have to stay in step.
                entries.push_back({"a" + std::to_string(a) + ".bytes", "Assets/GameRes/" + asset,
                                   engine::BundleEntryType::Binary, std::vector<std::uint8_t>(4096, 'x')});
                map_ += name + "," + asset + "\n";
                assets_.push_back(asset);
            }
            auto bytes = engine::WriteBundle(name, entries);
            const fs::path path = root_ / "AssetBundles" / name;
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before anything reads it.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
            files_.push_back(path.string());
            engine::ManifestBundleInfo info;
            info.name = name;
            info.hash.bytes[0] = 1;
            // Bundles link forward within groups of five: b0 needs b1, b1 needs b2, and so on to
            // b4, which needs none; b5 starts the next group. The last index gives 199 % 5 = 4, so
            // no bundle names a b200 that does not exist. That holds as long as kBundles is a
            // multiple of kChain.
            if (b % kChain != kChain - 1) info.dependencies.push_back("b" + std::to_string(b + 1) + ".assetbundle");
            infos.push_back(std::move(info));
        }
        manifestBundle_ = engine::WriteBundle(
            "AssetBundles", {{"AssetBundleManifest", "AssetBundleManifest", engine::BundleEntryType::Manifest,
                              engine::BundleManifest::Encode(infos)}});
        engine::Application::SetWritableFolder(root_.string());
        engine::Application::SetReadOnlyFolder((root_ / "shipped").string());
        vorne::Define::Reset();
    }
    ~Content() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which matters inside
        // a destructor.
        fs::remove_all(root_, ec);
    }
    const std::vector<std::string>& assets() const { return assets_; }
    const std::vector<std::string>& files() const { return files_; }
    const std::string& map() const { return map_; }
    const std::vector<std::uint8_t>& manifestBundle() const { return manifestBundle_; }

private:
    fs::path root_;
    std::string map_;
    std::vector<std::string> assets_;
    std::vector<std::string> files_;
    std::vector<std::uint8_t> manifestBundle_;
};

Content& TheContent() {
    static Content c;
    return c;
}

void BM_LoadAssetsThroughManager(benchmark::State& state) {
    Content& c = TheContent();
    engine::Player player;
    auto* mgr = AssetBundleManager::Instance();
    auto manifest = std::make_shared<Manifest>();
    manifest->LoadFromAssetbundle(engine::AssetBundle::FromBytes(c.manifestBundle()));
    mgr->manifest = manifest;
    auto map = std::make_shared<AssetsPathMapping>();
    map->Initialize(c.map());
    mgr->assetsPathMapping = map;
    std::int64_t frames = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<AssetAsyncLoader>> loaders;
        loaders.reserve(c.assets().size());
        for (const auto& a : c.assets()) loaders.push_back(mgr->LoadAssetAsync(a));
        for (;;) {
            // Loaders are checked before stepping, so no frame is run or counted once all are
            // done. The scan gives up at the first pending loader, which keeps the check short
            // while much is still loading.
            bool all = true;
            for (auto& l : loaders)
                if (!l->IsDone()) {
                    all = false;
                    break;
                }
            if (all) break;
            player.Step(1.0f / 30.0f);
            ++frames;
        }
        // Untimed cleanup between iterations: the loaders are disposed, one more frame runs, and
        // only then are the manager's cache and the asset store cleared. That extra frame is left
        // out of the frames counter.
        state.PauseTiming();
        for (auto& l : loaders) l->Dispose();
        player.Step(1.0f / 30.0f);
        mgr->ClearAssetsCache();
        engine::AssetStore::Clear();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
// Wall-clock time is needed here because the file reads happen on other threads; the CPU time of
// the benchmark thread would leave them out.
BENCHMARK(BM_LoadAssetsThroughManager)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same files read whole, one sized read each, one after the other.
void BM_ReadSameFilesWhole(benchmark::State& state) {
    Content& c = TheContent();
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& f : c.files()) {
            std::vector<char> bytes;
            if (!vorne_bench::ReadWholeFile(f, bytes)) state.SkipWithError("read failed");
            total += bytes.size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadSameFilesWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
