/*
 * Checks the engine's types as scripts see them under Native.Engine. Most checks run a piece of
 * Lua and compare its outcome with the engine's own state, or change something in C++ and read it
 * back from Lua. Value types such as Vector3 behave as copies, while scene objects and transforms
 * are references that scripts may hold longer than the object lives. Time, Application and the
 * resource root are reached through static functions, so changes made there are not confined to
 * one script environment.
 */
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/device/application.h"
#include "engine/device/resources.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"
#include "lua_fixture.h"
#include "tests/support/scratch_folder.h"

using ::testing::HasSubstr;

namespace script::testing {
namespace {

class EngineBindingsTest : public LuaTest {
protected:
    // Drives the engine's frames; Step moves the time that the Time test reads.
    engine::Player player;
};

TEST_F(EngineBindingsTest, ValueTypesHaveFieldsConstructorsAndOperators) {
    Run("V = Native.Engine.Vector3; Q = Native.Engine.Quaternion");
    Run("v = V(1, 2, 3); v.x = 5");
    EXPECT_FLOAT_EQ(Eval<float>("v.x"), 5.0f);
    EXPECT_FLOAT_EQ(Eval<float>("(v + V(1, 1, 1)).z"), 4.0f);
    // With the number on the left Lua takes the operator from the second operand, so both orders
    // need support. v is (5, 2, 3) by now, which gives y = 4 either way.
    EXPECT_FLOAT_EQ(Eval<float>("(2 * v).y"), 4.0f);
    EXPECT_FLOAT_EQ(Eval<float>("(v * 2).y"), 4.0f);
    EXPECT_FLOAT_EQ(Eval<float>("(-v).x"), -5.0f);
    EXPECT_TRUE(Eval<bool>("V(1, 2, 3) == V(1, 2, 3) and V(1, 2, 3) ~= V(3, 2, 1)"));
    EXPECT_TRUE(Eval<bool>("V().x == 0 and V.up.y == 1"));
    // A copy is a copy: changing it leaves the original alone.
    Run("a = V(1, 1, 1); b = V.zero; b.x = 9");
    EXPECT_FLOAT_EQ(Eval<float>("V.zero.x"), 0.0f);

    Run("r = Q.Euler(0, 90, 0) * V.forward");
    // A quarter turn about y carries forward onto x. The comparison allows a small error because
    // the rotation goes through trigonometry.
    EXPECT_NEAR(Eval<float>("r.x"), 1.0f, 1e-5);
    EXPECT_NEAR(Eval<float>("r.z"), 0.0f, 1e-5);
    EXPECT_NEAR(Eval<float>("Q.Euler(V(0, 45, 0)).euler.y"), 45.0f, 1e-3);
    EXPECT_FLOAT_EQ(Eval<float>("Q.identity.w"), 1.0f);
    EXPECT_TRUE(Eval<bool>("(Q.identity * Q.identity) == Q.identity"));

    Run("c = Native.Engine.Color(1, 0.5, 0); c.a = 0.25");
    EXPECT_FLOAT_EQ(Eval<float>("c.g"), 0.5f);
    EXPECT_FLOAT_EQ(Eval<float>("c.a"), 0.25f);
    EXPECT_FLOAT_EQ(Eval<float>("Native.Engine.Vector2(3, 4).magnitude"), 5.0f);
    Run("p = Native.Engine.Vector2(1, 2); p:Set(7, 8)");  // a method changes the script's copy
    EXPECT_FLOAT_EQ(Eval<float>("p.y"), 8.0f);
    EXPECT_FLOAT_EQ(Eval<float>("Native.Engine.Vector4(1, 2, 3, 4).w"), 4.0f);
    EXPECT_TRUE(Eval<bool>("Native.Engine.Rect(0, 0, 2, 2):Contains(Native.Engine.Vector2(1, 1))"));
    const std::string addError = ErrorOf("return V(1, 2, 3) + 1");
    // The vector on the left is argument 1, so the number is reported as argument 2, under the
    // metamethod's name.
    EXPECT_THAT(addError, HasSubstr("Engine.Vector3.__add: bad argument #2 (Engine.Vector3 expected, got number)"))
        << addError;
}

TEST_F(EngineBindingsTest, SceneObjectAndTransform) {
    engine::SceneObject* go = engine::SceneObject::Create("Hero");
    engine::SceneObject* child = engine::SceneObject::Create("Arm");
    child->transform()->SetParent(go->transform());
    env.Global().Set("go", go);

    Run("go.tag = 'Player'; go.layer = 5");
    EXPECT_EQ(go->tag(), "Player");
    EXPECT_EQ(go->layer(), 5);
    EXPECT_EQ(Eval<std::string>("go.name"), "Hero");
    EXPECT_EQ(Eval<int>("go.instanceId"), go->instanceId());
    // rawequal ignores any __eq, so this proves that one engine object is always given to scripts
    // as the same Lua value. Scripts can therefore use such objects as table keys.
    EXPECT_TRUE(Eval<bool>("rawequal(Native.Engine.SceneObject.Find('Hero'), go)"));

    Run("t = go.transform; t.position = Native.Engine.Vector3(1, 2, 3)");
    EXPECT_FLOAT_EQ(go->transform()->position().y, 2.0f);
    EXPECT_EQ(Eval<int>("t.childCount"), 1);
    EXPECT_EQ(Eval<std::string>("t:GetChild(0).sceneObject.name"), "Arm");
    // Child indices start at 0 as in C++, and the only child is at 0. An index past the end yields
    // nil, not an error.
    EXPECT_TRUE(Eval<bool>("t:GetChild(1) == nil"));
    EXPECT_TRUE(Eval<bool>("rawequal(t:Find('Arm'), t:GetChild(0))"));
    EXPECT_TRUE(Eval<bool>("rawequal(t:GetChild(0).parent, t)"));
    // nil arrives in C++ as a null parent and detaches the child.
    Run("arm = t:GetChild(0); arm:SetParent(nil)");
    EXPECT_EQ(child->transform()->parent(), nullptr);
    Run("arm:SetParent(t, false)");
    EXPECT_EQ(child->transform()->parent(), go->transform());

    Run("go:SetActive(false)");
    EXPECT_FALSE(go->activeOwn());
    EXPECT_FALSE(Eval<bool>("go.activeOwn"));

    engine::Object::DestroyNow(go);
    // The C++ pointer must not be used from here on, but the Lua values go and t still exist.
    // IsNull still answers on them, while other access raises an error.
    EXPECT_TRUE(Eval<bool>("go:IsNull()"));
    EXPECT_TRUE(Eval<bool>("t:IsNull()"));
    EXPECT_THAT(ErrorOf("return go.name"), HasSubstr("attempt to use a destroyed Engine.SceneObject"));
    EXPECT_THAT(ErrorOf("t.position = Native.Engine.Vector3()"), HasSubstr("destroyed"));
}

TEST_F(EngineBindingsTest, TimeApplicationAndDebug) {
    player.Step(0.25f);
    // Both sides are read after the same step, so the check does not depend on how Step turns 0.25
    // into a frame time.
    EXPECT_FLOAT_EQ(Eval<float>("Native.Engine.Time.frameTime"), engine::Time::frameTime());
    EXPECT_EQ(Eval<int>("Native.Engine.Time.frameNumber"), engine::Time::frameNumber());
    EXPECT_FLOAT_EQ(Eval<float>("Native.Engine.Time.fixedStepTime"), engine::Time::fixedStepTime());
    // The scale belongs to the whole process, so it is saved and put back. A failed EXPECT does
    // not leave the test, so the restoring line still runs; the frame rate below is handled the
    // same way.
    const float scale = engine::Time::scale();
    Run("Native.Engine.Time.scale = 0.5");
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.5f);
    engine::Time::set_scale(scale);

