// The shell's surface is whole at start-up: every type a member names reaches the scripts, the
// members components inherit work, and sequences and maps cross as tables.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "boot/registrars.h"
#include "content/bundles/manifest.h"
#include "content/web/resource_manager.h"
#include "core/bus/messenger.h"
#include "core/host/lua_manager.h"
#include "core/routines/check_fps.h"
#include "core/routines/coroutine_tool.h"
#include "engine/assets/bundle_manifest.h"
#include "script/class/validation.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"

namespace vorne {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs small Lua chunks against the registered shell bindings and checks what they leave behind.
// SetUp fills a new environment before each test; a chunk stores its results in globals, which Get
// then reads with a C++ type. Several bound classes keep static state that outlives the
// environment, so tests that change the permanent messages, the resource manager's component or
// the surface registrar put them back at their end. The last test uses the environment that
// LuaManager makes for itself instead of the fixture's.
class WholeSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterShellBindings(env); }
    template <class T>
    T Get(const char* name) {
        return env.Global().Get<T>(name);
    }

    // Declared before env and so destroyed after it: the environment goes while the frame driver
    // is still there.
    vorne_test::FrameDriver frames;
    script::Env env;
};

TEST_F(WholeSurfaceTest, EveryTypeTheSurfaceNamesIsRegistered) {
    // Matching the returned problems against IsEmpty prints them when the test fails, which a bare
    // flag would not.
    EXPECT_THAT(script::SurfaceProblems(env), IsEmpty());
    // Registrars in any order give a surface the start-up check accepts.
    script::Env reversed;
    const auto list = ShellRegistrars();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)(reversed);
    EXPECT_NO_THROW(script::ValidateSurface(reversed));
}

TEST_F(WholeSurfaceTest, ComponentsReachTheirInheritedMembers) {
    // The name is read before DestroySelf, while the tool still has its scene object. The globals
    // carry plain strings and a bool, so the checks below do not touch the components again.
    env.RunChunk(R"(
        local tool = Native.CoroutineTool.Instance
        tool:Startup()
        toolName = tool.sceneObject.name
        tool:DestroySelf()
        local fps = Native.CheckFPS.Instance
        fpsName = fps.sceneObject.name
        fpsEnabled = fps.enabled
    )");
    EXPECT_EQ(Get<std::string>("toolName"), "CoroutineTool");
    EXPECT_EQ(Get<std::string>("fpsName"), "FPS");
    EXPECT_TRUE(Get<bool>("fpsEnabled"));
    // A frame passes between DestroySelf and the next Instance(), which must then make a new tool
    // with the same name.
    frames.Step();
    EXPECT_EQ(CoroutineTool::Instance()->sceneObject()->name(), "CoroutineTool") << "a new one after DestroySelf";
    CheckFPS::Destroy();
}

TEST_F(WholeSurfaceTest, ListsOfTheHostAndTheMessengerReadAndWrite) {
    LuaManager host;
    // The script gets the address of the local host, so its writes land in this very object, and
    // no chunk may use the global once the test has returned.
    env.Global().Set("host", &host);
    const std::vector<std::string> savedPermanent = Messenger::permanentMessages;
    // Assigning a table replaces the whole list, and the call after it appends: two paths and one
    // more read back as three. Each list is read again through the binding, not from the table
    // that was assigned.
    env.RunChunk(R"(
        host._luaPath = { 'a/{0}.lua', 'b/{0}.lua' }
        host:AddLuaPath('c/{0}.lua')
        paths = table.concat(host._luaPath, ' ')
        Native.Messenger.permanentMessages = { 'keep' }
        Native.Messenger.MarkAsPermanent('also')
        permanent = table.concat(Native.Messenger.permanentMessages, ' ')
    )");
    EXPECT_EQ(Get<std::string>("paths"), "a/{0}.lua b/{0}.lua c/{0}.lua");
    // Checked on the C++ member too, since a binding that only kept the Lua table would pass the
    // check above.
    EXPECT_THAT(host._luaPath, ElementsAre("a/{0}.lua", "b/{0}.lua", "c/{0}.lua"));
    EXPECT_EQ(Get<std::string>("permanent"), "keep also");
    Messenger::permanentMessages = savedPermanent;
}

