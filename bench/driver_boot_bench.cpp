// Boot to "DriverMain" running, from a scrambled driver.ab of 2,000 modules (about 5 MiB):
// fetch through ResourceManager, unscramble, make the bundle, hand the text assets to the Lua
// host and require DriverMain, which requires every module. Beside it: read the same file (one
// sized read) and luaL_loadbuffer the same chunks into a fresh state. The boot's fetch runs on
// the transport's thread: run it on two cores.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/support/read_file.h"
#include "content/formats/bundle_scramble.h"
#include "content/formats/content_keys.h"
#include "content/web/resource_manager.h"
#include "core/host/lua_manager.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/bundle_format.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/main_thread.h"
#include "engine/runtime/player.h"
#include "script/state/collector_pause.h"
#include "script/state/lua_api.h"

namespace {

constexpr int kModules = 2000;

// The static initialiser builds and writes the file on the first call only. Both benchmarks call
// this before their timing loop, so they read the same bytes and neither is charged for generating
// them.
const std::string& DriverPath() {
    static const std::string path = [] {
        std::vector<engine::BundleEntry> entries;
        // The loop requires bench.mod1 to bench.mod1999; with DriverMain itself that makes 2,000
        // entries.
        std::string main = "booted = 0\nfor i = 1, " + std::to_string(kModules - 1) +
                           " do require('bench.mod' .. i) booted = booted + 1 end\n";
        entries.push_back({"DriverMain", "DriverMain.lua", engine::BundleEntryType::Text, {main.begin(), main.end()}});
        for (int i = 1; i < kModules; ++i) {
            std::string src = "local M = {}\n";
            // The size is tested before each function is added, so a source ends slightly past
            // 2,600 bytes; 2,000 of them come to about 5.2 million bytes.
            for (int f = 0; src.size() < 2600; ++f) {
                src += "function M.f" + std::to_string(f) + "(a, b)\n  local t = { a, b, " + std::to_string(i) +
                       " }\n  return t[1] + t[2] * " + std::to_string(f) + "\nend\n";
            }
            src += "return M\n";
            // One module has three spellings that must change together: required as bench.mod7,
            // entry name bench_mod7, path bench/mod7.lua.
            entries.push_back({"bench_mod" + std::to_string(i), "bench/mod" + std::to_string(i) + ".lua",
                               engine::BundleEntryType::Text, {src.begin(), src.end()}});
        }
        const std::string key = vorne::ContentKeys::ScrambleKey();
        auto stored = vorne::BundleScramble::Scramble(engine::WriteBundle("driver.ab", entries),
                                                     vorne::BundleScramble::KeyBytes(key));
        // The stream is a temporary, so it is flushed and closed at the end of the write
        // statement, before the path is handed out for reading.
        auto p = std::filesystem::temp_directory_path() / "vorne_bench_driver.ab";
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
        return p.string();
    }();
    return path;
}

class Host : public engine::LiveComponent {};

void BM_BootToDriverMain(benchmark::State& state) {
    const std::string& path = DriverPath();
    engine::Log::SetSink([](const engine::LogMessage&) {});
    for (auto _ : state) {
        // Player, Lua host and resource state are made anew in each iteration, and their setup and
        // teardown count in the measured time.
        engine::Player player;
        engine::MainThread::BindCurrentThread();
        auto* host = engine::SceneObject::Create("Main")->AddComponent<Host>();
        vorne::ResourceManager::ResetForTests();
        vorne::ResourceManager::Init(host);
        vorne::LuaManager lua;
        lua.Init();
        bool ran = false;
        // The callback captures lua and ran by reference; the wait loop below keeps both alive
        // until it has run.
        vorne::ResourceManager::VorneWebRequestGetEncryptedAssetBundle(path, [&](int, engine::AssetBundle* bundle) {
            if (!bundle) return;
            lua.AddTextAsset(*bundle);
            bundle->Unload(false);
            // As Main::RequireDriverMain: the collector rests during the driver's requires.
            script::CollectorPause pause(*lua.LuaEnv());
            // DriverMain's requires run at its top level, so this call spans the loading of all
            // the modules, and ran marks the end of the boot. The pause lasts until the callback
            // returns.
            lua.RunChunk("require('DriverMain')", "chunk");
            ran = true;
        });
        // Stepping the player moves the fetch along, and the yield gives the transport's thread a
        // turn. ran is a plain bool, so the callback has to run on this thread.
        while (!ran) {
            player.Step(1.0f / 30.0f);
            std::this_thread::yield();
        }
        benchmark::DoNotOptimize(ran);
        lua.Dispose();
        engine::AssetStore::Clear();
    }
    engine::Log::ResetSink();
    vorne::ResourceManager::ResetForTests();
}

// The chunks are compiled here but not executed, so the gap to the boot also includes running the
// modules.
void BM_ReadAndLoadBufferBaseline(benchmark::State& state) {
    const std::string& path = DriverPath();
    const std::string key = vorne::ContentKeys::ScrambleKey();
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        if (!vorne_bench::ReadWholeFile(path, bytes)) state.SkipWithError("read failed");
        // The entries' payload offsets index into this unscrambled buffer, so it must stay
        // unchanged until the load loop ends.
        bytes = vorne::BundleScramble::Unscramble(std::move(bytes), vorne::BundleScramble::KeyBytes(key));
        auto table = engine::ParseBundle(bytes);
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        for (const auto& e : table->entries) {
            if (luaL_loadbuffer(L, reinterpret_cast<const char*>(bytes.data() + e.payload_offset), e.payload_size,
                                e.name.c_str()) != LUA_OK)
                state.SkipWithError("load failed");
            // luaL_loadbuffer pushes one value, either the function or an error message, so a
            // single pop keeps the stack level in both cases.
            lua_pop(L, 1);
        }
        lua_close(L);
    }
}

}  // namespace

BENCHMARK(BM_BootToDriverMain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndLoadBufferBaseline)->Unit(benchmark::kMillisecond);
