// The self-driven boss warning decals: fill over time, placement per shape, the static and
// disabled states, and the guards for a fill time or outer radius of 0 and destroyed units.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "presentation/warning/boss_warning_shapes.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/lua_cases.h"
#include "tests/warning/warning_fixture.h"

namespace warning_test {
namespace {

using vorne::BossCircular;
using vorne::BossRect;
using vorne::BossRect2;
using vorne::BossRect3;
using vorne::BossRing;
using vorne::BossRing2;
using vorne::BossSector;
using vorne::BossWarningShape;

// Steps the self-driven boss warning shapes through frames of 0.1 s and checks the scale, position
// and hollow radii of their outline and fill children. A test makes a shape, writes its public
// fields, calls Reset and then runs frames; the fill starts with that Reset, so the fields are set
// before it. Placement and outline can be checked right after Reset in several shapes, while the
// fill is checked after a known number of frames, as the fraction of the fill time that has
// passed.
class BossShapeTest : public WarningTest {
protected:
    // The child names must be those the shape C looks for, such as RectOuter and RectInter for the
    // rectangles. The children are made before the component is added, so they are already there
    // when it searches for them.
    template <class C>
    C* Make(const char* outer, const char* inner) {
        Transform* root = MakeWarning("Warning", outer, inner);
        return root->sceneObject()->AddComponent<C>();
    }
};

TEST_F(BossShapeTest, RingFillGrowsOverTheFillTimeAndThenStaysFull) {
    auto* ring = Make<BossRing>("RingOuter", "RingInter");
    ring->ringRadius = 2;
    ring->fillTime = 1;
    ring->Reset(false, false);
    // Five frames are 0.5 s of a 1 s fill, so the fill has half the outline's diameter: 2 * 2 *
    // 0.5 = 2. The z scale is the decal height, 5 by default, and does not grow in this shape.
    Frame(5);
    EXPECT_VEC_NEAR(ring->m_transInter->localScale(), Vector3(2, 2, 5));
    EXPECT_VEC_NEAR(ring->m_transOuter->localScale(), Vector3(4, 4, 5));
    Frame(5);
    EXPECT_VEC_NEAR(ring->m_transInter->localScale(), Vector3(4, 4, 5));
    Frame(10);
    EXPECT_VEC_NEAR(ring->m_transInter->localScale(), Vector3(4, 4, 5));
    // Twenty frames make 2 s, twice the fill time, so the elapsed time has to stop at the fill
    // time instead of running on.
    EXPECT_LE(ring->m_elapsedTime, ring->fillTime);

    ring->Reset(false, false);
    // One frame after the second Reset the fraction is 0.1 again, and 4 * 0.1 = 0.4.
    Frame(1);
    EXPECT_VEC_NEAR(ring->m_transInter->localScale(), Vector3(0.4f, 0.4f, 5)) << "Reset restarts the fill";
}

TEST_F(BossShapeTest, AShapeIsIdleUntilItsFirstReset) {
    auto* ring = Make<BossRing>("RingOuter", "RingInter");
    // A scale that differs from the shape's own result shows whether a frame wrote to the child
    // before any Reset.
    ring->m_transOuter->set_localScale({7, 7, 7});
    Frame(3);
    EXPECT_VEC_NEAR(ring->m_transOuter->localScale(), Vector3(7, 7, 7));
}

TEST_F(BossShapeTest, RectFollowingItsTargetTakesTheDistanceAndFillsFromTheBoundUnit) {
    auto* rect = Make<BossRect>("RectOuter", "RectInter");
    Transform* boss = Unit("Boss", {1, 0, 1});
    Transform* hero = Unit("Hero", {1, 0, 5});
    rect->bindEntity = boss;
    rect->target = hero;
    rect->length = 10;
    rect->width = 2;
    rect->fillTime = 1;
    rect->Reset(true, true);
    // The units are 4 apart, and that distance replaces the set length of 10. At half the fill
    // time the fill is 2 long, so its centre lies 1 past the boss at z = 1, which gives z = 2.
    Frame(5);
    EXPECT_NEAR(rect->fixeLength, 4, 1e-4f);
    EXPECT_VEC_NEAR(rect->m_transOuter->localScale(), Vector3(2, 4, 5));
    EXPECT_VEC_NEAR(rect->m_transInter->localScale(), Vector3(2, 2, 5));
    EXPECT_VEC_NEAR(rect->transform()->position(), Vector3(1, 0, 3)) << "centred between the two units";
    EXPECT_VEC_NEAR(rect->m_transInter->position(), Vector3(1, 0, 2)) << "the fill starts at the bound unit";

    // The units are now only 0.05 apart, but the length stops at a lower bound of 0.1, so the
    // decal never shrinks to nothing.
    hero->set_position({1, 0, 1.05f});
    Frame(1);
    EXPECT_NEAR(rect->fixeLength, 0.1f, 1e-5f);
    EXPECT_NEAR(rect->m_transOuter->localScale().y, 0.1f, 1e-5f);
}

TEST_F(BossShapeTest, RectPlacedByItsUnitsHeadingAndOffsets) {
    auto* rect = Make<BossRect>("RectOuter", "RectInter");
    Transform* boss = Unit("Boss", {0, 0, 0});
    boss->set_euler({0, 90, 0});
    rect->bindEntity = boss;
    rect->length = 4;
    rect->width = 1;
    rect->deltaAngle = -90;
    // Both offsets follow the heading after deltaAngle is added. Along the boss's own heading of
    // +X, the same numbers would give (3, 0, -2).
    rect->offsetForward = 1;
    rect->offsetRight = 2;
    rect->Reset(false, false);
    // Facing +Z again after the turn: 2 forward for half the length, 1 more forward, 2 right.
    EXPECT_VEC_NEAR(rect->transform()->position(), Vector3(2, 0, 3));
    EXPECT_VEC_NEAR(rect->transform()->forward(), Vector3(0, 0, 1));
}

TEST_F(BossShapeTest, Rect3StartsAtItsPositionAndFillsFromThere) {
    auto* rect = Make<BossRect3>("RectOuter", "RectInter");
    // This shape takes a fixed point instead of a unit, and the point is its near end. Turned by
    // 90 degrees it runs along +X, so a length of 6 puts the centre at x = 3, and a half fill of
    // length 3 is centred at 1.5.
    rect->position = {0, 0, 0};
    rect->length = 6;
    rect->width = 2;
    rect->deltaAngle = 90;
    rect->fillTime = 1;
    rect->Reset(false, false);
    EXPECT_VEC_NEAR(rect->transform()->position(), Vector3(3, 0, 0));
    Frame(5);
    EXPECT_VEC_NEAR(rect->m_transInter->localScale(), Vector3(2, 3, 5));
    EXPECT_VEC_NEAR(rect->m_transInter->position(), Vector3(1.5f, 0, 0));
}

TEST_F(BossShapeTest, Ring2AndRect2FollowTheirUnitsHeading) {
    Transform* boss = Unit("Boss", {2, 0, 2});
    boss->set_euler({0, 90, 0});
    auto* ring = Make<BossRing2>("RingOuter", "RingInter");
    ring->bindEntity = boss;
    // The boss faces +X, so an offset of 3 along its heading moves the ring from x = 2 to x = 5.
    ring->offsetPos = 3;
    ring->Reset(false, false);
    EXPECT_VEC_NEAR(ring->transform()->position(), Vector3(5, 0, 2));

    auto* rect = Make<BossRect2>("RectOuter", "RectInter");
    rect->bindEntity = boss;
    rect->length = 4;
    rect->width = 2;
    rect->fillTime = 1;
    rect->Reset(false, false);
    // Unlike the other two rectangles, this one is centred on its unit: the length of 4 does not
    // push it forward.
    EXPECT_VEC_NEAR(rect->transform()->position(), Vector3(2, 0, 2));
    Frame(5);
    EXPECT_VEC_NEAR(rect->m_transInter->localScale(), Vector3(1, 2, 2.5f)) << "all three components grow";
}

TEST_F(BossShapeTest, StaticSectorShowsItsFillFromTheFirstFrameAndTurnsToItsTarget) {
    auto* sector = Make<BossSector>("SectorOuter", "SectorInter");
    Transform* boss = Unit("Boss", {0, 0, 0});
    Transform* hero = Unit("Hero", {5, 0, 0});
    sector->isStatic = true;
    sector->ringRadius = 3;
    sector->bindEntity = boss;
    sector->target = hero;
    sector->Reset(true, false);
    // No fill time is set and a single frame has passed, so the full diameter of 2 * 3 = 6 comes
    // from isStatic alone.
    Frame(1);
    EXPECT_VEC_NEAR(sector->m_transInter->localScale(), Vector3(6, 6, 5));
    EXPECT_VEC_NEAR(sector->transform()->forward(), Vector3(1, 0, 0));
}

TEST_F(BossShapeTest, CircularFillsThroughItsHollowRadius) {
    auto* circle = Make<BossCircular>("RingOuter", "RingInter");
    circle->ringOutRadius = 4;
    circle->ringInterRadius = 2;
    circle->fillTime = 1;
    circle->Reset(false, false);
    Transform* outer = circle->m_transOuter.get();
    Transform* inner = circle->m_transInter.get();
    EXPECT_VEC_NEAR(outer->localScale(), Vector3(8, 8, 5));
    EXPECT_VEC_NEAR(inner->localScale(), Vector3(8, 8, 5));
    // A hollow radius is the real radius divided by the outer diameter: 2 / 8 = 0.25 for the hole
    // and 4 / 8 = 0.5 for the rim.
    EXPECT_FLOAT_EQ(Hollow(outer, "_HollowInRadius"), 0.25f);
    EXPECT_FLOAT_EQ(Hollow(outer, "_HollowOutRadius"), 0.5f);
    EXPECT_FLOAT_EQ(Hollow(inner, "_HollowOutRadius"), 0.25f) << "an empty ring at the start";
    Frame(5);
    // Both children keep their full scale and the fill widens through its material instead:
    // halfway from 0.25 to 0.5 is 0.375.
    EXPECT_NEAR(Hollow(inner, "_HollowOutRadius"), 0.375f, 1e-5f);
    Frame(10);
    EXPECT_NEAR(Hollow(inner, "_HollowOutRadius"), 0.5f, 1e-6f);

    circle->set_enabled(false);
    EXPECT_VEC_NEAR(inner->localScale(), Vector3::zero());
    circle->set_enabled(true);
    Frame(2);
    EXPECT_VEC_NEAR(inner->localScale(), Vector3::zero()) << "sized again only by the next Reset";
}

// Every shape, made, reset and then disabled, collapses both children.
TEST_F(BossShapeTest, DisablingAnyShapeCollapsesBothChildren) {
    struct Case {
        const char* what;
        std::function<BossWarningShape*()> make;
    };
    // The circular shape shares its child names with the rings. Each entry builds its shape only
    // when called, so the loop makes, resets and disables one before it makes the next.
    const std::vector<Case> cases = {
        {"BossRect", [this] { return Make<BossRect>("RectOuter", "RectInter"); }},
        {"BossRect2", [this] { return Make<BossRect2>("RectOuter", "RectInter"); }},
        {"BossRect3", [this] { return Make<BossRect3>("RectOuter", "RectInter"); }},
        {"BossRing", [this] { return Make<BossRing>("RingOuter", "RingInter"); }},
        {"BossRing2", [this] { return Make<BossRing2>("RingOuter", "RingInter"); }},
        {"BossSector", [this] { return Make<BossSector>("SectorOuter", "SectorInter"); }},
        {"BossCircular", [this] { return Make<BossCircular>("RingOuter", "RingInter"); }},
    };
    for (const Case& c : cases) {
        BossWarningShape* shape = c.make();
        ASSERT_TRUE(shape->m_transOuter && shape->m_transInter) << c.what << " found its children";
        shape->Reset(false, false);
        Frame(2);
        // Switching off the whole object must collapse the children just as disabling the
        // component does in the circular test.
        shape->sceneObject()->SetActive(false);
        EXPECT_VEC_NEAR(shape->m_transOuter->localScale(), Vector3::zero()) << c.what;
        EXPECT_VEC_NEAR(shape->m_transInter->localScale(), Vector3::zero()) << c.what;
    }
}

TEST_F(BossShapeTest, AFillTimeOfZeroIsFullAtOnce) {
    auto* ring = Make<BossRing>("RingOuter", "RingInter");
    ring->ringRadius = 1;
    // Elapsed time over a fill time of 0 gives no usable fraction, so the shape must count as full
    // after its first frame.
    ring->fillTime = 0;
    ring->Reset(false, false);
    Frame(1);
    EXPECT_VEC_NEAR(ring->m_transInter->localScale(), Vector3(2, 2, 5));

    auto* circle = Make<BossCircular>("RingOuter", "RingInter");
    circle->fillTime = 0;
    circle->ringOutRadius = 2;
    circle->ringInterRadius = 1;
    circle->Reset(false, false);
    Frame(1);
    EXPECT_FLOAT_EQ(Hollow(circle->m_transInter.get(), "_HollowOutRadius"), 0.5f);
}

TEST_F(BossShapeTest, ACircularWithoutAnOuterRadiusStaysFinite) {
    auto* circle = Make<BossCircular>("RingOuter", "RingInter");
    // The hollow radius divides by the outer radius. With 0 there, both radii of the fill must end
    // at 0.5, a ring without width, and not at infinity.
    circle->ringOutRadius = 0;
    circle->ringInterRadius = 1;
    circle->Reset(false, false);
    Frame(3);
    EXPECT_TRUE(std::isfinite(circle->hollowInRadius));
    EXPECT_FLOAT_EQ(Hollow(circle->m_transInter.get(), "_HollowInRadius"), 0.5f);
    EXPECT_FLOAT_EQ(Hollow(circle->m_transInter.get(), "_HollowOutRadius"), 0.5f);
}

TEST_F(BossShapeTest, ADestroyedUnitIsNotReadAndIsReportedOnce) {
    engine::LogCapture log;
    auto* rect = Make<BossRect>("RectOuter", "RectInter");
    Transform* boss = Unit("Boss", {0, 0, 0});
    Transform* hero = Unit("Hero", {0, 0, 4});
    rect->bindEntity = boss;
    rect->target = hero;
    rect->length = 10;
    rect->width = 1;
    rect->Reset(true, true);
    Frame(1);
    const Vector3 before = rect->transform()->position();
    // The units stay bound to the shape after the hero is gone, so the next five frames have to
    // notice the dead target, keep the last placement and log it once, not five times.
    engine::Object::DestroyNow(hero->sceneObject());
    Frame(5);
    EXPECT_VEC_NEAR(rect->transform()->position(), before);
    EXPECT_NEAR(rect->fixeLength, 4, 1e-4f) << "keeps its last length";
    std::size_t lines = 0;
    for (const auto& m : log.Messages()) lines += m.text.find("target was destroyed") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

TEST_F(BossShapeTest, ScriptsSetTheFieldsAndReset) {
    script::Env env;
    vorne::RegisterShellBindings(env);
    Transform* root = MakeWarning("Warning", "RingOuter", "RingInter");
    env.Global().Set("warning", root->sceneObject());
    vorne_test::ExpectLuaCases(env, R"(
        ring = warning:AddComponent(Native.BossRing)
        ring.ringRadius = 3
        ring.fillTime = 2
        ring.isStatic = true
        ring:Reset(false, false)
    )", {
        {"the defaults", "ring.decalHeight == 5 and ring.replay == true"},
        {"the fields are written", "ring.ringRadius == 3 and ring.fillTime == 2 and ring.isStatic"},
        {"every shape is a component type", "Native.BossRect and Native.BossRect2 and Native.BossRect3 and "
                                            "Native.BossRing2 and Native.BossSector and Native.BossCircular"},
        {"the circular's radii", "Native.BossCircular ~= nil"},
    });
    // Static with a radius of 3 means a scale of 6 after one frame, although the script set a fill
    // time of 2 s.
    Frame(1);
    auto* ring = root->sceneObject()->GetComponent<BossRing>();
    ASSERT_NE(ring, nullptr);
    EXPECT_VEC_NEAR(ring->m_transInter->localScale(), Vector3(6, 6, 5));
}

}  // namespace
}  // namespace warning_test
