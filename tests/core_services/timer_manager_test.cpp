#include "core/bus/timer_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/exception.h"
#include "engine/base/log.h"

namespace vorne {
namespace {

class TimerManagerTest : public ::testing::Test {
protected:
    void SetUp() override { TimerManager::Reset(); }
    void TearDown() override { TimerManager::Reset(); }
    // One frame with the same scaled and unscaled time.
    static void Frame(float dt) { TimerManager::Update(dt, dt); }
};

TEST_F(TimerManagerTest, IdsStartAtTwoAndAreConsecutive) {
    EXPECT_EQ(TimerManager::Regist(1.0f), 2);
    EXPECT_EQ(TimerManager::Regist(1.0f, nullptr, 1), 3);
    EXPECT_EQ(TimerManager::Regist(1.0f, nullptr, true, 1), 4);
    TimerManager::UnRegist(4);
    EXPECT_EQ(TimerManager::Regist(1.0f), 5);  // never reused
}

TEST_F(TimerManagerTest, FiresAtMostOncePerFrameAndDropsTheOvershoot) {
    std::vector<int> fired;
    const int id = TimerManager::Regist(0.1f, [&](int i) { fired.push_back(i); }, 3);
    Frame(0.25f);
    EXPECT_EQ(fired, std::vector<int>{id});
    EXPECT_FLOAT_EQ(TimerManager::GetLeftTime(id), 0.1f);
    Frame(0.05f);
    EXPECT_EQ(fired.size(), 1u);
    Frame(0.05f);
    Frame(0.25f);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_FALSE(TimerManager::HasTimer(id));
    EXPECT_EQ(TimerManager::GetLeftTime(id), 0.0f);
}

// Each timer counts its own time left down by the frame time in float, so the frame it fires on
// follows that chain of roundings (a 0.2 s timer at 30 frames a second fires on its 7th frame,
// a 1 s timer at 60 on its 61st), whenever it was registered; due times on a running clock would
// round differently.
TEST_F(TimerManagerTest, TheFiringFrameFollowsTheTimersOwnFloatCountdown) {
    struct Case {
        float seconds, dt;
        int frames;
    };
    const std::vector<Case> cases = {
        {0.1f, 1.0f / 30, 3}, {0.2f, 1.0f / 30, 7}, {0.5f, 1.0f / 30, 16}, {1.0f, 1.0f / 30, 30},
        {0.1f, 1.0f / 60, 7}, {1.0f, 1.0f / 60, 61}, {0.3f, 0.016f, 19},
    };
    for (const Case& c : cases) {
        for (int before : {0, 1000}) {
            SCOPED_TRACE(std::to_string(c.seconds) + " s, frames before: " + std::to_string(before));
            TimerManager::Reset();
            TimerManager::Regist(1e9f, [](int) {}, 1);  // the clock keeps running
            for (int i = 0; i < before; ++i) Frame(c.dt);
            int firedOn = 0, frame = 0;
            TimerManager::Regist(c.seconds, [&](int) { firedOn = frame; }, 1);
            while (!firedOn && frame < 1000) {
                ++frame;
                Frame(c.dt);
            }
            EXPECT_EQ(firedOn, c.frames);
        }
    }
}

TEST_F(TimerManagerTest, FiringsZeroOrLessFireOnce) {
    for (int times : {0, -3}) {
        int n = 0;
        const int id = TimerManager::Regist(0.0f, [&](int) { ++n; }, times);
        Frame(0.02f);
        Frame(0.02f);
        EXPECT_EQ(n, 1) << times;
        EXPECT_FALSE(TimerManager::HasTimer(id));
    }
}

TEST_F(TimerManagerTest, IgnoreTimeScaleCountsUnscaledTime) {
    int scaled = 0, unscaled = 0;
    TimerManager::Regist(0.1f, [&](int) { ++scaled; }, false, 100);
    TimerManager::Regist(0.1f, [&](int) { ++unscaled; }, true, 100);
    for (int i = 0; i < 5; ++i) TimerManager::Update(0.0f, 0.1f);  // time scale 0
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 5);
}

TEST_F(TimerManagerTest, CallbacksChangingTheTableDuringAStep) {
    std::vector<int> fired;
    int second = 0, registered = 0;
    second = 0;
    // The first timer unregisters the second (not yet visited) and registers a new one, which
    // takes the freed record from the pool: the new timer must not be counted down in this step.
    TimerManager::Regist(0.0f, [&](int id) {
        fired.push_back(id);
        TimerManager::UnRegist(second);
        registered = TimerManager::Regist(0.5f, [&](int i) { fired.push_back(i); }, 1);
    }, 1);
    second = TimerManager::Regist(0.0f, [&](int id) { fired.push_back(id); }, 1);
    Frame(0.3f);
    EXPECT_EQ(fired, std::vector<int>{2});
    ASSERT_TRUE(TimerManager::HasTimer(registered));
    EXPECT_FLOAT_EQ(TimerManager::GetLeftTime(registered), 0.5f);
    Frame(0.3f);
    EXPECT_EQ(fired, std::vector<int>{2});
    Frame(0.3f);
    EXPECT_EQ(fired, (std::vector<int>{2, registered}));
}

TEST_F(TimerManagerTest, UnRegistOfItsOwnIdInsideTheCallback) {
    int n = 0;
    int reused = 0;
    const int id = TimerManager::Regist(0.0f, [&](int self) {
        ++n;
        TimerManager::UnRegist(self);
        // The freed record is reused at once; the old timer's bookkeeping must not touch it.
        reused = TimerManager::Regist(5.0f, nullptr, 1);
    }, 10);
    Frame(0.1f);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(TimerManager::HasTimer(id));
    EXPECT_FLOAT_EQ(TimerManager::GetLeftTime(reused), 5.0f);
    Frame(0.1f);
    EXPECT_EQ(n, 1);
}

TEST_F(TimerManagerTest, CallbackExceptionIsLoggedAndCountsAsAFiring) {
    engine::LogCapture log;
    int after = 0;
    const int id = TimerManager::Regist(0.0f, [](int) { throw engine::IoError("disk gone"); }, 2);
    TimerManager::Regist(0.0f, [&](int) { ++after; }, 1);
    Frame(0.1f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "disk gone"));
    EXPECT_EQ(after, 1);
    Frame(0.1f);
    EXPECT_FALSE(TimerManager::HasTimer(id));
}

TEST_F(TimerManagerTest, PoolIsCappedAndEmptiedEverySixtySecondsOfScaledTime) {
    std::vector<int> ids;
    for (int i = 0; i < 1001; ++i) ids.push_back(TimerManager::Regist(100.0f));
    for (int id : ids) TimerManager::UnRegist(id);
    EXPECT_EQ(TimerManager::PoolSize(), 201u);  // 1001 passes 1000: the oldest 800 go
    TimerManager::Update(0.0f, 100.0f);
    EXPECT_EQ(TimerManager::PoolSize(), 201u);
    TimerManager::Update(60.5f, 0.0f);
    EXPECT_EQ(TimerManager::PoolSize(), 0u);
}

TEST_F(TimerManagerTest, UpdateReadsTheTimeSource) {
    int n = 0;
    TimerManager::SetTimeSource([] { return TimerManager::FrameTimes{0.5f, 0.5f}; });
    TimerManager::Regist(1.0f, [&](int) { ++n; }, 1);
    TimerManager::Update();
    EXPECT_EQ(n, 0);
    TimerManager::Update();
    EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace vorne