    const int fps = engine::Application::targetFrameRate();
    Run("Native.Engine.Application.targetFrameRate = 45");
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    engine::Application::set_targetFrameRate(fps);
    EXPECT_EQ(Eval<int>("Native.Engine.Application.platform"),
              static_cast<int>(engine::Application::platform()));

    engine::LogCapture capture;
    // Values that are not strings are logged as text, so 12 and nil are both accepted, and an
    // extra argument does no harm.
    Run("Native.Engine.Log.Info('hello', 'ignored'); Native.Engine.Log.Warning(12);"
        "Native.Engine.Log.Error(nil)");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "hello"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "12"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "nil"));
}

TEST_F(EngineBindingsTest, BuiltinSearcherReadsModulesFromResources) {
    vorne_test::ScratchFolder resources{"lua-resources"};
    resources.Write("ui/main.lua", "return {source = debug.getinfo(1, 'S').source}");
    engine::Resources::SetRoot(resources.path().string());

    // The searcher is off until it is enabled. A failed require is not remembered by Lua, so the
    // same name can succeed two lines later.
    EXPECT_THAT(ErrorOf("require('ui.main')"), HasSubstr("built-in resources are not searched"));
    env.SetBuiltinSearcher(true);
    // Dots in the module name become slashes, and .lua is added for the lookup but left out of the
    // chunk name. The leading @ is Lua's mark for a chunk named after a file.
    EXPECT_EQ(Eval<std::string>("require('ui.main').source"), "@ui/main");
    EXPECT_THAT(ErrorOf("require('ui.missing')"), HasSubstr("no built-in resource 'ui/missing'"));
    EXPECT_THAT(ErrorOf("require('..x')"), HasSubstr("not found"));
}

}  // namespace
}  // namespace script::testing
