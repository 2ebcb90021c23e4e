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
#include "tests/support/lua_cases.h"
#include "tests/support/scratch_folder.h"

namespace {

using vorne_test::ExpectLuaCases;

// Gives each test its own script environment with the shell bindings registered, plus a scratch
// folder for files.
class UtilityScripts : public ::testing::Test {
protected:
    UtilityScripts() { vorne::RegisterShellBindings(env); }
    // The Java classes live in a static registry, not in env, so they would otherwise stay behind
    // for the next test.
    ~UtilityScripts() override { engine::JavaBridge::Clear(); }

    // Turns a script error into a test failure with its Lua traceback and then returns, so the C++
    // checks that follow still run.
    void Run(const std::string& code) {
        try {
            env.RunChunk(code, "test");
        } catch (const script::ScriptError& e) {
            ADD_FAILURE() << e.what() << "\n" << e.traceback();
        }
    }

    script::Env env;
    vorne_test::ScratchFolder tmp{"files"};
};

// Worked numbers: a shift by 33 counts as 1, so 1 becomes 2. OrLShift sets one bit for each entry,
// and 35 wraps to 3, so {0, 3, 35} gives 1 | 8 | 8 = 9. CopyBytes offsets count from 0: two bytes
// from offset 1 of 'abc' land at offset 1 of four zeros, giving '\0bc\0', while three bytes into a
// one-byte target raise an error.
TEST_F(UtilityScripts, BitOperationsAndConversions) {
    // The chunk sets up locals that the case expressions below use. Those sit in ordinary C++
    // strings, so their backslashes are doubled for Lua to see the escape.
    ExpectLuaCases(env, R"(
        local T = Native.LuaStaticTools
        local D = Native.DataUtils
        local info = D.HttpGetInfo("a=1&b=2&a=3&c")
    )", {
        {"left shift counts modulo 32", "T.LShift(1, 33) == 2"},
        {"right shift keeps the sign", "T.RShift(-8, 1) == -4"},
        {"or of shifted bits", "T.OrLShift({0, 3, 35}) == 9"},
        {"or of no bits", "T.OrLShift({}) == 0"},
        {"and, or, not", "T.And(12, 10) == 8 and T.Or(12, 10) == 14 and T.Not(0) == -1"},
        {"query text: first value wins, bare names are left out", "info.a == '1' and info.b == '2' and info.c == nil"},
        {"empty query text", "D.HttpGetInfo('') == nil"},
        {"bytes to text trims", "D.BytesToString('  hi \\n') == 'hi'"},
        {"copy keeps zeros", "D.CopyBytes('\\0\\0\\0\\0', 1, 'abc', 1, 2) == '\\0bc\\0'"},
        {"copy out of range fails", "not pcall(D.CopyBytes, '\\0', 0, 'abc', 0, 3)"},
    });
}

// Runs in two rounds that must keep their order: the second reads and lists the files the first
// one wrote.
TEST_F(UtilityScripts, GuardedFilesWithRealBooleansAndTables) {
    // A global, so that the expressions of both rounds can build paths from it.
    env.Global().Set("root", tmp.path().string());
    // Writing a/b.bin also creates the folder a, the single folder the second round counts. The
    // refused write and the failed rename leave nothing behind, so l.txt stays the only match for
    // '*.txt'.
    ExpectLuaCases(env, "local G = Native.GameUtility", {
        {"folder name", "G.AssetsFolderName == 'Assets'"},
        {"bytes written", "G.SafeWriteAllBytes(root .. '/a/b.bin', 'x\\0y') == true"},
        {"lines written", "G.SafeWriteAllLines(root .. '/l.txt', {'one', 'two'}) == true"},
        {"text to an empty path refused", "G.SafeWriteAllText('', 'x') == false"},
        {"rename of a missing file fails", "G.SafeRenameFile(root .. '/missing', root .. '/x') == false"},
    }, "writes");
    // GetPointerOverGameObject has an out parameter in C++; here it comes back as a second result
    // after the boolean. The ".bin" search starts at root and finds a file one folder down, so it
    // covers subfolders.
    ExpectLuaCases(env, R"(
        local G = Native.GameUtility
        local lines = G.SafeReadAllLines(root .. "/l.txt")
        local bins = G.GetSpecifyFilesInFolder(root, {".bin"}, false)
        local over, obj = G.GetPointerOverGameObject()
    )", {
        {"bytes read back with their zero", "G.SafeReadAllBytes(root .. '/a/b.bin') == 'x\\0y'"},
        {"lines read back as a table", "#lines == 2 and lines[2] == 'two'"},
        {"missing text reads nil", "G.SafeReadAllText(root .. '/missing') == nil"},
        {"files by a list of suffixes", "#bins == 1 and bins[1]:sub(-5) == 'b.bin'", "#bins"},
        {"files by a pattern", "#G.GetSpecifyFilesInFolder(root, '*.txt') == 1"},
        {"files of an empty path", "G.GetSpecifyFilesInFolder('', '*') == nil"},
        {"folders", "#G.GetAllDirsInFolder(root) == 1"},
        {"extension in lower case", "G.GetFileExtension('A.PNG') == '.png'"},
        {"pointer over nothing: false and nil", "over == false and obj == nil"},
        {"child of nil", "G.FindChildRecursion(nil, 'x') == nil"},
        {"deleting a missing folder raises", "not pcall(G.DeleteDirectory, root .. '/nothing')"},
    }, "reads");
}

