// Rasterising 10,000 triangles into a 1280 x 720 target (depth tested, colours interpolated),
// beside filling the same number of pixels with plain writes. Items are triangles for the
// rasteriser and pixels for the fill; "pixels" is the count each pass writes, the same in both
// (not for the masked and clipped UI case: it writes no depth, so overlapping triangles all draw,
// and its clip leaves the border out).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/rasteriser.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kTriangles = 10000;

// Triangles of 10 to 40 pixels a side spread over the target at depths 1..9, from a fixed seed.
engine::DrawGeometry Scene() {
    engine::DrawGeometry g;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int t = 0; t < kTriangles; ++t) {
        float cx = next() * kWidth, cy = next() * kHeight, z = 1 + next() * 8, s = 10 + next() * 30;
        engine::Color c(next(), next(), next(), 1);
        int base = static_cast<int>(g.vertices.size());
        g.vertices.push_back({{cx, cy, z}, c, {0, 0}});
        g.vertices.push_back({{cx + s * (next() - 0.5f), cy + s, z}, c, {0.5f, 1}});
        g.vertices.push_back({{cx + s, cy + s * (next() - 0.5f), z}, c, {1, 0}});
        g.indices.insert(g.indices.end(), {base, base + 1, base + 2});
    }
    return g;
}

// World units are target pixels: an orthographic view of x 0..1280, y 0..720, z 0..10.
engine::Matrix4x4 View() {
    return engine::Matrix4x4::Ortho(0, kWidth, 0, kHeight, 0, 10) * engine::Matrix4x4::Scale({1, 1, -1});
}

struct Target {
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::vector<float> depth = std::vector<float>(static_cast<std::size_t>(kWidth) * kHeight);
};

std::uint64_t g_pixels = 0;  // pixels one pass writes, for the plain fill

// `baseline`: the pass's pixel count is the one the plain fill writes.
void Rasterise(benchmark::State& state, const engine::RasterState& rs, bool baseline = true) {
    engine::DrawGeometry scene = Scene();
    Target t;
    std::uint64_t pixels = 0;
    for (auto _ : state) {
        std::fill(t.depth.begin(), t.depth.end(), 1.0f);
        engine::Rasteriser r({kWidth, kHeight, t.rgba.data(), t.depth.data()});
        r.SetWorldToClip(View());
        r.Draw(scene, rs);
        pixels = r.pixelsWritten();
        benchmark::DoNotOptimize(t.rgba.data());
    }
    if (baseline) g_pixels = pixels;
    state.SetItemsProcessed(state.iterations() * kTriangles);
    state.counters["pixels"] = static_cast<double>(pixels);
}

void BM_Rasterise(benchmark::State& state) { Rasterise(state, {}); }
BENCHMARK(BM_Rasterise)->Unit(benchmark::kMillisecond);

void BM_RasteriseTextured(benchmark::State& state) {
    engine::Texture2D tex(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) tex.SetPixel(x, y, engine::Color(x / 63.0f, y / 63.0f, 0.5f, 1));
    tex.Apply();
    engine::RasterState rs;
    rs.texture = &tex;
    rs.sampling = engine::TextureSampling::Bilinear;
    Rasterise(state, rs);
}
BENCHMARK(BM_RasteriseTextured)->Unit(benchmark::kMillisecond);

// The baseline: the depth reset of a pass, then as many plain 4-byte pixel writes as the
// untextured pass wrote, row after row over the target.
void BM_PlainFill(benchmark::State& state) {
    if (g_pixels == 0) {
        engine::DrawGeometry scene = Scene();
        Target t;
        engine::Rasteriser r({kWidth, kHeight, t.rgba.data(), t.depth.data()});
        std::fill(t.depth.begin(), t.depth.end(), 1.0f);
        r.SetWorldToClip(View());
        r.Draw(scene, {});
        g_pixels = r.pixelsWritten();
    }
    Target t;
    const std::size_t total = t.rgba.size() / 4;
    const std::uint32_t colour = 0xff3366ccu;
    for (auto _ : state) {
        std::fill(t.depth.begin(), t.depth.end(), 1.0f);
        auto* px = reinterpret_cast<std::uint32_t*>(t.rgba.data());
        for (std::uint64_t left = g_pixels; left > 0;) {
            std::size_t n = left < total ? static_cast<std::size_t>(left) : total;
            std::fill_n(px, n, colour);
            left -= n;
        }
        benchmark::DoNotOptimize(t.rgba.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(g_pixels));
    state.counters["pixels"] = static_cast<double>(g_pixels);
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

// What a UI graphic under a stencil mask and a soft rectangular clip costs: blended, depth tested
// but not written, a stencil byte compared per pixel, the clip rectangle (inset 100 pixels, soft
// edges of 16) tested and ramped per pixel. Its pixel count leaves the plain fill's alone.
void BM_RasteriseMaskedClipped(benchmark::State& state) {
    std::vector<std::uint8_t> stencil(static_cast<std::size_t>(kWidth) * kHeight, 0);
    engine::RasterState rs;
    rs.blend = true;
    rs.depthWrite = false;
    rs.stencil = stencil.data();
    rs.clip = true;
    rs.clipRect = engine::Rect(100, 100, kWidth - 200, kHeight - 200);
    rs.clipSoftness = {16, 16};
    Rasterise(state, rs, false);
}
BENCHMARK(BM_RasteriseMaskedClipped)->Unit(benchmark::kMillisecond);

}  // namespace
