/*
 * Checks the notices that animation tracks tell while they are stepped, and the component that
 * lets the frame loop do the stepping. The first fixture owns a small model and a set of tracks
 * whose handler turns each notice into a string in a shared list; a test plays animations, steps
 * by a chosen delta and compares that list, so order counts as much as content. Some tests install
 * handlers that play, clear or destroy from inside a notice, where the rest of the step has to be
 * dropped. The second fixture keeps a player alive, since there the deltas come from its frames.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"
#include "engine/skeleton/animation_tracks.h"
#include "engine/skeleton/skeleton_model.h"
#include "engine/skeleton/skeleton_playback.h"

namespace engine::skeleton {
namespace {

SkeletonEvent Ev(std::string name, float time) {
    SkeletonEvent e;
    e.name = std::move(name);
    e.time = time;
    return e;
}

// "walk": 1 s with events "l" at 0 and "r" at 0.5; "jump": 0.5 s with "up" at 0.5; "blink": 0 s.
std::unique_ptr<SkeletonModel> Model() {
    auto m = std::make_unique<SkeletonModel>("hero");
    // "r" is handed in ahead of "l", so the time order that EventsAreSortedByTime checks has to
    // come from AddAnimation.
    EXPECT_TRUE(m->AddAnimation({"walk", 1.0f, {Ev("r", 0.5f), Ev("l", 0.0f)}}));
    EXPECT_TRUE(m->AddAnimation({"jump", 0.5f, {Ev("up", 0.5f)}}));
    EXPECT_TRUE(m->AddAnimation({"blink", 0.0f, {}}));
    return m;
}

// Builds its own string from the entry and the event while the notice is being delivered, so the
// recorded text stays valid after the entry is replaced or cleared.
std::string Describe(const TrackNotice& n) {
    switch (n.kind) {
    case NoticeKind::Event: return n.entry->animationName() + ":" + n.event->name;
    case NoticeKind::Completed: return n.entry->animationName() + ":complete";
    case NoticeKind::Ended: return n.entry->animationName() + ":ended";
    }
    return "?";
}

class SkeletonTracks : public testing::Test {
protected:
    SkeletonTracks() : model(Model()), tracks(model.get()) {
        tracks.set_onNotice([this](const TrackNotice& n) { notes.push_back(Describe(n)); });
    }
    // The list is emptied first, so the result holds only what this step told; an "ended" caused
    // by an earlier Play or Clear is lost unless the test reads notes before calling this.
    std::vector<std::string> StepNotes(float dt) {
        notes.clear();
        tracks.Step(dt);
        return notes;
    }
    // Must stay declared before tracks: members are initialised in declaration order, and tracks
    // takes its pointer from here.
    std::unique_ptr<SkeletonModel> model;
    AnimationTracks tracks;
    std::vector<std::string> notes;
};

using Notes = std::vector<std::string>;

TEST_F(SkeletonTracks, EventsAreSortedByTime) {
    const SkeletonAnimation* walk = model->FindAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->events[0].name, "l");
    EXPECT_EQ(walk->events[1].name, "r");
}

// A step covers the time up to and including its end, so an event lying exactly on the boundary is
// told once, by the step that reaches it.
TEST_F(SkeletonTracks, LoopingCompletesAtEveryLoopEnd) {
    struct Case {
        float dt;
        Notes want;
    };
    ASSERT_NE(tracks.Play(0, "walk", true), nullptr);
    // The deltas add up: 0.25, 0.5, 1.0, 1.75, 3.75. The third step lands on the loop end at 1.0
    // and tells both the completion and "l" at time 0 of the next loop; the last one crosses 2.0
    // and 3.0 and so tells two full rounds.
    const Case steps[] = {
        {0.25f, {"walk:l"}},
        {0.25f, {"walk:r"}},
        {0.5f, {"walk:complete", "walk:l"}},
        {0.75f, {"walk:r"}},
        {2.0f, {"walk:complete", "walk:l", "walk:r", "walk:complete", "walk:l", "walk:r"}},
    };
    for (const Case& c : steps) EXPECT_EQ(StepNotes(c.dt), c.want) << c.dt;
    // Loop ends at 1, 2 and 3 give three completions, and 3.75 leaves 0.75 inside the current loop
    // while the track time keeps the whole sum.
    EXPECT_EQ(tracks.current(0)->completions(), 3);
    EXPECT_NEAR(tracks.current(0)->animationTime(), 0.75f, 1e-5f);
    EXPECT_NEAR(tracks.current(0)->trackTime(), 3.75, 1e-5);
}

TEST_F(SkeletonTracks, NonLoopingCompletesOnceAndHoldsItsEnd) {
    TrackPlay* e = tracks.Play(0, "jump", false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(StepNotes(0.3f), Notes{});
    // 0.3 + 0.3 passes the end at 0.5, so the time is held there; the event at the very end is
    // still told, and before the completion.
    EXPECT_EQ(StepNotes(0.3f), (Notes{"jump:up", "jump:complete"}));
    EXPECT_EQ(StepNotes(1.0f), Notes{});
    EXPECT_EQ(tracks.current(0), e);
    EXPECT_EQ(e->completions(), 1);
    EXPECT_EQ(e->animationTime(), 0.5f);
}

TEST_F(SkeletonTracks, ZeroLengthAnimations) {
    tracks.Play(0, "blink", false);
    EXPECT_EQ(StepNotes(0.1f), Notes{"blink:complete"});
    EXPECT_EQ(StepNotes(0.1f), Notes{});
    // With no length there is no loop end to count, so a looping play completes once per step that
    // moves time, and a zero delta tells nothing. The finished "blink" on track 0 stays silent
    // meanwhile.
    tracks.Play(1, "blink", true);
    EXPECT_EQ(StepNotes(0.1f), Notes{"blink:complete"});
    EXPECT_EQ(StepNotes(0.0f), Notes{});
}

// 1000 s of a 0.5 s loop would be 2000 completions; the cap bounds the work and the notices of a
// single step.
TEST_F(SkeletonTracks, HugeStepsStopAtTheLoopCap) {
    tracks.Play(0, "jump", true);
    tracks.Step(1000.0f);
    EXPECT_EQ(tracks.current(0)->completions(), AnimationTracks::kMaxLoopsPerStep);
}

TEST_F(SkeletonTracks, PlayReplacesTheTrackAndStartsOver) {
    TrackPlay* walk = tracks.Play(0, "walk", true);
    tracks.Step(0.75f);
    // Drops what the walk has told so far, so that the list then shows only what Play itself
    // tells: the old entry ends at once, without waiting for a step.
    notes.clear();
    TrackPlay* jump = tracks.Play(0, "jump", false);
    ASSERT_NE(jump, nullptr);
    EXPECT_NE(jump, walk);
    EXPECT_EQ(notes, Notes{"walk:ended"});
    EXPECT_EQ(tracks.current(0)->animationName(), "jump");
    EXPECT_EQ(jump->trackTime(), 0.0);
    EXPECT_EQ(StepNotes(0.5f), (Notes{"jump:up", "jump:complete"}));
}

// A refused Play must have no side effects: an unknown name, a negative track and a track equal to
// kMaxTracks each return null, and the walk keeps its entry.
TEST_F(SkeletonTracks, UnknownAnimationLeavesTheTrackAsItWas) {
    LogCapture log;
    TrackPlay* walk = tracks.Play(0, "walk", true);
    EXPECT_EQ(tracks.Play(0, "fly", true), nullptr);
    EXPECT_EQ(tracks.Play(-1, "walk", true), nullptr);
    EXPECT_EQ(tracks.Play(AnimationTracks::kMaxTracks, "walk", true), nullptr);
    EXPECT_EQ(tracks.current(0), walk);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "fly"));
    AnimationTracks empty;
    EXPECT_EQ(empty.Play(0, "walk", true), nullptr);
}

TEST_F(SkeletonTracks, TimeScaleZeroFreezesAndOneResumesWhereItStood) {
    TrackPlay* e = tracks.Play(0, "walk", true);
    tracks.Step(0.25f);
    e->set_timeScale(0.0f);
    // Five seconds at scale 0 add nothing, so the entry still stands at 0.25 and the next 0.25
    // reaches "r" at 0.5.
    EXPECT_EQ(StepNotes(5.0f), Notes{});
    EXPECT_NEAR(e->animationTime(), 0.25f, 1e-6f);
    e->set_timeScale(1.0f);
    EXPECT_EQ(StepNotes(0.25f), Notes{"walk:r"});
}

TEST_F(SkeletonTracks, BadTimeScalesAndDeltasAreRefused) {
    TrackPlay* e = tracks.Play(0, "walk", true);
    // Negative, NaN and infinite values are ignored by both setters, which keep the old scale, and
    // by Step, which leaves the track time at 0.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        e->set_timeScale(bad);
        tracks.set_timeScale(bad);
        EXPECT_EQ(e->timeScale(), 1.0f);
        EXPECT_EQ(tracks.timeScale(), 1.0f);
        tracks.Step(bad);
    }
    EXPECT_EQ(e->trackTime(), 0.0);
    tracks.set_timeScale(2.0f);
    e->set_timeScale(0.5f);
    // Both scales multiply the delta: 0.5 x 2 x 0.5 = 0.5.
    tracks.Step(0.5f);
    EXPECT_NEAR(e->trackTime(), 0.5, 1e-6);
}

TEST_F(SkeletonTracks, TracksStepInOrderAndClearTellsEnded) {
    tracks.Play(1, "jump", false);
    tracks.Play(0, "walk", false);
    // Tracks are stepped by index, not by the order they were played in: track 1 was started first
    // but tells last.
    EXPECT_EQ(StepNotes(0.5f), (Notes{"walk:l", "walk:r", "jump:up", "jump:complete"}));
    notes.clear();
    tracks.Clear(1);
    EXPECT_EQ(tracks.current(1), nullptr);
    // Clearing an empty track is silent, so "jump:ended" appears once.
    tracks.Clear(1);
    tracks.Clear(9);
    EXPECT_EQ(notes, Notes{"jump:ended"});
    tracks.ClearAll();
    EXPECT_EQ(notes, (Notes{"jump:ended", "walk:ended"}));
}

TEST_F(SkeletonTracks, NoticeThatPlaysTheNextAnimation) {
    // On completion of the jump, walk; the rest of the jump's step is not told.
    tracks.set_onNotice([this](const TrackNotice& n) {
        // Recorded before Play is called, because Play tells "jump:ended" through this same
        // handler before it returns.
        notes.push_back(Describe(n));
        if (n.kind == NoticeKind::Completed && n.entry->animationName() == "jump") tracks.Play(0, "walk", true);
    });
    tracks.Play(0, "jump", true);
    // The step would cross the loop ends at 0.5 and 1.0, but the jump is replaced at the first.
    // The 0.7 s left over is not passed to the walk either, which tells "l" at time 0 only in the
    // next step.
    EXPECT_EQ(StepNotes(1.2f), (Notes{"jump:up", "jump:complete", "jump:ended"}));
    EXPECT_EQ(tracks.current(0)->animationName(), "walk");
    EXPECT_EQ(StepNotes(0.1f), Notes{"walk:l"});
}

TEST_F(SkeletonTracks, NoticeThatClearsItsOwnTrackDuringEvents) {
    tracks.set_onNotice([this](const TrackNotice& n) {
        notes.push_back(Describe(n));
        // Clear calls this handler again with an Ended notice; the test on kind keeps that inner
        // call from clearing once more.
        if (n.kind == NoticeKind::Event) tracks.Clear(0);
    });
    tracks.Play(0, "walk", true);
    EXPECT_EQ(StepNotes(3.0f), (Notes{"walk:l", "walk:ended"}));
    EXPECT_EQ(tracks.current(0), nullptr);
}

TEST_F(SkeletonTracks, DestroyedModelEmptiesTheTracks) {
    auto* m = new SkeletonModel("gone");
    ASSERT_TRUE(m->AddAnimation({"a", 1.0f, {Ev("x", 0.5f)}}));
    AnimationTracks t(m);
    int told = 0;
    t.set_onNotice([&](const TrackNotice&) { ++told; });
    ASSERT_NE(t.Play(0, "a", true), nullptr);
    // The tracks hold a pointer to a model they do not own. After this the next step has to drop
    // the entry without telling even its end.
    delete m;
    LogCapture log;
    t.Step(1.0f);
    EXPECT_EQ(t.current(0), nullptr);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(t.Play(0, "a", true), nullptr);
}

class SkeletonPlaybackTest : public testing::Test {
protected:
    Player player;
    std::unique_ptr<SkeletonModel> model = Model();
};

TEST_F(SkeletonPlaybackTest, SteppedByTheFrameWhileEnabled) {
    auto* p = SceneObject::Create("Hero")->AddComponent<SkeletonPlayback>();
    p->set_model(model.get());
    int completes = 0;
    p->tracks().set_onNotice([&](const TrackNotice& n) { completes += n.kind == NoticeKind::Completed; });
    p->tracks().Play(0, "jump", true);
    // Four frames of 0.25 s make 1 s, which is two rounds of the 0.5 s jump.
    for (int i = 0; i < 4; ++i) player.Step(0.25f);
    EXPECT_EQ(completes, 2);
    p->set_enabled(false);
    player.Step(1.0f);
    EXPECT_EQ(completes, 2);
    p->set_enabled(true);
    // At half speed a 1 s frame advances the jump by 0.5 s, one completion; once unscaled, the
    // same frame counts in full and gives two.
    Time::set_scale(0.5f);
    player.Step(1.0f);
    EXPECT_EQ(completes, 3);
    p->set_unscaled(true);
    player.Step(1.0f);
    EXPECT_EQ(completes, 5);
    // The time scale is static state shared with other tests, so it is put back.
    Time::set_scale(1.0f);
}

// A copy takes over the settings, model and time scale, but not the plays in progress.
TEST_F(SkeletonPlaybackTest, CopiesShareTheModelAndStartEmpty) {
    auto* p = SceneObject::Create("Hero")->AddComponent<SkeletonPlayback>();
    p->set_model(model.get());
    p->tracks().set_timeScale(2.0f);
    p->tracks().Play(0, "walk", true);
    SkeletonPlayback copy(*p);
    EXPECT_EQ(copy.model(), model.get());
    EXPECT_EQ(copy.tracks().timeScale(), 2.0f);
    EXPECT_EQ(copy.tracks().current(0), nullptr);
}

TEST_F(SkeletonPlaybackTest, DestroyedDuringItsOwnNotice) {
    SceneObject* go = SceneObject::Create("Hero");
    auto* p = go->AddComponent<SkeletonPlayback>();
    auto* other = SceneObject::Create("Other")->AddComponent<SkeletonPlayback>();
    p->set_model(model.get());
    other->set_model(model.get());
    int otherCompletes = 0;
    // The first notice, "up" at 0.5, destroys the object whose tracks are being stepped. The step
    // has to unwind without touching them again, and the other playback must still complete in
    // both frames.
    p->tracks().set_onNotice([&](const TrackNotice&) { Object::DestroyNow(go); });
    other->tracks().set_onNotice([&](const TrackNotice& n) { otherCompletes += n.kind == NoticeKind::Completed; });
    p->tracks().Play(0, "jump", true);
    other->tracks().Play(0, "jump", true);
    player.Step(0.5f);
    player.Step(0.5f);
    EXPECT_EQ(otherCompletes, 2);
}

}  // namespace
}  // namespace engine::skeleton
