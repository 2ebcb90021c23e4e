/*
 * Steps timeline players by hand and compares the ordered text notes that signal receivers and
 * clip behaviours leave behind. The fixture owns the timelines, builds a scene object holding a
 * recorder and a player, and aims one shared note pointer at its own list. Stepping through the
 * fixture helper collects the notes of a single step apart from those left by calls such as Play
 * or Stop. Later tests add clip factories, receivers that throw or stop the player, and whole
 * engine frames, in which animators must come before timelines.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/anim_controller.h"
#include "engine/animation/animator.h"
#include "engine/animation/timeline.h"
#include "engine/animation/timeline_player.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

// Null while no fixture is alive, and then Note drops its text. Receivers and behaviours have no
// reference to the fixture, so this pointer is how they reach its list.
std::vector<std::string>* g_notes = nullptr;
void Note(std::string s) {
    if (g_notes) g_notes->push_back(std::move(s));
}

class SignalRecorder : public LiveComponent, public TimelineSignalReceiver {
public:
    void OnTimelineSignal(TimelinePlayer&, int track, const TimelineSignal& s) override {
        // Track 0 is left out to keep the common case short: signal "z" on track 1 is noted as
        // "z@1", while "x" on track 0 is just "x".
        Note(track == 0 ? s.name : Format("{0}@{1}", s.name, track));
        last = s;
    }
    TimelineSignal last;
};

class ClipNoter : public TimelineClipBehaviour {
public:
    void OnClipStarted(TimelinePlayer&, const TimelineClip& c) override { Note("start " + c.name); }
    void OnClipFrame(TimelinePlayer&, const TimelineClip& c, float dt, double local) override {
        // The delta comes first, then the time inside the clip. With "B" starting at 0.5, a 0.25
        // step that ends at 0.75 gives "frame B 0.25 0.25".
        Note(Format("frame {0} {1} {2}", c.name, dt, local));
    }
    void OnClipStopped(TimelinePlayer&, const TimelineClip& c) override { Note("stop " + c.name); }
};

class TimelineTest : public testing::Test {
protected:
    TimelineTest() { g_notes = &notes; }
    // The body runs before the members are destroyed, so a note sent during their teardown is
    // dropped instead of being pushed into a dead vector.
    ~TimelineTest() override { g_notes = nullptr; }

    // A one-second timeline: signals "a" at 0, "b" at 0.5 and "c" at 1 on track 0.
    Timeline* Abc() {
        Timeline* t = Own("abc");
        TimelineTrack* track = t->AddTrack("signals", TrackKind::Signal);
        track->AddSignal({.time = 0, .name = "a"});
        track->AddSignal({.time = 0.5, .name = "b"});
        track->AddSignal({.time = 1, .name = "c"});
        return t;
    }
    Timeline* Own(std::string name) {
        // Each timeline has its own heap allocation, so the raw pointers handed out stay valid
        // when the vector grows.
        timelines.push_back(std::make_unique<Timeline>(std::move(name)));
        return timelines.back().get();
    }
    // Each call makes another object and overwrites recorder, which therefore refers to the most
    // recently made one. A null timeline is allowed and gives a player with nothing to play.
    TimelinePlayer* Make(Timeline* t) {
        auto* go = SceneObject::Create("Director");
        recorder = go->AddComponent<SignalRecorder>();
        auto* p = go->AddComponent<TimelinePlayer>();
        p->set_timeline(t);
        return p;
    }
    // Notes of one step.
    std::vector<std::string> StepNotes(TimelinePlayer* p, float dt) {
        std::vector<std::string> got;
        // Redirects the notes for this one step and then points back at the fixture's list.
        // Anything noted outside this helper, for example by a direct Stop, lands in notes
        // instead.
        g_notes = &got;
        p->Step(dt);
        g_notes = &notes;
        return got;
    }

    Player player;
    std::vector<std::string> notes;
    std::vector<std::unique_ptr<Timeline>> timelines;
    SignalRecorder* recorder = nullptr;
};

// ---- signals

struct SignalCase {
    const char* label;
    TimelineEnd end;
    float speed;
    std::vector<float> steps;
    // Needs one inner list for each entry of steps; a step that should deliver nothing is an empty
    // list, not a missing one.
    std::vector<std::vector<std::string>> fired;  // per step
    PlayState finalState;
    double finalTime;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.label; }

class Signals : public TimelineTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(Signals, DeliveredOnceWhenCrossed) {
    const SignalCase& c = GetParam();
    TimelinePlayer* p = Make(Abc());
    p->set_endMode(c.end);
    p->set_speed(c.speed);
    p->Play();
    // Fatal on purpose: the loop indexes fired by the step number, so a shorter table would be
    // read out of bounds.
    ASSERT_EQ(c.steps.size(), c.fired.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(StepNotes(p, c.steps[i]), c.fired[i]) << c.label << " step " << i;
    EXPECT_EQ(p->state(), c.finalState) << c.label;
    EXPECT_NEAR(p->time(), c.finalTime, 1e-6) << c.label;
}

// A step that lands on a marker delivers it, and the first step also includes its starting time.
// In "loop wraps" the fourth step reaches 1, so "c" fires, and the wrap to 0 fires "a" in the same
// step. In "a step over loops", 2.25 s is two full passes plus 0.25, hence a, b, c twice and one
// more "a". At speed 2 a 0.25 step covers 0.5 and crosses both "a" and "b". Stopping resets the
// time to 0, while holding leaves it at 1.
INSTANTIATE_TEST_SUITE_P(
    Timeline, Signals,
    testing::Values(
        SignalCase{"stop at the end", TimelineEnd::Stop, 1, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
                   {{"a"}, {"b"}, {}, {"c"}, {}}, PlayState::Stopped, 0},
        SignalCase{"hold at the end", TimelineEnd::Hold, 1, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
                   {{"a"}, {"b"}, {}, {"c"}, {}}, PlayState::Playing, 1},
        SignalCase{"loop wraps", TimelineEnd::Loop, 1, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
                   {{"a"}, {"b"}, {}, {"c", "a"}, {}, {"b"}}, PlayState::Playing, 0.5},
        SignalCase{"a step over loops", TimelineEnd::Loop, 1, {2.25f}, {{"a", "b", "c", "a", "b", "c", "a"}}, PlayState::Playing,
                   0.25},
        SignalCase{"speed", TimelineEnd::Hold, 2, {0.25f, 0.25f}, {{"a", "b"}, {"c"}}, PlayState::Playing, 1},
        SignalCase{"a zero step at the start", TimelineEnd::Hold, 1, {0, 0, 0.5f}, {{"a"}, {}, {"b"}}, PlayState::Playing, 0.5},
        SignalCase{"tenths", TimelineEnd::Hold, 1, std::vector<float>(10, 0.1f),
                   {{"a"}, {}, {}, {}, {"b"}, {}, {}, {}, {}, {"c"}}, PlayState::Playing, 1}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "loop wraps" becomes
        // "loop_wraps". The cast matters because isalnum is undefined for negative char values.
        std::string n = info.param.label;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// One step from 0 to 0.5 crosses all four markers. Time decides first, so "early" at 0.25 leads
// although it was added last and on the second track. At 0.5 the lower track goes first, and
// within it "x" precedes "y" in the order they were added.
TEST_F(TimelineTest, SignalsInTimeThenTrackThenMarkerOrder) {
    Timeline* t = Own("t");
    TimelineTrack* first = t->AddTrack("first");
    TimelineTrack* second = t->AddTrack("second");
    first->AddSignal({.time = 0.5, .name = "x"});
    first->AddSignal({.time = 0.5, .name = "y"});
    second->AddSignal({.time = 0.5, .name = "z"});
    second->AddSignal({.time = 0.25, .name = "early", .parameter = "p", .intParameter = 3});
    TimelinePlayer* p = Make(t);
    p->Play();
    EXPECT_EQ(StepNotes(p, 0.5f), (std::vector<std::string>{"early@1", "x", "y", "z@1"}));
    EXPECT_EQ(recorder->last.name, "z");
    // With no duration set, the length is taken from the last marker, here 0.5. An explicit
    // duration then replaces it.
    EXPECT_DOUBLE_EQ(p->duration(), 0.5);
    t->set_duration(2);
    EXPECT_DOUBLE_EQ(p->duration(), 2.0);
}

TEST_F(TimelineTest, OnceSignalsFireOncePerBuild) {
    Timeline* t = Abc();
    t->track(0)->AddSignal({.time = 0.75, .name = "once", .once = true});
    TimelinePlayer* p = Make(t);
    p->set_endMode(TimelineEnd::Loop);
    p->Play();
    int count = 0;
    // Twelve steps of 0.25 make three passes over the one-second timeline, yet "once" at 0.75 is
    // delivered in just one of them.
    for (int i = 0; i < 12; ++i)
        for (auto& n : StepNotes(p, 0.25f)) count += n == "once";
    EXPECT_EQ(count, 1);
    // Stop followed by Play builds anew and re-arms the signal. The four steps below are one full
    // pass, which brings the count to 2.
    p->Stop();
    p->Play();
    for (int i = 0; i < 4; ++i)
        for (auto& n : StepNotes(p, 0.25f)) count += n == "once";
    EXPECT_EQ(count, 2);
}

// ---- playback controls

TEST_F(TimelineTest, PlayPauseStopAndTime) {
    TimelinePlayer* p = Make(Abc());
    p->set_endMode(TimelineEnd::Hold);
    EXPECT_EQ(p->state(), PlayState::Stopped);
    EXPECT_TRUE(StepNotes(p, 0.5f).empty()) << "a stopped player does not step";
    // Pausing a stopped player must not turn it into a paused one.
    p->Pause();
    EXPECT_EQ(p->state(), PlayState::Stopped);
    p->Play();
    EXPECT_EQ(StepNotes(p, 0.5f), (std::vector<std::string>{"a", "b"}));
    p->Pause();
    EXPECT_EQ(p->state(), PlayState::Paused);
    // A paused player ignores the step: no signal is delivered and the time stays at 0.5.
    EXPECT_TRUE(StepNotes(p, 0.25f).empty());
    EXPECT_DOUBLE_EQ(p->time(), 0.5);
    p->Play();  // resumes: "b" at the paused time is not crossed again
    EXPECT_TRUE(StepNotes(p, 0.25f).empty());
    p->set_time(0.5);  // a jump: the next step starts at (and includes) the new time
    EXPECT_EQ(StepNotes(p, 0.25f), (std::vector<std::string>{"b"}));
    // Times past the end are clamped to the duration, so 7 becomes 1.
    p->set_time(7);
    EXPECT_DOUBLE_EQ(p->time(), 1.0);
    p->Stop();
    EXPECT_EQ(p->state(), PlayState::Stopped);
    EXPECT_DOUBLE_EQ(p->time(), 0.0);
    // Stop has rewound to 0, but a time set while stopped is kept as the starting point for Play.
    // The step from 0.5 to 1 therefore delivers "b", which sits exactly at the start, and "c", but
    // not "a".
    p->set_time(0.5);
    p->Play();  // from stopped, at the time set
    EXPECT_EQ(StepNotes(p, 0.5f), (std::vector<std::string>{"b", "c"}));
    // A negative speed is not taken over; the speed still reads 1.
    p->set_speed(-1);
    EXPECT_FLOAT_EQ(p->speed(), 1.0f);

    // Play without a timeline leaves the player stopped.
    TimelinePlayer* empty = Make(nullptr);
    empty->Play();
    EXPECT_EQ(empty->state(), PlayState::Stopped);
}

TEST_F(TimelineTest, AnEmptyTimelineStopsOrHoldsAtOnce) {
    Timeline* t = Own("empty");
    // The sole marker is at 0, so the timeline has no length. Its signal must still arrive once,
    // and even Loop must not repeat it, since a wrap over zero length would never use up the step.
    t->AddTrack("nothing")->AddSignal({.time = 0, .name = "only"});
    for (TimelineEnd end : {TimelineEnd::Stop, TimelineEnd::Hold, TimelineEnd::Loop}) {
        // A new object for each end mode, so no state carries over from the previous round.
        TimelinePlayer* p = Make(t);
        p->set_endMode(end);
        p->Play();
        EXPECT_EQ(StepNotes(p, 0.25f), (std::vector<std::string>{"only"})) << static_cast<int>(end);
        EXPECT_TRUE(StepNotes(p, 0.25f).empty()) << static_cast<int>(end);
        EXPECT_EQ(p->state(), end == TimelineEnd::Stop ? PlayState::Stopped : PlayState::Playing);
    }
}

// ---- clips

class ClipsTest : public TimelineTest {
protected:
    // Clip "A" from 0.25 to 0.5 and "B" from 0.5 to 1 on track 0, "Z" of no length on track 1.
    Timeline* TwoClips() {
        Timeline* t = Own("clips");
        TimelineTrack* track = t->AddTrack("story", TrackKind::Custom);
        // Records which player asked for the behaviour, so the size of made counts the behaviours
        // built and its entries show whom they were built for.
        auto make = [this](TimelinePlayer& p, const TimelineClip&) -> std::unique_ptr<TimelineClipBehaviour> {
            made.push_back(&p);
            return std::make_unique<ClipNoter>();
        };
        track->AddClip({.name = "A", .start = 0.25, .duration = 0.25, .makeBehaviour = make});
        track->AddClip({.name = "B", .start = 0.5, .duration = 0.5, .makeBehaviour = make});
        t->AddTrack("other")->AddClip({.name = "Z", .start = 0.25, .duration = 0, .makeBehaviour = make});
        return t;
    }
    std::vector<TimelinePlayer*> made;
};

// A clip covers its start but not its end: at 0.5 "A" is stopped first and then "B" starts with
// local time 0. Hold is the exception at the end, where "B" keeps getting frames at its full local
// time of 0.5. With Loop the fourth step wraps to 0, where no clip lies, so it only stops "B"; the
// fifth reaches 0.25 and starts "A" again. "Z" has no length and leaves no notes.
TEST_F(ClipsTest, BehavioursHearStartFramesAndStop) {
    struct Case {
        const char* label;
        TimelineEnd end;
        std::vector<std::vector<std::string>> perStep;  // 0.25 s steps
    };
    for (const Case& c : {
             Case{"stop",
                  TimelineEnd::Stop,
                  {{"start A", "frame A 0.25 0"},
                   {"stop A", "start B", "frame B 0.25 0"},
                   {"frame B 0.25 0.25"},
                   {"stop B"}}},
             Case{"hold keeps the last clip",
                  TimelineEnd::Hold,
                  {{"start A", "frame A 0.25 0"},
                   {"stop A", "start B", "frame B 0.25 0"},
                   {"frame B 0.25 0.25"},
                   {"frame B 0.25 0.5"},
                   {"frame B 0.25 0.5"}}},
             Case{"loop leaves and re-enters",
                  TimelineEnd::Loop,
                  {{"start A", "frame A 0.25 0"},
                   {"stop A", "start B", "frame B 0.25 0"},
                   {"frame B 0.25 0.25"},
                   {"stop B"},
                   {"start A", "frame A 0.25 0"}}},
         }) {
        // The list is shared by the cases, so without this the next comparison would also see the
        // earlier players.
        made.clear();
        TimelinePlayer* p = Make(TwoClips());
        p->set_endMode(c.end);
        EXPECT_EQ(p->behaviourOf(0, 0), nullptr) << "built on Play";
        p->Play();
        // Play builds all three behaviours up front, including the one for zero-length "Z", before
        // any step has entered a clip.
        EXPECT_EQ(made, (std::vector<TimelinePlayer*>{p, p, p})) << c.label;
        for (std::size_t i = 0; i < c.perStep.size(); ++i) EXPECT_EQ(StepNotes(p, 0.25f), c.perStep[i]) << c.label << " step " << i;
    }
}

TEST_F(ClipsTest, StopTellsTheClipsAndPlayRebuilds) {
    TimelinePlayer* p = Make(TwoClips());
    p->Play();
    TimelineClipBehaviour* first = p->behaviourOf(0, 1);
    ASSERT_NE(first, nullptr);
    // Track 0 has clips 0 and 1, and there is no track 5. An index out of range for either yields
    // null.
    EXPECT_EQ(p->behaviourOf(0, 2), nullptr);
    EXPECT_EQ(p->behaviourOf(5, 0), nullptr);
    // Stepped directly, so its notes go to the fixture's list, which is cleared below before the
    // pause is checked. The time is now 0.75, inside "B".
    p->Step(0.75f);
    EXPECT_TRUE(p->inClip(0, 1));
    notes.clear();
    p->Pause();
    p->Play();
    EXPECT_TRUE(notes.empty()) << "pausing tells no clip";
    p->Stop();
    EXPECT_EQ(notes, (std::vector<std::string>{"stop B"}));
    EXPECT_FALSE(p->inClip(0, 1));
    // The behaviours do not outlive Stop; they have to be looked up again after the next Play.
    EXPECT_EQ(p->behaviourOf(0, 1), nullptr);
    p->Play();
    EXPECT_NE(p->behaviourOf(0, 1), nullptr);
    // Three clips over two calls to Play; resuming from the pause built nothing.
    EXPECT_EQ(made.size(), 6u) << "a fresh component per clip on every build";
}

class StopOnSignal : public LiveComponent, public TimelineSignalReceiver {
public:
    void OnTimelineSignal(TimelinePlayer& p, int, const TimelineSignal& s) override {
        // Noted before Stop, so the text comes ahead of whatever stopping may cause to be noted.
        Note("stopping at " + s.name);
        p.Stop();
    }
};

class ThrowOnSignal : public LiveComponent, public TimelineSignalReceiver {
public:
    void OnTimelineSignal(TimelinePlayer&, int, const TimelineSignal&) override { throw std::runtime_error("receiver broke"); }
};

// The recorder hears each signal first, then the thrower, then the stopper. The exception is
// logged and does not cut off later receivers: the stopper was added after the thrower and still
// hears "b".
TEST_F(TimelineTest, ReceiversOnTheObjectGuardedAndAbleToStop) {
    TimelinePlayer* p = Make(Abc());
    SceneObject* go = p->sceneObject();
    go->AddComponent<ThrowOnSignal>();
    auto* disabled = go->AddComponent<SignalRecorder>();
    disabled->set_enabled(false);
    auto* stopper = go->AddComponent<StopOnSignal>();
    // Off during the first step, since it would otherwise stop the player at "a" already.
    stopper->set_enabled(false);
    LogCapture log;
    p->Play();
    EXPECT_EQ(StepNotes(p, 0.25f), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "receiver broke"));
    stopper->set_enabled(true);
    // "b" stops the player: "c" in the same step is never delivered.
    EXPECT_EQ(StepNotes(p, 0.75f), (std::vector<std::string>{"b", "stopping at b"}));
    EXPECT_EQ(p->state(), PlayState::Stopped);
    EXPECT_TRUE(disabled->last.name.empty());
}

TEST_F(TimelineTest, BindingsAreKeptPerTrack) {
    Timeline* a = Abc();
    Timeline* b = Own("b");
    b->AddTrack("x");
    TimelinePlayer* p = Make(a);
    auto* actor = SceneObject::Create("Actor");
    p->SetBinding(0, actor);
    p->SetBinding(3, actor);  // out of range: nothing
    EXPECT_EQ(p->binding(0), actor);
    EXPECT_EQ(p->binding(3), nullptr);
    // Timeline "b" also has a track 0, but it reads as unbound: a binding belongs to the track of
    // a particular timeline, not to the index. Switching back brings the earlier binding into view
    // again, and binding null clears it.
    p->set_timeline(b);
    EXPECT_EQ(p->binding(0), nullptr);
    p->set_timeline(a);
    EXPECT_EQ(p->binding(0), actor);
    p->SetBinding(0, nullptr);
    EXPECT_EQ(p->binding(0), nullptr);
}

// ---- the frame

class AnimationEventNote : public LiveComponent, public ClipEventListener {
public:
    void OnClipEvent(const ClipEvent& e) override { Note(e.function); }
};

TEST_F(TimelineTest, TheFrameStepsTimelinesAfterAnimators) {
    TimelinePlayer* p = Make(Abc());
    SceneObject* go = p->sceneObject();
    // The animator is made after the player but steps before it.
    AnimClip clip("c", 1);
    // Both this event and signal "a" sit at time 0, so the same frame raises both and only the
    // update order decides which is noted first.
    clip.AddEvent({.time = 0, .function = "animator"});
    StateController ctl("C");
    ctl.AddState(ctl.AddLayer("Base"), "S", &clip);
    go->AddComponent<Animator>()->set_controller(&ctl);
    go->AddComponent<AnimationEventNote>();
    p->Play();
    // Runs a whole engine frame rather than the player's own Step, because the ordering between
    // components shows only there.
    player.Step(0.25f);
    EXPECT_EQ(notes, (std::vector<std::string>{"animator", "a"}));
    EXPECT_NEAR(p->time(), 0.25, 1e-6);

    struct Case {
        const char* label;
        void (*setup)(TimelinePlayer*);
        float timeScale;
        double expected;  // time after one more 0.25 s frame from 0.25
    };
    // Each case starts at 0.25 and runs one 0.25 s frame. Scale 0.5 adds 0.125 and ends at 0.375.
    // Unscaled time ignores a scale of 0 and reaches 0.5. A disabled player or an inactive object
    // stays at 0.25.
    for (const Case& c : {
             Case{"disabled", [](TimelinePlayer* x) { x->set_enabled(false); }, 1, 0.25},
             Case{"inactive", [](TimelinePlayer* x) { x->sceneObject()->SetActive(false); }, 1, 0.25},
             Case{"scaled", [](TimelinePlayer*) {}, 0.5f, 0.375},
             Case{"unscaled", [](TimelinePlayer* x) { x->set_useUnscaledTime(true); }, 0, 0.5},
         }) {
        // Undoes what the previous case's setup changed, so this must run before c.setup.
        p->set_enabled(true);
        go->SetActive(true);
        p->set_useUnscaledTime(false);
        p->set_time(0.25);
        c.setup(p);
        Time::set_scale(c.timeScale);
        player.Step(0.25f);
        // The time scale is global and would otherwise carry over into later cases and tests.
        Time::set_scale(1);
        EXPECT_NEAR(p->time(), c.expected, 1e-6) << c.label;
    }
}

}  // namespace
}  // namespace engine