TEST_F(UtilityScripts, HotPatchesReplaceOperationsForCppCallersToo) {
    // The third patch returns the type of its second argument and the text of its third, which
    // shows the C++ checks below what the script function was given.
    Run(R"(
        Native.hotpatch(Native.GameUtility, "GetPlatform", function() return "Patched" end)
        Native.hotpatch(Native.GameUtility, "SafeReadAllLines", function(path) return {path, "b"} end)
        Native.hotpatch(Native.GameUtility, "GetSpecifyFilesInFolder",
            function(path, a, b) return {type(a), tostring(b)} end)
    )");
    EXPECT_EQ(vorne::GameUtility::GetPlatform(), "Patched");
    // Round trip through Lua: the path goes in as a string, and the returned table comes back as a
    // vector.
    EXPECT_EQ(vorne::GameUtility::SafeReadAllLines("p"), (std::vector<std::string>{"p", "b"}));
    // The suffix vector reaches the patch as a table and the flag as a boolean, hence "table" and
    // "true".
    EXPECT_EQ(vorne::GameUtility::GetSpecifyFilesInFolder("p", std::vector<std::string>{".x"}, true),
              (std::vector<std::string>{"table", "true"}));
    // The overload taking a pattern runs through the same patch: it passes a string and no third
    // argument, which Lua sees as nil.
    EXPECT_EQ(vorne::GameUtility::GetSpecifyFilesInFolder("p", std::string("*.x")),
              (std::vector<std::string>{"string", "nil"}));
    // Passing nil takes a patch off; the two checks that follow look at the result from the script
    // side and the C++ side.
    Run(R"(
        Native.hotpatch(Native.GameUtility, "GetPlatform", nil)
        Native.hotpatch(Native.GameUtility, "SafeReadAllLines", nil)
        Native.hotpatch(Native.GameUtility, "GetSpecifyFilesInFolder", nil)
    )");
    ExpectLuaCases(env, "", {{"the patch is gone for scripts", "Native.GameUtility.GetPlatform() ~= 'Patched'"}});
    EXPECT_NE(vorne::GameUtility::GetPlatform(), "Patched");
}

TEST_F(UtilityScripts, JavaBridgeCalls) {
    engine::JavaClassHandlers activity;
    activity.methods["echo"] = [](engine::JavaObject&, engine::JavaArgs args) -> engine::JavaValue {
        return "echo:" + engine::JavaArg<std::string>(args, 0);
    };
    // No result on the Java side arrives in the script as nil.
    activity.methods["none"] = [](engine::JavaObject&, engine::JavaArgs) -> engine::JavaValue { return {}; };
    engine::JavaBridge::RegisterClass("com.vorne.host.HostActivity", std::move(activity));
    engine::JavaClassHandlers player;
    // The script finds the activity through this static field, the same way the C++ callers do.
    player.staticFields["hostActivity"] = engine::JavaObject::Wrap("com.vorne.host.HostActivity");
    engine::JavaBridge::RegisterClass("com.vorne.host.AppHost", std::move(player));
    // The three failing calls run under pcall in the setup chunk, because an uncaught error there
    // would stop it before the cases are tried. Each case then checks both the false flag and the
    // error text; tostring lets find work even if the error value is not a plain string.
    ExpectLuaCases(env, R"(
        local T = Native.LuaStaticTools
        local player = Native.Engine.JavaClass("com.vorne.host.AppHost")
        local activity = T.GetAndroidJavaObject(player, "hostActivity")
        local noMethod, methodError = pcall(T.AndroidSDKCall, activity, "missing", "")
        local noField, fieldError = pcall(T.GetAndroidJavaObject, player, "nope")
        local noClass, classError = pcall(Native.Engine.JavaClass, "com.vorne.Missing")
    )", {
        {"static field holds the activity", "activity.className == 'com.vorne.host.HostActivity'"},
        {"a call with a result", "T.AndroidSDKCall(activity, 'echo', '{}') == 'echo:{}'"},
        {"a call without one", "T.AndroidSDKCall(activity, 'none', '') == nil"},
        {"missing method", "not noMethod and tostring(methodError):find('no such method')", "methodError"},
        {"missing field", "not noField and tostring(fieldError):find('no such field')", "fieldError"},
        {"missing class", "not noClass and tostring(classError):find('no such class')", "classError"},
    });
}

}  // namespace
