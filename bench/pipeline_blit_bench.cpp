// A chain of four blit passes on a 1280 x 720 target, each copying the target into a named
// temporary and back (through an effect material, or none), beside copying the target eight
// times with memcpy: the same bytes moved, without the pipeline's bookkeeping or the effects.
// Items are frames (one chain, or eight copies).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/render/pass_commands.h"
#include "engine/render/pass_effects.h"
#include "engine/render/pipeline.h"
#include "engine/render/property_ids.h"
#include "engine/render/shader.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

engine::RenderTexture* Picture() {
    auto* rt = engine::AssetStore::Create<engine::RenderTexture>(kWidth, kHeight, 0);
    auto& px = rt->pixels();
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
    return rt;
}

// Four passes; `effects` puts distortion, zoom blur (5 samples), glass and a plain copy on the way back.
void Chain(benchmark::State& state, bool effects) {
    engine::PassEffects::RegisterPostProcessEffects();
    engine::RenderTexture* target = Picture();
    std::vector<engine::Material*> materials(4, nullptr);
    if (effects) {
        materials[0] = engine::Material::Create(engine::Shader::Find(engine::PassEffects::kDistortionShader));
        materials[0]->SetFloat("_DistrotStrength", 0.5f);
        materials[1] = engine::Material::Create(engine::Shader::Find(engine::PassEffects::kZoomBlurShader));
        materials[1]->SetFloat("_FocusPower", 10.0f);
        materials[2] = engine::Material::Create(engine::Shader::Find(engine::PassEffects::kGlassShader));
        materials[2]->SetFloat("_curWaveDis", 0.5f);
    }
    std::vector<engine::PassCommands> passes;
    int temp = engine::PropertyIds::Of("_BenchTemp");
    for (int i = 0; i < 4; ++i) {
        engine::PassCommands& cmd = passes.emplace_back("bench pass");
        cmd.GetTemporaryTarget(temp, kWidth, kHeight);
        cmd.Blit(engine::RenderTargetId::Of(target), engine::RenderTargetId::Named(temp));
        cmd.Blit(engine::RenderTargetId::Named(temp), engine::RenderTargetId::Of(target), materials[i]);
    }
    engine::RenderContext& ctx = engine::RenderContext::Current();
    for (auto _ : state) {
        for (const auto& cmd : passes) ctx.ExecutePassCommands(cmd);
        benchmark::DoNotOptimize(target->pixels().data());
    }
    state.SetItemsProcessed(state.iterations());
    engine::AssetStore::Clear();
}

void BM_BlitChainCopies(benchmark::State& state) { Chain(state, false); }
void BM_BlitChainEffects(benchmark::State& state) { Chain(state, true); }

void BM_Baseline_EightTargetCopies(benchmark::State& state) {
    std::vector<std::uint8_t> a(static_cast<std::size_t>(kWidth) * kHeight * 4, 7), b(a.size());
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            std::memcpy(b.data(), a.data(), a.size());
            std::memcpy(a.data(), b.data(), a.size());
        }
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Baseline_EightTargetCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitChainCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitChainEffects)->Unit(benchmark::kMillisecond);

}  // namespace
