// Head-up followers: offsets with and without the target's turn, easing, heading, the setters'
// results, the record pool, and targets or followers destroyed under their records.
#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/object/object.h"
#include "presentation/follow/follow_manager.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/follow/follow_fixture.h"
#include "tests/support/lua_cases.h"

namespace follow_test {
namespace {

using F = vorne::FollowManager;

TEST_F(FollowTest, APlainOffsetKeepsTheFollowerAboveTheTarget) {
    Transform* hero = Unit("Hero", {1, 0, 1});
    Transform* plate = Unit("Plate");
    // After the follower and the target come the offset's x, y and z, the flag that turns the
    // offset with the target, the flag that copies the heading, and the easing rates for position
    // and heading.
    F::AddFollow(plate, hero, 0, 2, 0, 0, 0, 0, 0);
    Frame();
    EXPECT_VEC_NEAR(plate->position(), Vector3(1, 2, 1));
    hero->set_position({4, 1, -2});
    Frame();
    EXPECT_VEC_NEAR(plate->position(), Vector3(4, 3, -2));
}

// With the target turned 90 degrees about y, the local offset (1, 0, 0) points along world -z,
// hence (0, 0, -1).
TEST_F(FollowTest, ARotatingOffsetTurnsWithTheTargetAndTheHeadingIsCopied) {
    Transform* hero = Unit("Hero");
    hero->set_euler({0, 90, 0});
    Transform* fx = Unit("Effect");
    F::AddFollow(fx, hero, 1, 0, 0, 1, 1, 0, 0);
    Frame();
    EXPECT_VEC_NEAR(fx->position(), Vector3(0, 0, -1));
    EXPECT_NEAR(fx->euler().y, 90, 1e-3f);

    // Flags count only when exactly 1.
    F::SetIsRotate(fx, 2);
    // The value 2 switches turning off, so the offset is applied along the world axes again
    // although the target is still turned.
    Frame();
    EXPECT_VEC_NEAR(fx->position(), Vector3(1, 0, 0));
}

TEST_F(FollowTest, EasingClosesAShareOfTheGapEachFrame) {
    // The share is the rate times the frame time, capped at 1. Rate 10 closes a third of the gap
    // of 3, so x is 1; rate 90 would be three times the gap but stops at 3. Rate 0 means no
    // easing, not no movement.
    struct Case {
        float lerp;
        float expectedX;  // after one frame of 1/30 s, from 0 toward 3
    } cases[] = {{10, 1}, {30, 3}, {90, 3}, {0, 3}};
    for (const Case& c : cases) {
        Transform* hero = Unit("Hero", {3, 0, 0});
        Transform* plate = Unit("Plate");
        F::AddFollow(plate, hero, 0, 0, 0, 0, 0, c.lerp, 0);
        Frame();
        EXPECT_NEAR(plate->position().x, c.expectedX, 1e-4f) << "lerp " << c.lerp;
        // Removing the record ends this case's follower before the next case creates another pair
        // of units.
        F::RemoveFollow(plate);
    }
}

TEST_F(FollowTest, EasedHeadingMovesOnlyTheYAngleAsPlainNumbers) {
    Transform* hero = Unit("Hero");
    hero->set_euler({0, 10, 0});
    Transform* fx = Unit("Effect");
    fx->set_euler({0, 350, 0});
    // Rate 15 over 1/30 s is a share of 0.5, so 350 + (10 - 350) * 0.5 = 180. Taking the shortest
    // way round would have given 0.
    F::AddFollow(fx, hero, 0, 0, 0, 0, 1, 0, 15);  // half the gap per frame
    Frame();
    EXPECT_NEAR(fx->euler().y, 180, 1e-2f) << "through 180, not across 0";
}

TEST_F(FollowTest, SettersAnswerOnlyForFollowersWithARecord) {
    Transform* plate = Unit("Plate");
    // Asking before anything was ever added must answer false and not fail on a manager that has
    // no state yet.
    EXPECT_FALSE(F::SetOffset(plate, 1, 1, 1)) << "before the first Init";
    EXPECT_FALSE(F::RemoveFollow(plate));
    // Adds an unrelated pair so that the next calls meet a manager that has records, just none for
    // this plate.
    F::AddFollow(Unit("Other"), Unit("Hero"), 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(F::SetOffset(plate, 1, 1, 1));
    EXPECT_FALSE(F::SetIsRotate(plate, 1));
    F::SetMoveLerpTimes(plate, 3);  // ignored
    F::AddFollow(plate, Unit("Hero2"), 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(F::SetOffset(plate, 1, 1, 1));
    EXPECT_TRUE(F::RemoveFollow(plate));
    // The first removal dropped the record, so a repeated one finds nothing and answers false.
    EXPECT_FALSE(F::RemoveFollow(plate));
}

// Removed records are kept for reuse up to a cap of 10. The eleventh finds the pool full and is
// let go, which leaves no live record and ten free ones.
TEST_F(FollowTest, ElevenRemovalsLeaveTenFreeRecords) {
    Transform* plates[11];
    Transform* hero = Unit("Hero");
    for (int i = 0; i < 11; ++i) {
        plates[i] = Unit("Plate" + std::to_string(i));
        F::AddFollow(plates[i], hero, 0, 1, 0, 0, 0, 0, 0);
    }
    for (Transform* p : plates) EXPECT_TRUE(F::RemoveFollow(p));
    EXPECT_EQ(F::LiveCount(), 0u);
    EXPECT_EQ(F::FreeCount(), 10u);
}

TEST_F(FollowTest, ADestroyedTargetIsLoggedEveryFrameAndTheFollowerStays) {
    Transform* hero = Unit("Hero", {2, 0, 0});
    Transform* plate = Unit("Plate");
    Transform* other = Unit("Other");
    Transform* boss = Unit("Boss", {5, 0, 0});
    F::AddFollow(plate, hero, 0, 1, 0, 0, 0, 0, 0);
    F::AddFollow(other, boss, 0, 1, 0, 0, 0, 0, 0);
    // This frame puts the plate at (2, 1, 0) before the target goes; that is the position it has
    // to keep afterwards.
    Frame();
    engine::LogCapture log;
    engine::Object::DestroyNow(hero->sceneObject());
    boss->set_position({6, 0, 0});
    Frame(3);
    // Three frames give three lines, because a missing target is reported again on each update.
    // The line still names Hero although the unit is already gone.
    EXPECT_EQ(Lines(log, "Follow target is null:Plate target:Hero"), 3u);
    EXPECT_VEC_NEAR(plate->position(), Vector3(2, 1, 0));
    EXPECT_VEC_NEAR(other->position(), Vector3(6, 1, 0)) << "the other records still move";
}

// Unlike a lost target, a lost follower is reported once: three frames, one line. The follower
// registered after it must still be moved.
TEST_F(FollowTest, ADestroyedFollowerIsSkippedWithOneLine) {
    Transform* hero = Unit("Hero", {2, 0, 0});
    Transform* gone = Unit("Gone");
    Transform* plate = Unit("Plate");
    F::AddFollow(gone, hero, 0, 1, 0, 0, 0, 0, 0);
    F::AddFollow(plate, hero, 0, 2, 0, 0, 0, 0, 0);
    engine::LogCapture log;
    engine::Object::DestroyNow(gone->sceneObject());
    Frame(3);
    EXPECT_EQ(Lines(log, "follower was destroyed"), 1u);
    EXPECT_VEC_NEAR(plate->position(), Vector3(2, 2, 0));
}

TEST_F(FollowTest, ScriptsAddAndRemoveFollowers) {
    script::Env env;
    vorne::RegisterShellBindings(env);
    Transform* plate = Unit("Plate");
    // The globals have to be set before the chunk runs, since it reads them straight away.
    env.Global().Set("plate", plate);
    env.Global().Set("hero", Unit("Hero", {0, 0, 3}));
    vorne_test::ExpectLuaCases(env, R"(
        local F = Native.FollowManager
        F.AddFollow(plate, hero, 0, 2, 0, 0, 0, 0, 0)
        offsetKnown = F.SetOffset(plate, 0, 3, 0)
        F._maxFreeCount = 4
    )", {
        {"SetOffset answers true for a known follower", "offsetKnown == true"},
        {"the cap is script-writable", "Native.FollowManager._maxFreeCount == 4"},
    });
    // The script replaced the height 2 with 3 before any update ran, so the first frame already
    // gives (0, 0, 3) + (0, 3, 0).
    Frame();
    EXPECT_VEC_NEAR(plate->position(), Vector3(0, 3, 3));
}

}  // namespace
}  // namespace follow_test
