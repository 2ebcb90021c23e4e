/*
 * Checks how an Env resolves require: which searchers remain, that preloaded built-ins are asked
 * before source callbacks, and how loading failures come back as ScriptError. Tests register
 * openers or callbacks on the fixture's env first, then run Lua through Run, Eval and ErrorOf and
 * read the results from globals. The last tests cover chunk names, print going to the engine log,
 * and finding the Env from a Lua state or one of its coroutines.
 */
#include <gmock/gmock.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "script/modules/lpack.h"
#include "lua_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace script::testing {
namespace {

// A module opener in the Lua C function form. lua_setfield pops the 42 and stores it in the table
// beneath it, so the table is left on top as the single result that require hands out.
int OpenAnswer(lua_State* L) {
    lua_newtable(L);
    lua_pushinteger(L, 42);
    lua_setfield(L, -2, "value");
    return 1;
}

using ModuleTest = LuaTest;

TEST_F(ModuleTest, OnlyPreloadBuiltInAndShellSearchersRemain) {
    EXPECT_EQ(Eval<std::string>("package.path"), "");
    EXPECT_EQ(Eval<std::string>("package.cpath"), "");
    EXPECT_EQ(Eval<int>("#package.searchers"), 3);
    const std::string error = ErrorOf("require('nowhere')");
    EXPECT_THAT(error, HasSubstr("module 'nowhere' not found")) << error;
    EXPECT_THAT(error, Not(HasSubstr(".so"))) << error;  // no file or C library searched
}

TEST_F(ModuleTest, NoNativeLibraryCanBeLoadedWhileTheFileLibrariesStay) {
    EXPECT_TRUE(Eval<bool>("package.loadlib == nil"));
    EXPECT_THAT(ErrorOf("package.loadlib('libc.so.6', 'puts')"), HasSubstr("attempt to call a nil value"));
    EXPECT_THAT(ErrorOf("require('libc')"), HasSubstr("module 'libc' not found"));
    // The game's own scripts use these.
    for (const char* name : {"io.open", "io.lines", "os.time", "os.remove", "dofile", "loadfile"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Eval<bool>(std::string("type(") + name + ") == 'function'"));
    }
}

TEST_F(ModuleTest, PreloadedBuiltinsComeFirst) {
    env.AddBuiltin("answer", &OpenAnswer);
    env.AddBuiltin("lpack", &OpenLpack);
    // This source answers every name with value = 1, so reading 42 below shows that the preloaded
    // opener won.
    env.AddModuleSource([](std::string&) -> std::optional<std::string> { return "return {value = 1}"; });
    EXPECT_EQ(Eval<int>("require('answer').value"), 42);
    EXPECT_TRUE(Eval<bool>("type(require('lpack').pack) == 'function'"));
}

TEST_F(ModuleTest, ShellLoaderNameIsInOutAndNamesTheChunk) {
    std::vector<std::string> asked;
    // The first source only records the name and declines, which passes the request on to the next
    // one.
    env.AddModuleSource([&](std::string& name) -> std::optional<std::string> {
        asked.push_back(name);
        return std::nullopt;
    });
    env.AddModuleSource([&](std::string& name) -> std::optional<std::string> {
        asked.push_back(name);
        // Rewriting the reference turns ui.main/view into ui_main_view. The rewritten name becomes
        // the chunk's source, while the script's ... still holds the name given to require.
        for (char& c : name)
            if (c == '.' || c == '/') c = '_';
        if (name != "ui_main_view") return std::nullopt;
        return "local name = ... ; return {source = debug.getinfo(1, 'S').source, name = name}";
    });
    Run("m = require('ui.main/view')");
    EXPECT_EQ(Eval<std::string>("m.source"), "@ui_main_view");
    EXPECT_EQ(Eval<std::string>("m.name"), "ui.main/view");  // require passes the asked name
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "ui.main/view");
    EXPECT_EQ(asked[1], "ui.main/view");  // each loader starts from the asked name
    EXPECT_TRUE(Eval<bool>("require('ui.main/view') == m"));  // cached by require
}

TEST_F(ModuleTest, LoaderFailuresAreScriptErrors) {
    env.AddModuleSource([](std::string& name) -> std::optional<std::string> {
        // An unfinished table constructor does not compile, so the failure comes from loading the
        // text, not from running it.
        if (name == "broken") return "return {";
        // A C++ exception from a source must surface as a Lua error with its message kept.
        if (name == "throws") throw std::runtime_error("disk gone");
        return std::nullopt;
    });
    EXPECT_THAT(ErrorOf("require('broken')"), HasSubstr("error loading module 'broken'"));
    EXPECT_THAT(ErrorOf("require('throws')"), HasSubstr("disk gone"));
}

TEST_F(ModuleTest, BuiltinSearcherIsOffUntilSwitchedOn) {
    EXPECT_FALSE(env.BuiltinSearcher());
    EXPECT_THAT(ErrorOf("require('x')"), HasSubstr("built-in resources are not searched"));
    // Switching the searcher on changes its answer from not searching to naming the resource it
    // failed to find.
    env.SetBuiltinSearcher(true);
    EXPECT_THAT(ErrorOf("require('x')"), HasSubstr("no built-in resource 'x'"));
}

TEST_F(ModuleTest, ChunkNameAndCompileErrors) {
    try {
        env.RunChunk("error('top')", "chunk");
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_THAT(std::string(e.what()), HasSubstr("[string \"chunk\"]:1: top"));
    }
    EXPECT_THROW(env.RunChunk("this is not lua", "chunk"), ScriptError);
    // Neither the runtime error nor the compile error may leave a value on the Lua stack.
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

TEST_F(ModuleTest, PrintWritesTabJoinedToTheEngineLog) {
    engine::LogCapture capture;
    Run("print('a', 1, true, nil, setmetatable({}, {__tostring = function() return 'T' end}))");
    ASSERT_EQ(capture.Count(engine::LogLevel::Info), 1u);
    // The nil in the middle keeps its place, and the table is written through its __tostring.
    EXPECT_EQ(capture.Messages()[0].text, "a\t1\ttrue\tnil\tT");
}

TEST_F(ModuleTest, EnvironmentIsFoundFromItsStateAndCoroutines) {
    EXPECT_EQ(Env::From(env.L()), &env);
    Run("co = coroutine.create(function() end)");
    lua_getglobal(env.L(), "co");
    lua_State* co = lua_tothread(env.L(), -1);
    // The global co still refers to the thread, so the pointer stays valid after the pop.
    lua_pop(env.L(), 1);
    EXPECT_EQ(Env::From(co), &env);
}

}  // namespace
}  // namespace script::testing
