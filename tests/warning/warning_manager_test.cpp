// The warning manager: shapes and their fill late in each frame, rectangles aimed at targets,
// towers, ground placement, the record pool, and the guards for a duration or outer radius of 0
// and for warning objects destroyed under their records.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "core/bus/event_manager.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "navigation/queries/vorne_func_helper.h"
#include "presentation/warning/warning_manager.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/lua_cases.h"
#include "tests/warning/warning_fixture.h"

namespace warning_test {
namespace {

using W = vorne::WarningManager;

// Drives the static WarningManager through whole frames and checks the outline, fill, placement
// and records of the warnings it holds. PlayWarning gives a transform its record and must come
// first, because the calls that set a shape, target or position work on that record. After that,
// the bus event sent late in each 0.1 s frame advances the fills. The records and the free pool
// are static and shared by all warnings, so the clean slate layer resets them for each test.
class WarningManagerTest : public WarningTest {
protected:
    // The manager works on children named Outer and Inter, so these names are fixed here. An
    // isStatic of 1 shows the fill complete from the start, and 0 lets it grow over the duration.
    Transform* Play(const std::string& name, float duration, int isStatic) {
        Transform* t = MakeWarning(name, "Outer", "Inter");
        W::PlayWarning(t, duration, isStatic);
        return t;
    }
    static Vector3 OuterScale(Transform* t) { return t->Find("Outer")->localScale(); }
    static Vector3 InnerScale(Transform* t) { return t->Find("Inter")->localScale(); }
};

TEST_F(WarningManagerTest, ACircleShowsItsOutlineAtOnceAndFillsOverItsDuration) {
    Transform* t = Play("Circle", 2, 0);
    W::SetCircleInfo(t, 3);
    EXPECT_VEC_NEAR(OuterScale(t), Vector3(6, 6, 1));
    EXPECT_VEC_NEAR(InnerScale(t), Vector3(0, 0, 1));
    // Ten frames are 1 s of 2 s, so the fill has half the outline's diameter of 6. After twenty it
    // is full, and the ten after that must not push it further.
    Frame(10);
    EXPECT_VEC_NEAR(InnerScale(t), Vector3(3, 3, 1));
    Frame(10);
    EXPECT_VEC_NEAR(InnerScale(t), Vector3(6, 6, 1));
    Frame(10);
    EXPECT_VEC_NEAR(InnerScale(t), Vector3(6, 6, 1));
    EXPECT_EQ(vorne::EventManager::CallbackCount(static_cast<int>(vorne::EventEnum::lateUpdate)), 1u)
        << "the first PlayWarning subscribed the late step";
}

TEST_F(WarningManagerTest, ARingReachesItsFullFillAfterItsDurationLikeACircle) {
    Transform* t = Play("Ring", 2, 0);
    W::SetRingInfo(t, 1, 4);
    Transform* in = t->Find("Inter");
    Transform* out = t->Find("Outer");
    EXPECT_VEC_NEAR(out->localScale(), Vector3(8, 8, 1));
    // The fill starts at the diameter of the hole, 2, with a hollow radius of 1 / 2 = 0.5, so it
    // has no width. As it grows to 8 the hollow radius falls to 1 / 8 = 0.125, which keeps the
    // hole at a radius of 1.
    EXPECT_VEC_NEAR(in->localScale(), Vector3(2, 2, 1));
    EXPECT_FLOAT_EQ(Hollow(out, "_HollowInRadius"), 0.125f);
    EXPECT_FLOAT_EQ(Hollow(in, "_HollowInRadius"), 0.5f) << "empty until it fills";
    Frame(21);
    EXPECT_VEC_NEAR(in->localScale(), Vector3(8, 8, 1));
    EXPECT_NEAR(Hollow(in, "_HollowInRadius"), 0.125f, 1e-5f);
}

TEST_F(WarningManagerTest, AStaticRectangleShowsItsFillAtOnceAndNeverChangesIt) {
    Transform* t = Play("Rect", 2, 1);
    W::SetRectInfo(t, 2, 8, 0);
    EXPECT_VEC_NEAR(InnerScale(t), Vector3(2, 8, 1));
    // Fifteen frames are 1.5 s of the 2 s duration, when a growing fill would still be short of
    // its full length.
    Frame(15);
    EXPECT_VEC_NEAR(InnerScale(t), Vector3(2, 8, 1));
}

TEST_F(WarningManagerTest, ARectangleAimedAtATargetAdjustsItsLength) {
    Transform* boss = Unit("Boss", {0, 0, 0});
    Transform* hero = Unit("Hero", {0, 0, 4});
    Transform* t = Play("Rect", 1, 0);
    W::SetRectInfo(t, 2, 10, 0);
    W::SetFollow(t, boss);
    W::SetRectTarget(t, hero, 1, 0);
    W::WarningInfo* info = nullptr;
    ASSERT_TRUE(W::GetInfo(t, info));
    EXPECT_FLOAT_EQ(info->maxLength, 10) << "a maxLength of 0 keeps the rectangle's own";
    // The boss and hero are 4 apart, which is under the limit of 10, so the length becomes 4 and
    // the centre z = 2. Half the duration gives a fill of 2, centred at z = 1.
    Frame(5);
    EXPECT_NEAR(OuterScale(t).y, 4, 1e-4f);
    EXPECT_VEC_NEAR(t->position(), Vector3(0, 0, 2));
    EXPECT_NEAR(InnerScale(t).y, 2, 1e-4f);
    EXPECT_VEC_NEAR(t->Find("Inter")->position(), Vector3(0, 0, 1)) << "fills from its near end";

    // A distance of 0.05 is raised to the smallest length, 0.1.
    hero->set_position({0, 0, 0.05f});
    Frame(1);
    EXPECT_NEAR(OuterScale(t).y, 0.1f, 1e-5f);

    W::SetRectTarget(t, hero, 0, 6);
    // The pointer still leads to the manager's own record, so the new limit is seen without
    // another GetInfo.
    EXPECT_FLOAT_EQ(info->maxLength, 6);
}

TEST_F(WarningManagerTest, ATowerIsShownOnlyWithinItsRange) {
    Transform* tower = Unit("Tower", {0, 0, 0});
    Transform* hero = Unit("Hero", {5.01f, 0, 0});
    Transform* t = Play("TowerRange", 0, 0);
    W::SetFollow(t, tower);
    W::SetTowerTarget(t, hero, 5, 3);
    EXPECT_VEC_NEAR(OuterScale(t), Vector3(6, 6, 1));
    // The hero is 0.01 beyond the range of 5, so the object is switched off. The manager has to go
    // on stepping the record of an inactive object, or the tower could not appear again once the
    // hero is at exactly 5, which counts as inside.
    Frame(1);
    EXPECT_FALSE(t->sceneObject()->activeOwn());
    hero->set_position({5, 0, 0});
    Frame(1);
    EXPECT_TRUE(t->sceneObject()->activeOwn());
    EXPECT_VEC_NEAR(InnerScale(t), Vector3(6, 6, 1));
}

TEST_F(WarningManagerTest, RemovalsKeepAtMostTheCapOfFreeRecords) {
    Transform* ts[11];
    // All eleven warnings are live at once, so their removal offers eleven records to the pool,
    // one more than it may keep.
    for (int i = 0; i < 11; ++i) ts[i] = Play("W" + std::to_string(i), 1, 0);
    for (Transform* t : ts) W::RemoveWarning(t);
    EXPECT_EQ(W::LiveCount(), 0u);
    EXPECT_EQ(W::FreeCount(), 10u);

    ts[0]->set_localScale({3, 3, 3});
    W::PlayWarning(ts[0], 1, 0);
    W::RemoveWarning(ts[0]);
    EXPECT_VEC_NEAR(ts[0]->localScale(), Vector3::one()) << "removal gives the object its neutral placement";

    W::SetCircleInfo(ts[1], 2);  // no record: nothing happens
    EXPECT_VEC_NEAR(OuterScale(ts[1]), Vector3::one());
}

TEST_F(WarningManagerTest, SetPositionPutsTheWarningOnTheGround) {
    constexpr int kTerrain = 8;
    engine::LayerNames::Set(kTerrain, "Terrain");
    vorne::VorneFuncHelper::Reset();
    engine::SceneObject* ground = engine::SceneObject::Create("Ground");
    ground->set_layer(kTerrain);
    auto* slab = ground->AddComponent<engine::BoxCollider>();
    slab->set_size({20, 1, 20});
    slab->set_center({0, 2, 0});  // top at 2.5

    Transform* circle = Play("Circle", 1, 0);
    W::SetCircleInfo(circle, 1);
    W::SetPosition(circle, 3, 4);
    EXPECT_VEC_NEAR(circle->position(), Vector3(3, 2.5f, 4));
    EXPECT_VEC_NEAR(W::fixedPos, Vector3(3, 2.5f, 4));
    // The slab reaches only to x = 10, so there is no ground under x = 300 and the height falls
    // back to 0.
    W::SetPosition(circle, 300, 4);
    EXPECT_VEC_NEAR(circle->position(), Vector3(300, 0, 4));

    Transform* rect = Play("Rect", 1, 0);
    W::SetRectInfo(rect, 1, 6, 0);
    // The given point is the near end, so a length of 6 puts the centre 3 further along z.
    W::SetPosition(rect, 0, 0);
    EXPECT_VEC_NEAR(rect->position(), Vector3(0, 2.5f, 3)) << "a rectangle starts at the point";
    vorne::VorneFuncHelper::Reset();
}

TEST_F(WarningManagerTest, ADurationOfZeroFillsAtOnceWithoutBrokenNumbers) {
    Transform* circle = Play("Circle", 0, 0);
    W::SetCircleInfo(circle, 1);
    Transform* ring = Play("Ring", 0, 0);
    W::SetRingInfo(ring, 1, 2);
    // With a duration of 0 there is no fraction to compute, and both fills must be full after one
    // frame: 2 * 1 = 2 and 2 * 2 = 4.
    Frame(1);
    EXPECT_VEC_NEAR(InnerScale(circle), Vector3(2, 2, 1));
    EXPECT_VEC_NEAR(InnerScale(ring), Vector3(4, 4, 1));
    Frame(1);
    EXPECT_FLOAT_EQ(Hollow(ring->Find("Inter"), "_HollowInRadius"), 0.25f);
}

TEST_F(WarningManagerTest, ARingWithoutAnOuterRadiusStaysFinite) {
    Transform* ring = Play("Ring", 1, 0);
    // An outer radius of 0 would make the hollow ratio 1 / 0; the outline has to end at 0.5
    // instead.
    W::SetRingInfo(ring, 1, 0);
    W::WarningInfo* info = nullptr;
    ASSERT_TRUE(W::GetInfo(ring, info));
    EXPECT_TRUE(std::isfinite(info->innerRadius));
    Frame(3);
    const float hollow = Hollow(ring->Find("Inter"), "_HollowInRadius");
    EXPECT_TRUE(std::isfinite(hollow));
    EXPECT_FLOAT_EQ(Hollow(ring->Find("Outer"), "_HollowInRadius"), 0.5f);
}

TEST_F(WarningManagerTest, ADestroyedWarningObjectIsSkippedAndTheOthersGoOn) {
    engine::LogCapture log;
    Transform* first = Play("First", 1, 0);
    W::SetCircleInfo(first, 1);
    Transform* gone = Play("Gone", 1, 0);
    W::SetCircleInfo(gone, 1);
    Transform* last = Play("Last", 1, 0);
    W::SetCircleInfo(last, 1);
    // The object goes without RemoveWarning, so its record stays between two live ones. The step
    // must pass over it and still reach the last.
    engine::Object::DestroyNow(gone->sceneObject());
    Frame(10);
    EXPECT_VEC_NEAR(InnerScale(first), Vector3(2, 2, 1));
    EXPECT_VEC_NEAR(InnerScale(last), Vector3(2, 2, 1));
    std::size_t lines = 0;
    for (const auto& m : log.Messages()) lines += m.text.find("warning object was destroyed") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "reported once, not every frame";
}

TEST_F(WarningManagerTest, ASecondInitDropsTheRecordsAndTheBusRefusesTheDuplicate) {
    Transform* t = Play("Circle", 1, 0);
    // The capture starts after the first PlayWarning, so the refused duplicate it hears of comes
    // from Init.
    engine::LogCapture log;
    W::Init();
    W::WarningInfo* info = nullptr;
    EXPECT_FALSE(W::GetInfo(t, info));
    EXPECT_TRUE(log.Contains("存在该事件回调: "));
    EXPECT_EQ(vorne::EventManager::CallbackCount(static_cast<int>(vorne::EventEnum::lateUpdate)), 1u);
}

TEST_F(WarningManagerTest, ScriptsDriveTheManager) {
    script::Env env;
    vorne::RegisterShellBindings(env);
    Transform* t = MakeWarning("Circle", "Outer", "Inter");
    env.Global().Set("warning", t);
    vorne_test::ExpectLuaCases(env, R"(
        local W = Native.WarningManager
        W.PlayWarning(warning, 2, 1)
        W.SetCircleInfo(warning, 2)
        W._maxFreeCount = 3
    )", {
        {"a static circle is full at once", "warning:Find('Inter').localScale.x == 4"},
        {"the cap is script-writable", "Native.WarningManager._maxFreeCount == 3"},
        {"the last ground point", "Native.WarningManager.fixedPos.y == 0"},
    });
    // The script's write must land in the C++ static itself, not in a copy held by Lua.
    EXPECT_EQ(W::_maxFreeCount, 3);
}

}  // namespace
}  // namespace warning_test
