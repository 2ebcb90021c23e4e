// The streaming reader of scrambled downloads on a 64 MiB bundle handed over in 16 KiB chunks:
// to the unscrambled content, and on to a loaded bundle (what the handler is for), beside
// receiving and copying the same chunks once into a buffer of the same size. Every variant
// allocates its buffer and frees it (the bundle is unloaded) inside the measured time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "content/formats/bundle_scramble.h"
#include "content/formats/content_keys.h"
#include "content/web/download_handler_encrypted_asset_bundle.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_format.h"

namespace {

constexpr std::size_t kEntries = 64;
constexpr std::size_t kEntrySize = 1u << 20;
constexpr std::size_t kChunk = 16u << 10;

// A well-formed bundle of 64 one-MiB entries of random bytes, scrambled as it is stored.
const std::vector<std::uint8_t>& Download() {
    static const std::vector<std::uint8_t> d = [] {
        std::mt19937 rng(1);
        std::vector<engine::BundleEntry> entries;
        for (std::size_t i = 0; i < kEntries; ++i) {
            std::vector<std::uint8_t> payload(kEntrySize);
            for (auto& b : payload) b = static_cast<std::uint8_t>(rng());
            entries.push_back({"e" + std::to_string(i), "Assets/e" + std::to_string(i) + ".bytes",
                               engine::BundleEntryType::Binary, std::move(payload)});
        }
        const std::string key = vorne::ContentKeys::ScrambleKey();
        return vorne::BundleScramble::Scramble(engine::WriteBundle("big.ab", entries),
                                               vorne::BundleScramble::KeyBytes(key));
    }();
    return d;
}

void Feed(vorne::DownloadHandlerEncryptedAssetBundle& h, const std::vector<std::uint8_t>& d) {
    h.OnLengthAnnounced(d.size());
    for (std::size_t pos = 0; pos < d.size(); pos += kChunk) {
        h.OnChunkReceived(d.data() + pos, std::min(kChunk, d.size() - pos));
    }
}

void BM_StreamingUnscrambleToContent(benchmark::State& state) {
    const auto& d = Download();
    for (auto _ : state) {
        vorne::DownloadHandlerEncryptedAssetBundle h;
        Feed(h, d);
        auto content = h.Content();
        benchmark::DoNotOptimize(content.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

void BM_StreamingUnscrambleToBundle(benchmark::State& state) {
    const auto& d = Download();
    for (auto _ : state) {
        vorne::DownloadHandlerEncryptedAssetBundle h;
        Feed(h, d);
        engine::AssetBundle* bundle = h.assetBundle();
        if (!bundle || bundle->entryCount() != kEntries) {
            state.SkipWithError("no bundle");
            break;
        }
        benchmark::DoNotOptimize(bundle);
        bundle->Unload(true);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

// Baseline: the chunks copied once into a buffer allocated for them.
void BM_MemcpyChunksBaseline(benchmark::State& state) {
    const auto& d = Download();
    for (auto _ : state) {
        std::vector<std::uint8_t> buffer(d.size());
        for (std::size_t pos = 0; pos < d.size(); pos += kChunk) {
            std::memcpy(buffer.data() + pos, d.data() + pos, std::min(kChunk, d.size() - pos));
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

}  // namespace

BENCHMARK(BM_StreamingUnscrambleToContent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamingUnscrambleToBundle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyChunksBaseline)->Unit(benchmark::kMillisecond);
