// The impulse emitter's timed series and the field-of-view shake in both modes, with the
// guarded sizes and times.
#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/exception.h"
#include "engine/runtime/time.h"
#include "tests/camera_rig/rig_scene_fixture.h"

namespace rig_camera_test {
namespace {

using engine::rig::ImpulseManager;

class ImpulseTest : public RigSceneTest {};

TEST_F(ImpulseTest, EachGroupEmitsWhileItsHoldLastsThenStops) {
    // The manager is reached through Get() and outlives a single test, so its counters are cleared
    // before absolute counts are compared.
    ImpulseManager::Get().ResetCounters();
    // The arguments after the velocity are the number of groups, the duration of an impulse and
    // the hold time of a group.
    manager->StartImpulse({0, -1, 0}, 2, 0.1f, 0.25f);
    std::vector<float> times;
    // The limit of 300 frames turns a series that never ends into a failed check instead of a
    // hanging test.
    for (int i = 0; i < 300 && impulse->Active; ++i) {
        // Comparing the count before and after the frame finds the frames that emitted; their
        // times are kept for the spacing check.
        int before = ImpulseManager::Get().createdCount();
        Frame();
        if (ImpulseManager::Get().createdCount() > before) times.push_back(engine::Time::scaledElapsed());
    }
    EXPECT_FALSE(impulse->Active);
    ASSERT_EQ(times.size(), 8u);
    // Consecutive impulses must lie more than one duration, 0.1 s, apart. The loop starts at 1
    // because each time is compared with the one before it.
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], 0.1f) << i;
    // Idle until started again.
    Frame(10);
    EXPECT_EQ(ImpulseManager::Get().createdCount(), 8);
}

TEST_F(ImpulseTest, ResetDuringEmissionStopsTheRunningImpulses) {
    manager->StartImpulse({0, -1, 0}, 5, 0.5f, 1.0f);
    // Twenty frames are about 0.67 s, less than the 1 s hold of the first group, so the reset
    // arrives while the emitter is still working.
    Frame(20);
    EXPECT_GT(ImpulseManager::Get().runningCount(), 0u);
    manager->ResetImpulse();
    // No frame runs after the reset: impulses already under way must be gone at once, not merely
    // fade out while no new ones follow.
    EXPECT_EQ(ImpulseManager::Get().runningCount(), 0u);
    EXPECT_FALSE(impulse->Active);
    EXPECT_FLOAT_EQ(impulse->m_LastEventTime, 0);
}

class ShakeTest : public RigSceneTest {
protected:
    void SetUp() override {
        RigSceneTest::SetUp();
        vcam = SceneObject::Create("ShakeCam")->AddComponent<VirtualCamera>();
        // The lens and the camera reference must be set before the Frame() below, because that is
        // when 60 is taken as the base the tests expect back.
        vcam->lens.fieldOfView = 60;
        shake = SceneObject::Create("Shake")->AddComponent<vorne::CameraShake>();
        shake->virtualCamera = vcam;
        Frame();  // takes the base field of view before the first frame
    }
    float Lens() const { return vcam->lens.fieldOfView; }
    // Runs a linear shake to its end; returns the swings counted and the frames used.
    int RunLinear(int maxFrames = 400) {
        shake->isShake = true;
        int swings = 0;
        for (int i = 0; i < maxFrames && shake->isShake; ++i) {
            // The count is read again before each frame, so a swing is counted only in the frame
            // that completes it.
            int before = shake->curShakeTimes;
            Frame();
            // The last swing ends the shake, so it is recognised by isShake being cleared and not
            // by a rise of curShakeTimes.
            if (!shake->isShake || shake->curShakeTimes > before) ++swings;
        }
        return swings;
    }
    VirtualCamera* vcam = nullptr;
    vorne::CameraShake* shake = nullptr;
};

TEST_F(ShakeTest, DefaultLinearShakeOvershootsThenRestores) {
    EXPECT_FLOAT_EQ(shake->fov, 60);
    shake->isShake = true;
    Frame();
    // The lens moves by 5 times its base per second, so one frame of 1/30 s brings it from 60 to
    // 50, beyond the default target of 57.
    EXPECT_NEAR(Lens() / 60.0f, 1.0f - 5.0f / 30.0f, 1e-4f);  // about 83%
    Frame();
    EXPECT_FALSE(shake->isShake);
    EXPECT_FLOAT_EQ(Lens(), 60);
}

TEST_F(ShakeTest, ReversingDoublesTheStoredSwingCount) {
    shake->NeedReverse = true;
    shake->ShakeTimes = 2;
    EXPECT_EQ(RunLinear(), 4);
    // The doubling is written back into ShakeTimes itself, so a second run without setting it
    // again starts from 4 and makes 8 swings.
    EXPECT_EQ(shake->ShakeTimes, 4);
    EXPECT_FLOAT_EQ(Lens(), 60);
    EXPECT_EQ(RunLinear(), 8);  // not set again: doubled again
    EXPECT_EQ(shake->ShakeTimes, 8);
    shake->Reset();
    EXPECT_FALSE(shake->NeedReverse);
}

