// The value inspector called with nothing to look inside.
#include "core/host/lua_inspector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "script/state/env.h"
#include "script/state/error.h"

using ::testing::HasSubstr;

namespace vorne {
namespace {

// The inspector is a raw binding function: scripts call it with the stack as they pass it.
TEST(LuaDebugToolTest, NoObjectIsAnErrorForTheScript) {
    script::Env env;
    lua_pushcfunction(env.L(), &LuaDebugTool::getUserDataInfo);
    lua_setglobal(env.L(), "getUserDataInfo");
    for (const char* call : {"getUserDataInfo()", "getUserDataInfo(nil)"}) {
        try {
            env.RunChunk(std::string("RESULT = ") + call, "test");
            ADD_FAILURE() << call << " returned a value";
        } catch (const script::ScriptError& e) {
            EXPECT_THAT(std::string(e.what()), HasSubstr("getUserDataInfo: the object is null")) << e.what();
        }
    }
}

}  // namespace
}  // namespace vorne
