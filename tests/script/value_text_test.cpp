/*
 * Checks the text form of Lua values. TextOf runs a Lua expression on the fixture's state, passes
 * the result to ValueText and leaves the stack as it found it, so many cases can share one state.
 * A __tostring that raises is tested apart, since TextOf expects a text.
 */
#include <string>

#include "lua_fixture.h"
#include "script/convert/value_text.h"

namespace script::testing {
namespace {

class ValueTextTest : public LuaTest {
protected:
    // Evaluates the expression and returns its text form.
    std::string TextOf(const std::string& expr, NilText nil) {
        lua_State* L = env.L();
        const int top = lua_gettop(L);
        if (luaL_loadstring(L, ("return " + expr).c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
            // The message is copied before lua_settop pops it, because Lua's pointer is only good
            // while the string is on the stack.
            std::string err = lua_tostring(L, -1);
            lua_settop(L, top);
            ADD_FAILURE() << err;
            return {};
        }
        std::string text = ValueText(L, -1, nil);
        lua_settop(L, top);
        return text;
    }
};

TEST_F(ValueTextTest, FormsOfEachKind) {
    struct Case {
        const char* expr;
        NilText nil;
        const char* want;
    } cases[] = {
        {"nil", NilText::Empty, ""},
        {"nil", NilText::Word, "nil"},
        {"true", NilText::Empty, "True"},
        {"false", NilText::Word, "False"},
        {"42", NilText::Empty, "42"},
        {"-7", NilText::Empty, "-7"},
        {"0.5", NilText::Empty, "0.5"},
        {"setmetatable({}, {__tostring = function() return 'custom' end})", NilText::Word, "custom"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(c.expr, c.nil), c.want) << c.expr;
    // This case stays out of the table because a const char* ends at the zero byte. The explicit
    // length 3 keeps it.
    EXPECT_EQ(TextOf("'a\\0b'", NilText::Empty), std::string("a\0b", 3));
}

TEST_F(ValueTextTest, RaisingToStringBecomesAConversionError) {
    lua_State* L = env.L();
    const int top = lua_gettop(L);
    ASSERT_EQ(luaL_dostring(L, "return setmetatable({}, {__tostring = function() error('boom') end})"), LUA_OK);
    // No lua_pcall surrounds this call, so the Lua error has to arrive as a C++ exception.
    EXPECT_THROW(ValueText(L, -1, NilText::Word), ConversionError);
    lua_settop(L, top);
}

}  // namespace
}  // namespace script::testing
