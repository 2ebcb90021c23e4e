/*
 * Runs tweens by hand through a Player and checks the values they write, the order of their
 * callbacks and the ways they can end. A test makes its targets, starts tweens with the free
 * functions and keeps a TweenHandle where it has to steer, stop or question one. Time passes
 * through Player::Step, whose argument is the length of one frame in seconds, so the expected
 * figures follow from the steps taken. The list of running tweens is shared state: RunningCount
 * and KillAllOf take no player, and a Player that goes away ends its tweens, which keeps the tests
 * apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"
#include "engine/tween/glyph_animator.h"
#include "engine/tween/rect_tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/tween/tween.h"

namespace engine::tween {
namespace {

void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

class TweenRun : public testing::Test {
protected:
    Transform* Thing(std::string name = "Thing") { return SceneObject::Create(std::move(name))->transform(); }

    Player player;
    std::vector<std::string> notes;
};

// The default ease has the figures of 1 - (1 - t)^2: at t = 0.25 this is 1 - 0.5625 = 0.4375, so x
// is 3.5. QuadIn is t^2, 0.0625 at the same time, so x is 0.5.
TEST_F(TweenRun, MoveToFollowsTheEaseAndCompletesOnceOnArrival) {
    struct Case {
        EaseKind ease;
        float at[4];  // x after each quarter second of a 1 s move from 0 to 8
    };
    const Case cases[] = {
        {EaseKind::Linear, {2, 4, 6, 8}},
        {kDefaultEase, {8 * 0.4375f, 8 * 0.75f, 8 * 0.9375f, 8}},
        {EaseKind::QuadIn, {8 * 0.0625f, 8 * 0.25f, 8 * 0.5625f, 8}},
    };
    for (const Case& c : cases) {
        Transform* t = Thing();
        int done = 0;
        TweenHandle h = MoveTo(t, {8, 0, 0}, 1.0f);
        h.set_ease(c.ease).set_onDone([&] { ++done; });
        for (int i = 0; i < 4; ++i) {
            // Asked before each step, so the last pass shows that the tween still lives at 0.75 s
            // and ends with the fourth step, not earlier.
            EXPECT_TRUE(h.alive());
            player.Step(0.25f);
            EXPECT_NEAR(t->position().x, c.at[i], 1e-4f) << static_cast<int>(c.ease) << " step " << i;
        }
        EXPECT_FALSE(h.alive());
        EXPECT_EQ(done, 1);
        // A frame after the arrival must neither repeat the callback nor move the transform, which
        // stands on exactly 8.
        player.Step(0.25f);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(t->position().x, 8.0f);
    }
}

TEST_F(TweenRun, CompletionsRunInArrivalThenCreationOrder) {
    Transform* a = Thing("a");
    Transform* b = Thing("b");
    // Here a is made before b but arrives later, while a and c both arrive in the second step.
    // Arrival time therefore decides first, and creation order settles ties within one step.
    MoveTo(a, {1, 0, 0}, 0.5f).set_onDone([&] { notes.push_back("a"); });
    MoveTo(b, {1, 0, 0}, 0.25f).set_onDone([&] { notes.push_back("b"); });
    FloatFromTo(0, 1, 0.5f, [](float) {}).set_onDone([&] { notes.push_back("c"); });
    ScaleTo(a, 2, 0.75f).set_onDone([&] { notes.push_back("d"); });
    player.Step(0.25f);
    EXPECT_EQ(notes, (std::vector<std::string>{"b"}));
    player.Step(0.25f);
    EXPECT_EQ(notes, (std::vector<std::string>{"b", "a", "c"}));
    player.Step(0.25f);
    EXPECT_EQ(notes, (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(RunningCount(), 0);
}

TEST_F(TweenRun, KillStopsWhereItStandsWithoutCompleting) {
    Transform* t = Thing();
    Transform* other = Thing("other");
    int done = 0;
    TweenHandle h = MoveTo(t, {4, 0, 0}, 1.0f);
    h.set_ease(EaseKind::Linear).set_onDone([&] { ++done; });
    TweenHandle s = ScaleTo(t, 3, 1.0f);
    TweenHandle o = MoveTo(other, {1, 1, 1}, 1.0f);
    // Half of a linear move to 4 puts x on 2. The full second stepped after the kill would have
    // carried it to 4 and run the callback, had the tween still been running.
    player.Step(0.5f);
    h.Kill();
    EXPECT_FALSE(h.alive());
    player.Step(1.0f);
    EXPECT_EQ(t->position().x, 2.0f);
    EXPECT_EQ(done, 0);
    h.Kill();  // a second kill, and a kill of an arrived tween, do nothing
    // The long step has already finished this one and the scale tween, so it covers the kill of an
    // arrived tween. The line after it covers a handle that never had a tween.
    o.Kill();
    TweenHandle().Kill();
    EXPECT_FALSE(s.alive());
}

TEST_F(TweenRun, KillAllOfStopsOnlyThatTargetsTweens) {
    Transform* t = Thing();
    Transform* other = Thing("other");
    int done = 0;
    MoveTo(t, {1, 0, 0}, 1.0f).set_onDone([&] { ++done; });
    ScaleTo(t, 2, 1.0f).set_onDone([&] { ++done; });
    // The last argument ties a value tween to a target, so it counts among the three of t. The
    // same call without it, further down, belongs to nobody and survives KillAllOf(t).
    FloatFromTo(0, 1, 1.0f, [](float) {}, t).set_onDone([&] { ++done; });
    MoveTo(other, {1, 0, 0}, 1.0f).set_onDone([&] { ++done; });
    FloatFromTo(0, 1, 1.0f, [](float) {}).set_onDone([&] { ++done; });
    EXPECT_EQ(RunningCountOf(t), 3);
    EXPECT_EQ(KillAllOf(t), 3);
    EXPECT_EQ(KillAllOf(t), 0);
    // A tween without a target is running at this point, so the 0 shows that null does not stand
    // for "all tweens without a target".
    EXPECT_EQ(KillAllOf(nullptr), 0);
    EXPECT_EQ(RunningCount(), 2);
    // The two completions come from the move of the other transform and from the tween without a
    // target. The three killed ones add nothing.
    player.Step(1.0f);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenRun, DestroyedTargetEndsTheTweenWithoutTouchingIt) {
    for (bool now : {true, false}) {
        SceneObject* go = SceneObject::Create("Doomed");
        int sets = 0, done = 0;
        // Passing the object as target is what links this tween to its life, as the getter and
        // setter never touch it. The move started below reaches the object through its transform,
        // so both kinds of link are covered.
        TweenHandle h = VectorTo([] { return Vector3::zero(); }, [&](Vector3) { ++sets; }, {1, 1, 1}, 1.0f, go);
        h.set_onDone([&] { ++done; });
        MoveTo(go->transform(), {5, 5, 5}, 1.0f).set_onDone([&] { ++done; });
        player.Step(0.25f);
        EXPECT_EQ(sets, 1);
        if (now) {
            Object::DestroyNow(go);
        } else {
            Object::Destroy(go);  // gone at the end of this frame
            // Destroy leaves the object in place until the frame is over, so this step still calls
            // the setter once more. DestroyNow in the other branch allows no such call.
            player.Step(0.25f);
            EXPECT_EQ(sets, 2);
        }
        const int before = sets;
        // Two seconds are more than either tween had left. A tween that had merely been paused or
        // slowed would finish here and raise the counters.
        player.Step(2.0f);
        EXPECT_EQ(sets, before);
        EXPECT_EQ(done, 0);
        EXPECT_FALSE(h.alive());
        EXPECT_EQ(RunningCount(), 0);
    }
}

TEST_F(TweenRun, RetargetRestartsTowardsTheNewEnd) {
    struct Case {
        const char* name;
        float newDuration;
        bool fromCurrent;
        float want;  // value 0.5 s after retargeting at 0.5 s (value 5) to 20
    };
    // The ease is linear, so half a second is a quarter of 2 s and half of 1 s. From the current 5
    // that gives 5 + 15 * 0.25 = 8.75 or 5 + 15 * 0.5 = 12.5; from the old start 0 it gives 5 or
    // 10. A new duration that is zero, negative or NaN leaves the old 1 s in force.
    const Case cases[] = {
        {"from current, 2 s", 2.0f, true, 5 + 15 * 0.25f},
        {"from old start, 2 s", 2.0f, false, 20 * 0.25f},
        {"duration kept", 0.0f, true, 5 + 15 * 0.5f},
        {"NaN duration kept", std::numeric_limits<float>::quiet_NaN(), true, 5 + 15 * 0.5f},
        {"negative duration kept", -3.0f, false, 20 * 0.5f},
    };
    for (const Case& c : cases) {
        Vector3 value;
        // The getter and setter share one variable, so the getter returns what the last step
        // wrote. That is how a retarget from the current value finds 5.
        TweenHandle h = VectorTo([&] { return value; }, [&](Vector3 v) { value = v; }, {10, 0, 0}, 1.0f);
        h.set_ease(EaseKind::Linear);
        player.Step(0.5f);
        ASSERT_NEAR(value.x, 5.0f, 1e-4f);
        EXPECT_TRUE(h.Retarget({20, 0, 0}, c.newDuration, c.fromCurrent)) << c.name;
        EXPECT_EQ(h.elapsed(), 0.0f);
        player.Step(0.5f);
        EXPECT_NEAR(value.x, c.want, 1e-4f) << c.name;
        // The tween is only part of the way through, and its callbacks refer to a variable of this
        // loop pass. Left running, it would write to a dead variable in the next pass.
        h.Kill();
    }
}

TEST_F(TweenRun, FloatGetterReportsTheStartValue) {
    std::vector<float> seen;
    TweenHandle h = FloatFromTo(2, 4, 1.0f, [&](float v) { seen.push_back(v); });
    h.set_ease(EaseKind::Linear);
    player.Step(0.5f);
    // FloatFromTo is given no getter, so "from current" falls back to the start value 2 and not to
    // the 3 just written. Going from 2 to 6 gives 4 and then 6; from 3 the middle value would have
    // been 4.5.
    EXPECT_TRUE(h.Retarget({6, 0, 0}, 1.0f, true));
    EXPECT_EQ(h.startValue().x, 2.0f);
    player.Step(0.5f);
    player.Step(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{3, 4, 6}));
}

TEST_F(TweenRun, RetargetRefusesPathsAndEndedTweens) {
    Transform* t = Thing();
    const std::vector<Vector3> pts = {{1, 0, 0}, {2, 0, 0}};
    TweenHandle path = MoveAlong(t, pts, 1.0f);
    EXPECT_FALSE(path.Retarget({0, 0, 0}, 1, false));
    // A zero duration makes this tween arrive in the next step, so its handle refers to an ended
    // tween when Retarget is called. The empty handle below gets the same refusal instead of a
    // crash.
    TweenHandle ended = MoveTo(t, {1, 1, 1}, 0.0f);
    player.Step(0.1f);
    EXPECT_FALSE(ended.Retarget({0, 0, 0}, 1, false));
    EXPECT_FALSE(TweenHandle().Retarget({0, 0, 0}, 1, false));
}

TEST_F(TweenRun, ScaledAndUnscaledTime) {
    struct Case {
        float timeScale;
        float scaled, unscaled;  // progress after one 0.5 s frame of 1 s linear tweens
    };
    // The time scale multiplies the frame for scaled tweens: 0.5 s at scale 2 is a whole second,
    // so the tween arrives, and at scale 0 it stays on 0. Unscaled tweens get 0.5 s in each case.
    const Case cases[] = {{1.0f, 0.5f, 0.5f}, {0.5f, 0.25f, 0.5f}, {0.0f, 0.0f, 0.5f}, {2.0f, 1.0f, 0.5f}};
    for (const Case& c : cases) {
        Time::set_scale(c.timeScale);
        // Starting from -1 tells a setter that was called with 0 from one that was not called,
        // which matters for the case with time scale 0.
        float s = -1, u = -1;
        FloatFromTo(0, 1, 1.0f, [&](float v) { s = v; }).set_ease(EaseKind::Linear);
        TweenHandle h = FloatFromTo(0, 1, 1.0f, [&](float v) { u = v; });
        h.set_ease(EaseKind::Linear).set_unscaled(true);
        EXPECT_TRUE(h.unscaled());
        player.Step(0.5f);
        EXPECT_NEAR(s, c.scaled, 1e-5f) << c.timeScale;
        EXPECT_NEAR(u, c.unscaled, 1e-5f) << c.timeScale;
        // The setters hold references to s and u of this pass, so no tween may live on into the
        // next one.
        KillEveryTween();
    }
    // The time scale is global and would otherwise change the frame times of the tests that run
    // afterwards.
    Time::set_scale(1.0f);
}

TEST_F(TweenRun, BadDurationsArriveOnTheFirstStep) {
    // Each of these durations is stored as 0, so even a frame of 0.01 s reaches the end and
    // completes the tween.
    for (float d : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Transform* t = Thing();
        int done = 0;
        TweenHandle h = MoveTo(t, {3, 2, 1}, d);
        h.set_onDone([&] { ++done; });
        EXPECT_EQ(h.duration(), 0.0f) << d;
        player.Step(0.01f);
        ExpectNear(t->position(), {3, 2, 1});
        EXPECT_EQ(done, 1) << d;
    }
}

TEST_F(TweenRun, PathTweenStartsWhereTheTransformIsOnItsFirstStep) {
    Transform* t = Thing();
    t->set_position({1, 0, 0});
    const std::vector<Vector3> pts = {{2, 1, 0}, {3, 0, 1}, {4, 2, 2}, {5, 0, 0}, {6, 1, -1}};
    TweenHandle h = MoveAlong(t, pts, 1.0f);
    h.set_ease(EaseKind::Linear);
    t->set_position({0, 0, 0});  // moved after the tween was made: the path starts here
    int done = 0;
    h.set_onDone([&] { ++done; });
    // A step of no length is enough to start the tween and build its path. The transform's
    // position at that moment becomes point 0 in front of the five given points, which makes six.
    player.Step(0.0f);
    ASSERT_NE(h.path(), nullptr);
    EXPECT_EQ(h.path()->pointCount(), pts.size() + 1);
    EXPECT_EQ(h.path()->resolution(), 10);
    EXPECT_EQ(h.path()->shape(), PathShape::CatmullRom);
    ExpectNear(h.path()->points()[0], {0, 0, 0});
    ExpectNear(t->position(), {0, 0, 0});
    // Linear ease: the transform stands on waypoint i when that fraction of the time has passed.
    float at = 0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        // Waypoint i is path point i + 1, because point 0 is the start. Step takes a frame length
        // and not a point in time, so the loop passes the difference to the fraction reached
        // before.
        const float f = h.path()->fractionAtPoint(i + 1);
        player.Step(f - at);
        at = f;
        ExpectNear(t->position(), pts[i], 2e-3f);
    }
    // The loop left out the last waypoint because reaching it ends the tween. This step goes well
    // past the end, and the position must still be exactly the last point.
    player.Step(1.0f);
    EXPECT_EQ(t->position(), pts.back());
    EXPECT_EQ(done, 1);
}

TEST_F(TweenRun, EmptyPathHoldsStillAndCompletes) {
    Transform* t = Thing();
    t->set_position({1, 2, 3});
    int done = 0;
    // Without points the path has nowhere to go, yet it takes its full 0.5 s: the callback runs
    // after the second step of 0.25 s.
    MoveAlong(t, {}, 0.5f).set_onDone([&] { ++done; });
    player.Step(0.25f);
    player.Step(0.25f);
    ExpectNear(t->position(), {1, 2, 3});
    EXPECT_EQ(done, 1);
}

TEST_F(TweenRun, ScaleToIsUniformFromTheCurrentScale) {
    Transform* t = Thing();
    t->set_localScale({1, 2, 3});
    // Each axis runs from its own value to 2, so half-way (1, 2, 3) has become (1.5, 2, 2.5).
    ScaleTo(t, 2, 1.0f).set_ease(EaseKind::Linear);
    player.Step(0.5f);
    ExpectNear(t->localScale(), {1.5f, 2, 2.5f});
    player.Step(0.5f);
    ExpectNear(t->localScale(), {2, 2, 2});
}

TEST_F(TweenRun, NullTransformIsAnErrorForTheCaller) {
    // The exception comes from the call that makes the tween, before any frame is stepped, so the
    // caller sees it directly.
    EXPECT_THROW(MoveTo(nullptr, {}, 1), NullObjectError);
    EXPECT_THROW(ScaleTo(nullptr, 1, 1), NullObjectError);
    EXPECT_THROW(MoveAlong(nullptr, {}, 1), NullObjectError);
}

TEST_F(TweenRun, CallbackMayKillItselfOrStartAnotherOnTheSameTarget) {
    Transform* t = Thing();
    TweenHandle first = MoveTo(t, {1, 0, 0}, 0.5f);
    // Declared outside the callback, which assigns it, so the handle is still there after the
    // callback has returned.
    TweenHandle second;
    first.set_onDone([&] {
        notes.push_back("first done");
        first.Kill();  // already over: nothing
        second = MoveTo(t, {1, 4, 0}, 0.5f);
        second.set_ease(EaseKind::Linear).set_onDone([&] { notes.push_back("second done"); });
    });
    player.Step(0.5f);
    EXPECT_EQ(notes, (std::vector<std::string>{"first done"}));
    ExpectNear(t->position(), {1, 0, 0});  // the new tween starts stepping next frame
    // The second tween starts from (1, 0, 0), where the first one arrived. A quarter second is
    // half of its way, so y is 2.
    player.Step(0.25f);
    ExpectNear(t->position(), {1, 2, 0});
    player.Step(0.25f);
    EXPECT_EQ(notes, (std::vector<std::string>{"first done", "second done"}));
}

TEST_F(TweenRun, SetterThatKillsOrCompletesItsOwnTween) {
    float last = -1;
    int done = 0;
    // The setter captures this variable by reference, and the assignment fills it before the first
    // step calls the setter.
    TweenHandle h;
    h = FloatFromTo(0, 1, 1.0f, [&](float v) {
        last = v;
        if (v >= 0.5f) h.Kill();
    });
    h.set_ease(EaseKind::Linear).set_onDone([&] { ++done; });
    player.Step(0.5f);
    // After the kill at 0.5 the setter must not be called again. Otherwise this step would leave
    // last on 1 and complete the tween.
    player.Step(0.5f);
    EXPECT_EQ(last, 0.5f);
    EXPECT_EQ(done, 0);

    std::vector<float> seen;
    TweenHandle c;
    c = FloatFromTo(0, 1, 1.0f, [&](float v) {
        seen.push_back(v);
        // JumpToEnd calls this setter again, from inside itself, with the end value 1. The size is
        // 2 by then, so the check stops a second jump. The step in progress must not write another
        // value or complete twice.
        if (seen.size() == 1) c.JumpToEnd();
    });
    c.set_ease(EaseKind::Linear).set_onDone([&] { ++done; });
    player.Step(0.25f);
    player.Step(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenRun, CompletionThatKillsASiblingArrivingInTheSameFrame) {
    Transform* t = Thing();
    // Both tweens arrive in one step, but the move was made first and completes first. Its
    // callback kills the scale tween while that one's own callback is still to come, and that
    // callback is then dropped.
    MoveTo(t, {1, 0, 0}, 0.5f).set_onDone([&] {
        notes.push_back("move");
        KillAllOf(t);
    });
    ScaleTo(t, 2, 0.5f).set_onDone([&] { notes.push_back("scale"); });
    player.Step(0.5f);
    EXPECT_EQ(notes, (std::vector<std::string>{"move"}));
}

TEST_F(TweenRun, ThrowingCallbacksAreLoggedAndTheStepGoesOn) {
    LogCapture log;
    float other = 0;
    int done = 0;
    // A setter that throws does not stop its tween from arriving, so the completion still runs and
    // throws as well. Both exceptions end in the log, and the tween made after this one is stepped
    // as usual.
    FloatFromTo(0, 1, 0.5f, [](float) { throw std::runtime_error("setter broke"); }).set_onDone([&] {
        ++done;
        throw std::runtime_error("done broke");
    });
    FloatFromTo(0, 1, 0.5f, [&](float v) { other = v; });
    player.Step(0.5f);
    EXPECT_EQ(other, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "setter broke"));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "done broke"));
}

TEST_F(TweenRun, JumpToEndCompletesAtOnce) {
    Transform* t = Thing();
    int done = 0;
    TweenHandle h = MoveTo(t, {2, 2, 2}, 10.0f);
    h.set_onDone([&] { ++done; });
    // No frame is stepped here: the end value and the callback both come from inside this call.
    h.JumpToEnd();
    ExpectNear(t->position(), {2, 2, 2});
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.alive());
}

// A plain test without the fixture, because the fixture's own Player would live too long. The
// inner block decides when the first player ends, and the second one must not take over what that
// one was running.
TEST(TweenPlayerEnd, TweensDoNotOutliveThePlayer) {
    int sets = 0;
    TweenHandle h;
    {
        Player first;
        h = FloatFromTo(0, 1, 1.0f, [&](float) { ++sets; });
        first.Step(0.1f);
    }
    EXPECT_FALSE(h.alive());
    Player second;
    second.Step(0.1f);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(RunningCount(), 0);
}

class FakeText : public LiveComponent, public GlyphScaleSink {
public:
    int glyphCount() const override { return static_cast<int>(scales.size()); }
    float glyphScale(int i) const override { return scales[static_cast<std::size_t>(i)]; }
    void set_glyphScale(int i, float s) override { scales[static_cast<std::size_t>(i)] = s; }
    std::vector<float> scales = std::vector<float>(8, 1.0f);
};

TEST_F(TweenRun, GlyphAnimatorScalesSingleCharacters) {
    auto* text = SceneObject::Create("Text")->AddComponent<FakeText>();
    GlyphAnimator anim(text, text);
    // Five characters, 2 to 6, are scaled. The two indices tried next, -1 and 8, lie just outside
    // 0 to 7 and must give a dead handle and start nothing.
    for (int i = 2; i < 7; ++i) EXPECT_TRUE(anim.ScaleGlyph(i, 0.95f, 0.1f).alive());
    EXPECT_FALSE(anim.ScaleGlyph(-1, 0.5f, 0.1f).alive());
    EXPECT_FALSE(anim.ScaleGlyph(8, 0.5f, 0.1f).alive());
    EXPECT_EQ(RunningCountOf(text), 5);
    player.Step(0.1f);
    EXPECT_EQ(text->scales, (std::vector<float>{1, 1, 0.95f, 0.95f, 0.95f, 0.95f, 0.95f, 1}));

    // A new scale of a character replaces the one running on it.
    TweenHandle down = anim.ScaleGlyph(3, 0.5f, 1.0f);
    TweenHandle up = anim.ScaleGlyph(3, 1.0f, 0.1f);
    EXPECT_FALSE(down.alive());
    EXPECT_TRUE(up.alive());
    player.Step(0.1f);
    EXPECT_EQ(text->scales[3], 1.0f);

    // A text that got shorter is not written past its end.
    anim.ScaleGlyph(7, 2.0f, 1.0f);
    text->scales.resize(4);
    // The tween on character 7 keeps running though the text now ends at 3. It only skips its
    // writes, which is why StopAll still finds one tween.
    player.Step(0.5f);
    EXPECT_EQ(text->scales.size(), 4u);
    EXPECT_EQ(anim.StopAll(), 1);
}

TEST_F(TweenRun, GlyphAnimatorEndsWithItsText) {
    auto* text = SceneObject::Create("Text")->AddComponent<FakeText>();
    GlyphAnimator anim(text, text);
    anim.ScaleGlyph(0, 0.5f, 1.0f);
    Object::DestroyNow(text->sceneObject());
    player.Step(0.5f);
    EXPECT_EQ(RunningCount(), 0);
    // The text is gone, but the animator still exists and may be asked again. It answers with a
    // dead handle and starts nothing.
    EXPECT_FALSE(anim.ScaleGlyph(0, 0.5f, 1.0f).alive());
    EXPECT_THROW(GlyphAnimator(nullptr, nullptr), NullObjectError);
}

}  // namespace
}  // namespace engine::tween

namespace engine::tween {
namespace {

TEST_F(TweenRun, AnchoredPositionTweensOfARectTransform) {
    auto* rect = new RectTransform();
    // The scene object takes ownership of the transform. The raw pointer stays usable until the
    // object is destroyed near the end of the test.
    SceneObject* go = SceneObject::Create("Content", std::unique_ptr<Transform>(rect));
    rect->set_anchoredPosition({10, 20});
    int done = 0;
    AnchorTo(rect, {30, 40}, 1.0f).set_ease(EaseKind::Linear).set_onDone([&] { ++done; });
    player.Step(0.5f);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(20, 30));
    player.Step(0.5f);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(30, 40));
    EXPECT_EQ(done, 1);

    // x alone: y follows whatever else sets it meanwhile.
    AnchorXTo(rect, 0, 1.0f).set_ease(EaseKind::Linear);
    player.Step(0.5f);
    // Replaces y between two steps while keeping the x the tween has reached. A tween that wrote
    // both axes would put the old 40 back in the next step.
    rect->set_anchoredPosition({rect->anchoredPosition().x, -5});
    player.Step(0.5f);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(0, -5));

    AnchorTo(rect, {0, 0}, 1.0f);
    EXPECT_EQ(KillAllOf(rect), 1);
    AnchorTo(rect, {0, 0}, 1.0f);
    Object::DestroyNow(go);
    player.Step(0.5f);
    EXPECT_EQ(RunningCount(), 0);
    EXPECT_THROW(AnchorTo(nullptr, {}, 1), NullObjectError);
}

}  // namespace
}  // namespace engine::tween
