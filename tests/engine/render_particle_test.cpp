/*
 * Drives particle systems by hand and through player frames, and checks how many particles live,
 * where they are and which state the system is in. Most tests call Simulate with fixed steps, so
 * births and deaths can be worked out exactly from rate, lifetime and delay. The frame test
 * instead lets player.Step advance the systems, which brings in time scale, simulation speed and
 * inactive objects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

class RenderParticleTest : public testing::Test {
protected:
    // Auto-play is switched off so that a system starts only when a test calls Play; a frame would
    // otherwise start it.
    ParticleSystem* Make(const char* name = "Fx") {
        auto* ps = SceneObject::Create(name)->AddComponent<ParticleSystem>();
        ps->set_autoPlay(false);
        return ps;
    }
    Player player;
};

struct CountCase {
    const char* label;
    float rate, lifetime, delay, duration;
    bool loop;
    int maxParticles;
    // Live counts after each listed number of 0.1 s steps.
    std::vector<std::pair<int, int>> counts;
};

class Counts : public RenderParticleTest, public testing::WithParamInterface<CountCase> {};

TEST_P(Counts, LiveCountAfterSteps) {
    const CountCase& c = GetParam();
    ParticleSystem* ps = Make();
    ps->set_emissionRate(c.rate);
    ps->set_startLifetime(c.lifetime);
    ps->set_startDelay(c.delay);
    ps->set_duration(c.duration);
    ps->set_loop(c.loop);
    ps->set_maxParticles(c.maxParticles);
    ps->Play();
    // The step counts in a case are running totals and must rise, since one system is simulated
    // throughout and done carries over between entries.
    int done = 0;
    for (auto [steps, expected] : c.counts) {
        for (; done < steps; ++done) ps->Simulate(0.1f);
        EXPECT_EQ(ps->particleCount(), expected) << c.label << " after " << steps << " steps";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Particles, Counts,
    testing::Values(
        // The k-th particle is born at k / rate and gone once its age reaches the lifetime.
        CountCase{"steady", 10, 1, 0, 5, true, 1000, {{1, 1}, {5, 5}, {10, 10}, {11, 10}, {25, 10}}},
        CountCase{"delayed", 10, 1, 0.5f, 5, true, 1000, {{5, 0}, {6, 1}, {10, 5}, {20, 10}}},
        CountCase{"once", 10, 2, 0, 1, false, 1000, {{10, 10}, {20, 10}, {21, 9}, {29, 1}, {30, 0}}},
        CountCase{"capped", 10, 5, 0, 5, true, 3, {{2, 2}, {3, 3}, {40, 3}}},
        CountCase{"short lives", 20, 0.1f, 0, 5, true, 1000, {{1, 2}, {7, 2}}},
        CountCase{"looping past the duration", 10, 0.5f, 0, 1, true, 1000, {{15, 5}, {30, 5}}},
        CountCase{"no emission", 0, 1, 0, 5, true, 1000, {{10, 0}}}),
    [](const auto& info) {
        // Test names cannot contain spaces, so the readable labels are converted here.
        std::string s = info.param.label;
        for (char& ch : s)
            if (ch == ' ') ch = '_';
        return s;
    });

TEST_F(RenderParticleTest, AOneShotSystemStopsPlayingWhenItsLastParticleDies) {
    ParticleSystem* ps = Make();
    ps->set_loop(false);
    ps->set_duration(1.0f);
    ps->set_startLifetime(0.5f);
    ps->Play();
    for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
    // Playing and emitting are separate states: emission stops at the duration, but the system
    // plays on until its particles are gone. The last is born at 1.0 s and dies at 1.5 s, five
    // steps later.
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FLOAT_EQ(ps->time(), 1.0f);
    for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(RenderParticleTest, StopPauseClearAndPlayAgain) {
    ParticleSystem* ps = Make();
    ps->set_startLifetime(1.0f);
    ps->Play();
    for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Simulate(0.65f);  // no births; of the ages 1.05 .. 0.65 the oldest has gone
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_TRUE(ps->IsAlive());

    ps->Play();  // starts over: emission counts from zero again
    ps->Pause();
    // Simulate does nothing while paused; otherwise a whole second would have killed every
    // remaining particle.
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_TRUE(ps->isPaused());
    ps->Play();
    ps->Simulate(0.1f);  // one birth, and one more of the old ones reaches its lifetime
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_FLOAT_EQ(ps->time(), 0.1f);

    // The first argument includes the children, the second also removes live particles. Emit still
    // works on the stopped system afterwards.
    ps->Stop(true, true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderParticleTest, ParticlesMoveAlongTheForwardAxis) {
    ParticleSystem* ps = Make();
    ps->transform()->set_position({1, 2, 3});
    ps->transform()->set_euler({0, 90, 0});  // forward is +X
    ps->set_startSpeed(2.0f);
    ps->set_emissionRate(0);
    ps->Emit(1);
    // Half a second at speed 2 covers one unit along +X, from (1, 2, 3) to (2, 2, 3). Emit needs
    // no Play, and a rate of 0 keeps other particles out.
    ps->Simulate(0.5f);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_EQ(ps->PositionOf(ps->particles()[0]), Vector3(2, 2, 3));
}

TEST_F(RenderParticleTest, FramesStepSystemsOnActiveObjectsWithTheirSimulationSpeed) {
    // Created without Make, so it keeps auto-play and starts without a Play call.
    auto* autoPlayed = SceneObject::Create("Auto")->AddComponent<ParticleSystem>();
    ParticleSystem* fast = Make("Fast");
    fast->set_simulationSpeed(2.0f);
    fast->Play();
    ParticleSystem* hidden = Make("Hidden");
    hidden->Play();
    hidden->sceneObject()->SetActive(false);
    ParticleSystem* unscaled = Make("Unscaled");
    unscaled->set_useUnscaledTime(true);
    unscaled->Play();

    Time::set_scale(0.5f);
    for (int i = 0; i < 10; ++i) player.Step(0.2f);  // 1 s of scaled time, 2 s unscaled
    // The scale is static and this fixture has no TearDown to restore it, so it is put back here.
    Time::set_scale(1.0f);
    EXPECT_TRUE(autoPlayed->isPlaying());
    EXPECT_EQ(autoPlayed->particleCount(), 10);
    EXPECT_EQ(fast->particleCount(), 20);
    EXPECT_EQ(hidden->particleCount(), 0);
    EXPECT_EQ(unscaled->particleCount(), 20);
}

TEST_F(RenderParticleTest, PlayAndStopReachTheChildrenUnlessAskedNotTo) {
    ParticleSystem* parent = Make("Parent");
    ParticleSystem* child = Make("Child");
    child->transform()->SetParent(parent->transform());
    parent->Play(false);
    EXPECT_FALSE(child->isPlaying());
    // The parent is already playing, yet the call must still reach the child. The second Stop
    // below likewise passes through a parent that has already stopped.
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    parent->Stop(false);
    EXPECT_TRUE(child->isPlaying());
    parent->Stop();
    EXPECT_FALSE(child->isPlaying());
}

}  // namespace
}  // namespace engine
