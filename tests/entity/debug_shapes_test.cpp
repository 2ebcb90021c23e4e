// Debug area shapes: the shape pool, the per-frame redraw and the shared filled-shape object.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/assets/asset_store.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/object/scene_object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "presentation/debug/draw_tool.h"
#include "script/state/env.h"
#include "tests/support/clean_slate.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace entity_test {
namespace {

using engine::SceneObject;
using engine::Vector3;
using vorne::DebugDrawTool;
using vorne::DrawTool;
using vorne::DrawType;

// Registers the reset while statics are being set up; the variable exists for that side effect
// alone. The pool, its ids and the shared fill are static state of DrawTool, and a test that
// expects first id 1 depends on starting from a reset one.
[[maybe_unused]] const bool kReset = vorne_test::CleanSlate::AddLayer([] { DrawTool::ResetForTests(); });

// Signed yaw in degrees of a point around a centre, measured from +Z.
float YawOf(Vector3 centre, Vector3 p) {
    Vector3 d = p - centre;
    return std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
}

class DebugShapesTest : public vorne_test::SteppedTest {};

// Free moves the object from useDict to freeList, and the next shape takes it from there with a
// new id and type. Ids count up instead of being reused, which lets a stale id be told from a live
// one.
TEST_F(DebugShapesTest, IdsStartAtOneAndFreedObjectsAreReusedUnderNewIds) {
    int first = DrawTool::Circle(2, 0, 0, 0);
    EXPECT_EQ(first, 1);
    SceneObject* obj = DrawTool::useDict.at(1).get();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->name(), "RenderLine");
    DrawTool::Free(1);
    EXPECT_EQ(obj->GetComponent<DebugDrawTool>()->drawType, DrawType::None);
    EXPECT_EQ(DrawTool::freeList.size(), 1u);

    int second = DrawTool::Sector(60, 3, 0, 0, 1, 1, 0, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(DrawTool::useDict.at(2).get(), obj);
    EXPECT_TRUE(DrawTool::freeList.empty());
    auto* tool = obj->GetComponent<DebugDrawTool>();
    EXPECT_EQ(tool->drawType, DrawType::Sector);
    EXPECT_EQ(obj->transform()->position(), Vector3(1, 0, 1));

    engine::LogCapture log;
    DrawTool::DrawCircle(nullptr, {0, 0, 0}, 1);  // a destroyed shape's transform
    EXPECT_EQ(DrawTool::DrawCircleSolid(nullptr, {0, 0, 0}, 1), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    // The object behind id 1 is in use again as id 2, yet the old id still raises, and the failed
    // calls leave useDict as it was.
    EXPECT_THROW(DrawTool::Free(1), engine::ArgumentError);   // already freed
    EXPECT_THROW(DrawTool::Free(99), engine::ArgumentError);  // never handed out
    EXPECT_EQ(DrawTool::useDict.size(), 1u);
}

TEST_F(DebugShapesTest, PooledObjectsDestroyedByASceneLoadLeaveThePool) {
    DrawTool::Circle(1, 0, 0, 0);
    SceneObject* obj = DrawTool::useDict.at(1).get();
    DrawTool::Free(1);
    // Destroyed without going through the pool, the object still has its entry in freeList. The
    // next Circle has to drop that dead entry and make a new object; the id goes on to 2 all the
    // same.
    engine::Object::DestroyNow(obj);  // what a scene load does to unkept objects
    int id = DrawTool::Circle(1, 0, 0, 0);
    EXPECT_EQ(id, 2);
    SceneObject* fresh = DrawTool::useDict.at(2).get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->GetComponent<DebugDrawTool>(), nullptr);
    EXPECT_TRUE(DrawTool::freeList.empty());
}

TEST_F(DebugShapesTest, ACircleTurnedOffDisablesItsLineOnceThenStaysIdle) {
    DrawTool::Circle(2, 0, 0, 0);
    SceneObject* obj = DrawTool::useDict.at(1).get();
    auto* tool = obj->GetComponent<DebugDrawTool>();
    Frame();
    auto* line = obj->GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->enabled());
    EXPECT_EQ(line->pointCount(), DrawTool::kCirclePoints);
    EXPECT_FLOAT_EQ(line->startWidth(), 0.1f);
    EXPECT_EQ(line->GetPoint(0), line->GetPoint(100));  // closed

