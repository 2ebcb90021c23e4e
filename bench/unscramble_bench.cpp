// The streaming reader unscrambling a 64 MiB scrambled download handed over in 16 KiB chunks,
// beside copying the same chunks into a buffer of the same size (both allocate the buffer).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "content/formats/bundle_scramble.h"
#include "content/formats/content_keys.h"
#include "content/web/download_handler_encrypted_asset_bundle.h"

namespace {

constexpr std::size_t kSize = 64u << 20;
constexpr std::size_t kChunk = 16u << 10;

const std::vector<std::uint8_t>& Download() {
    static const std::vector<std::uint8_t> d = [] {
        std::vector<std::uint8_t> content(kSize - 1);
        std::mt19937 rng(1);
        for (auto& b : content) b = static_cast<std::uint8_t>(rng());
        const std::string key = vorne::ContentKeys::ScrambleKey();
        return vorne::BundleScramble::Scramble(content, vorne::BundleScramble::KeyBytes(key));
    }();
    return d;
}

void BM_StreamingUnscramble(benchmark::State& state) {
    const auto& d = Download();
    for (auto _ : state) {
        vorne::DownloadHandlerEncryptedAssetBundle h;
        h.ReceiveContentLengthHeader(d.size());
        for (std::size_t pos = 0; pos < d.size(); pos += kChunk) {
            h.ReceiveData(d.data() + pos, std::min(kChunk, d.size() - pos));
        }
        auto content = h.Content();
        benchmark::DoNotOptimize(content.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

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

BENCHMARK(BM_StreamingUnscramble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyChunksBaseline)->Unit(benchmark::kMillisecond);
