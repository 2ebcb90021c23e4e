// The utility classes as the scripts reach them: names, booleans as Lua booleans, arrays as
// tables, out parameters as extra results, hot patches, and Java-bridge errors as Lua errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "core/util/game_utility.h"
#include "engine/android/java_bridge.h"
#include "engine/base/log.h"
#include "script/state/env.h"
#include "script/state/error.h"
#include "script/state/table.h"
#include "temp_folder.h"

namespace {

class UtilityScripts : public ::testing::Test {
protected:
    UtilityScripts() { vorne::RegisterShellBindings(env); }
    ~UtilityScripts() override { engine::JavaBridge::Clear(); }

    void Run(const std::string& code) {
        try {
            env.RunChunk(code, "test");
        } catch (const script::ScriptError& e) {
            ADD_FAILURE() << e.what() << "\n" << e.traceback();
        }
    }

    script::Env env;
    files_test::TempFolder tmp;
};

TEST_F(UtilityScripts, BitOperationsAndConversions) {
    Run(R"(
        local T = Native.LuaStaticTools
        assert(T.LShift(1, 33) == 2)
        assert(T.RShift(-8, 1) == -4)
        assert(T.OrLShift({0, 3, 35}) == 9)
        assert(T.OrLShift({}) == 0)
        assert(T.And(12, 10) == 8 and T.Or(12, 10) == 14 and T.Not(0) == -1)
        local D = Native.DataUtils
        local info = D.HttpGetInfo("a=1&b=2&a=3&c")
        assert(info.a == "1" and info.b == "2" and info.c == nil)
        assert(D.HttpGetInfo("") == nil)
        assert(D.BytesToString("  hi \n") == "hi")
        assert(D.CopyBytes("\0\0\0\0", 1, "abc", 1, 2) == "\0bc\0")
        assert(not pcall(D.CopyBytes, "\0", 0, "abc", 0, 3))
    )");
}

TEST_F(UtilityScripts, GuardedFilesWithRealBooleansAndTables) {
    env.Global().Set("root", tmp.path());
    Run(R"(
        local G = Native.GameUtility
        assert(G.AssetsFolderName == "Assets")
        assert(G.SafeWriteAllBytes(root .. "/a/b.bin", "x\0y") == true)
        assert(G.SafeReadAllBytes(root .. "/a/b.bin") == "x\0y")
        assert(G.SafeWriteAllLines(root .. "/l.txt", {"one", "two"}) == true)
        local lines = G.SafeReadAllLines(root .. "/l.txt")
        assert(#lines == 2 and lines[2] == "two")
        assert(G.SafeReadAllText(root .. "/missing") == nil)
        assert(G.SafeWriteAllText("", "x") == false)
        assert(G.SafeRenameFile(root .. "/missing", root .. "/x") == false)
        local pngs = G.GetSpecifyFilesInFolder(root, {".bin"}, false)
        assert(#pngs == 1 and pngs[1]:sub(-5) == "b.bin")
        assert(#G.GetSpecifyFilesInFolder(root, "*.txt") == 1)
        assert(G.GetSpecifyFilesInFolder("", "*") == nil)
        assert(#G.GetAllDirsInFolder(root) == 1)
        assert(G.GetFileExtension("A.PNG") == ".png")
        local over, obj = G.GetPointerOverGameObject()
        assert(over == false and obj == nil)
        assert(G.FindChildRecursion(nil, "x") == nil)
        assert(not pcall(G.DeleteDirectory, root .. "/nothing"))
    )");
}

TEST_F(UtilityScripts, HotPatchesReplaceOperationsForCppCallersToo) {
    Run(R"(
        Native.hotpatch(Native.GameUtility, "GetPlatform", function() return "Patched" end)
        Native.hotpatch(Native.GameUtility, "SafeReadAllLines", function(path) return {path, "b"} end)
        Native.hotpatch(Native.GameUtility, "GetSpecifyFilesInFolder",
            function(path, a, b) return {type(a), tostring(b)} end)
    )");
    EXPECT_EQ(vorne::GameUtility::GetPlatform(), "Patched");
    EXPECT_EQ(vorne::GameUtility::SafeReadAllLines("p"), (std::vector<std::string>{"p", "b"}));
    EXPECT_EQ(vorne::GameUtility::GetSpecifyFilesInFolder("p", std::vector<std::string>{".x"}, true),
              (std::vector<std::string>{"table", "true"}));
    EXPECT_EQ(vorne::GameUtility::GetSpecifyFilesInFolder("p", std::string("*.x")),
              (std::vector<std::string>{"string", "nil"}));
    Run(R"(
        Native.hotpatch(Native.GameUtility, "GetPlatform", nil)
        Native.hotpatch(Native.GameUtility, "SafeReadAllLines", nil)
        Native.hotpatch(Native.GameUtility, "GetSpecifyFilesInFolder", nil)
        assert(Native.GameUtility.GetPlatform() ~= "Patched")
    )");
    EXPECT_NE(vorne::GameUtility::GetPlatform(), "Patched");
}

TEST_F(UtilityScripts, JavaBridgeCalls) {
    engine::JavaClassHandlers activity;
    activity.methods["echo"] = [](engine::JavaObject&, engine::JavaArgs args) -> engine::JavaValue {
        return "echo:" + engine::JavaArg<std::string>(args, 0);
    };
    activity.methods["none"] = [](engine::JavaObject&, engine::JavaArgs) -> engine::JavaValue { return {}; };
    engine::JavaBridge::RegisterClass("com.vorne.host.HostActivity", std::move(activity));
    engine::JavaClassHandlers player;
    player.staticFields["hostActivity"] = engine::JavaObject::Wrap("com.vorne.host.HostActivity");
    engine::JavaBridge::RegisterClass("com.vorne.host.AppHost", std::move(player));
    Run(R"(
        local T = Native.LuaStaticTools
        local player = Native.Engine.JavaClass("com.vorne.host.AppHost")
        local activity = T.GetAndroidJavaObject(player, "hostActivity")
        assert(activity.className == "com.vorne.host.HostActivity")
        assert(T.AndroidSDKCall(activity, "echo", "{}") == "echo:{}")
        assert(T.AndroidSDKCall(activity, "none", "") == nil)
        local ok, err = pcall(T.AndroidSDKCall, activity, "missing", "")
        assert(not ok and tostring(err):find("no such method"), tostring(err))
        ok, err = pcall(T.GetAndroidJavaObject, player, "nope")
        assert(not ok and tostring(err):find("no such field"), tostring(err))
        ok, err = pcall(Native.Engine.JavaClass, "com.vorne.Missing")
        assert(not ok and tostring(err):find("no such class"), tostring(err))
    )");
}

}  // namespace