TEST_F(ShakeTest, ReversingSwingsOutAndBackForEitherDirection) {
    struct Case { float size; };
    for (Case c : {Case{0.9f}, Case{1.2f}}) {
        shake->NeedReverse = true;
        // The count is set afresh for each case because the reversing run before has doubled it.
        shake->ShakeTimes = 1;
        shake->ShakeSize = c.size;
        shake->ShakeTime = 0.2f;
        shake->isShake = true;
        float extreme = 60;
        bool returned = false;
        for (int i = 0; i < 200 && shake->isShake; ++i) {
            Frame();
            // A size below 1 narrows the view and one above 1 widens it, so the extreme is the
            // smallest or the largest value seen.
            extreme = c.size < 1 ? std::fmin(extreme, Lens()) : std::fmax(extreme, Lens());
            // The count of 1 places this check between the outward and the return swing's
            // completion bookkeeping, so being at 60 before the shake has begun to swing does not
            // count.
            if (shake->curShakeTimes == 1 && std::fabs(Lens() - 60) < 1e-3f) returned = true;
        }
        EXPECT_FALSE(shake->isShake);
        // The tolerance is one frame's step for the larger case: 20% of 60 over 0.2 s is 60 per
        // second, or 2 per frame, plus a little rounding.
        EXPECT_NEAR(extreme, 60 * c.size, 60 * 0.2f / 0.2f * (1.0f / 30) + 1e-3f) << c.size;
        EXPECT_TRUE(returned) << c.size;
        EXPECT_FLOAT_EQ(Lens(), 60);
    }
}

TEST_F(ShakeTest, HoldKeepsTheZoomForItsTime) {
    shake->HoldOnTime = 0.5f;
    shake->isShake = true;
    int held = 0;
    for (int i = 0; i < 100 && shake->isShake; ++i) {
        Frame();
        // 57 is the default size 0.95 times the base of 60; only frames resting there count as
        // held.
        if (std::fabs(Lens() - 57.0f) < 1e-4f) ++held;
    }
    EXPECT_FALSE(shake->isShake);
    // The frame that completes the hold also counts towards it (and then restores the base).
    float heldSeconds = static_cast<float>(held + 1) * vorne_test::kFrameSeconds;
    EXPECT_GE(heldSeconds, 0.5f - 1e-4f);
    // Half a second is 15 frames, so 14 or 15 frames seen at 57 pass.
    EXPECT_LE(heldSeconds, 0.5f + vorne_test::kFrameSeconds + 1e-4f);
}

TEST_F(ShakeTest, UnitSizesAndZeroTimesEndAndStayFinite) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case { float size, time; int times; bool reverse; };
    // Size 1 leaves no distance to travel, a zero or negative time gives no usable speed, and NaN
    // makes ordered comparisons false. Each could keep a shake from ever reaching its target.
    const Case cases[] = {
        {1.0f, 0.01f, 3, false}, {1.0f, 0.01f, 2, true}, {0.95f, 0.0f, 2, false},
        {1.5f, 0.0f, 1, true},   {0.5f, -1.0f, 1, false}, {kNaN, 0.01f, 1, false},
        {0.95f, kNaN, 1, false},
    };
    for (const Case& c : cases) {
        // Reset comes before the settings of the case, since it would clear them, NeedReverse
        // among them.
        shake->Reset();
        shake->ShakeSize = c.size;
        shake->ShakeTime = c.time;
        shake->ShakeTimes = c.times;
        shake->NeedReverse = c.reverse;
        shake->isShake = true;
        bool finite = true;
        for (int i = 0; i < 100 && shake->isShake; ++i) {
            Frame();
            // The flag is carried on with &&, so one bad frame fails the case even if the lens
            // recovers later.
            finite = finite && std::isfinite(Lens()) && Lens() > 0 && Lens() <= 179;
        }
        EXPECT_FALSE(shake->isShake) << c.size << " " << c.time;
        EXPECT_TRUE(finite) << c.size << " " << c.time;
        EXPECT_FLOAT_EQ(Lens(), 60);
    }
}

TEST_F(ShakeTest, SmoothedShakeCountsEachArrival) {
    struct Case { float size, time; int times; };
    const Case cases[] = {{0.9f, 0.1f, 2}, {1.2f, 0.1f, 1}, {1.0f, 0.1f, 2}, {0.8f, 0.0f, 1}};
    for (const Case& c : cases) {
        shake->ShakeSize = c.size;
        shake->ShakeTime = c.time;
        shake->ShakeTimes = c.times;
        // With isShake false the linear shake stays out of the way, and only the StartShake2 calls
        // below move the lens.
        shake->isShake = false;  // the scripts drive this mode
        shake->curShakeTimes = 0;
        int arrivals = 0;
        bool finite = true;
        for (int i = 0; i < 300 && arrivals < c.times; ++i) {
            Frame();
            shake->StartShake2();
            finite = finite && std::isfinite(Lens());
            if (Lens() == 60.0f) ++arrivals;  // an arrival puts the base back exactly
        }
        EXPECT_EQ(arrivals, c.times) << c.size;
        // After the last arrival the counter is back at 0, ready for another shake of the same
        // length.
        EXPECT_EQ(shake->curShakeTimes, 0) << c.size;
        EXPECT_TRUE(finite);
        EXPECT_FLOAT_EQ(Lens(), 60);
    }
}

TEST_F(ShakeTest, WithoutAVirtualCameraTheStepsFail) {
    shake->virtualCamera = nullptr;
    // The steps are called directly, not through a frame, so that the exception reaches the test.
    EXPECT_THROW(shake->StartShake3(), engine::NullObjectError);
    EXPECT_THROW(shake->StartShake2(), engine::NullObjectError);
}

}  // namespace
}  // namespace rig_camera_test