TEST_F(WholeSurfaceTest, TheManifestHandsOutTheEnginesManifest) {
    // Bundle b depends on a, so asking for the dependencies of b gives just "a". The wrapper below
    // holds the address of this local, which therefore has to outlive the script's calls.
    engine::BundleManifest engineManifest({{"a", {}, false, {}}, {"b", {}, false, {"a"}}});
    auto manifest = std::make_shared<AssetBundles::Manifest>();
    manifest->manifest = &engineManifest;
    env.Global().Set("m", manifest);
    env.RunChunk(R"(
        local em = m.assetbundleManifest
        kind = Native.reflect(em, 'type').name
        deps = table.concat(em:GetAllDependencies('b'), ' ')
    )");
    EXPECT_EQ(Get<std::string>("kind"), "Engine.BundleManifest");
    EXPECT_EQ(Get<std::string>("deps"), "a");
}

TEST_F(WholeSurfaceTest, ComponentsAndEngineTypesPassWhereTheSurfaceTakesThem) {
    // Get is tried with a type, with an AssetKind number and with no type at all, which falls back
    // to Engine.Object. The default is compared before assetType is overwritten. The pool belongs
    // to the class and may already hold loaders, hence >= 3. pcall turns the refusal of a
    // non-engine type into a flag and a message.
    env.RunChunk(R"(
        Native.ResourceManager.Init(Native.CoroutineTool.Instance)
        local L = Native.AssetBundles.AssetAsyncLoader
        local text = L.Get(false, Native.Engine.TextAsset)
        textType = text.assetType == Native.Engine.TextAsset
        local byNumber = L.Get(false, Native.AssetBundleUtil.AssetKind.Manifest)
        manifestType = byNumber.assetType == Native.Engine.BundleManifest
        local any = L.Get(true)
        anyType = any.assetType == Native.Engine.Object
        any.assetType = Native.Engine.TextAsset
        changed = any.assetType == Native.Engine.TextAsset
        for _, l in ipairs({ text, byNumber, any }) do L.Recycle(l) end
        pooled = #L.pool >= 3
        ok, message = pcall(L.Get, false, Native.UserData)
    )");
    EXPECT_EQ(ResourceManager::_mono.get(), CoroutineTool::Instance());
    EXPECT_TRUE(Get<bool>("textType"));
    EXPECT_TRUE(Get<bool>("manifestType"));
    EXPECT_TRUE(Get<bool>("anyType"));
    EXPECT_TRUE(Get<bool>("changed"));
    EXPECT_TRUE(Get<bool>("pooled"));
    EXPECT_FALSE(Get<bool>("ok"));
    EXPECT_THAT(Get<std::string>("message"), ::testing::HasSubstr("engine type expected"));
    ResourceManager::_mono = nullptr;
}

// The host's own operations, called from a script running in the host's environment.
TEST_F(WholeSurfaceTest, TheHostsOperationsRunFromItsScripts) {
    // The registrar is static and has to be set before Init, so that the host's own environment
    // has the Native table its scripts use.
    LuaManager::SetSurfaceRegistrar(RegisterShellBindings);
    LuaManager host;
    host.Init();
    host.GTable().Set("host", &host);
    // The broadcast reaches the global CSBrocastEventFunc with the list's elements as separate
    // arguments, so 'x' and 'y' join to "xy". Dispose is refused because it would tear down the
    // environment that is executing the call; pcall lets the chunk finish and keep the message.
    host.RunChunk(R"(
        function CSBrocastEventFunc(a, b) broadcast = a .. b end
        host:BrocastLuaEvent({ 'x', 'y' })
        host._onLevelWasLoaded = function(level) loaded = level end
        host:OnLevelWasLoaded(3)
        sameEnv = host.LuaEnv == host._luaEnv
        globals = host._gTable == _G
        ok, message = pcall(host.Dispose, host)
    )");
    // Declared after host and so released first, while the environment the table belongs to is
    // still alive.
    const script::Table g = host.GTable();
    EXPECT_EQ(g.Get<std::string>("broadcast"), "xy");
    EXPECT_EQ(g.Get<int>("loaded"), 3);
    EXPECT_TRUE(g.Get<bool>("sameEnv"));
    EXPECT_TRUE(g.Get<bool>("globals"));
    EXPECT_FALSE(g.Get<bool>("ok"));
    EXPECT_THAT(g.Get<std::string>("message"), ::testing::HasSubstr("cannot dispose the environment it runs in"));
    LuaManager::SetSurfaceRegistrar(nullptr);
}

}  // namespace
}  // namespace vorne
