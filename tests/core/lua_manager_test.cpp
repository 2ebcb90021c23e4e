/*
 * Exercises a LuaManager on its own, without the boot component: how module names are mapped,
 * where require looks and in which order, when bundle assets are released, and what Dispose
 * clears. SetUp calls Init before anything else, since chunks need the Lua state it creates.
 * Asset() feeds the bundle side, AddLuaPath the file side, and Eval reads results back through the
 * global RESULT.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings/define.h"
#include "core/host/lua_manager.h"
#include "engine/assets/text_asset.h"
#include "engine/base/log.h"
#include "script/state/error.h"
#include "tests/support/scratch_folder.h"

using ::testing::HasSubstr;

namespace vorne_test {
namespace {

class LuaHost : public ::testing::Test {
protected:
    engine::LogCapture log;
    vorne::LuaManager host;
    // The test owns the assets and the host gets plain pointers, so released() can still be asked
    // after the host has dropped one.
    std::vector<std::unique_ptr<engine::TextAsset>> assets;

    void SetUp() override {
        vorne::Define::Reset();
        host.Init();
    }
    void TearDown() override { vorne::Define::Reset(); }

    // Growing the vector moves the unique_ptrs, not the assets, so pointers returned earlier stay
    // valid.
    engine::TextAsset* Asset(const std::string& name, const std::string& source) {
        assets.push_back(std::make_unique<engine::TextAsset>(name, source));
        host.AddTextAsset(assets.back().get());
        return assets.back().get();
    }
    // tostring lets nil, booleans and numbers all come back as text: a nil expression gives "nil".
    std::string Eval(const std::string& expr) {
        host.RunChunk("RESULT = tostring(" + expr + ")", "test");
        return host.GTable().Get<std::string>("RESULT");
    }
};

// Dots become slashes and then slashes become underscores, so "ui.main.view" goes through
// "ui/main/view" to "ui_main_view".
TEST_F(LuaHost, ModuleNamesMapToPathsAndKeys) {
    EXPECT_EQ(vorne::LuaManager::ModulePath("a.b/c"), "a/b/c");
    EXPECT_EQ(vorne::LuaManager::ModuleAssetKey("a/b/c"), "a_b_c");
    EXPECT_EQ(vorne::LuaManager::ModuleAssetKey(vorne::LuaManager::ModulePath("ui.main.view")), "ui_main_view");
}

TEST_F(LuaHost, FileFormatsComeBeforeTheBundleAndTheFirstExistingFileWins) {
    ScratchFolder first{"lua-a"}, second{"lua-b"};
    second.Write("a/b/c.lua", "return 'second'");
    host.AddLuaPath(first.path().string() + "/{0}.lua");
    host.AddLuaPath(second.path().string() + "/{0}.lua");
    Asset("a_b_c", "return 'bundle'");
    // The first format has no file yet, so the search moves on to the second and never needs the
    // bundle.
    EXPECT_EQ(Eval("require('a.b/c')"), "second");
    first.Write("a/b/c.lua", "return 'first'");
    // Lua caches a module under the name as written in require, so this exact key must be cleared
    // before the search can run again.
    host.RunChunk("package.loaded['a.b/c'] = nil");
    EXPECT_EQ(Eval("require('a.b/c')"), "first");
    host.RemoveLuaPath(first.path().string() + "/{0}.lua");
    host.RemoveLuaPath(second.path().string() + "/{0}.lua");
    host.RunChunk("package.loaded['a.b/c'] = nil");
    // The bundle asset is still available: loading the module from files did not consume it.
    EXPECT_EQ(Eval("require('a.b/c')"), "bundle");
}

TEST_F(LuaHost, BundleModulesAreConsumedOnce) {
    engine::TextAsset* asset = Asset("ui_main_view", "return { name = 'view' }");
    EXPECT_EQ(Eval("require('ui.main.view').name"), "view");
    EXPECT_TRUE(asset->released());
    EXPECT_TRUE(host._textAssetMap.empty());
    // Without this, require would return the cached table and never reach the emptied map.
    host.RunChunk("package.loaded['ui.main.view'] = nil");
    try {
        host.RunChunk("require('ui.main.view')");
        FAIL() << "a consumed module loaded again";
    } catch (const script::ScriptError& e) {
        EXPECT_THAT(std::string(e.what()), HasSubstr("ui.main.view")) << e.what();
    }
}

TEST_F(LuaHost, ChunkIsNamedAfterTheMappedName) {
    Asset("net_proto", "return debug.getinfo(1, 'S').source");
    // The source shows the asset key "net_proto", not the required name "net.proto"; the leading
    // "@" is Lua's mark for a chunk named after a file.
    EXPECT_EQ(Eval("require('net.proto')"), "@net_proto");
}

TEST_F(LuaHost, DuplicateModuleNameLogsAndTheLaterWins) {
    Asset("dup", "return 1");
    Asset("dup", "return 2");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "添加重复的lua脚本,name:dup"));
    EXPECT_EQ(Eval("require('dup')"), "2");
}

TEST_F(LuaHost, RemoveTextAssetReleasesIt) {
    engine::TextAsset* asset = Asset("gone", "return 1");
    host.RemoveTextAsset("gone");
    EXPECT_TRUE(asset->released());
    // Removal alone releases the asset, without any require, and the module can no longer be
    // found.
    EXPECT_THROW(host.RunChunk("require('gone')"), script::ScriptError);
}

TEST_F(LuaHost, InitOnceAndLpackIsBuiltIn) {
    script::Env* env = host.LuaEnv();
    host.Init();
    EXPECT_EQ(host.LuaEnv(), env);
    EXPECT_EQ(Eval("type(require('lpack'))"), "table");
    // The C and file searchers are gone: nothing comes from the working folder.
    EXPECT_EQ(Eval("package.path .. package.cpath"), "");
}

TEST_F(LuaHost, DisposeRunsOnDestroyOnceAndClearsTheFrameSlots) {
    host.RunChunk("COUNT = 0; function BUMP() COUNT = COUNT + 1 end");
    script::Function bump = host.GTable().Get<script::Function>("BUMP");
    host._onDestroy = bump;
    host._onUpdate = bump;
    host._onLateUpdate = bump;
    host._onFixedUpdate = bump;
    host.OnDestroy();
    // One function sits in four slots, so a count of 1 shows that OnDestroy called a single one.
    // It is read before Dispose, which takes the Lua state away.
    EXPECT_EQ(host.GTable().Get<int>("COUNT"), 1);
    host.Dispose();
    EXPECT_EQ(host.LuaEnv(), nullptr);
    EXPECT_TRUE(host._onDestroy.IsNull());
    EXPECT_TRUE(host._onUpdate.IsNull());
    EXPECT_TRUE(host._onLateUpdate.IsNull());
    EXPECT_FALSE(host._onFixedUpdate.IsNull());
    host.Dispose();  // a second dispose finds nothing to call
}

}  // namespace
}  // namespace vorne_test