    // The first frame after the change turns the line off and records None in lastType. Later
    // frames find None in both fields and leave the line alone.
    tool->drawType = DrawType::None;
    Frame();
    EXPECT_FALSE(line->enabled());
    EXPECT_EQ(tool->lastType, DrawType::None);
    line->set_enabled(true);  // idle now: nothing turns it off again
    Frame();
    EXPECT_TRUE(line->enabled());
}

TEST_F(DebugShapesTest, OutlinePointListsFollowTheirShapes) {
    SceneObject* obj = SceneObject::Create("shape");
    engine::Transform& t = *obj->transform();
    Vector3 c(1, 0, 2);

    // The outline runs from the centre through 98 arc points and back to the centre. The arc
    // starts at -60 / 2 = -30 degrees and moves 60 / 100 = 0.6 a point, so index 98 is at -30 + 97
    // x 0.6 = 28.2.
    std::vector<Vector3> sector = DrawTool::SectorOutline(t, c, 60, 3);
    ASSERT_EQ(sector.size(), 100u);
    EXPECT_EQ(sector[0], c);
    EXPECT_EQ(sector[99], c);
    EXPECT_NEAR(YawOf(c, sector[1]), -30.0f, 1e-3f);
    EXPECT_NEAR(YawOf(c, sector[98]), 28.2f, 1e-3f);
    EXPECT_NEAR((sector[50] - c).magnitude(), 3.0f, 1e-4f);

    // The given centre is the middle of the near edge: width 2 around x 1 puts the sides at 0 and
    // 2, and length 5 runs from z 2 to 7. The fifth point repeats the first to close the outline.
    std::vector<Vector3> rect = DrawTool::RectanglePoints(t, c, 5, 2);
    std::vector<Vector3> expected{{0, 0, 2}, {0, 0, 7}, {2, 0, 7}, {2, 0, 2}, {0, 0, 2}};
    ASSERT_EQ(rect.size(), expected.size());
    for (std::size_t i = 0; i < rect.size(); ++i) EXPECT_LT((rect[i] - expected[i]).magnitude(), 1e-5f) << i;

    obj->transform()->set_position({1, 2, 5});
    // The near edge is 10 from the object's x and the far edge 4 beyond it, 11 and 15. Height 2 is
    // split around y 2, giving 3 and 1, and z is 0 although the object is at z 5.
    std::vector<Vector3> right = DrawTool::Rectangle2DPoints(t, 10, 4, 2);
    EXPECT_EQ(right[0], Vector3(11, 3, 0));
    EXPECT_EQ(right[1], Vector3(15, 3, 0));
    EXPECT_EQ(right[2], Vector3(15, 1, 0));
    // Turned by 180 degrees, the shape extends the other way: 1 - 10 = -9, then -9 - 4 = -13.
    obj->transform()->set_localEuler({0, 180, 0});
    std::vector<Vector3> left = DrawTool::Rectangle2DPoints(t, 10, 4, 2);
    EXPECT_EQ(left[0].x, -9);
    EXPECT_EQ(left[1].x, -13);

    // Both circles go into one line of 202 points. It begins with the inner circle, radius 1
    // around the last argument, and index 150 already lies on the outer one, radius 4 around the
    // centre.
    DrawTool::DrawCircleInCircle(obj->transform(), {0, 0, 0}, 4, 1, {1, 0, 0});
    auto* line = obj->GetComponent<engine::LineRenderer>();
    ASSERT_EQ(line->pointCount(), 202);
    EXPECT_LT((line->GetPoint(0) - Vector3(1, 0, 0)).magnitude(), 1.0001f);
    EXPECT_NEAR(line->GetPoint(150).magnitude(), 4.0f, 1e-4f);
}

TEST_F(DebugShapesTest, FilledShapesShareOneObjectAndOnlyTheLastShows) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    SceneObject* shown1 = DrawTool::DrawCircleSolid(a->transform(), {0, 0, 0}, 2);
    // The shared object stays at (0, 0.1, 0) although this rectangle is placed at x 5, so the
    // vertices have to carry the placement.
    SceneObject* shown2 = DrawTool::DrawRectangleSolid(b->transform(), {5, 0, 0}, 3, 1);
    ASSERT_EQ(shown1, shown2);
    EXPECT_EQ(shown1->name(), "mesh");
    EXPECT_EQ(shown1->transform()->position(), Vector3(0, 0.1f, 0));
    engine::Mesh* mesh = DrawTool::mf->mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), 5);  // the rectangle, not the circle
    // A fill of n vertices is cut into n - 2 triangles: 5 gives 3, and the 99 of the sector
    // further down give 97.
    EXPECT_EQ(mesh->triangleCount(), 3);
    EXPECT_EQ(DrawTool::mr->sharedMaterial()->color(), engine::Color(1, 0, 0, 1));
}

