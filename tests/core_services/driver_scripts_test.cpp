// The driver's scripts: modules are taken only as source text (a precompiled chunk from a bundle
// or a script folder is refused before Lua sees it), and the driver's requires run with the
// collector resting, which runs again afterwards, also after a failed boot.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "core/host/lua_manager.h"
#include "engine/assets/text_asset.h"
#include "script/state/error.h"
#include "script/state/table.h"
#include "tests/core/boot_fixture.h"

namespace vorne_test {
namespace {

using ::testing::HasSubstr;

class DriverScripts : public BootFixture {
protected:
    std::string Eval(const std::string& expr) {
        // tostring turns booleans into "true" or "false", so one string read from the global
        // RESULT serves both kinds of value.
        Run("RESULT = tostring(" + expr + ")");
        return Host()->GTable().Get<std::string>("RESULT");
    }
};

TEST_F(DriverScripts, PrecompiledModulesAreRefusedFromBundlesAndFolders) {
    engine::LogCapture quiet;
    vorne::LuaManager host;
    host.Init();
    host.RunChunk("BIN = string.dump(function() return 'ran' end)", "test");
    const std::string binary = host.GTable().Get<std::string>("BIN");
    // Lua's binary chunks start with this signature. Checking it first proves that the refusals
    // below concern a real precompiled chunk and not odd text.
    ASSERT_EQ(binary.rfind("\x1bLua", 0), 0u);
    std::vector<std::unique_ptr<engine::TextAsset>> assets;
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"bin", binary}, {"src", "return 'ran'"}}) {
        // The host is handed a raw pointer, so the vector keeps the assets alive until the
        // requires have run.
        assets.push_back(std::make_unique<engine::TextAsset>(name, bytes));
        host.AddTextAsset(assets.back().get());
    }
    content.Write("scripts/folderbin.lua", binary);
    // {0} stands for the module name: "folderbin" leads to scripts/folderbin.lua.
    host.AddLuaPath((content.path() / "scripts").string() + "/{0}.lua");

    // A source module from the same kind of asset loads, so a refusal of "bin" comes from its
    // content and not from a failed lookup.
    host.RunChunk("R = require('src')", "test");
    EXPECT_EQ(host.GTable().Get<std::string>("R"), "ran");
    for (const char* module : {"bin", "folderbin"}) {
        SCOPED_TRACE(module);
        try {
            host.RunChunk(std::string("require('") + module + "')", "test");
            ADD_FAILURE() << "a precompiled module ran";
        } catch (const script::ScriptError& e) {
            EXPECT_THAT(e.what(), HasSubstr("precompiled chunks are not loaded"));
        }
    }
}

TEST_F(DriverScripts, TheDriversRequiresRunWithTheCollectorResting) {
    // mainSaw is set before the require and moduleSaw inside it, so the state is sampled both in
    // the driver itself and one level deeper.
    Resource("DriverMain.lua", "mainSaw = collectgarbage('isrunning') require('Game.Module')");
    Resource("Game/Module.lua", "moduleSaw = collectgarbage('isrunning') return {}");
    Boot();
    Frame();
    ASSERT_NE(Host(), nullptr);
    EXPECT_EQ(Eval("mainSaw"), "false");
    EXPECT_EQ(Eval("moduleSaw"), "false");
    EXPECT_EQ(Eval("collectgarbage('isrunning')"), "true");
}

TEST_F(DriverScripts, AFailedBootLeavesTheCollectorRunning) {
    // The error leaves the driver by the failure path, where the collector must be started again
    // just as after a normal end.
    Resource("DriverMain.lua", "error('the driver failed')");
    Boot();
    Frame();
    ASSERT_NE(Host(), nullptr);
    EXPECT_EQ(Eval("collectgarbage('isrunning')"), "true");
}

}  // namespace
}  // namespace vorne_test
