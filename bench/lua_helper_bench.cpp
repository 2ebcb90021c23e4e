// LuaHelper's scene setters beside their plainest equivalents, in the same run:
// - SetLocalPosXYZ called from Lua beside a hand-written lua_CFunction setting the same transform
//   (both hoisted into locals, 1000 calls per iteration);
// - a material float set over a 200-renderer tree beside a loop over the same materials, with the
//   heap allocations per call counted (the tree's material list is kept until the scene changes,
//   so none after the first call); and the same setter on a tree that changes before every call
//   (one child moved back and forth), which walks the tree each time.
#include <benchmark/benchmark.h>

#include "bench/support/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "boot/lua_helper.h"
#include "boot/registrars.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/property_ids.h"
#include "engine/render/shader.h"
#include "engine/runtime/player.h"
#include "script/convert/stack.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"


namespace {

int HandSetLocalPos(lua_State* L) {
    auto* t = script::Traits<engine::Transform*>::Get(L, 1);
    if (!t) return luaL_error(L, "transform is null");
    t->set_localPosition({static_cast<float>(luaL_checknumber(L, 2)), static_cast<float>(luaL_checknumber(L, 3)),
                          static_cast<float>(luaL_checknumber(L, 4))});
    return 0;
}

constexpr int kCallsPerRun = 1000;
constexpr int kRenderers = 200;

struct Fixture {
    Fixture() {
        vorne::RegisterShellBindings(env);
        lua_register(env.L(), "HandSetLocalPos", &HandSetLocalPos);
        mover = engine::SceneObject::Create("mover");
        env.Global().Set("t", mover->transform());
        env.RunChunk(R"(
            function run_bound(n)
                local set, t = Native.LuaHelper.SetLocalPosXYZ, t
                for i = 1, n do set(t, i, 2, 3) end
            end
            function run_hand(n)
                local set, t = HandSetLocalPos, t
                for i = 1, n do set(t, i, 2, 3) end
            end)",
                     "bench");
        bound = env.Global().Get<script::Function>("run_bound");
        hand = env.Global().Get<script::Function>("run_hand");

        // A root with 20 branches of 10 renderers each, one material per renderer.
        root = engine::SceneObject::Create("root");
        auto* shader = engine::Shader::Find("Vorne/Unlit");
        for (int b = 0; b < kRenderers / 10; ++b) {
            auto* branch = engine::SceneObject::Create("branch");
            branch->transform()->SetParent(root->transform());
            for (int i = 0; i < 10; ++i) {
                auto* o = engine::SceneObject::Create("leaf");
                o->transform()->SetParent(branch->transform());
                auto* r = o->AddComponent<engine::MeshRenderer>();
                r->set_sharedMaterial(engine::Material::Create(shader));
                materials.push_back(r->ownMaterial());
            }
        }
        glow = engine::PropertyIds::Of("_Glow");
    }
    engine::Player player;  // the world the objects live in
    script::Env env;
    script::Function bound, hand;
    engine::SceneObject* mover = nullptr;
    engine::SceneObject* root = nullptr;
    std::vector<engine::Material*> materials;
    int glow = 0;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void RunLua(benchmark::State& state, const script::Function& fn) {
    for (auto _ : state) fn.Call(kCallsPerRun);
    state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations() * kCallsPerRun),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HandSetLocalPos(benchmark::State& state) { RunLua(state, Shared().hand); }
void BM_LuaHelperSetLocalPosXYZ(benchmark::State& state) { RunLua(state, Shared().bound); }

void CountAllocations(benchmark::State& state, long before) {
    state.counters["allocs_per_call"] =
        static_cast<double>(vorne_bench::Allocations() - before) / static_cast<double>(state.iterations());
}

void BM_PlainMaterialLoop(benchmark::State& state) {
    Fixture& f = Shared();
    float v = 0;
    const long before = vorne_bench::Allocations();
    for (auto _ : state) {
        v += 1;
        for (engine::Material* m : f.materials) m->SetFloat(f.glow, v);
    }
    CountAllocations(state, before);
}

void BM_TreeMaterialFloat(benchmark::State& state) {
    Fixture& f = Shared();
    vorne::LuaHelper::SetRendererMaterialFloat(*f.root, f.glow, 0, 1);  // first call makes the lists
    float v = 0;
    const long before = vorne_bench::Allocations();
    for (auto _ : state) vorne::LuaHelper::SetRendererMaterialFloat(*f.root, f.glow, v += 1, 1);
    CountAllocations(state, before);
}

// Every call finds the scene changed (a leaf moved to the end of its branch and back) and walks
// the tree again: the cost when a script sets values on trees that keep changing.
void BM_TreeMaterialFloatChangingTree(benchmark::State& state) {
    Fixture& f = Shared();
    engine::Transform* branch = f.root->transform()->GetChild(0);
    float v = 0;
    vorne::LuaHelper::SetRendererMaterialFloat(*f.root, f.glow, 0, 1);
    const long before = vorne_bench::Allocations();
    for (auto _ : state) {
        branch->GetChild(0)->MoveToBack();
        vorne::LuaHelper::SetRendererMaterialFloat(*f.root, f.glow, v += 1, 1);
    }
    CountAllocations(state, before);
}

}  // namespace

BENCHMARK(BM_HandSetLocalPos);
BENCHMARK(BM_LuaHelperSetLocalPosXYZ);
BENCHMARK(BM_PlainMaterialLoop);
BENCHMARK(BM_TreeMaterialFloat);
BENCHMARK(BM_TreeMaterialFloatChangingTree);
