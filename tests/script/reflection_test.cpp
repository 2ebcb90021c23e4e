/*
 * Checks what the registry records about bound types and how scripts and C++ read it back.
 * RegisterHost binds private handler slots through friendship, and the fixture adds a small base
 * and derived pair on every test's env. One test walks from Native.Main to the host, assigns a Lua
 * function and lets C++ call it through Update; the others compare member lists and type
 * descriptions with the order of registration.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "script/class/reflection.h"
#include "lua_fixture.h"

namespace script::testing {
namespace {

// A host whose handler slots are private, as the script host's are.
class ScriptHost {
public:
    void Update(float dt, float udt) {
        if (_onUpdate) _onUpdate.Call(dt, udt);
    }
    bool HasHandler() const { return static_cast<bool>(_onUpdate); }

private:
    // Forming a pointer to a private member needs access, so the registering function must be a
    // friend.
    friend void RegisterHost(Env& env);
    Function _onUpdate;
    Function _onLateUpdate;
};

class Boot {
public:
    // Null is a valid answer and reads as nil in Lua.
    static Boot* Instance() { return instance; }
    ScriptHost* Host() { return &host; }
    static inline Boot* instance = nullptr;

private:
    ScriptHost host;
};

// Scripts see ScriptHost as LuaManager and Boot as Main, so lookups by name must use the
// registered names.
void RegisterHost(Env& env) {
    Class<ScriptHost>(env, "LuaManager")
        .ReflectionOnly()
        .Field("_onUpdate", &ScriptHost::_onUpdate)
        .Field("_onLateUpdate", &ScriptHost::_onLateUpdate);
    Class<Boot>(env, "Main")
        .ReflectionOnly()
        .StaticProperty("Instance", &Boot::Instance)
        .Property("LuaManager", &Boot::Host);
}

struct Base {
    int a = 0;
    void Z() {}
};
struct Derived : Base {
    int b = 0;
    void Y() {}
};

class ReflectionTest : public LuaTest {
protected:
    void SetUp() override {
        RegisterHost(env);
        Class<Base>(env, "Base").Field("a", &Base::a).Method("Z", &Base::Z);
        // Z is bound again here, to Y, so Derived has its own entry that hides the one from Base.
        Class<Derived>(env, "Derived")
            .Base<Base>()
            .Constructor<>()
            .Method("Y", &Derived::Y)
            .Field("b", &Derived::b)
            .Method("Z", &Derived::Y)
            .Enum("Kind", {{"k", 1}});
    }
};

TEST_F(ReflectionTest, PrivateHandlerSlotIsSetByName) {
    Boot boot;
    Boot::instance = &boot;
    Run("Native.Main.Instance.LuaManager._onUpdate = function(dt, udt) got = dt .. ',' .. udt end");
    EXPECT_TRUE(boot.Host()->HasHandler());
    boot.Host()->Update(0.5f, 0.25f);
    EXPECT_EQ(Eval<std::string>("got"), "0.5,0.25");
    Run("Native.Main.Instance.LuaManager._onUpdate = nil");
    EXPECT_FALSE(boot.Host()->HasHandler());
    // The boot object is local, so the static pointer must not outlast this test.
    Boot::instance = nullptr;
    EXPECT_TRUE(Eval<bool>("Native.Main.Instance == nil"));
}

TEST_F(ReflectionTest, MembersInDeclarationOrderThenInherited) {
    // The constructor is left out, and the inherited part adds only a, since Derived already lists
    // a Z.
    const std::vector<std::string> expected = {"Y", "b", "Z", "Kind", "a"};
    EXPECT_EQ(MemberNames(env, "Derived"), expected);
    Run("names = table.concat(Native.reflect(Native.Derived), ',')");
    EXPECT_EQ(Eval<std::string>("names"), "Y,b,Z,Kind,a");
    // An instance may stand in for the type and gives the same list.
    EXPECT_EQ(Eval<std::string>("table.concat(Native.reflect(Native.Derived()), ',')"),
              "Y,b,Z,Kind,a");
    EXPECT_EQ(Eval<std::string>("table.concat(Native.reflect(Native.LuaManager), ',')"),
              "_onUpdate,_onLateUpdate");
}

TEST_F(ReflectionTest, DescribeTypeReportsKindsAndMarks) {
    auto host = DescribeType(env, "LuaManager");
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->reflectionOnly);
    ASSERT_EQ(host->members.size(), 2u);
    EXPECT_EQ(host->members[0].kind, MemberKind::Field);
    EXPECT_TRUE(host->members[0].writable);

    auto derived = DescribeType(env, "Derived");
    ASSERT_TRUE(derived);
    EXPECT_FALSE(derived->reflectionOnly);
    EXPECT_EQ(derived->bases, std::vector<std::string>{"Base"});
    // Unlike the name list, the description includes the constructor; it comes first because it
    // was registered before the other members.
    EXPECT_EQ(derived->members.front().kind, MemberKind::Constructor);
    // An unknown name gives an empty result instead of an exception.
    EXPECT_FALSE(DescribeType(env, "Nope"));

    const auto types = RegisteredTypes(env);
    EXPECT_NE(std::find(types.begin(), types.end(), "Main"), types.end());
}

}  // namespace
}  // namespace script::testing