TEST_F(DebugShapesTest, RedrawingAnUnchangedFillKeepsItsMeshAndChangesReplaceItWithoutLeaks) {
    SceneObject* obj = SceneObject::Create("filled");
    auto* tool = obj->AddComponent<DebugDrawTool>();
    tool->drawType = DrawType::CircleSolid;
    Frame();
    engine::Mesh* mesh = DrawTool::mf->mesh();
    engine::Ref<engine::Mesh> meshRef(mesh);
    // The baseline already includes one fill mesh. Building a new mesh on each redraw without
    // releasing the old one would raise the count.
    std::size_t assets = engine::AssetStore::Count();
    Frame(5);
    EXPECT_EQ(DrawTool::mf->mesh(), mesh);
    EXPECT_EQ(engine::AssetStore::Count(), assets);

    tool->radius = 7;
    Frame();
    EXPECT_EQ(engine::AssetStore::Count(), assets);
    EXPECT_NEAR(DrawTool::mf->mesh()->positions()[0].magnitude(), 7.0f, 1e-4f);

    // A mesh someone else put on the shared filter stays theirs; ours is released when replaced.
    engine::Mesh* foreign = engine::Mesh::CreateQuad();
    DrawTool::mf->set_mesh(foreign);
    Frame();
    EXPECT_NE(DrawTool::mf->mesh(), foreign);
    EXPECT_FALSE(meshRef.alive());
    EXPECT_EQ(engine::AssetStore::Count(), assets + 1);  // the foreign quad is still there
}

TEST_F(DebugShapesTest, TheFillUsesTheUnlitColourShaderWhenTheContentHasIt) {
    SceneObject* obj = SceneObject::Create("filled");
    DrawTool::DrawSectorSolid(obj->transform(), {0, 0, 0}, 90, 2);
    EXPECT_EQ(DrawTool::shader.get(), nullptr);
    EXPECT_NE(DrawTool::mr->sharedMaterial(), nullptr);  // drawn with the default shader
    EXPECT_EQ(DrawTool::mf->mesh()->vertexCount(), 99);
    EXPECT_EQ(DrawTool::mf->mesh()->triangleCount(), 97);

    DrawTool::ResetForTests();
    engine::ShaderDescription d;
    d.name = "Unlit/Color";
    engine::Shader* unlit = engine::Shader::Register(d);
    DrawTool::DrawCircleSolid(obj->transform(), {0, 0, 0}, 2);
    EXPECT_EQ(DrawTool::shader.get(), unlit);
    EXPECT_EQ(DrawTool::mr->sharedMaterial()->shader(), unlit);
}

TEST(DebugShapesScriptTest, ScriptsReachTheKitAndTheEnumeration) {
    // Declared before env so that it outlives it: locals are destroyed in reverse order.
    vorne_test::FrameDriver frames;
    script::Env env;
    vorne::RegisterShellBindings(env);
    // The cases read id, a local of this setup chunk, and 42 is an id that was not handed out. The
    // last case also pins the defaults of a new component, angle 60 and type 0.
    vorne_test::ExpectLuaCases(env, "local id = Native.DrawTool.Circle(2, 0, 0, 0)", {
        {"enumeration", "Native.DrawType.Sector == 1 and Native.DrawType.Rectangle2DSolid == 9"},
        {"first id", "id == 1"},
        {"free of an unknown id raises", "not pcall(Native.DrawTool.Free, 42)"},
        {"free", "(function() Native.DrawTool.Free(id); return true end)()"},
        {"component fields", "(function() local go = Native.Engine.SceneObject('x'); "
                             "local t = go:AddComponent(Native.DebugDrawTool); t:SetInCenter(1, 2, 3); "
                             "return t.inCenter.y == 2 and t.angle == 60 and t.drawType == 0 end)()"},
    });
}

}  // namespace
}  // namespace entity_test
